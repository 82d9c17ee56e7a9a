// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The months' correction logs: the SHA-256 they keep, their line format and its damage,
// and the stories that write them (correcting, saving, reopening, files changed outside).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <functional>
#include <regex>

#include "cli_runner.h"
#include "extract/duty_parser.h"
#include "output/corrected_cells.h"
#include "session_fixture.h"
#include "store/correction_log.h"
#include "store/extract_record.h"
#include "store/save_journal.h"
#include "util/grid_columns.h"
#include "util/sha256.h"

using namespace venquil;
using namespace venquil::test;
namespace fs = std::filesystem;

namespace {

// Gives the whole file as a string, or the marker text "<missing>" when ReadWholeFile yields
// nothing, so comparisons print something readable instead of dereferencing an empty result.
std::string Bytes(const fs::path& p) {
    auto b = ReadWholeFile(p);
    return b ? *b : std::string("<missing>");
}

// Runs the system's sha256sum on the file and keeps at most the first 64 characters of its output,
// which are the hex digest before the space and the file name. If the pipe cannot be opened it
// returns an empty string.
std::string ShellDigest(const fs::path& file) {
    const std::string command = "sha256sum '" + file.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    char text[128] = {};
    // The buffer is zeroed and larger than the 64 bytes read, and the string is built from the
    // count actually read, so a short output gives a shorter string rather than stray bytes.
    const size_t n = fread(text, 1, 64, pipe);
    pclose(pipe);
    return std::string(text, n);
}

// Reduces entries to their kinds in order, so a whole log's sequence can be checked with a single
// EXPECT_EQ against a vector of kinds.
std::vector<CorrectionKind> KindsOf(const std::vector<CorrectionEntry>& entries) {
    std::vector<CorrectionKind> kinds;
    for (const CorrectionEntry& e : entries) kinds.push_back(e.kind);
    return kinds;
}

}  // namespace

// Checks the digest three ways: fixed inputs with known digests, the same input fed in uneven
// pieces, and a file on disk against both the system tool and the in-memory digest.
TEST(Sha256, StandardVectorsPiecesAndARealFile) {
    // FIPS 180-4 examples.
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // A 56-byte message: with the 9 bytes padding needs at least, 56 + 9 = 65 exceeds one 64-byte
    // block, so the padding must spill into a second block.
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A 112-byte message: 112 + 9 = 121 fits within 128, so it finishes in exactly two blocks,
    // with the padding in the second.
    EXPECT_EQ(
        Sha256Hex("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklm"
                  "nopqklmnopqrlmnopqrsmnopqrstnopqrstu"),
        "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1");
    // A million bytes is exactly 15625 blocks of 64, so the padding and length sit in a block of
    // their own after all the message blocks.
    EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");

    // Given in uneven pieces, the digest is the same; every length around a block's end pads
    // right.
    std::string text;
    // Bytes i*7+3 truncated to char run through values above 127 as well, so the input is not
    // plain ASCII.
    for (int i = 0; i < 300; ++i) text += static_cast<char>(i * 7 + 3);
    // 55 is the longest length that pads within one block (55 + 9 = 64) and 56 the first that
    // needs two; 63, 64 and 65 straddle a block's end; 119 and 120 repeat the 55/56 split one
    // block later.
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 300u}) {
        Sha256 pieces;
        const std::string_view part(text.data(), length);
        // Pieces of 13 bytes never line up with 64-byte blocks, so Update must carry partial
        // blocks between calls. substr clips the last piece at the end of the part.
        for (size_t at = 0; at < length; at += 13) pieces.Update(part.substr(at, 13));
        const auto digest = pieces.Finish();
        std::string hex;
        char two[3];
        // Formats the raw digest bytes as lowercase two-digit hex, the form Sha256Hex returns, so
        // the two can be compared as strings.
        for (auto b : digest) {
            std::snprintf(two, sizeof two, "%02x", b);
            hex += two;
        }
        EXPECT_EQ(hex, Sha256Hex(part)) << length;
    }

    // A file larger than one read, against the system's sha256sum.
    TempDir dir;
    std::string big;
    // 200000 bytes mixing i*131 with i>>7 give a varied, non-repeating pattern for the file digest
    // to cover.
    for (int i = 0; i < 200000; ++i) big += static_cast<char>((i * 131) ^ (i >> 7));
    WriteFileAtomic(dir.path() / "big.bin", big);
    // Dereferences the optional because the file was just written. ShellDigest's 64 characters are
    // the tool's hex digest alone.
    EXPECT_EQ(*Sha256OfFile(dir.path() / "big.bin"), ShellDigest(dir.path() / "big.bin"));
    EXPECT_EQ(*Sha256OfFile(dir.path() / "big.bin"), Sha256Hex(big));
    // A path that does not exist gives nullopt, not a digest of nothing.
    EXPECT_EQ(Sha256OfFile(dir.path() / "none"), std::nullopt);
}

