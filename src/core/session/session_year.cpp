// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whole-year operations: switching tax year, backing up, importing rosters, closing.
#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "app/view_scopes.h"
#include "extract/roster.h"
#include "session/session.h"
#include "session/startup.h"
#include "util/files.h"
#include "util/text.h"
#include "util/windows1252.h"

namespace fs = std::filesystem;

namespace venquil {
namespace {

// Names of the entries of a folder, sorted, so that every run treats them in one order.
std::vector<fs::directory_entry> SortedEntries(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.path().filename() < b.path().filename();
    });
    return entries;
}

bool EndsWithTaxYearLabel(const std::string& name) {
    return name.size() >= 5 && IsTaxYearLabel(name.substr(name.size() - 5));
}

// What makes the changes recorded while an operation runs.
class ChangeByScope {
public:
    ChangeByScope(ChangeBy& current, ChangeBy by) : current_(current), before_(current) {
        current = by;
    }
    ~ChangeByScope() { current_ = before_; }
    ChangeByScope(const ChangeByScope&) = delete;
    ChangeByScope& operator=(const ChangeByScope&) = delete;

private:
    ChangeBy& current_;
    ChangeBy before_;
};

}  // namespace

std::vector<std::string> Session::TaxYearLabels() const {
    std::vector<std::string> labels{CurrentTaxYearLabel(ctx)};
    for (const auto& e : SortedEntries(UserFolder(ctx.programFolder))) {
        std::error_code ec;
        const std::string name = e.path().filename().string();
        if (e.is_directory(ec) && IsTaxYearLabel(name)) labels.push_back(name);
    }
    std::sort(labels.begin(), labels.end(), std::greater<>());
    labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
    return labels;
}

bool Session::LoadTaxYear(const std::string& label) {
    if (!IsTaxYearLabel(label))
        throw std::invalid_argument("\"" + label + "\" is not a tax year such as 10-11.");
    if (!SaveOrDiscardChanges()) return false;
    // A read-only session only looks: a year without a folder shows no data.
    if (!options_.readOnly) MakeTaxYearFolder(ctx.programFolder, label);
    ctx.TaxYearLabel = label;
    SetCurrentMonth(ctx, 4, static_cast<int>(LeadingNumber(label.substr(0, 2))));
    Load();
    return true;
}

void Session::LoadAtStart() {
    // Work a stopped run left unsaved in another tax year than the one this start opens (a
    // run killed before its year was stored, or a year opened only to look) is not left to
    // wait there unseen.
    // A roster accepted from the clipboard has chosen the year already.
    if (options_.offersLeftovers && !options_.readOnly && !ctx.RosterFound &&
        LeftoverMonths(ctx.TaxYearLabel).empty()) {
        for (const std::string& label : TaxYearLabels()) {
            if (label == ctx.TaxYearLabel) continue;
            const std::vector<int> months = LeftoverMonths(label);
            if (months.empty()) continue;
            std::string names;
            for (int m : months)
                names += (names.empty() ? "" : ", ") + std::string(MonthName(m)) + " " +
                         TwoDigits(YearOfMonthInLabel(m, label));
            const Answer a = prompts_.MessageBox(
                "Unsaved changes from an earlier run were found for " + names + " in the " +
                    "tax year 20" + label + ": open that tax year and restore them?",
                Buttons::YesNo, Icon::Question, "Unsaved Changes...");
            // No leaves them where they are: they are offered again when that year is
            // opened.
            if (a != Answer::Yes) continue;
            ctx.TaxYearLabel = label;
            SetCurrentMonth(ctx, months.front(), YearOfMonthInLabel(months.front(), label));
            restoreUnasked_ = true;
            break;
        }
    }
    Load();
}

