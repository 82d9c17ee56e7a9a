// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmMain's CrewLink Online: the capture in the browser window, and the import of the
// rosters it captured.
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTextEdit>
#include <algorithm>
#include <filesystem>

#include "gui/capture/capture_runner.h"
#include "gui/editing/extract_grid_view.h"
#include "gui/ui/main_window.h"
#include "gui/util/version.h"
#include "print/text_codec.h"
#include "sign/signatures.h"
#include "store/program_home.h"

namespace venquil {

void frmMain::CrewLinkOnline() {
    if (readOnly_) return;
    Guard([this] {
        fg1_->CommitPendingEdit();
        command2_->setEnabled(false);
        const Qt::WindowStates state = windowState();
        showMaximized();
        QCoreApplication::processEvents();
        // The browser stands over the roster view, whose text box steps aside meanwhile.
        const QRect area(rosterPage_->mapToGlobal(QPoint(0, 0)), rosterPage_->size());
        rt1_->hide();
        rosterVersionRow_->hide();
        const ScopeExit restore([this] {
            rt1_->show();
            rosterVersionRow_->setVisible(rosterVersion_->count() > 0);
            command2_->setEnabled(!readOnly_);
        });

        const CaptureSites sites{GetText(settings_, settings_keys::kMakerSite), ctx_.strURL};
        const SodiumSignatureCheck signatures = UpdateKeyCheck(settings_);
        const AppVersion version = CurrentVersion();
        UpdateConfig config;
        config.updateLocation = session_.UpdateLocation();
        config.major = version.major;
        config.minor = version.minor;
        config.revision = version.revision;
        config.programFolder = ctx_.programFolder;
        // A program the system installed is updated by its package manager, not replaced.
        config.route = UpgradeRouteOf(ExecutableFolder());
        UpdateState update = session_.Update();
        const CaptureOutcome outcome = RunOnlineCapture(
            this, area, ctx_, prompts_, session_.TempRosters(), sites, [&](Network& network) {
                return CheckForUpdate(network, signatures, prompts_, config, update);
            });
        if (outcome.updateReady) update.UpdateReady = true;
        session_.SetUpdate(update);
        lastCaptureShownMs_ = outcome.browserShownMs;
        lastCaptureFirstPageMs_ = outcome.firstPageMs;
        setWindowState(state);
        QCoreApplication::processEvents();
        if (!outcome.ran) {
            prompts_.MessageBox(ToCore(outcome.error), Buttons::Ok, Icon::None, "");
            prompts_.MessageBox(
                "You must have Qt WebEngine 6 or later installed to use this feature.", Buttons::Ok,
                Icon::Critical, "Unable To Initialise Qt WebEngine...");
            return;
        }
        // An empty statements address led to the maker's page, which is kept for this run;
        // the stored address is the user's, changed only through the Options panel.
        if (ctx_.strURL.empty() && !outcome.statementsAddress.empty())
            ctx_.strURL = outcome.statementsAddress;
        if (outcome.updateReady) {
            close();
            return;
        }
        ImportCapturedRosters();
        // Which step could not reach the portal; what was captured before it is imported.
        if (!outcome.unreachedPages.empty())
            prompts_.MessageBox(outcome.unreachedPages, Buttons::Ok, Icon::Exclamation,
                                "CrewLink Online");
    });
}

void frmMain::ImportCapturedRosters() {
    Guard([this] {
        const std::filesystem::path temp = UserFolder(ctx_.programFolder) / "temp";
        std::error_code ec;
        if (!std::filesystem::is_directory(temp, ec)) return;
        const ImportReport report = session_.ImportRosterFolder(temp, true, ChangeBy::Capture);
        // A roster that could not be read, stored or extracted exists only here: it is
        // kept, under a name no capture numbers over, for the import after the next capture.
        std::vector<std::string> keep;
        for (const auto& [name, kind] : report.skippedKinds)
            if (kind == SkipKind::Unreadable || kind == SkipKind::NotExtracted)
                keep.push_back(name);
        int kept = 0;
        std::string notMoved;
        for (const auto& entry : std::filesystem::directory_iterator(temp, ec)) {
            const std::string name = entry.path().filename().string();
            if (std::find(keep.begin(), keep.end(), name) == keep.end()) {
                std::filesystem::remove(entry.path(), ec);
                continue;
            }
            ++kept;
            if (name.rfind("kept-", 0) == 0) continue;
            std::filesystem::path to;
            for (int n = 1; to.empty() || std::filesystem::exists(to, ec); ++n)
                to = temp / ("kept-" + std::to_string(n));
            std::error_code moved;
            std::filesystem::rename(entry.path(), to, moved);
            // Still kept under its number; the next capture passes over numbers in use.
            if (moved) notMoved += "\r\n" + entry.path().string() + ": " + moved.message();
        }
        if (!notMoved.empty()) {
            prompts_.MessageBox(
                "Some captured rosters could not be renamed for keeping:" + notMoved, Buttons::Ok,
                Icon::Exclamation, "");
        }
        if (kept == 0) {
            std::filesystem::remove(temp, ec);
            return;
        }
        prompts_.MessageBox(
            std::to_string(kept) + (kept == 1 ? " captured roster was" : " captured rosters were") +
                " not imported and " + (kept == 1 ? "is" : "are") + " kept in " + temp.string() +
                ".  Venquil imports " + (kept == 1 ? "it" : "them") +
                " again after your next CrewLink Online capture.",
            Buttons::Ok, Icon::Exclamation, "");
    });
}

}  // namespace venquil
