// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Moving between months, the month files of the month shown, and saving the tax year.
#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>

#include "app/dates.h"
#include "extract/duty_parser.h"
#include "extract/roster.h"
#include "extract/roster_diff.h"
#include "session/overlap.h"
#include "session/session.h"
#include "store/extract_record.h"
#include "store/save_journal.h"
#include "util/files.h"
#include "util/sha256.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace venquil {

namespace {
constexpr const char* kReadOnlyText =
    "This tax year is open read-only because another Venquil is using the program folder.  "
    "Nothing can be saved.";

bool FileExists(const fs::path& p) {
    std::error_code ec;
    return FlushBatch::Waiting(p) || fs::is_regular_file(p, ec);
}
}  // namespace

Session::Session(ProgramContext& c, StationTables& t, SettingsStore& settings, Prompts& prompts,
                 View& view, DiagnosticLog& log, SessionOptions options)
    : ctx(c),
      tables(t),
      Fg1(NewExtractGrid()),
      Fg2(1, kScheduleCols),
      options_(std::move(options)),
      settings_(settings),
      prompts_(prompts),
      view_(view),
      log_(log),
      promptCorrector_(prompts, view, t, c) {
    paths = SetMonthPaths(ctx);
    promptCorrector_.selectedTab = [this] { return selectedTab_; };
    promptCorrector_.showTab = [this](Tab tab) { ShowTab(tab); };
}

FieldCorrector& Session::Corrector() {
    return corrector_ ? *corrector_ : promptCorrector_;
}

void Session::Load() {
    printHeader = GetBool(settings_, settings_keys::kPrintHeader);
    backupOnExit = GetBool(settings_, settings_keys::kBackup);
    updateLocation = GetText(settings_, settings_keys::kUpdateLocation);
    auto capitalise = [](std::string& name) {
        for (size_t i = 1; i < name.size(); ++i) name[i] = ToLower(name[i]);
    };
    capitalise(ctx.FirstName);
    capitalise(ctx.LastName);
    SetYearChanged(false);
    edited_.fill(false);
    hasWorkingCopy_.fill(false);
    stagedRoster_.fill(false);
    stagedOverlap_ = false;
    needsTotals_.fill(false);
    unchecked_.fill(false);
    for (auto& entries : pending_) entries.clear();
    pendingOnDisk_.fill(false);
    for (auto& t : monthTotals) t = MonthTotals();
    monthList.clear();
    monthListIndex = -1;
    loadedMonth_ = 0;
    view_.TaxYearChanged(ctx.TaxYearLabel);
    StoreYearInUse();
    if (options_.offersLeftovers && !options_.readOnly) OfferLeftoverWork();
    ReviewMonthLogs();
    FillCombo();
    ShowNonUKProportion(true);
    view_.SetStatusPanel(StatusPanel::TaxYear, TaxYearPanelText(ctx.TaxYearLabel));
}

namespace {

// Answers nobody: what a question would need stays unanswered.
class AskNobody : public Prompts, public FieldCorrector {
public:
    Answer MessageBox(std::string_view, Buttons buttons, Icon, std::string_view) override {
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
    std::optional<std::string> InputBox(std::string_view, std::string_view,
                                        std::string_view) override {
        return std::nullopt;
    }
    CorrectionReply GetData(int, std::string_view, std::string_view, std::string_view) override {
        return {};
    }
    StationType AskStationType(std::string_view) override { return StationType::Cancel; }
    void Beep() override {}
    CorrectionOutcome Correct(TextGrid&, int, int, const std::string&) override {
        return CorrectionOutcome::Cancelled;
    }
};

// A working file as it stands: its path, size and time of change. A file the user
// discarded is known again by all three, so a newer file of the same name is still offered.
std::string FileIdentity(const fs::path& p) {
    std::error_code ec;
    const auto size = fs::file_size(p, ec);
    if (ec) return {};
    const auto time = fs::last_write_time(p, ec);
    if (ec) return {};
    return p.string() + "|" + std::to_string(size) + "|" +
           std::to_string(time.time_since_epoch().count());
}

std::vector<std::string> SplitEntries(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

}  // namespace

std::vector<std::string> Session::DiscardedWork() const {
    try {
        return SplitEntries(GetText(settings_, settings_keys::kDiscardedWork));
    } catch (const std::exception&) {
        return {};
    }
}

void Session::SetDiscardedWork(const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& e : entries) text += (text.empty() ? "" : "\n") + e;
    try {
        PutText(settings_, settings_keys::kDiscardedWork, text);
    } catch (const std::exception&) {
        // The settings say why they cannot be written when the program next stores them;
        // the work is then offered back once more rather than lost.
    }
}

namespace {
// Whether the working file `p` is there and not one the user discarded.
bool OfferedFile(const fs::path& p, const std::vector<std::string>& discarded) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return false;
    return discarded.empty() ||
           std::find(discarded.begin(), discarded.end(), FileIdentity(p)) == discarded.end();
}
}  // namespace