// Where the processor has SHA extensions they compress the blocks; the portable rounds must
// give the same digest for every length, whole blocks and pieces alike.
TEST(Sha256, ProcessorExtensionsAgreeWithThePortableRounds) {
    // Without the extensions both runs would take the portable rounds, so the comparison would
    // prove nothing.
    if (!Sha256::ProcessorHasExtensions()) GTEST_SKIP() << "this processor has no SHA extensions";
    // Guard that forces the portable rounds while it lives. Its destructor clears the static flag
    // again, so later digests and later tests go back to the processor path.
    struct PortableOnly {
        PortableOnly() { Sha256::portableOnly = true; }
        ~PortableOnly() { Sha256::portableOnly = false; }
    };
    std::string text;
    for (int i = 0; i < 1100; ++i) text += static_cast<char>((i * 131) ^ (i >> 3));
    // Every length from 0 to 199, one by one, then steps of 61 (200, 261, … 1054). This covers
    // each padding case in the first blocks densely and longer inputs sparsely.
    for (size_t length = 0; length <= text.size(); length += length < 200 ? 1 : 61) {
        const std::string_view part(text.data(), length);
        const std::string fast = Sha256Hex(part);
        std::string portable;
        {
            // The guard's scope is the inner block alone, so only the portable digest is computed
            // with the flag set; the fast digest above ran without it.
            PortableOnly only;
            portable = Sha256Hex(part);
        }
        // ASSERT stops at the first length that differs instead of reporting hundreds of failures.
        ASSERT_EQ(fast, portable) << length;
    }
    // This guard lasts to the end of the test, so the known "abc" vector below is checked on the
    // portable rounds alone.
    PortableOnly only;
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Builds one entry of every kind with its fields filled, checks some encoded lines exactly or by
// substring, then writes them all as a log and expects to read back an identical list.
TEST(CorrectionLogFormat, EveryKindComesBackAsWritten) {
    std::vector<CorrectionEntry> entries;
    // Eleven entries are added, within the 16 reserved, so emplace_back never reallocates.
    entries.reserve(16);  // the references below stay good
    // Each entry gets the same fixed time, so its encoded line is predictable and can be compared
    // as exact text.
    auto add = [&](CorrectionKind kind) -> CorrectionEntry& {
        CorrectionEntry& e = entries.emplace_back(kind);
        e.time = "2010-05-02T09:30:00Z";
        return e;
    };
    CorrectionEntry& edit = add(CorrectionKind::Edit);
    edit.row = 3;
    edit.column = kColDep;
    edit.before = "0935";
    edit.after = "0940";
    add(CorrectionKind::Insert).row = 4;
    CorrectionEntry& del = add(CorrectionKind::Delete);
    del.row = 2;
    del.cells = {"05/APR/10", "123", "LHR", "0935", "JFK", "1435"};
    CorrectionEntry& answer = add(CorrectionKind::Answer);
    answer.by = ChangeBy::Import;
    answer.row = 3;
    answer.column = kColDuty;
    answer.caption = "Invalid Data In Row 3...";
    // The question carries leading spaces, a raw byte from outside UTF-8, a carriage return,
    // quotes, a backslash and a tab, so encoding must escape or convert each and still read back
    // to these same bytes.
    answer.question = "   The Duty for row 3 is invalid \x97\r   \"quoted\" \\ tab\t";
    answer.offered = "UK";
    answer.before = "ABCDEFG";
    answer.reply = "OK";
    answer.after = "UK";
    answer.accepted = true;
    CorrectionEntry& station = add(CorrectionKind::Station);
    station.by = ChangeBy::Capture;
    station.row = 2;
    station.column = kColTo;
    station.before = "xyz";
    station.code = "XYZ";
    station.stationClass = "shorthaul";
    add(CorrectionKind::Revert);
    CorrectionEntry& roster = add(CorrectionKind::Roster);
    roster.before = Sha256Hex("old");
    roster.after = Sha256Hex("new");
    roster.stored = true;
    add(CorrectionKind::Moved).cells = {"01/APR/10", "1", "LHR", "0900", "EDI", "1025"};
    add(CorrectionKind::MovedIn).cells = {"01/APR/10", "1", "LHR", "0900", "EDI", "1025"};
    CorrectionEntry& saved = add(CorrectionKind::Saved);
    saved.rosterDigest = Sha256Hex("roster");
    CorrectionEntry& savedWithLines = add(CorrectionKind::Saved);
    savedWithLines.extractDigest = Sha256Hex("extract");
    // Zero and a negative number sit among the line numbers to show they round-trip unchanged.
    savedWithLines.lines = {5, 0, -1, 12};

    // The edit's maker is left at its default and is written as "you". Fields come in the order
    // time, by, kind, row, column, and the before and after texts are written under the keys "old"
    // and "new". The column is written as its heading "Dep.".
    EXPECT_EQ(EncodeCorrection(edit),
              "{\"time\":\"2010-05-02T09:30:00Z\",\"by\":\"you\",\"kind\":\"edit\",\"row\":3,"
              "\"column\":\"Dep.\",\"old\":\"0935\",\"new\":\"0940\"}");
    // The file is UTF-8: the em dash is written as such, control characters escaped.
    const std::string answerLine = EncodeCorrection(answer);
    // The raw byte comes out as its three-byte UTF-8 form, followed directly by the escaped
    // carriage return.
    EXPECT_NE(answerLine.find("invalid \xE2\x80\x94\\r"), std::string::npos) << answerLine;
    // A save without an extract digest still writes the key with null, while an empty list of
    // lines leaves the "lines" key out altogether.
    EXPECT_NE(EncodeCorrection(saved).find("\"extract\":null"), std::string::npos);
    EXPECT_EQ(EncodeCorrection(saved).find("lines"), std::string::npos);
    // When lines are present they are written as a JSON array, and as the last field of the
    // object.
    EXPECT_NE(EncodeCorrection(savedWithLines).find(",\"lines\":[5,0,-1,12]}"), std::string::npos);

    TempDir dir;
    WriteFileAtomic(dir.path() / "0510.log", EncodeCorrections(entries));
    const CorrectionLogRead read = ReadCorrectionLog(dir.path() / "0510.log");
    EXPECT_FALSE(read.Damaged()) << read.why;
    // Equality of the whole vectors means every field of every kind survives the trip through the
    // file.
    EXPECT_EQ(read.entries, entries);
    // LastSave finds the final Saved entry; here that is the last one written, so it must point at
    // the back of the read entries.
    EXPECT_EQ(LastSave(read.entries), &read.entries.back());
}

// Each case puts one bad line third in an otherwise good log and checks the reader's counts, line
// numbers, reason text and the split of the file into good and damaged bytes.
TEST(CorrectionLogFormat, ADamagedLineIsSetAsideAloneAndTheLinesAroundItKept) {
    CorrectionEntry good(CorrectionKind::Insert);
    good.time = "2010-05-02T09:30:00Z";
    good.row = 1;
    // One encoded Insert entry with its newline, reused as every good line of the cases.
    const std::string line = EncodeCorrection(good) + "\n";
    // Each case: two good lines, the damaged line (line 3), then `after` good lines.
    struct Case {
        const char* what;
        std::string damaged;
        int after;
        const char* why;
    };
    // The "cut short" case has no lines after it, so the file ends in a line with no newline.
    // "Trailing text" keeps a valid object but adds text after it. "One byte overwritten" turns
    // the closing brace into a bracket. "Raw control" puts an unescaped tab inside a string. An
    // array of lines that mixes numbers and text is expected to be reported as "not JSON", while
    // an array of text alone is reported by its field name.
    const Case cases[] = {
        {"cut short", line.substr(0, 30), 0, "cut short"},
        {"not JSON", "hello\n", 1, "JSON"},
        {"unknown kind", "{\"time\":\"t\",\"by\":\"you\",\"kind\":\"teleport\"}\n", 2,
         "\"teleport\" is unknown"},
        {"field missing", "{\"time\":\"t\",\"by\":\"you\",\"kind\":\"edit\",\"row\":1}\n", 0,
         "\"column\""},
        {"wrong type", "{\"time\":\"t\",\"by\":\"you\",\"kind\":\"insert\",\"row\":\"1\"}\n", 1,
         "\"row\""},
        {"unknown maker", "{\"time\":\"t\",\"by\":\"robot\",\"kind\":\"revert\"}\n", 0, "robot"},
        {"trailing text", line.substr(0, line.size() - 1) + " x\n", 1, "not JSON"},
        {"one byte overwritten",
         "{\"time\":\"2010-05-02T09:30:00Z\",\"by\":\"you\",\"kind\":\"insert\","
         "\"row\":1]\n",
         2, "not JSON"},
        {"raw control", "{\"time\":\"a\tb\",\"by\":\"you\",\"kind\":\"revert\"}\n", 0, "not JSON"},
        {"lines not all numbers",
         "{\"time\":\"t\",\"by\":\"you\",\"kind\":\"saved\",\"roster\":null,\"extract\":null,"
         "\"lines\":[1,\"2\"]}\n",
         1, "not JSON"},
        {"lines of text",
         "{\"time\":\"t\",\"by\":\"you\",\"kind\":\"saved\",\"roster\":null,\"extract\":null,"
         "\"lines\":[\"2\"]}\n",
         0, "\"lines\""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        std::string after;
        for (int i = 0; i < c.after; ++i) after += line;
        WriteFileAtomic(dir.path() / "log", line + line + c.damaged + after);
        const CorrectionLogRead read = ReadCorrectionLog(dir.path() / "log");
        // The damaged line is dropped while every good line after it is still read, so 2 + c.after
        // entries come back.
        EXPECT_EQ(read.entries.size(), size_t(2 + c.after)) << c.what;
        // damagedLine is 1-based: two good lines precede the bad one, so it is 3.
        EXPECT_EQ(read.damagedLine, 3) << c.what;
        ASSERT_EQ(read.damaged.size(), 1u) << c.what;
        EXPECT_NE(read.why.find(c.why), std::string::npos) << c.what << ": " << read.why;
        // goodPart is exactly the bytes of the readable lines joined in order, and damagedPart the
        // bad line's bytes, its newline included when it had one.
        EXPECT_EQ(read.goodPart, line + line + after) << c.what;
        EXPECT_EQ(read.damagedPart, c.damaged) << c.what;
    }
    // Two damaged lines among good ones: each is set aside, the rest read in order.
    CorrectionEntry revert(CorrectionKind::Revert);
    revert.time = good.time;
    const std::string other = EncodeCorrection(revert) + "\n";
    WriteFileAtomic(dir.path() / "log", "x\n" + line + "y\n" + other);
    const CorrectionLogRead two = ReadCorrectionLog(dir.path() / "log");
    EXPECT_EQ(KindsOf(two.entries), (std::vector{CorrectionKind::Insert, CorrectionKind::Revert}));
    // entryLines keeps the file line each entry came from: 2 and 4.
    EXPECT_EQ(two.entryLines, (std::vector{2, 4}));
    EXPECT_EQ(two.damagedPart, "x\ny\n");
    ASSERT_EQ(two.damaged.size(), 2u);
    EXPECT_EQ(two.damaged[1].line, 3);
    // A file of megabytes is refused unread.
    WriteFileAtomic(dir.path() / "log", std::string(kMaxCorrectionLogBytes + 1, '{'));
    const CorrectionLogRead big = ReadCorrectionLog(dir.path() / "log");
    EXPECT_TRUE(big.unread);
    EXPECT_EQ(big.damagedLine, 1);
    EXPECT_TRUE(big.entries.empty());
    // A missing log is reported through exists, apart from damage.
    EXPECT_FALSE(ReadCorrectionLog(dir.path() / "none").exists);
}

namespace {

// A year imported from roster files: April, May and June 2010.
void ImportYear(SessionFixture& f) {
    const fs::path folder = f.dir.path() / "rosters";
    fs::create_directories(folder);
    WriteFileAtomic(folder / "apr.txt",
                    RosterText("Apr", "2010", {"07 WED    0700 LHR 0800 EDI 0930"}));
    WriteFileAtomic(folder / "may.txt",
                    RosterText("May", "2010", {"07 FRI    0700 LHR 0800 EDI 0930"}));
    WriteFileAtomic(folder / "jun.txt", RosterText("Jun", "2010",
                                                   {"07 MON    0700 LHR 0800 EDI 0930",
                                                    "08 TUE    0701 EDI 1000 LHR 1130",
                                                    "09 WED    0702 LHR 1200 DUB 1330"}));
    // Prints the import report's text if fewer than three months came in.
    const ImportReport report = f.session->ImportRosterFolder(folder);
    ASSERT_EQ(report.imported, 3) << report.text;
    ASSERT_TRUE(f.session->SaveToDisk().complete);
}

// Replaces the session with a new one over the same context, tables, settings, prompts, view and
// log, then loads. This stands for a fresh start that sees only what is on disk.
void Reopen(SessionFixture& f) {
    f.session = std::make_unique<Session>(f.ctx, f.tables, f.settings, f.prompts, f.view, *f.log);
    f.session->Load();
}

}  // namespace

TEST(CorrectionLogStory, ThreeCorrectionsSavedAndReadBackInOrder) {
    SessionFixture f;
    ImportYear(f);
    f.session->SelectMonth(ListIndexOfMonth(6));
    ASSERT_EQ(f.ctx.CurrentMonthYear, "June 10");
    // Four rows: the heading row plus June's three duties.
    ASSERT_EQ(f.session->ExtractGrid().Rows(), 4);

    // An edit, a deleted row, and a station filed as the user types an unknown code.
    ASSERT_TRUE(f.session->CommitEdit(1, kColDep, "0815"));
    // The Yes answers the delete's question, and the station type answers the dialog raised by the
    // unknown code XYZ.
    f.prompts.answers = {Answer::Yes};
    // Deleting row 2 (the 08 JUN duty) moves the old row 3 up, so the next edit of row 2's To
    // replaces DUB. That is why the Station entry's before is "DUB".
    f.session->DeleteKey(2, kColDuty);
    f.prompts.stationTypes = {StationType::Shorthaul};
    ASSERT_TRUE(f.session->CommitEdit(2, kColTo, "XYZ"));
    // Waiting entries are kept with the working copy until the save.
    EXPECT_TRUE(f.Exists(f.MonthFile(6, ".log.edt")));
    // Four entries: the import's Saved from the log on disk plus the three waiting ones.
    EXPECT_EQ(f.session->CorrectionsOf(6).size(), 4u);  // the import's save, then three
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    // The save writes the waiting entries into the log and removes the working copy's file.
    EXPECT_FALSE(f.Exists(f.MonthFile(6, ".log.edt")));

    Reopen(f);
    const std::vector<CorrectionEntry> log = f.session->CorrectionsOf(6);
    // The three corrections come back in the order made, between the import's save and this save.
    ASSERT_EQ(KindsOf(log),
              (std::vector{CorrectionKind::Saved, CorrectionKind::Edit, CorrectionKind::Delete,
                           CorrectionKind::Station, CorrectionKind::Saved}));
    EXPECT_EQ(log[1].row, 1);
    EXPECT_EQ(log[1].column, kColDep);
    EXPECT_EQ(log[1].before, "0800");
    EXPECT_EQ(log[1].after, "0815");
    EXPECT_EQ(log[2].row, 2);
    // A Delete keeps every cell of the removed row, so what was lost stays readable.
    EXPECT_EQ(log[2].cells,
              (std::vector<std::string>{"08/JUN/10", "0701", "EDI", "1000", "LHR", "1130"}));
    EXPECT_EQ(log[3].row, 2);
    EXPECT_EQ(log[3].column, kColTo);
    EXPECT_EQ(log[3].before, "DUB");
    EXPECT_EQ(log[3].code, "XYZ");
    EXPECT_EQ(log[3].stationClass, "shorthaul");
    // Every entry's time must be a UTC timestamp to the second, ending in Z.
    const std::regex utc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)");
    for (const CorrectionEntry& e : log) {
        EXPECT_TRUE(std::regex_match(e.time, utc)) << e.time;
        EXPECT_EQ(e.by, ChangeBy::You);
    }
    // The save's digests are those of the month's files as saved; nothing is reported.
    EXPECT_EQ(log.back().extractDigest, Sha256OfFile(f.MonthFile(6, ".ext")));
    EXPECT_EQ(log.back().rosterDigest, Sha256OfFile(f.MonthFile(6, ".ros")));
    // Files that match their last save raise no warning.
    for (const auto& title : f.Titles()) EXPECT_NE(title, "Month Files Changed...");

    // The log is the user's data: backed up with the month.
    f.session->BackUpData();
    // The backup copy of June's log lies in the tax year's backup folder under the month's file
    // name and is byte for byte the same.
    EXPECT_EQ(Bytes(f.dir.path() / "Backup" / "Backup10-11" / "0610.log"),
              Bytes(f.MonthFile(6, ".log")));
}

TEST(CorrectionLogStory, AnswersDuringAnImportSayWhoAskedAndWhatWasAsked) {
    SessionFixture f;
    // A Duty of seven characters asks the correction prompt; the unknown station its dialog.
    f.prompts.answers = {Answer::Yes};
    f.prompts.corrections = {{CorrectionReply::Ok, "12345"}, {CorrectionReply::Ok, "UK"}};
    f.prompts.stationTypes = {StationType::Longhaul};
    // A Duty of seven characters and the unknown station QQQ in one roster line raise both prompts
    // during the import.
    ASSERT_EQ(f.session->ImportCommand(
                  RosterText("May", "2010", {"07 FRI    ABCDEFG LHR 0800 QQQ 0930"})),
              ImportOutcome::Extracted);
    const std::vector<CorrectionEntry> log = f.session->CorrectionsOf(5);
    std::vector<const CorrectionEntry*> answers;
    // Keeps pointers to the prompt entries only. The log vector outlives them, so the pointers
    // stay valid within the test.
    for (const CorrectionEntry& e : log)
        if (e.kind == CorrectionKind::Answer || e.kind == CorrectionKind::Station)
            answers.push_back(&e);
    // Three: two Answer entries for the prompt asked twice, then one Station entry.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0]->kind, CorrectionKind::Answer);
    EXPECT_EQ(answers[0]->caption, "Invalid Data In Row 1...");
    // The question is recorded exactly as the prompt showed it.
    EXPECT_EQ(answers[0]->question, f.prompts.correctionMessages[0]);
    EXPECT_EQ(answers[0]->offered, "UK");
    EXPECT_EQ(answers[0]->reply, "OK");
    EXPECT_FALSE(answers[0]->accepted);  // refused with a beep, asked again
    EXPECT_TRUE(answers[1]->accepted);
    EXPECT_EQ(answers[1]->after, "UK");
    EXPECT_EQ(answers[2]->kind, CorrectionKind::Station);
    EXPECT_EQ(answers[2]->code, "QQQ");
    EXPECT_EQ(answers[2]->stationClass, "longhaul");
    for (const CorrectionEntry* e : answers) EXPECT_EQ(e->by, ChangeBy::Import);

    // The same roster read again reverts the month; another replaces it.
    f.prompts.answers = {Answer::Yes};
    f.prompts.corrections = {{CorrectionReply::Ok, "UK"}};
    f.session->Revert();
    // Expects the Revert at index 3, the count of prompt entries found above.
    EXPECT_EQ(f.session->CorrectionsOf(5)[answers.size()].kind, CorrectionKind::Revert);
    // A different roster for the same month asks twice and is answered Yes both times.
    f.prompts.answers = {Answer::Yes, Answer::Yes};
    ASSERT_EQ(
        f.session->ImportCommand(RosterText("May", "2010", {"08 SAT    0700 LHR 0800 EDI 0930"})),
        ImportOutcome::Extracted);
    // Copied by value because CorrectionsOf returns a temporary vector that ends with this
    // statement.
    const CorrectionEntry replaced = f.session->CorrectionsOf(5).back();
    EXPECT_EQ(replaced.kind, CorrectionKind::Roster);
    EXPECT_TRUE(replaced.stored);
    // A replaced roster is logged with the new roster text's digest as after, and stored set.
    EXPECT_EQ(replaced.after,
              Sha256Hex(RosterText("May", "2010", {"08 SAT    0700 LHR 0800 EDI 0930"})));
}

// Changes made to month files between runs are gathered into a single message at load, naming each
// month and file, and the command-line tool reports the same.
TEST(CorrectionLogStory, FilesChangedOutsideAreToldOnceAtLoad) {
    SessionFixture f;
    ImportYear(f);
    Reopen(f);
    for (const auto& title : f.Titles()) EXPECT_NE(title, "Month Files Changed...");

    // May's roster is rewritten and June's extract removed, while April is left alone.
    WriteRosterFile(f.MonthFile(5, ".ros"), "edited by hand");
    fs::remove(f.MonthFile(6, ".ext"));
    // Cleared so only the messages of the next load are counted.
    f.prompts.messages.clear();
    Reopen(f);
    size_t told = 0;
    for (const auto& m : f.prompts.messages) {
        if (m.title != "Month Files Changed...") continue;
        ++told;
        EXPECT_NE(m.text.find("May 10 (0510.ros)"), std::string::npos) << m.text;
        EXPECT_NE(m.text.find("June 10 (0610.ext)"), std::string::npos) << m.text;
        EXPECT_EQ(m.text.find("April 10"), std::string::npos) << m.text;
    }
    // Both changed months appear in one message, not one message each.
    EXPECT_EQ(told, 1u);
    // The figures still show: May's extract is loaded as it is.
    f.session->SelectMonth(ListIndexOfMonth(5));
    EXPECT_FALSE(ShowsNoExtractData(f.session->ExtractGrid()));

    // venquil-cli says the same on stderr, and its result is unchanged.
    setenv("VENQUIL_SETTINGS", (f.dir.path() / "settings.ini").c_str(), 1);
    const CliRun run = RunCli(f.dir.path(), {"months", "--tax-year", "10-11"}, f.dir.path());
    unsetenv("VENQUIL_SETTINGS");
    // The warning goes to stderr only. The exit code stays 0 and stdout still lists the months,
    // April included.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("changed outside Venquil"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("May 10 (0510.ros)"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("April 10"), std::string::npos);
}

// A log damaged at its end, and a log too large to read at all, are both reported under
// "Correction Log..." yet the months load and save. At the next save each damaged part is moved
// into a .log.damaged file beside the log.
TEST(CorrectionLogStory, ADamagedLogNeverStopsTheMonthAndIsKeptAside) {
    SessionFixture f;
    ImportYear(f);
    const std::string good = Bytes(f.MonthFile(6, ".log"));
    const std::string damage = "{\"time\":\"2010-06-0\nnot json at all\n";
    WriteFileAtomic(f.MonthFile(6, ".log"), good + damage);
    // May's log is far too large to be a log.
    WriteFileAtomic(f.MonthFile(5, ".log"), std::string(5 * 1024 * 1024, 'x'));
    f.prompts.messages.clear();
    Reopen(f);
    std::string told;
    for (const auto& m : f.prompts.messages)
        if (m.title == "Correction Log...") told += m.text;
    // The damage is the last lines of the file, so the message warns that the latest save may be
    // among them.
    EXPECT_NE(told.find("June 10: 0610.log lines 2, 3 (it is not JSON); its last save may be "
                        "among them"),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("May 10: 0510.log (it is larger than 4 MB)"), std::string::npos) << told;
    // A damaged record is told as such, never as changed files.
    for (const auto& title : f.Titles()) EXPECT_NE(title, "Month Files Changed...");
    // Only the readable first line, the import's Saved, is kept for June.
    ASSERT_EQ(f.session->CorrectionsOf(6).size(), 1u);  // the readable part

    f.session->SelectMonth(ListIndexOfMonth(6));
    EXPECT_FALSE(ShowsNoExtractData(f.session->ExtractGrid()));
    ASSERT_TRUE(f.session->CommitEdit(1, kColDep, "0815"));
    f.session->SelectMonth(ListIndexOfMonth(5));
    // Answering No turns the delete into a change of the cell, recorded as an Edit, as May's log
    // shows below.
    f.prompts.answers = {Answer::No};
    f.session->DeleteKey(1, kColDuty);
    ASSERT_TRUE(f.session->CommitEdit(1, kColDuty, "123"));
    ASSERT_TRUE(f.session->SaveToDisk().complete);

    // The damaged bytes go aside unchanged, newlines included.
    EXPECT_EQ(Bytes(f.MonthFile(6, ".log.damaged")), damage);
    const CorrectionLogRead june = ReadCorrectionLog(f.MonthFile(6, ".log"));
    EXPECT_FALSE(june.Damaged()) << june.why;
    // The new log starts with the old readable bytes exactly, then the new entries follow.
    EXPECT_EQ(june.goodPart.substr(0, good.size()), good);
    EXPECT_EQ(KindsOf(june.entries),
              (std::vector{CorrectionKind::Saved, CorrectionKind::Edit, CorrectionKind::Saved}));
    // The refused file is moved aside whole. May's new log holds only this run's entries, so its
    // import Saved is not among them.
    EXPECT_EQ(Bytes(f.MonthFile(5, ".log.damaged")), std::string(5 * 1024 * 1024, 'x'));
    EXPECT_EQ(KindsOf(ReadCorrectionLog(f.MonthFile(5, ".log")).entries),
              (std::vector{CorrectionKind::Edit, CorrectionKind::Edit, CorrectionKind::Saved}));

    // Damaged again: the first copy kept aside stays, the new damage goes beside it.
    WriteFileAtomic(f.MonthFile(6, ".log"), Bytes(f.MonthFile(6, ".log")) + "oops\n");
    Reopen(f);
    f.session->SelectMonth(ListIndexOfMonth(6));
    ASSERT_TRUE(f.session->CommitEdit(1, kColDep, "0820"));
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    EXPECT_EQ(Bytes(f.MonthFile(6, ".log.damaged")), damage);
    // A later set-aside takes the next free name, -2, so the first .log.damaged is never
    // overwritten.
    EXPECT_EQ(Bytes(f.MonthFile(6, ".log.damaged-2")), "oops\n");
}

// One damaged line in the middle, with readable saves after it, leaves the month checked as saved
// and draws no warning about the last save. The next save moves just that line aside.
TEST(CorrectionLogStory, ADamagedLineBeforeLaterSavesIsNoChangeAndOnlyItGoesAside) {
    SessionFixture f;
    ImportYear(f);
    f.session->SelectMonth(ListIndexOfMonth(6));
    // Two rounds of edit and save, so the log reads Saved, Edit, Saved, Edit, Saved.
    for (const char* dep : {"0815", "0820"}) {
        ASSERT_TRUE(f.session->CommitEdit(1, kColDep, dep));
        ASSERT_TRUE(f.session->SaveToDisk().complete);
    }
    // saved (import), edit, saved, edit, saved: one character of line 2 overwritten.
    std::string log = Bytes(f.MonthFile(6, ".log"));
    const size_t line2 = log.find('\n') + 1;
    const std::string damagedLine = "x" + log.substr(line2 + 1, log.find('\n', line2) - line2);
    // Overwrites the line's first character, its opening brace, so it no longer reads as a JSON
    // object.
    log[line2] = 'x';
    WriteFileAtomic(f.MonthFile(6, ".log"), log);
    f.prompts.messages.clear();
    Reopen(f);
    for (const auto& title : f.Titles()) EXPECT_NE(title, "Month Files Changed...");
    std::string told;
    for (const auto& m : f.prompts.messages)
        if (m.title == "Correction Log...") told += m.text;
    EXPECT_NE(told.find("June 10: 0610.log line 2 (it is not a JSON object)"), std::string::npos)
        << told;
    // Readable saves follow the damage, so no warning about the last save is given.
    EXPECT_EQ(told.find("last save"), std::string::npos) << told;
    // The files still match the last readable save.
    EXPECT_EQ(f.session->RecordCheckOf(6).state, MonthRecordCheck::AsSaved);
    // Only the first Edit is missing from the entries.
    EXPECT_EQ(KindsOf(f.session->CorrectionsOf(6)),
              (std::vector{CorrectionKind::Saved, CorrectionKind::Saved, CorrectionKind::Edit,
                           CorrectionKind::Saved}));

    // The next save sets the damaged line aside alone and keeps the later entries in order.
    f.session->SelectMonth(ListIndexOfMonth(6));
    ASSERT_TRUE(f.session->CommitEdit(1, kColDep, "0825"));
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    EXPECT_EQ(Bytes(f.MonthFile(6, ".log.damaged")), damagedLine);
    const CorrectionLogRead after = ReadCorrectionLog(f.MonthFile(6, ".log"));
    EXPECT_FALSE(after.Damaged());
    EXPECT_EQ(KindsOf(after.entries),
              (std::vector{CorrectionKind::Saved, CorrectionKind::Saved, CorrectionKind::Edit,
                           CorrectionKind::Saved, CorrectionKind::Edit, CorrectionKind::Saved}));
    // The dropped first edit leaves the 0820 edit at index 2 and the new 0825 edit at index 4.
    EXPECT_EQ(after.entries[2].after, "0820");
    EXPECT_EQ(after.entries[4].after, "0825");
}

// For each way June's log is harmed, a hand edit of June's extract is reported as a changed file
// that cannot be checked. July, which never had a log, raises nothing.
TEST(CorrectionLogStory, AMonthWhoseLogIsGoneEmptiedOrUnreadableIsToldAsChanged) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> harm;
        const char* told;
    };
    const Case cases[] = {
        {"removed", [](const fs::path& log) { fs::remove(log); },
         "June 10 (its record 0610.log is missing)"},
        {"emptied", [](const fs::path& log) { WriteFileAtomic(log, ""); },
         "June 10 (its record 0610.log holds no save)"},
        {"made a folder",
         [](const fs::path& log) {
             // The log is replaced by an empty folder of the same name, so opening it as a file
             // fails.
             fs::remove(log);
             fs::create_directories(log);
         },
         "June 10 (its record 0610.log cannot be read: "},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, so one harm never carries into the next.
        SessionFixture f;
        ImportYear(f);
        // A month saved before logs were kept: no log, no alarm.
        WriteRosterFile(f.MonthFile(7, ".ros"), "an old July");
        WriteExtractFile(f.MonthFile(7, ".ext"),
                         ExtractOf({{"07/JUL/10", "0099", "EDI", "0900", "LHR", "1000"}}));
        c.harm(f.MonthFile(6, ".log"));
        // Then a station of June's extract is changed by hand.
        std::string ext = Bytes(f.MonthFile(6, ".ext"));
        // DUB appears in June's third duty. Changing one letter gives a difference a digest would
        // catch.
        const size_t at = ext.find("DUB");
        ASSERT_NE(at, std::string::npos) << c.what;
        ext.replace(at, 3, "XUB");
        WriteFileAtomic(f.MonthFile(6, ".ext"), ext);
        f.prompts.messages.clear();
        Reopen(f);
        std::string told;
        for (const auto& m : f.prompts.messages)
            if (m.title == "Month Files Changed...") told += m.text;
        EXPECT_NE(told.find(c.told), std::string::npos) << c.what << ": " << told;
        EXPECT_EQ(told.find("July"), std::string::npos) << c.what << ": " << told;
        // Without a readable save, June cannot be confirmed, while May's untouched files still
        // match its log.
        EXPECT_TRUE(f.session->RecordCheckOf(6).Unverified()) << c.what;
        EXPECT_EQ(f.session->RecordCheckOf(7).state, MonthRecordCheck::NotKept) << c.what;
        EXPECT_EQ(f.session->RecordCheckOf(5).state, MonthRecordCheck::AsSaved) << c.what;
    }
}