void Session::StoreYearInUse() {
    if (!options_.keepsPlaceAndTables || options_.readOnly) return;
    try {
        SettingsChanges(settings_)
            .Put(settings_keys::kTaxYear, ctx.TaxYearLabel, ctx)
            .Put(settings_keys::kSMonth, ctx.CurrentMonthName, ctx)
            .Write();
    } catch (const std::exception& e) {
        prompts_.MessageBox(std::string("Venquil could not store its settings.  ") + e.what(),
                            Buttons::Ok, Icon::Exclamation, "");
    }
}

void Session::Answered(const FieldAnswer& answer) {
    RecordAnswer(answer);
    if (answer.kind == FieldAnswer::Station && answer.filedAs != StationType::Cancel)
        StoreFiledStation(answer.filedAs);
}

void Session::StoreFiledStation(StationType type) {
    if (!options_.keepsPlaceAndTables || options_.readOnly) return;
    try {
        SaveStationTable(tables, type, ctx.programFolder);
    } catch (const std::exception& e) {
        // The code counts for this run all the same, and the closing tries the table again.
        Fail(ProblemKind::Unwritable, e.what());
        prompts_.MessageBox(std::string("Venquil could not store the station tables.  ") +
                                e.what() +
                                "  The code counts until Venquil is closed, "
                                "which tries to store it again.",
                            Buttons::Ok, Icon::Exclamation, "");
    }
}

BackupResult Session::BackUpData() {
    BackupResult result;
    if (options_.readOnly) return result;
    CheckBackupFolder(ctx, prompts_, log_);
    const BusyScope busy(view_);
    const fs::path backupRoot = ctx.strBackup;
    for (const auto& folder : SortedEntries(UserFolder(ctx.programFolder))) {
        std::error_code ec;
        const std::string name = folder.path().filename().string();
        if (!folder.is_directory(ec) || !EndsWithTaxYearLabel(name)) continue;
        const fs::path target = backupRoot / ("Backup" + name);
        fs::create_directories(target, ec);
        for (const auto& file : SortedEntries(folder.path())) {
            const std::string fileName = file.path().filename().string();
            // Hidden files, temporary files among them, are not the user's data.
            if (!file.is_regular_file(ec) || fileName.empty() || fileName[0] == '.') continue;
            // A file that cannot be copied is skipped and named; the backup goes on.
            auto bytes = ReadWholeFile(file.path());
            if (!bytes) {
                result.failed.push_back(
                    {ProblemKind::Unreadable, "Cannot read " + file.path().string() + "."});
                continue;
            }
            try {
                WriteFileAtomic(target / fileName, *bytes);
                ++result.copied;
            } catch (const std::exception& e) {
                result.failed.push_back({ProblemKind::Unwritable, e.what()});
            }
        }
    }
    return result;
}

bool Session::CheckClipboard(const std::string& clipboardText) {
    return venquil::CheckClipboard(ctx, prompts_, clipboardText);
}

bool Session::SelectRosterMonth() {
    const int index = ListIndexOfMonth(ctx.RosterMonth);
    if (index != monthListIndex) SelectMonth(index);
    // Leaving an edited month whose correction was cancelled keeps that month: the roster
    // must not be extracted into it.
    return ctx.CurrentMonth == ctx.RosterMonth;
}

ImportOutcome Session::ImportCommand(const std::string& clipboardText) {
    const ChangeByScope importing(changeBy_, ChangeBy::Import);
    ctx.RosterFound = false;
    if (!CheckClipboard(clipboardText)) return ImportOutcome::ChooseFolder;
    if (RosterOutsideTaxYear(ctx)) {
        if (!SaveOrDiscardChanges()) return ImportOutcome::Cancelled;
        SetContextFromRoster(ctx);
        MakeTaxYearFolder(ctx.programFolder, ctx.TaxYearLabel);
        Load();
    }
    ShowTab(Tab::Extract);
    if (!SelectRosterMonth()) return ImportOutcome::Cancelled;
    std::string text = ctx.ClipboardRoster;
    (void)Extract(text);  // the user has been told of any problem
    SayRosterUnchanged();
    return ImportOutcome::Extracted;
}