std::vector<int> Session::LeftoverMonths(const std::string& label) const {
    const std::vector<std::string> discarded = DiscardedWork();
    std::vector<int> months;
    for (int m : {4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3}) {
        const MonthPaths p = MonthPathsOf(ctx.programFolder, m, YearOfMonthInLabel(m, label));
        if (OfferedFile(p.strEditPath, discarded) || OfferedFile(p.strRosterEditPath, discarded) ||
            OfferedFile(p.strLogEditPath, discarded))
            months.push_back(m);
    }
    return months;
}

bool Session::HoldsLeftoverWork(int m) const {
    if (m < 1 || m > 12 || hasWorkingCopy_[m] || stagedRoster_[m] || pendingOnDisk_[m])
        return false;  // this session's own work
    const std::vector<std::string> discarded = DiscardedWork();
    const MonthPaths p = PathsOfMonth(m);
    // The log of a change waits beside the working copy and is as much the user's work.
    return OfferedFile(p.strEditPath, discarded) || OfferedFile(p.strRosterEditPath, discarded) ||
           OfferedFile(p.strLogEditPath, discarded) ||
           (m == 4 && OfferedFile(p.strOverlapPath, discarded));
}

std::string Session::LeftoverWorkText() const {
    std::string names;
    for (int m : LeftoverMonths(ctx.TaxYearLabel)) {
        if (hasWorkingCopy_[m] || stagedRoster_[m] || pendingOnDisk_[m])
            continue;  // this session's own work
        if (!names.empty()) names += ", ";
        names +=
            std::string(MonthName(m)) + " " + TwoDigits(YearOfMonthInLabel(m, ctx.TaxYearLabel));
    }
    return names;
}

void Session::OfferLeftoverWork() {
    // Working copies on disk at load were left by a run that stopped before the user saved
    // or discarded them: they are the user's work and are offered back, never ignored.
    // Work the user discarded but that could not be removed is tried once more and never
    // offered.
    std::vector<std::string> discarded = DiscardedWork();
    if (!discarded.empty()) {
        std::vector<std::string> still;
        for (const std::string& entry : discarded) {
            const fs::path p = entry.substr(0, entry.find('|'));
            std::error_code ec;
            if (FileIdentity(p) == entry && !fs::remove(p, ec)) still.push_back(entry);
        }
        if (still != discarded) SetDiscardedWork(still);
    }
    const bool unasked = std::exchange(restoreUnasked_, false);
    auto nameOf = [&](int m) {
        return std::string(MonthName(m)) + " " + TwoDigits(YearOfMonthInLabel(m, ctx.TaxYearLabel));
    };
    // Only a month whose working roster, extract and log were left by one run is offered;
    // any other set (a disk that kept some of a run's renames and not others) is set aside.
    std::string asideMonths, asideFiles;
    for (int m : LeftoverMonths(ctx.TaxYearLabel)) {
        const MonthPaths p = PathsOfMonth(m);
        if (WorkingSetIsWhole(p)) continue;
        asideMonths += (asideMonths.empty() ? "" : ", ") + nameOf(m);
        for (const fs::path& f :
             {p.strEditPath, p.strRosterEditPath, p.strLogEditPath, p.strOverlapPath}) {
            if (m != 4 && f == p.strOverlapPath) continue;
            const std::string aside = SetAside(f);
            if (!aside.empty()) asideFiles += "\r\n" + aside;
        }
    }
    if (!asideMonths.empty()) {
        prompts_.MessageBox("The unsaved work an earlier run left for " + asideMonths +
                                " is not whole: its working roster, extract and log were not "
                                "all written by that run, so it cannot be restored.  Its files "
                                "were set aside and the saved month is kept:" +
                                asideFiles,
                            Buttons::Ok, Icon::Exclamation, "Unsaved Changes...");
    }
    const std::vector<int> months = LeftoverMonths(ctx.TaxYearLabel);
    if (months.empty()) return;
    std::string names;
    for (int m : months) names += (names.empty() ? "" : ", ") + nameOf(m);
    const Answer a =
        unasked ? Answer::Yes
                : prompts_.MessageBox("Unsaved changes from an earlier run were found for " +
                                          names + ": restore them?",
                                      Buttons::YesNo, Icon::Question, "Unsaved Changes...");
    if (a != Answer::Yes) {
        DiscardWorkingCopies();
        return;
    }
    std::string dropped;
    for (int m : months) {
        const MonthPaths p = PathsOfMonth(m);
        std::error_code ec;
        // A month's roster and extract are restored together or not at all.
        if (fs::is_regular_file(p.strRosterEditPath, ec) &&
            !fs::is_regular_file(p.strEditPath, ec) && !ExtractLoneRoster(m)) {
            std::error_code removed;
            fs::remove(p.strRosterEditPath, removed);
            dropped += (dropped.empty() ? "" : ", ") + nameOf(m);
            continue;
        }
        hasWorkingCopy_[m] = fs::is_regular_file(p.strEditPath, ec);
        stagedRoster_[m] = fs::is_regular_file(p.strRosterEditPath, ec);
        unchecked_[m] = hasWorkingCopy_[m];
        AdoptPendingLog(m);
        if (m == 4) stagedOverlap_ = fs::is_regular_file(p.strOverlapPath, ec);
    }
    if (!dropped.empty()) {
        prompts_.MessageBox("The new roster for " + dropped +
                                " was stored by the earlier run but not extracted, and it needs "
                                "your answers to be extracted.  It was removed: import it again.",
                            Buttons::Ok, Icon::Exclamation, "Unsaved Changes...");
    }
    SetYearChanged(std::find_if(months.begin(), months.end(), [&](int m) {
                       return hasWorkingCopy_[m] || stagedRoster_[m];
                   }) != months.end());
}