// The year's list of kept logs is rebuilt by any save from the logs found in the folder. A month's
// missing log counts only once the month is on that list.
TEST(CorrectionLogStory, LogsSavedBeforeTheirListWasKeptJoinItAtTheNextSave) {
    SessionFixture f;
    ImportYear(f);
    const fs::path list = f.dir.path() / "User" / "10-11" / "LogsKept.txt";
    // One month code per line, one for each log the import's save wrote.
    EXPECT_EQ(Bytes(list), "0410\n0510\n0610\n");
    // A folder from before the list: June's log going unnoticed is all that can be done...
    fs::remove(list);
    EXPECT_EQ(f.session->RecordCheckOf(6).state, MonthRecordCheck::AsSaved);
    // ...until any save of the year lists every log there is.
    f.session->SelectMonth(ListIndexOfMonth(4));
    ASSERT_TRUE(f.session->CommitEdit(1, kColDep, "0815"));
    // Saving April alone rewrites the list with all three logs found in the folder.
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    EXPECT_EQ(Bytes(list), "0410\n0510\n0610\n");
    fs::remove(f.MonthFile(6, ".log"));
    // The check is made when called, so removing the log now gives Missing, June being on the list
    // again.
    EXPECT_EQ(f.session->RecordCheckOf(6).state, MonthRecordCheck::Missing);
}