void Session::ExtractClipboardRoster() {
    if (!ctx.RosterFound) return;
    const ChangeByScope importing(changeBy_, ChangeBy::Import);
    ShowTab(Tab::Extract);
    if (!SelectRosterMonth()) return;
    std::string text = ctx.ClipboardRoster;
    (void)Extract(text);  // the user has been told of any problem
    SayRosterUnchanged();
}

void Session::SayRosterUnchanged() {
    if (!rosterUnchanged_) return;
    prompts_.MessageBox(
        ctx.CurrentMonthYear + " was left unchanged: its roster is the one on file.", Buttons::Ok,
        Icon::Information, "Import Report");
}

ImportReport Session::ImportRosterFolder(const fs::path& folder, bool temporaryFolder,
                                         ChangeBy by) {
    std::vector<fs::path> files;
    for (const auto& entry : SortedEntries(folder)) {
        std::error_code ec;
        if (!entry.is_regular_file(ec)) continue;
        if (files.size() == 2000) break;
        files.push_back(entry.path());
    }
    return ImportRosterFiles(files, folder, temporaryFolder, by);
}

ImportReport Session::ImportRosterFiles(const std::vector<fs::path>& files, const fs::path& folder,
                                        bool temporaryFolder, ChangeBy by) {
    const BusyScope busy(view_);
    const ChangeByScope importing(changeBy_, by);
    ImportReport report;
    std::string list;
    auto skip = [&](const std::string& name, SkipKind kind, const std::string& why) {
        report.skipped.push_back(name + ": " + why);
        report.skippedKinds.emplace_back(name, kind);
    };
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        std::string why;
        ReadFault fault;
        auto bytes = ReadUserFile(file, kMaxRosterBytes, why, fault);
        if (!bytes) {
            // A file too large or not a file cannot be a roster; one the system would not
            // let Venquil read may well be, and was not imported.
            skip(name,
                 fault == ReadFault::System || fault == ReadFault::Missing ? SkipKind::Unreadable
                                                                           : SkipKind::NotARoster,
                 why);
            continue;
        }
        std::string text = NormaliseLineEnds(RosterFileText(std::move(*bytes)));
        ctx.RosterFound = false;
        FindRosterMonth(text, ctx, prompts_);
        if (!ctx.RosterFound) {
            skip(name, SkipKind::NotARoster, "it is not a roster");
            continue;
        }
        if (RosterOutsideTaxYear(ctx)) {
            report.partial = true;
            skip(name, SkipKind::OtherTaxYear,
                 "its roster (" + ctx.RosterMonthName + ctx.RosterYearText +
                     ") belongs to another tax year");
            continue;
        }
        ShowTab(Tab::Extract);
        if (!SelectRosterMonth()) {
            skip(name, SkipKind::NotExtracted, "the month shown could not be left");
            continue;
        }
        if (const Outcome<> extracted = Extract(text); !extracted) {
            skip(name, SkipKind::NotExtracted, extracted.problem().text);
            continue;
        }
        // A month is counted and listed once, however often its roster came in (a capture
        // that passed the same page twice): as imported when this import changed it, else
        // as unchanged.
        const bool seen = std::find(report.months.begin(), report.months.end(),
                                    ctx.CurrentMonthYear) != report.months.end();
        if (RosterUnchanged()) {
            if (!seen && std::find(report.unchanged.begin(), report.unchanged.end(),
                                   ctx.CurrentMonthYear) == report.unchanged.end())
                report.unchanged.push_back(ctx.CurrentMonthYear);
            skip(name, SkipKind::Unchanged,
                 "its roster (" + ctx.CurrentMonthYear +
                     ") is the one on file: the month was left unchanged");
            continue;
        }
        std::erase(report.unchanged, ctx.CurrentMonthYear);
        if (seen) continue;
        ++report.imported;
        report.months.push_back(ctx.CurrentMonthYear);
        list += ctx.CurrentMonthYear + "\r\n";
    }
    if (report.partial) {
        prompts_.MessageBox(
            "Some roster data related to another tax year.  You should open the correct tax year "
            "and repeat the import.",
            Buttons::Ok, Icon::Exclamation, "Partial Import...");
    }
    std::string unchanged;
    for (const std::string& month : report.unchanged) unchanged += month + "\r\n";
    if (!unchanged.empty())
        unchanged = "These months were left unchanged: their roster is the one on file.\r\n\r\n" +
                    unchanged;
    if (report.imported > 0) {
        const std::string plural = report.imported == 1 ? "" : "s";
        report.text = "Venquil found and imported " + std::to_string(report.imported) + " roster" +
                      plural + " for the following month" + plural + ":\r\n\r\n" + list;
        if (!unchanged.empty()) report.text += "\r\n" + unchanged;
        prompts_.MessageBox(report.text, Buttons::Ok, Icon::Information, "Import Report");
    } else if (!unchanged.empty()) {
        report.text = unchanged;
        prompts_.MessageBox(report.text, Buttons::Ok, Icon::Information, "Import Report");
    } else if (!temporaryFolder) {
        std::string path = folder.string();
        if (path.empty() || path.back() != '/') path += '/';
        prompts_.MessageBox(
            path +
                " does not contain any valid roster files.  Make sure you double-click the "
                "folder icon for the required directory to open it and try again.",
            Buttons::Ok, Icon::Exclamation, "No Valid Files!");
    }
    return report;
}