namespace {

// The SHA-256 of the roster that the last roster entry of `entries` stored as the month's
// new roster; empty when none did.
std::string StoredRosterDigest(const std::vector<CorrectionEntry>& entries) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->kind == CorrectionKind::Roster) return it->stored ? it->after : std::string();
    return {};
}

}  // namespace

bool Session::WorkingSetIsWhole(const MonthPaths& p) {
    std::error_code ec;
    const bool extract = fs::is_regular_file(p.strEditPath, ec);
    const bool roster = fs::is_regular_file(p.strRosterEditPath, ec);
    const bool log = fs::is_regular_file(p.strLogEditPath, ec);
    // A new roster stored just before the run stopped, not yet extracted: extracted again
    // (or removed with a word) when it is restored.
    if (roster && !extract) return true;
    if (!extract) return false;  // a log of changes whose rows are not there
    // Every change is written to the log before the working copy that holds it.
    if (!log) return false;
    const CorrectionLogRead read = ReadCorrectionLog(p.strLogEditPath);
    if (!read.unreadable.empty()) return false;
    const std::string stored = StoredRosterDigest(read.entries);
    if (!roster) return stored.empty();  // rows of a new roster that is not there
    if (stored.empty()) return true;     // the month's first roster: it replaced none
    const RosterRead text = ReadRosterFile(p.strRosterEditPath);
    return text && *text && Sha256Hex(**text) == stored;
}

std::string Session::SetAside(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return {};
    fs::path aside = file.string() + ".aside";
    for (int n = 2; fs::exists(aside, ec); ++n)
        aside = file.string() + ".aside" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) return file.string() + ": it could not be set aside (" + ec.message() + ")";
    return aside.string();
}