// Entries made since the last save are kept beside the working copy. A new run that restores the
// work gets them back and writes them at its save, and one that discards the work drops them.
TEST(CorrectionLogStory, WaitingEntriesComeBackWithTheWorkOfAStoppedRun) {
    SessionFixture f;
    ImportYear(f);
    f.session->SelectMonth(ListIndexOfMonth(6));
    // An edit without a save leaves a working copy and its waiting entries on disk.
    ASSERT_TRUE(f.session->CommitEdit(1, kColDep, "0815"));
    // The run stops here: a new session finds the working copy and its entries.
    f.prompts.answers = {Answer::Yes};  // restore them
    Reopen(f);
    const std::vector<CorrectionEntry> restored = f.session->CorrectionsOf(6);
    ASSERT_EQ(KindsOf(restored), (std::vector{CorrectionKind::Saved, CorrectionKind::Edit}));
    ASSERT_TRUE(f.session->SaveToDisk().complete);
    EXPECT_EQ(KindsOf(ReadCorrectionLog(f.MonthFile(6, ".log")).entries),
              (std::vector{CorrectionKind::Saved, CorrectionKind::Edit, CorrectionKind::Saved}));

    // Discarded work takes its entries with it.
    ASSERT_TRUE(f.session->CommitEdit(1, kColDep, "0820"));
    f.prompts.answers = {Answer::No};
    Reopen(f);
    // Discarding removes the waiting entries' file along with the work.
    EXPECT_FALSE(f.Exists(f.MonthFile(6, ".log.edt")));
    // Three: the entries on disk (Saved, Edit, Saved), without the discarded edit.
    EXPECT_EQ(f.session->CorrectionsOf(6).size(), 3u);
}

