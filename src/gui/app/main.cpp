// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// venquil: the desktop program. It finds its program folder, runs the start-up and the main
// window until that window is closed, then hands over to the updater or the log if asked.
#include <QApplication>
#include <cstdio>

#include "app/program_version.h"
#include "gui/app/application_setup.h"
#include "gui/app/program_folder.h"
#include "gui/ui/qt_prompts.h"

int main(int argc, char** argv) {
    // Answered before QApplication, which needs a display.
    if (venquil::AsksForVersion(argc, argv)) {
        std::puts(venquil::VersionText("venquil").c_str());
        return 0;
    }
    QApplication app(argc, argv);
    venquil::SetUpApplication();

    const venquil::ProgramFolderChoice folder = venquil::ProgramFolderOfThisRun();
    if (folder.folder.empty()) {
        venquil::QtPrompts().MessageBox(folder.problem, venquil::Buttons::Ok,
                                        venquil::Icon::Critical, "");
        return 1;
    }

    venquil::Program program({folder.folder, 0, std::nullopt});
    if (!program.Start()) return 0;
    // The main window's closing closes every other window, and the program ends.
    const int code = app.exec();
    program.Terminate();
    return code;
}