bool Session::ExtractLoneRoster(int m) {
    const MonthPaths p = PathsOfMonth(m);
    const RosterRead stored = ReadRosterFile(p.strRosterEditPath);
    if (!stored || !*stored) return false;
    ProgramContext c = ctx;
    AskNobody nobody;
    c.RosterFound = false;
    FindRosterMonth(**stored, c, nobody);
    if (!c.RosterFound || c.RosterMonth != m ||
        TaxYearLabelOfMonth(c.RosterMonth, c.RosterYear) != ctx.TaxYearLabel)
        return false;
    TextGrid grid = NewExtractGrid();
    ParseDuties(CleanRoster(**stored, c.SectionStart), c.RosterMonthName, c.RosterYearText, tables,
                grid, **stored);
    if (static_cast<size_t>(grid.Rows() - 1) > kMostExtractRecords) return false;
    if (grid.Rows() == 1) SetPlaceholderRow(grid);
    SetCurrentMonth(c, m, YearOfMonthInLabel(m, ctx.TaxYearLabel));
    const MonthText month{c.CurrentMonthName, c.CurrentYearText, c.CurrentMonthYear};
    if (!venquil::ValidateExtract(grid, month, tables, nobody)) return false;
    try {
        if (m == 4) {
            std::string failure;
            MoveOverlapDuties(grid, c, p.strOverlapPath, nobody, nullptr, &failure);
            if (!failure.empty()) return false;
        }
        WriteExtractFile(p.strEditPath, grid, true, &draftLines_[m]);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void Session::FillCombo() {
    monthList.clear();
    for (int i = 0; i < 12; ++i) {
        const int m = MonthOfListIndex(i);
        int year;
        if (ctx.CurrentMonth > 3) {
            year = m >= 4 ? ctx.CurrentYear : ctx.CurrentYear + 1;
        } else {
            year = m >= 4 ? ctx.CurrentYear - 1 + 100 : ctx.CurrentYear;
        }
        monthList.push_back(std::string(MonthName(m)) + " " + TwoDigits(year));
    }
    view_.FillMonthList(monthList.data(), static_cast<int>(monthList.size()));
    ClickTheRightMonth();
}

void Session::ClickTheRightMonth() {
    const int k = ListIndexOfMonth(ctx.CurrentMonth);
    if (monthListIndex != k) {
        monthListIndex = k;
        view_.SelectMonthInList(k);
    }
    LoadChosenMonth();
}

void Session::SelectMonth(int index) {
    if (index < 0 || index >= static_cast<int>(monthList.size()) || index == monthListIndex) return;
    correctionCancelled_ = false;
    if (!LeaveShownMonth()) {
        // The month shown stays; the list goes back to it.
        view_.SelectMonthInList(monthListIndex);
        return;
    }
    monthListIndex = index;
    view_.SelectMonthInList(index);
    LoadChosenMonth();
}

bool Session::LeaveShownMonth() {
    const int p = loadedMonth_;
    if (p == 0 || !edited_[p]) return true;
    ValidateExtract();
    if (correctionCancelled_) {
        correctionCancelled_ = false;
        return false;
    }
    if (p == 4 && !MoveEarlyAprilDuties()) return false;
    SortExtract();
    // A month whose rows could not be written stays shown: they exist nowhere else.
    return WriteWorkingCopy(true).ok();
}

Outcome<> Session::MoveEarlyAprilDuties() {
    std::string failure;
    const TextGrid before = Fg1;
    if (!MoveOverlapDuties(Fg1, ctx, paths.strOverlapPath, prompts_, &view_, &failure)) return {};
    // The leading rows went: each is an April duty moved into March.
    for (int row = 1; row <= before.Rows() - Fg1.Rows(); ++row) {
        CorrectionEntry moved;
        moved.kind = CorrectionKind::Moved;
        for (int c = 0; c < kExtractCols; ++c) moved.cells.push_back(before.Cell(row, c));
        Record(4, std::move(moved));
    }
    edited_[4] = true;
    if (!failure.empty())
        return Fail(ProblemKind::Unwritable,
                    "The duties of 1 to 5 April could not be kept for March: " + failure);
    stagedOverlap_ = true;
    return {};
}

void Session::LoadChosenMonth() {
    const std::string& entry = monthList[monthListIndex];
    ctx.CurrentMonthName = entry.substr(0, entry.size() - 2);
    ctx.CurrentMonth = MonthOfListIndex(monthListIndex);
    ctx.CurrentYearText = entry.substr(entry.size() - 2);
    ctx.CurrentYear = static_cast<int>(LeadingNumber(ctx.CurrentYearText));
    ctx.CurrentMonthYear = ctx.CurrentMonthName + ctx.CurrentYearText;
    paths = SetMonthPaths(ctx);
    loadedMonth_ = ctx.CurrentMonth;
    view_.CurrentMonthChanged(monthListIndex);
    LoadRosterText();
    LoadExtractGrid();
    if (unchecked_[loadedMonth_] && hasWorkingCopy_[loadedMonth_]) {
        // Rows kept by a run that stopped in the middle of an edit are checked like any
        // edit before the month is left or saved.
        unchecked_[loadedMonth_] = false;
        MarkEdited();
    }
    RebuildSchedule();
    if (!recalculatingAll_) ShowNonUKProportion(false);
}

void Session::LoadExtractGrid() {
    const int m = loadedMonth_ != 0 ? loadedMonth_ : ctx.CurrentMonth;
    if (hasWorkingCopy_[m] && !FileExists(paths.strEditPath)) {
        // Deleted behind the program's back: its changes are gone, and the month must not
        // look emptied when its saved extract is still there.
        hasWorkingCopy_[m] = false;
        const std::string problem = "The unsaved changes to " + ctx.CurrentMonthYear +
                                    " were lost: their file " + paths.strEditPath.string() +
                                    " has gone.";
        Fail(ProblemKind::Lost, problem);
        prompts_.MessageBox(
            problem + "  The saved extract of " + ctx.CurrentMonthYear + " is shown.", Buttons::Ok,
            Icon::Exclamation, "");
    }
    const bool working = hasWorkingCopy_[m];
    std::vector<Problem> problems;
    ResetGrid(Grid::Extract, [&] {
        const MonthWindow window = MonthWindowOf(ctx.CurrentMonth, ctx.CurrentYear);
        Fg1 =
            LoadExtractFile(working ? paths.strEditPath : paths.strExtractPath, &window, &problems);
        AttachRowSources(Fg1, working ? draftLines_[m] : SavedRowSources(m));
    });
    if (working) {
        view_.ShowEditedState();
        view_.SetStatusPanel(StatusPanel::Saved,
                             "Data has been edited but is not yet saved to disk");
    } else {
        view_.ShowSavedState();
        view_.SetStatusPanel(StatusPanel::Saved, "Data shown is saved to disk");
    }
    // A file the system could not read is a failure of the operation that needed it; damaged
    // records are only reported.
    FailOnUnreadable(problems);
    if (!problems.empty()) {
        std::string text = "Some of the " + ctx.CurrentMonthYear + " extract could not be read:";
        for (const Problem& p : problems) text += "\r\n" + p.text;
        prompts_.MessageBox(text, Buttons::Ok, Icon::Exclamation, "");
    }
}

void Session::LoadRosterText() {
    const int m = loadedMonth_ != 0 ? loadedMonth_ : ctx.CurrentMonth;
    const fs::path path = stagedRoster_[m] ? paths.strRosterEditPath : paths.strRosterPath;
    const RosterRead stored = ReadRosterFile(path);
    rosterOnFile = stored && *stored;
    if (rosterOnFile) {
        rosterView = **stored;
    } else if (!stored) {
        rosterView = "The roster on file for " + ctx.CurrentMonthYear + " cannot be read (" +
                     path.string() + ": " + stored.problem().text + ").";
    } else {
        rosterView = "No Roster On File.";
    }
    view_.ShowRosterText(rosterView);
    if (!view_.ShowsRosterVersions()) return;
    std::vector<std::string> labels;
    for (const RosterVersion& v : RosterVersionsShown()) labels.push_back(v.label);
    view_.ShowRosterVersions(labels);
}

std::vector<RosterVersion> Session::RosterVersionsShown() const {
    return RosterVersions(paths.strRosterPath);
}

std::string Session::RosterVersionText(size_t index) const {
    const std::vector<RosterVersion> versions = RosterVersionsShown();
    if (index >= versions.size()) return "That version of the roster is no longer on file.";
    const RosterRead read = ReadRosterFile(versions[index].path);
    if (read && *read) return **read;
    return "The roster version " + versions[index].path.string() + " cannot be read" +
           (read ? std::string(": it is no longer on file.") : " (" + read.problem().text + ").");
}

Outcome<> Session::SaveRosterFile(std::string& roster) {
    const int m = loadedMonth_ != 0 ? loadedMonth_ : ctx.CurrentMonth;
    // A roster on file that cannot be read is still on file: the user decides whether the
    // new one replaces it.
    const RosterRead stored =
        ReadRosterFile(stagedRoster_[m] ? paths.strRosterEditPath : paths.strRosterPath);
    if (!stored || *stored) {
        if (stored && **stored == roster) return {};
        ShowTab(Tab::Roster);
        view_.ShowRosterText(roster);
        // What the new roster changes, duty by duty, goes under the question.
        const std::string changes =
            stored ? DescribeRosterChanges(CompareRosters(**stored, roster, ctx.RosterMonthName,
                                                          ctx.RosterYearText, tables))
                   : std::string(UnreadableRosterOnFileText());
        const Answer a =
            prompts_.MessageBox("Save this roster in place of the existing roster file for " +
                                    ctx.CurrentMonthYear + "?\r\n\r\n" + changes,
                                Buttons::YesNoCancel, Icon::Question, "Roster Already On File");
        ShowTab(Tab::Extract);
        if (a == Answer::Cancel) {
            roster.clear();
            return {};
        }
        if (a == Answer::No) return {};
    }
    if (options_.readOnly) {
        const Problem refused =
            Fail(ProblemKind::ReadOnly, ctx.CurrentMonthYear + ": " + kReadOnlyText);
        prompts_.MessageBox(kReadOnlyText, Buttons::Ok, Icon::Exclamation, "");
        roster.clear();
        return refused;
    }
    // The new roster waits beside the saved one and replaces it with the month's extract
    // when the year is saved, so that roster and extract always belong together.
    try {
        WriteRosterFile(paths.strRosterEditPath, roster);
        stagedRoster_[m] = true;
        SetYearChanged(true);
        // The month's working copy belongs to the roster just replaced; the extraction of
        // the new one writes the next. Were it left, a run stopped before that write would
        // leave the new roster beside the old roster's rows.
        std::error_code ec;
        if (fs::remove(paths.strEditPath, ec)) hasWorkingCopy_[m] = false;
    } catch (const std::exception& e) {
        const Problem failed =
            Fail(ProblemKind::Unwritable,
                 "The " + ctx.CurrentMonthYear + " roster was not stored: " + e.what());
        TellFailure("The " + ctx.CurrentMonthYear +
                    " roster could not be stored, so it was not extracted.  " + e.what());
        roster.clear();
        return failed;
    }
    LoadRosterText();
    return {};
}

Outcome<> Session::WriteWorkingCopy(bool emptied) {
    const int m = loadedMonth_ != 0 ? loadedMonth_ : ctx.CurrentMonth;
    if (options_.readOnly) {
        const Problem refused =
            Fail(ProblemKind::ReadOnly, ctx.CurrentMonthYear + ": " + kReadOnlyText);
        prompts_.MessageBox(kReadOnlyText, Buttons::Ok, Icon::Exclamation, "");
        return refused;
    }
    try {
        if (WriteExtractFile(paths.strEditPath, Fg1, emptied, &draftLines_[m]) == 0 && !emptied)
            return {};  // nothing storable and nothing to empty: no working copy
    } catch (const std::exception& e) {
        const Problem failed =
            Fail(ProblemKind::Unwritable,
                 "The changes to " + ctx.CurrentMonthYear + " were not written: " + e.what());
        TellFailure(std::string("The changes to ") + ctx.CurrentMonthYear +
                    " could not be written.  They are still shown; free some space or check "
                    "the tax-year folder, then try again.  " +
                    e.what());
        return failed;
    }
    hasWorkingCopy_[m] = true;
    edited_[m] = false;
    draftFailed_ = false;
    SetYearChanged(true);
    return {};
}

void Session::KeepDraft() {
    const int m = loadedMonth_;
    if (m == 0 || options_.readOnly) return;
    try {
        // The month stays edited: its rows are checked and sorted when it is left.
        WriteExtractFile(paths.strEditPath, Fg1, true, &draftLines_[m]);
        hasWorkingCopy_[m] = true;
        draftFailed_ = false;
    } catch (const std::exception& e) {
        // The change stays in view and is written when the month is left or saved; the
        // user hears once that it is not yet safe from a crash.
        if (draftFailed_) return;
        draftFailed_ = true;
        Fail(ProblemKind::Unwritable,
             "The changes to " + ctx.CurrentMonthYear + " could not be kept on disk: " + e.what());
        prompts_.MessageBox("Your changes to " + ctx.CurrentMonthYear +
                                " could not be written to disk as you made them, so a crash "
                                "would lose them.  They are still shown.  " +
                                e.what(),
                            Buttons::Ok, Icon::Exclamation, "");
    }
}

MonthPaths Session::PathsOfMonth(int month) const {
    return MonthPathsOf(ctx.programFolder, month, YearOfMonthInLabel(month, ctx.TaxYearLabel));
}

SaveResult Session::SaveToDisk(FlushBatch* staged) {
    SaveResult result;
    if (options_.readOnly) {
        result.complete = false;
        result.problems.push_back({ProblemKind::ReadOnly, std::string(kReadOnlyText)});
        return result;
    }
    const fs::path user = UserFolder(ctx.programFolder);
    const int shown = ctx.CurrentMonth;
    auto problem = [&](ProblemKind kind, std::string text) {
        result.complete = false;
        Fail(kind, text);
        result.problems.push_back({kind, std::move(text)});
    };
    // Months whose waiting files are gone were saved by a save that finished late.
    auto forgetCommitted = [&] {
        for (int m = 1; m <= 12; ++m) {
            const MonthPaths p = PathsOfMonth(m);
            if (hasWorkingCopy_[m] && !FileExists(p.strEditPath)) hasWorkingCopy_[m] = false;
            if (stagedRoster_[m] && !FileExists(p.strRosterEditPath)) stagedRoster_[m] = false;
            if (pendingOnDisk_[m] && !FileExists(p.strLogEditPath)) {
                pending_[m].clear();  // committed with the month
                pendingOnDisk_[m] = false;
            }
        }
        if (stagedOverlap_ && !FileExists(PathsOfMonth(4).strOverlapPath)) stagedOverlap_ = false;
    };
    try {
        const std::unique_ptr<FolderLock> files = HoldProgramFolderFiles(ctx.programFolder);
        if (FinishInterruptedSave(user)) forgetCommitted();
    } catch (const std::exception& e) {
        problem(ProblemKind::Unwritable,
                std::string("An earlier save could not be finished: ") + e.what());
    }

    // The working copy of the month shown deleted behind the program's back: the rows in
    // view are its changes, and they are written again.
    if (result.complete && !edited_[shown] && hasWorkingCopy_[shown] && loadedMonth_ == shown &&
        !FileExists(paths.strEditPath))
        edited_[shown] = true;
    if (result.complete && edited_[shown]) {
        RemoveBlankRows(Fg1, &view_);
        // As when leaving the month: the grid, even emptied of every duty, is what gets saved.
        if (!WriteWorkingCopy(true))
            problem(ProblemKind::Unwritable,
                    ctx.CurrentMonthYear + ": its changes could not be written.");
    }

    // Every replacement of the save is written down before the first is made; a save
    // stopped at any point is finished from that list (see store/save_journal.h).
    std::vector<SaveStep> steps;
    std::vector<int> committed;
    std::vector<fs::path> stagedFiles;  // files written for the save's replacements
    // The months' new logs wait for the journal's flush and are named with it.
    std::optional<FlushBatch> own;
    FlushBatch& logs = staged ? *staged : own.emplace();
    for (int m = 1; m <= 12 && result.complete; ++m) {
        if (!hasWorkingCopy_[m] && !stagedRoster_[m] && pending_[m].empty()) continue;
        const MonthPaths p = PathsOfMonth(m);
        const std::string name = monthList.empty()
                                     ? MonthCode(m, YearOfMonthInLabel(m, ctx.TaxYearLabel))
                                     : monthList[ListIndexOfMonth(m)];
        if (edited_[m]) continue;  // its rows are only in memory: named above
        if (stagedRoster_[m] && !hasWorkingCopy_[m]) {
            // A roster is only ever saved with the extract it gives: its working copy went,
            // so it is extracted again.
            if (!ExtractLoneRoster(m)) {
                problem(ProblemKind::NeedsAnswer,
                        name +
                            ": its new roster has no extract with it and needs your answers "
                            "to be extracted; the saved month was kept.");
                continue;
            }
            hasWorkingCopy_[m] = true;
        }
        std::vector<SaveStep> monthSteps;
        if (hasWorkingCopy_[m]) {
            std::error_code ec;
            if (!FileExists(p.strEditPath)) {
                // Removed behind the program's back: the saved extract stays as it is.
                problem(ProblemKind::Lost, name + ": its working copy " + p.strEditPath.string() +
                                               " has gone; the saved extract was kept.");
                continue;
            }
            const bool emptied =
                fs::file_size(FlushBatch::AsWritten(p.strEditPath), ec) == 0 && !ec;
            monthSteps.push_back(
                {emptied ? SaveStep::Remove : SaveStep::Replace, p.strEditPath, p.strExtractPath});
        }
        if (stagedRoster_[m]) {
            if (!FileExists(p.strRosterEditPath)) {
                problem(ProblemKind::Lost, name + ": its new roster " +
                                               p.strRosterEditPath.string() +
                                               " has gone; the saved month was kept.");
                continue;
            }
            // The roster replaced is kept as a version, named before the new one takes its
            // place.
            if (FileExists(p.strRosterPath)) {
                try {
                    const FlushBatch::Joined join(logs);
                    StageRosterVersion(p, monthSteps, stagedFiles);
                } catch (const std::exception& e) {
                    problem(ProblemKind::Unwritable,
                            name + ": the roster it replaces could not be kept: " + e.what() +
                                "  The saved month was kept.");
                    continue;
                }
            }
            monthSteps.push_back({SaveStep::Replace, p.strRosterEditPath, p.strRosterPath});
        }
        if (m == 4 && stagedOverlap_ && hasWorkingCopy_[4] && FileExists(p.strOverlapPath)) {
            // The duties of 1 to 5 April replace those an earlier April put into March.
            const fs::path march =
                PreviousMarchExtract(p.strMonthPath.parent_path(), ctx.TaxYearLabel);
            if (FileExists(march)) {
                try {
                    std::string why;
                    const auto marchBytes = ReadUserFile(march, 1 << 20, why);
                    if (!marchBytes)
                        throw FileError("Cannot read " + march.string() + ": " + why + ".");
                    const auto overlap = ReadUserFile(p.strOverlapPath, 1 << 20, why);
                    if (!overlap)
                        throw FileError("Cannot read " + p.strOverlapPath.string() + ": " + why +
                                        ".");
                    const fs::path stagedExtract =
                        march.parent_path() /
                        ("." + march.filename().string() + ".venquil-tmp-overlap");
                    WriteFileAtomic(stagedExtract,
                                    MarchWithOverlap(*marchBytes, *overlap,
                                                     YearOfMonthInLabel(4, ctx.TaxYearLabel)));
                    stagedFiles.push_back(stagedExtract);
                    monthSteps.push_back({SaveStep::Replace, stagedExtract, march});
                    // March's log tells of the duties that came in, and of its new digests.
                    std::vector<CorrectionEntry> arrived;
                    std::array<std::string, 6> cells;
                    for (size_t at = 0; at + kRecordSize <= overlap->size(); at += kRecordSize) {
                        if (!CellsFromRecord(DecodeRecord(overlap->data() + at), cells)) continue;
                        CorrectionEntry in;
                        in.kind = CorrectionKind::MovedIn;
                        in.time = UtcTimestamp();
                        in.by = changeBy_;
                        in.cells.assign(cells.begin(), cells.end());
                        arrived.push_back(std::move(in));
                    }
                    MonthPaths marchPaths;
                    marchPaths.strExtractPath = march;
                    marchPaths.strRosterPath = fs::path(march).replace_extension(".ros");
                    marchPaths.strLogPath = fs::path(march).replace_extension(".log");
                    const FlushBatch::Joined join(logs);
                    StageLog(marchPaths, std::move(arrived), monthSteps, stagedFiles);
                } catch (const std::exception& e) {
                    problem(ProblemKind::Unwritable,
                            name + ": the duties of 1 to 5 April could not be added to March: " +
                                e.what());
                    continue;
                }
            }
            monthSteps.push_back({SaveStep::Remove, p.strOverlapPath, p.strOverlapPath});
        }
        // The month's log goes with its files: what was recorded since the last save, and
        // the digests of the files as this save leaves them.
        try {
            const FlushBatch::Joined join(logs);
            StageLog(p, pending_[m], monthSteps, stagedFiles,
                     hasWorkingCopy_[m] ? &draftLines_[m] : nullptr);
        } catch (const std::exception& e) {
            problem(ProblemKind::Unwritable,
                    name + ": its correction log could not be saved: " + e.what());
            continue;
        }
        steps.insert(steps.end(), monthSteps.begin(), monthSteps.end());
        committed.push_back(m);
    }

    // Files staged for the save that its journal names are finished by the next writer;
    // any other is removed (after a save that went through, they have been renamed).
    bool journalNamesStaged = false;
    if (result.complete) {
        try {
            // Readers wait for the replacements; they never see a month half saved.
            const std::unique_ptr<FolderLock> files = HoldProgramFolderFiles(ctx.programFolder);
            CommitSave(
                user, steps,
                [&](const SaveStep& s) {
                    if (options_.beforeSaveStep) options_.beforeSaveStep(s.to);
                },
                &logs);
        } catch (const SaveStopped& e) {
            // Once its journal is on the disk the save is made, whatever stops it: the next
            // writer to open the folder, or this one's next save, makes the steps left. Until
            // then its months stay as unsaved work here.
            if (e.journalWritten) {
                problem(ProblemKind::Unfinished,
                        "Tax year " + ctx.TaxYearLabel +
                            " was saved, but the last steps of the save could not be made: " +
                            e.what() +
                            "  They are made the next time this folder is saved or opened.");
            } else {
                problem(ProblemKind::Unwritable, std::string("Nothing was saved: ") + e.what());
            }
            journalNamesStaged = e.journalWritten;
            committed.clear();
        }
    } else {
        committed.clear();
    }
    // Tells later loads which months keep a log, should one go missing: written by every
    // save, so that a list a failed save could not write is written by the next.
    if (result.complete) {
        const fs::path yearFolder = user / ctx.TaxYearLabel;
        std::error_code ec;
        if (fs::is_directory(yearFolder, ec)) {
            if (const std::string why = NoteLogsKeptIn(yearFolder); !why.empty()) {
                const std::string text = "Tax year " + ctx.TaxYearLabel +
                                         " was saved, but the list of its months that keep a "
                                         "log could not be written: " +
                                         why + "  The next save writes it again.";
                // The months are saved; the year stays to be saved until the list is too.
                result.complete = false;
                Fail(ProblemKind::Unconfirmed, text);
                result.problems.push_back({ProblemKind::Unconfirmed, text});
            }
        }
    }
    // A folder whose flush failed holds its new names, but a power cut could still take them.
    for (const std::string& failed : TakeFailedFlushes()) {
        const std::string text = "Tax year " + ctx.TaxYearLabel +
                                 " was saved, but the system did not confirm that it reached "
                                 "the disk: " +
                                 failed + "  A power cut now could undo it; check the disk.";
        Fail(ProblemKind::Unconfirmed, text);
        result.problems.push_back({ProblemKind::Unconfirmed, text});
    }
    if (!journalNamesStaged) {
        for (const fs::path& p : stagedFiles) {
            std::error_code ec;
            fs::remove(p, ec);
        }
    }
    for (int m : committed) {
        pending_[m].clear();
        pendingOnDisk_[m] = false;
        unchecked_[m] = false;
        hasWorkingCopy_[m] = false;
        stagedRoster_[m] = false;
        if (m == 4) stagedOverlap_ = false;
    }

    if (!result.Saved()) {
        std::string text = "Some of this year's changes could not be saved:";
        for (const Problem& p : result.problems) text += "\r\n" + p.text;
        if (options_.keepsUnsavedWork)
            text +=
                "\r\n\r\nThe months not saved keep their changes as unsaved work; check that "
                "the tax-year folder can be written and save again.";
        TellFailure(text);
        return result;
    }
    if (!result.problems.empty()) {
        std::string text;
        for (const Problem& p : result.problems) text += (text.empty() ? "" : "\r\n") + p.text;
        TellFailure(text);
    }
    if (!result.complete) return result;  // the months stay unsaved work until it is finished
    SetYearChanged(false);
    edited_.fill(false);
    needsTotals_.fill(false);
    if (options_.showsMonth)
        ClickTheRightMonth();  // reloads the month shown from its saved extract
    return result;
}

bool Session::CheckChanges(bool& cancel) {
    cancel = false;
    if (!yearChanged_) return false;
    const Answer a =
        prompts_.MessageBox("Do you want to save the changes you made to this year's data?",
                            Buttons::YesNoCancel, Icon::Question, "Save Changes?");
    if (a == Answer::No) return false;
    if (a == Answer::Cancel) cancel = true;
    return true;
}

void Session::DiscardWorkingCopies() {
    if (options_.readOnly) return;  // they belong to the Venquil that holds the folder
    std::error_code ec;
    const fs::path folder = TaxYearFolderPath();
    std::vector<std::string> kept = DiscardedWork();
    std::string failed;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!EqualsNoCase(it->path().extension().string(), ".edt")) continue;
        const std::string identity = FileIdentity(it->path());
        std::error_code removed;
        if (fs::remove(it->path(), removed) || !removed) continue;
        failed += "\r\n" + it->path().string() + ": " + removed.message();
        if (!identity.empty()) kept.push_back(identity);
    }
    if (!failed.empty()) {
        // Never offered back: the settings remember what the user discarded.
        SetDiscardedWork(kept);
        const std::string text = "The changes you discarded could not all be removed:" + failed +
                                 "\r\nVenquil will not offer them back.";
        Fail(ProblemKind::Unwritable, text);
        prompts_.MessageBox(text, Buttons::Ok, Icon::Exclamation, "");
    }
    unchecked_.fill(false);
    hasWorkingCopy_.fill(false);
    stagedRoster_.fill(false);
    stagedOverlap_ = false;
    for (auto& entries : pending_) entries.clear();
    pendingOnDisk_.fill(false);
}

void Session::AbandonChanges() {
    // A save that was stopped half-way still needs the files it lists to be finished.
    std::error_code jec;
    const bool savePending =
        options_.readOnly || fs::exists(SaveJournalPath(UserFolder(ctx.programFolder)), jec);
    for (int m = 1; m <= 12 && !savePending; ++m) {
        const MonthPaths p = PathsOfMonth(m);
        std::error_code ec;
        if (hasWorkingCopy_[m]) fs::remove(p.strEditPath, ec);
        if (stagedRoster_[m]) fs::remove(p.strRosterEditPath, ec);
        if (m == 4 && stagedOverlap_) fs::remove(p.strOverlapPath, ec);
        if (pendingOnDisk_[m]) fs::remove(p.strLogEditPath, ec);
    }
    for (auto& entries : pending_) entries.clear();
    pendingOnDisk_.fill(false);
    hasWorkingCopy_.fill(false);
    stagedRoster_.fill(false);
    stagedOverlap_ = false;
    edited_.fill(false);
    SetYearChanged(false);
}

}  // namespace venquil
