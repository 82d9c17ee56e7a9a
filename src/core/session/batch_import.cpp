// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/batch_import.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "app/calendar.h"
#include "extract/roster.h"
#include "store/import_mark.h"
#include "util/files.h"

namespace fs = std::filesystem;

namespace venquil {

WindowlessYear::WindowlessYear(const ProgramContext& base, const std::string& label,
                               StationTables& tables, SettingsStore& settings, Prompts& prompts,
                               FieldCorrector& corrector, DiagnosticLog& log, bool offersLeftovers)
    : ctx(base) {
    ctx.TaxYearLabel = label;
    GetUserDetails(ctx, settings);  // the names on printed pages
    GetSettings(ctx, settings, prompts, log, true, BackupFolderCheck::WhenBackingUp);
    SetCurrentMonth(ctx, 4, YearOfMonthInLabel(4, ctx.TaxYearLabel));
    SessionOptions options;
    options.keepsUnsavedWork = false;
    options.showsMonth = false;
    options.offersLeftovers = offersLeftovers;
    options.tellsFailures = false;
    session = std::make_unique<Session>(ctx, tables, settings, prompts, view, log, options);
    session->SetCorrector(&corrector);
    session->Load();
}

namespace {

// One roster file of the batch, recognised: its tax year and month.
struct RosterFile {
    fs::path path;
    std::string monthYear;  // "April 10"
};

}  // namespace

BatchResult ImportRosterBatch(RosterBatch& batch, const std::vector<fs::path>& paths) {
    BatchResult result;
    // Rosters asked for that could not be read: the import fails and saves nothing.
    std::vector<Problem> unreadable;
    std::vector<fs::path> files;
    for (const fs::path& path : paths) {
        std::error_code ec;
        if (!fs::is_directory(path, ec)) {
            files.push_back(path);
            continue;
        }
        std::vector<fs::path> inFolder;
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            inFolder.push_back(it->path());
        if (ec)
            unreadable.push_back({ProblemKind::Unreadable,
                                  path.string() + ": the folder cannot be read: " + ec.message()});
        std::sort(inFolder.begin(), inFolder.end());
        for (const fs::path& f : inFolder) {
            std::error_code e2;
            if (!fs::is_directory(f, e2)) files.push_back(f);  // sub-folders are not imported
        }
    }

    // Each roster goes into its own tax year, unless the batch names one.
    std::map<std::string, std::vector<RosterFile>> byYear;
    for (const fs::path& file : files) {
        std::string why;
        ReadFault fault;
        auto bytes = ReadUserFile(file, kMaxRosterBytes, why, fault);
        if (!bytes) {
            if (fault == ReadFault::System || fault == ReadFault::Missing)
                unreadable.push_back({ProblemKind::Unreadable, file.string() + ": " + why});
            else
                result.skipped.push_back(file.string() + ": " + why);
            continue;
        }
        ProgramContext probe = batch.base;
        FindRosterMonth(NormaliseLineEnds(*bytes), probe, batch.prompts);
        if (!probe.RosterFound) {
            result.skipped.push_back(file.string() + ": it is not a roster Venquil can read");
            continue;
        }
        const std::string label = TaxYearLabelOfMonth(probe.RosterMonth, probe.RosterYear);
        const std::string monthYear = probe.RosterMonthName + probe.RosterYearText;
        if (batch.taxYear && label != *batch.taxYear) {
            result.skipped.push_back(file.string() + ": its roster (" + monthYear +
                                     ") belongs to tax year " + label + ", not " + *batch.taxYear);
            continue;
        }
        byYear[label].push_back({file, monthYear});
    }
    if (!unreadable.empty()) {
        result.outcome = BatchOutcome::Unreadable;
        result.problems = std::move(unreadable);
        return result;
    }

    // Every roster is extracted first; the years are saved only when all of them were.
    std::error_code ec;
    fs::create_directories(UserFolder(batch.base.programFolder), ec);
    // The working files the import names before its save finishes are written down first,
    // so that an import that is stopped leaves nothing that looks like the user's work.
    struct Mark {
        fs::path user;
        std::vector<fs::path> files;
        bool written = false;
        void Write() {
            WriteImportMark(user, files);
            written = true;
        }
        ~Mark() {
            if (written) RemoveImportMark(user);
        }
    } mark{UserFolder(batch.base.programFolder), {}, false};
    std::vector<std::unique_ptr<WindowlessYear>> years;
    // The files a year's extraction writes (new rosters, working copies, change records)
    // wait in the year's batch, unnamed, for its save: the save's own files join them and
    // one flush makes them all durable before any is named.
    std::vector<std::unique_ptr<FlushBatch>> written;
    auto abandon = [&] {
        written.clear();  // what was never named is removed
        for (auto& y : years) y->session->AbandonChanges();
    };
    try {
        std::set<std::pair<std::string, std::string>> monthsWritten;
        for (const auto& [label, rosters] : byYear) {
            written.push_back(std::make_unique<FlushBatch>());
            const FlushBatch::Joined join(*written.back());
            MakeTaxYearFolder(batch.base.programFolder, label);
            years.push_back(std::make_unique<WindowlessYear>(batch.base, label, batch.tables,
                                                             batch.settings, batch.prompts,
                                                             batch.corrector, batch.log));
            if (batch.yearOpened) batch.yearOpened(*years.back());
            Session& s = *years.back()->session;
            for (const RosterFile& r : rosters) {
                // A month's files are written once per batch: a second roster of the month
                // finds the first's under their names, as the session expects.
                if (!monthsWritten.insert({label, r.monthYear}).second) {
                    mark.Write();
                    written.back()->Commit();
                }
                if (batch.beforeRoster) batch.beforeRoster(r.path, r.monthYear);
                const ImportReport report =
                    s.ImportRosterFiles({r.path}, r.path.parent_path(), true);
                if (report.imported > 0) {
                    // A month holding work of an earlier run is refused, so these files are
                    // the import's own.
                    const MonthPaths p = s.PathsOfMonth(s.Context().CurrentMonth);
                    mark.files.insert(mark.files.end(), {p.strEditPath, p.strRosterEditPath,
                                                         p.strLogEditPath, p.strOverlapPath});
                }
                for (size_t i = 0; i < report.skipped.size(); ++i) {
                    const std::string& line = report.skipped[i];
                    const std::string named = r.path.parent_path().empty()
                                                  ? line
                                                  : (r.path.parent_path() / line).string();
                    // A file the system failed to read fails the import wherever it was named.
                    if (report.skippedKinds[i].second == SkipKind::Unreadable)
                        unreadable.push_back({ProblemKind::Unreadable, named});
                    else if (report.skippedKinds[i].second != SkipKind::Unchanged)
                        result.skipped.push_back(named);
                }
                for (const std::string& m : report.months) result.imported.push_back(m);
                for (const std::string& m : report.unchanged) result.unchanged.push_back(m);
            }
        }
    } catch (const FileError& e) {
        // A batch of a month met twice could not be flushed and named.
        abandon();
        result.outcome = BatchOutcome::NotExtracted;
        result.problems.push_back({ProblemKind::Unwritable, e.what()});
        return result;
    } catch (...) {
        abandon();
        throw;
    }
    if (!unreadable.empty()) {
        abandon();
        result.outcome = BatchOutcome::Unreadable;
        result.problems = std::move(unreadable);
        return result;
    }
    for (auto& y : years) {
        if (!y->session->Failures().empty()) {
            abandon();
            result.outcome = BatchOutcome::NotExtracted;
            result.problems = y->session->Failures();
            return result;
        }
    }
    if (result.imported.empty()) {
        abandon();
        // Rosters that were all the ones on file: there was nothing to do.
        if (!result.unchanged.empty()) return result;
        result.outcome = BatchOutcome::NothingImported;
        return result;
    }
    if (batch.beforeSave) {
        if (const Outcome<> ready = batch.beforeSave(); !ready) {
            abandon();
            result.outcome = BatchOutcome::NothingSaved;
            result.problems.push_back(ready.problem());
            return result;
        }
    }
    try {
        mark.Write();
    } catch (const FileError& e) {
        abandon();
        result.outcome = BatchOutcome::NothingSaved;
        result.problems.push_back({ProblemKind::Unwritable, e.what()});
        return result;
    }
    for (size_t i = 0; i < years.size(); ++i) {
        WindowlessYear& y = *years[i];
        SaveResult r;
        {
            const FlushBatch::Joined join(*written[i]);
            r = y.session->SaveToDisk(written[i].get());
        }
        written[i].reset();  // what a failed save left unnamed is removed
        result.problems.insert(result.problems.end(), r.problems.begin(), r.problems.end());
        if (r.Saved()) result.savedYears.push_back(y.ctx.TaxYearLabel);
        if (!r.complete) y.session->AbandonChanges();
    }
    if (!result.problems.empty()) result.outcome = BatchOutcome::NotSavedWhole;
    return result;
}

}  // namespace venquil