bool Session::SaveOrDiscardChanges() {
    bool cancel = false;
    const bool save = CheckChanges(cancel);
    if (cancel) return false;
    if (save) return SaveToDisk().complete;  // an incomplete save keeps the working copies
    DiscardWorkingCopies();
    return true;
}

bool Session::Close(const std::optional<WindowPlacement>& placement) {
    if (options_.readOnly) return true;  // nothing to store: the other Venquil keeps the folder
    bool cancel = false;
    const bool save = CheckChanges(cancel);
    if (cancel) return false;
    // The updater is handed the program download, not the descriptor it was offered from.
    update.UpdateUrl = AddressInLocation(updateLocation, kProgramFileName);
    try {
        // One write: a program killed while closing leaves all of them or none.
        SettingsChanges changes(settings_);
        if (placement) {
            changes.Put(settings_keys::kWindowState, placement->state)
                .Put(settings_keys::kMainLeft, placement->left)
                .Put(settings_keys::kMainTop, placement->top)
                .Put(settings_keys::kMainWidth, placement->width)
                .Put(settings_keys::kMainHeight, placement->height);
        }
        changes.Put(settings_keys::kSMonth, ctx.CurrentMonthName, ctx)
            .Put(settings_keys::kTab, static_cast<int>(selectedTab_))
            .Put(settings_keys::kTaxYear, ctx.TaxYearLabel, ctx)
            .Write();
    } catch (const std::exception& e) {
        prompts_.MessageBox(std::string("Venquil could not store its settings.  ") + e.what(),
                            Buttons::Ok, Icon::Exclamation, "");
    }
    try {
        SaveStationTables(tables, ctx.programFolder);
    } catch (const std::exception& e) {
        prompts_.MessageBox(std::string("Venquil could not store the station tables.  ") + e.what(),
                            Buttons::Ok, Icon::Exclamation, "");
    }
    if (save) {
        // A save that did not complete keeps the working copies; the program stays open.
        if (!SaveToDisk().complete) return false;
    } else {
        DiscardWorkingCopies();
    }
    if (backupOnExit) {
        // The closing goes on; the user must not believe in a backup that was not made.
        const BackupResult backup = BackUpData();
        if (!backup.failed.empty()) {
            std::string text =
                "Venquil could not back up all of your data to " + ctx.strBackup + ":";
            for (const Problem& failure : backup.failed) text += "\r\n" + failure.text;
            prompts_.MessageBox(text, Buttons::Ok, Icon::Exclamation, "");
        }
    }
    return true;
}

}  // namespace venquil