// March of the earlier tax year already has an extract. An April roster holding a 1 April duty
// puts that duty into March, and both months' logs record the same six cells.
TEST(CorrectionLogStory, AprilDutiesMovedIntoMarchAreInBothLogs) {
    SessionFixture f;
    // March's year folder is made by hand and holds only an extract, with no roster.
    fs::create_directories(f.dir.path() / "User" / "09-10");
    const fs::path march = f.MonthFile(3, ".ext", "09-10");
    WriteExtractFile(march, ExtractOf({{"31/MAR/10", "0099", "EDI", "0900", "LHR", "1000"}}));
    // One Yes answers the import's question.
    f.prompts.answers = {Answer::Yes};
    ASSERT_EQ(f.session->ImportCommand(RosterText(
                  "Apr", "2010",
                  {"01 THU    0100 LHR 0900 EDI 1025", "07 WED    0700 LHR 0800 JFK 1600"})),
              ImportOutcome::Extracted);
    ASSERT_TRUE(f.session->SaveToDisk().complete);

    const std::vector<std::string> duty = {"01/APR/10", "0100", "LHR", "0900", "EDI", "1025"};
    const std::vector<CorrectionEntry> april = f.session->CorrectionsOf(4);
    // April records the duty leaving it and then its save. The duty is not among April's own rows.
    ASSERT_EQ(KindsOf(april), (std::vector{CorrectionKind::Moved, CorrectionKind::Saved}));
    EXPECT_EQ(april[0].cells, duty);
    EXPECT_EQ(april[0].by, ChangeBy::Import);
    const CorrectionLogRead marchLog = ReadCorrectionLog(f.MonthFile(3, ".log", "09-10"));
    ASSERT_EQ(KindsOf(marchLog.entries),
              (std::vector{CorrectionKind::MovedIn, CorrectionKind::Saved}));
    EXPECT_EQ(marchLog.entries[0].cells, duty);
    // March's new extract is the one its log names: opening that year tells of no change.
    EXPECT_EQ(marchLog.entries[1].extractDigest, Sha256OfFile(march));
    // March has no roster, so its save records no roster digest.
    EXPECT_EQ(marchLog.entries[1].rosterDigest, std::nullopt);
}

