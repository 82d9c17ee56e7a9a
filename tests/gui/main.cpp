// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs the GUI test classes: all of them, or the one named by the first argument (the
// other arguments go to QtTest, as for any QtTest program).
//
// `--screenshots <folder>` instead runs the screenshot tool: pictures of the main window's
// tabs and panels, saved as PNG files into <folder>. It is no test and not part of the suite.
#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstring>

#include "gui/app/application_setup.h"
#include "support.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The desktop program's own set-up, so that windows meet the platform as they do there.
    venquil::SetUpApplication();

    const char* only = nullptr;
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (i == 1 && std::strcmp(argv[i], "--screenshots") == 0) {
            if (i + 1 >= argc) {
                fprintf(stderr, "Usage: %s --screenshots <folder>\n", argv[0]);
                return 2;
            }
            only = "Screenshots";
            venquil::test::SetShotFolder(QString::fromLocal8Bit(argv[++i]));
        } else if (!only && argv[i][0] != '-' && i == 1) {
            only = argv[i];
        } else {
            args.push_back(argv[i]);
        }
    }

    int failures = 0;
    bool ran = false;
    for (const auto& test : venquil::test::Registry()) {
        if (only ? std::strcmp(only, test.name) != 0 : test.tool) continue;
        ran = true;
        std::unique_ptr<QObject> object = test.make();
        failures += QTest::qExec(object.get(), int(args.size()), args.data());
    }
    if (!ran) {
        fprintf(stderr, "No test class named %s\n", only);
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
