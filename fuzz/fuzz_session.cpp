// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A session driven by arbitrary input: the text is imported as a clipboard roster, the
// answers to every question and a run of edits, month changes and saves come from the same
// bytes. It must neither crash nor hang, whatever the user answers.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/calendar.h"
#include "app/settings.h"
#include "session/session.h"
#include "util/files.h"

using namespace venquil;
namespace fs = std::filesystem;

namespace {

// Drives a whole session from one input: the bytes are imported as clipboard text and also feed
// every answer and a run of twelve edits, month changes, saves and reverts. `Bytes` hands out
// small numbers by reading the input cyclically, with the position wrapping so it never runs out.
// For example, with bytes {7, 2, 9}, `Next(4)` gives 3, 2, 1, then 3 again; empty input always
// gives 0. `FuzzPrompts` shares that same cursor with the step loop, so every answered question
// shifts the steps chosen after it.
class Bytes {
public:
    Bytes(const uint8_t* d, size_t n) : d_(d), n_(n) {}
    int Next(int range) { return n_ == 0 ? 0 : d_[i_++ % n_] % range; }

private:
    const uint8_t* d_;
    size_t n_;
    size_t i_ = 0;
};

// Only boxes with a choice cost a byte; a plain Ok box never does, so its answer does not move
// later choices.
class FuzzPrompts : public Prompts {
public:
    explicit FuzzPrompts(Bytes& b) : b_(b) {}
    Answer MessageBox(std::string_view, Buttons buttons, Icon, std::string_view) override {
        if (buttons == Buttons::Ok) return Answer::Ok;
        const Answer answers[] = {Answer::Yes, Answer::No, Answer::Cancel};
        // A Yes/No box picks from the first two answers only, so Cancel comes only from
        // three-button boxes.
        return answers[b_.Next(buttons == Buttons::YesNo ? 2 : 3)];
    }
    std::optional<std::string> InputBox(std::string_view, std::string_view,
                                        std::string_view def) override {
        // From the fourth input box on, every one is refused without reading a byte, so repeated
        // asking always ends.
        if (++asked_ > 3) return std::nullopt;
        return b_.Next(2) ? std::optional<std::string>(std::string(def)) : std::nullopt;
    }
    // After twenty corrections every further one is cancelled, which bounds any loop that keeps
    // asking for a field.
    CorrectionReply GetData(int, std::string_view, std::string_view,
                            std::string_view def) override {
        if (++corrections_ > 20) return {CorrectionReply::Cancel, {}};
        const char* typed[] = {"5", "0930", "UK", "x", "31", "2400"};
        switch (b_.Next(4)) {
            case 0:
                return {CorrectionReply::Ok, std::string(def)};
            case 1:
                return {CorrectionReply::Ok, typed[b_.Next(6)]};
            case 2:
                return {CorrectionReply::DeleteRow, {}};
            default:
                return {CorrectionReply::Cancel, {}};
        }
    }
    StationType AskStationType(std::string_view) override {
        const StationType t[] = {StationType::Longhaul, StationType::Shorthaul, StationType::UK,
                                 StationType::Cancel};
        return t[b_.Next(4)];
    }
    void Beep() override {}

private:
    Bytes& b_;
    int asked_ = 0, corrections_ = 0;
};

// Built once per process and shared by every input it runs, so months saved by one input are still
// on disk for the next.
const fs::path& Home() {
    static const fs::path home = [] {
        fs::path h = fs::temp_directory_path() / "venquil-fuzz-session";
        fs::remove_all(h);
        fs::create_directories(h / "User" / "10-11");
        fs::create_directories(h / "User" / "09-10");
        WriteFileAtomic(h / "Codes.txt", "SB\r\nSM\r\n");
        WriteFileAtomic(h / "UKCodes.txt", "LHR\r\nLGW\r\n");
        WriteFileAtomic(h / "SHCodes.txt", "DUB\r\nCDG\r\n");
        WriteFileAtomic(h / "LHCodes.txt", "JFK\r\n");
        return h;
    }();
    return home;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes b(data, size);
    const fs::path& home = Home();
    ProgramContext ctx;
    ctx.programFolder = home;
    ctx.today = SerialFromYmd({2010, 6, 1});
    ctx.TaxYearLabel = "10-11";
    ctx.strBackup = (home / "Backup").string();
    SetCurrentMonth(ctx, 4, 10);
    StationTables tables = LoadStationTables(home);
    MemorySettingsStore settings;
    FuzzPrompts prompts(b);
    WindowlessView view;
    DiagnosticLog log(home);
    Session s(ctx, tables, settings, prompts, view, log);
    s.SetBackupOnExit(false);
    s.Load();
    s.ImportCommand(std::string(reinterpret_cast<const char*>(data), size));
    for (int step = 0; step < 12; ++step) {
        const int rows = s.ExtractGrid().Rows();
        // Row 0 is skipped, so picks fall in 1 to rows-1: with 5 rows, `Next(4)` gives 0 to 3,
        // hence row 1 to 4.
        const int row = rows > 1 ? 1 + b.Next(rows - 1) : 1;
        // Seven cases; a 6 falls to the default and reverts.
        switch (b.Next(7)) {
            case 0:
                s.CommitEdit(row, b.Next(6), std::to_string(b.Next(3000)));
                break;
            case 1:
                s.DeleteKey(row, b.Next(6));
                break;
            case 2:
                s.InsertRow(row);
                break;
            case 3:
                s.SelectMonth(b.Next(12));
                break;
            case 4:
                s.SaveToDisk();
                break;
            case 5:
                s.SelectTab(Tab::Schedule);
                break;
            default:
                s.Revert();
                break;
        }
    }
    s.Close(std::nullopt);
    return 0;
}