// When a folder stands at the log's path, loading reports no damage. June's save fails with one
// problem, leaves the folder, moves nothing aside and keeps the edit as unsaved work.
TEST(CorrectionLogStory, ALogTheSystemWillNotReadIsNoDamageAndStopsTheMonthsSave) {
    SessionFixture f;
    ImportYear(f);
    // Something that cannot be read as a file stands where June's log is.
    fs::remove(f.MonthFile(6, ".log"));
    // The folder holds an entry, so the log's path is neither a file nor an empty folder.
    fs::create_directories(f.MonthFile(6, ".log") / "inside");
    f.prompts.messages.clear();
    Reopen(f);
    // An unreadable path is not taken for a damaged log.
    for (const auto& title : f.Titles()) EXPECT_NE(title, "Correction Log...");
    f.session->SelectMonth(ListIndexOfMonth(6));
    ASSERT_TRUE(f.session->CommitEdit(1, kColDep, "0815"));
    const SaveResult saved = f.session->SaveToDisk();
    // complete is false, and the single problem names June.
    EXPECT_FALSE(saved.complete);
    ASSERT_EQ(saved.problems.size(), 1u);
    EXPECT_NE(saved.problems[0].text.find("June 10: its correction log could not be saved"),
              std::string::npos)
        << saved.problems[0].text;
    // Nothing was taken for damage and put aside; June keeps its changes as unsaved work.
    EXPECT_FALSE(f.Exists(f.MonthFile(6, ".log.damaged")));
    EXPECT_TRUE(f.Exists(f.MonthFile(6, ".log") / "inside"));
    EXPECT_TRUE(f.session->MonthHasWorkingCopy(6));
}

// Each row of the extract keeps the roster line it came from through edits, inserts, deletes,
// saves and reopens, and the schedule quotes the same lines. Once the extract no longer matches
// its save, the lines are reported unknown.
TEST(RowSources, EachRowKeepsItsRosterLineThroughEditsSavesAndReopens) {
    SessionFixture f;
    ImportYear(f);
    f.session->SelectMonth(ListIndexOfMonth(6));
    // Collects the source of each row after the heading row 0.
    auto sources = [&f] {
        std::vector<int> lines;
        const TextGrid& g = f.session->ExtractGrid();
        for (int r = 1; r < g.Rows(); ++r) lines.push_back(g.RowSource(r));
        return lines;
    };
    // The heading lines come first: June's duties are the roster's lines 5 to 7.
    EXPECT_EQ(sources(), (std::vector{5, 6, 7}));
    // A positive source is formatted as its line number plus that roster line's text. The two
    // special values give "Entered by hand" and an empty string.
    EXPECT_EQ(RowSourceText(f.session->RosterView(), 6),
              "Roster line 6: 08 TUE    0701 EDI 1000 LHR 1130");
    EXPECT_EQ(RowSourceText(f.session->RosterView(), kRowTypedByHand), "Entered by hand");
    EXPECT_EQ(RowSourceText(f.session->RosterView(), kRowSourceUnknown), "");

    ASSERT_TRUE(f.session->CommitEdit(1, kColDep, "0815"));
    f.session->InsertRow(2);
    // The inserted row comes from no roster line, and the rows below keep their own.
    EXPECT_EQ(sources(), (std::vector{5, kRowTypedByHand, 6, 7}));
    f.prompts.answers = {Answer::Yes};
    f.session->DeleteKey(3, kColDuty);  // the roster's line 6
    EXPECT_EQ(sources(), (std::vector{5, kRowTypedByHand, 7}));
    ASSERT_TRUE(f.session->SaveToDisk().complete);  // the blank row is not saved

    Reopen(f);
    f.session->SelectMonth(ListIndexOfMonth(6));
    // After reopening, the saved rows keep their lines, 5 and 7.
    EXPECT_EQ(sources(), (std::vector{5, 7}));
    // The edited cell is marked with what it was; the schedule's rows quote the same lines.
    const std::vector<CorrectedCell> marked =
        CorrectedCells(f.session->CorrectionsOf(6), f.session->ExtractGrid());
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].row, 1);
    EXPECT_EQ(marked[0].column, kColDep);
    EXPECT_EQ(marked[0].before, "0800");
    EXPECT_EQ(marked[0].after, "0815");
    EXPECT_NE(CorrectedCellText(marked[0]).find("it was \"0800\""), std::string::npos);
    const TextGrid& schedule = f.session->ScheduleGrid();
    std::vector<int> scheduled;
    // Keeps only rows whose source is a positive roster line number.
    for (int r = 1; r < schedule.Rows(); ++r)
        if (schedule.RowSource(r) > 0) scheduled.push_back(schedule.RowSource(r));
    EXPECT_EQ(scheduled, (std::vector{5, 7}));

    // An extract changed outside no longer matches what the save recorded: its rows' lines
    // are not known, rather than guessed.
    f.session->SelectMonth(ListIndexOfMonth(5));
    // June's extract is cut to its first kRecordSize bytes, so it no longer matches the digest its
    // save recorded.
    WriteFileAtomic(f.MonthFile(6, ".ext"), Bytes(f.MonthFile(6, ".ext")).substr(0, kRecordSize));
    Reopen(f);
    f.session->SelectMonth(ListIndexOfMonth(6));
    // The shortened extract shows a single row, whose source is unknown.
    EXPECT_EQ(sources(), (std::vector{kRowSourceUnknown}));
}

// Replays small logs against a fixed grid. A change is marked only while its cell still holds the
// change's after text, and inserts and deletes move the marks with their rows.
TEST(CorrectedCells, FollowTheRowsTheLogMovesAndDropWhatNoLongerHolds) {
    TextGrid grid = NewExtractGrid();
    // Four rows: the heading plus three duties.
    grid.SetRows(4);
    // The grid already shows the corrected state: row 1's Dep. reads 0815 and row 2's To reads
    // XYZ, matching the entries below.
    const char* rows[3][6] = {{"07/JUN/10", "0700", "LHR", "0815", "EDI", "0930"},
                              {"08/JUN/10", "0701", "EDI", "1000", "XYZ", "1130"},
                              {"09/JUN/10", "0702", "LHR", "1200", "DUB", "1330"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < kExtractCols; ++c) grid.Cell(r + 1, c) = rows[r][c];
    // Builds an entry with the fixed time. The column defaults to the date column and the texts to
    // empty, enough for Insert, Delete and Revert entries.
    auto entry = [](CorrectionKind kind, int row, int column = kColDate, std::string before = "",
                    std::string after = "") {
        CorrectionEntry e(kind);
        e.time = "2010-06-10T08:00:00Z";
        e.row = row;
        e.column = column;
        e.before = std::move(before);
        e.after = std::move(after);
        return e;
    };
    const CorrectionEntry editDep = entry(CorrectionKind::Edit, 1, kColDep, "0800", "0815");
    CorrectionEntry station = entry(CorrectionKind::Station, 2, kColTo, "DUB");
    station.code = "XYZ";
    station.stationClass = "shorthaul";
    struct Case {
        const char* what;
        std::vector<CorrectionEntry> log;
        std::vector<std::pair<int, int>> marked;  // row, column
    };
    // Worked cases: an edit on row 1 followed by an insert at row 1 is marked on row 2, whose To
    // reads XYZ. An edit on row 3 followed by deleting row 1 moves up to row 2. A change of row
    // 1's Arr to 0945 is not marked, because the cell reads 0930.
    const std::vector<Case> cases = {
        {"an edit and a station filed", {editDep, station}, {{1, kColDep}, {2, kColTo}}},
        {"a row inserted above moves the mark down",
         {entry(CorrectionKind::Edit, 1, kColTo, "DUB", "XYZ"), entry(CorrectionKind::Insert, 1)},
         {{2, kColTo}}},
        {"a row deleted above moves the mark up",
         {entry(CorrectionKind::Edit, 3, kColTo, "DUB", "XYZ"), entry(CorrectionKind::Delete, 1)},
         {{2, kColTo}}},
        {"a deleted row takes its marks", {editDep, entry(CorrectionKind::Delete, 1)}, {}},
        {"a roster read again starts afresh", {editDep, entry(CorrectionKind::Revert, 0)}, {}},
        {"a cell changed back is no change",
         {editDep, entry(CorrectionKind::Edit, 1, kColDep, "0815", "0800")},
         {}},
        {"a cell not holding the change's text is not marked",
         {entry(CorrectionKind::Edit, 1, kColArr, "0900", "0945")},
         {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> got;
        // Flattens each mark to its row and column for comparison with the expected pairs.
        for (const CorrectedCell& cell : CorrectedCells(c.log, grid))
            got.emplace_back(cell.row, cell.column);
        EXPECT_EQ(got, c.marked) << c.what;
    }
    // Two changes of one cell: what it was before the first, what the last left.
    const std::vector<CorrectedCell> twice =
        CorrectedCells({entry(CorrectionKind::Edit, 1, kColDep, "0800", "0810"),
                        entry(CorrectionKind::Edit, 1, kColDep, "0810", "0815")},
                       grid);
    ASSERT_EQ(twice.size(), 1u);
    EXPECT_EQ(twice[0].before, "0800");
    EXPECT_EQ(twice[0].after, "0815");

    // Lines are counted from 1, and "\r\n", "\n" and a lone "\r" each end a line, so
    // "a\r\nb\nc\rd" holds a, b, c, d.
    EXPECT_EQ(RosterLine("a\r\nb\nc\rd", 3), "c");
    EXPECT_EQ(RosterLine("a\r\nb\nc\rd", 4), "d");
    // The empty line after the final break, and any line past the end, give an empty string.
    EXPECT_EQ(RosterLine("a\r\n", 2), "");
    EXPECT_EQ(RosterLine("a", 9), "");

    // The placeholder row of an emptied month comes from no roster line.
    grid.SetRowSource(1, 6);
    SetPlaceholderRow(grid);
    EXPECT_EQ(grid.RowSource(1), kRowSourceUnknown);
}
