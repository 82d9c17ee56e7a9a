// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The small pieces every window relies on: text crossing from the core, the faces that
// stand in for the named fonts, twips, the version texts and the titles windows carry.
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "gui/app/terms_window.h"
#include "gui/util/documents_folder.h"
#include "gui/util/twips.h"
#include "gui/util/version.h"
#include "print/fonts.h"
#include "print/text_codec.h"
#include "support.h"

using namespace venquil;

namespace {

// The title the X server holds for a top-level window (_NET_WM_NAME, as xprop prints it).
QString TitleOnTheDisplay(QWidget* window) {
    // Flushes pending window-system requests so that the title Qt set has reached the X server
    // before xprop reads it.
    QGuiApplication::sync();
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(window->winId()), "_NET_WM_NAME"});
    // waitForFinished(-1) waits without a time limit. If xprop fails or exits non-zero, the marker
    // text is returned, and the QCOMPARE then prints it.
    if (!xprop.waitForFinished(-1) || xprop.exitCode() != 0) return "(xprop failed)";
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    // xprop prints the property name, " = ", and the value in double quotes. Taking the text
    // between the first and the last quote keeps any quotes inside the title. Output without such
    // a pair is returned whole, in parentheses.
    const qsizetype first = out.indexOf('"');
    const qsizetype last = out.lastIndexOf('"');
    return first < 0 || last <= first ? "(" + out + ")" : out.mid(first + 1, last - first - 1);
}

}  // namespace

class HelpersTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs bytes as the core holds them with the text a window must show. The test
    // converts in both directions, so every row must round-trip. The empty row and the CR LF row
    // check that nothing is added or lost.
    void CoreBytesShowAsTheirCharacters_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("acute e in a name") << QByteArray("Ren\xE9") << QString::fromUtf8("René");
        // The literal is split so that the hex escape ends after two digits. Written as one
        // string, "1" and "2" are hex digits and would be read as part of the escape.
        QTest::newRow("pound sign") << QByteArray(
                                           "\xA3"
                                           "12.50")
                                    << QString::fromUtf8("£12.50");
        QTest::newRow("em dash of the correction prompt")
            << QByteArray("invalid \x97") << QString::fromUtf8("invalid —");
        QTest::newRow("euro sign") << QByteArray("\x80") << QString::fromUtf8("€");
        QTest::newRow("plain ASCII with CR LF")
            << QByteArray("LHR\r\nJFK") << QString("LHR\r\nJFK");
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void CoreBytesShowAsTheirCharacters() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        // The std::string is built with an explicit length, so the bytes are kept exactly and an
        // empty array gives an empty string.
        const std::string core(bytes.constData(), size_t(bytes.size()));
        QCOMPARE(FromCore(core), shown);
        QCOMPARE(ToCore(shown), core);
    }

    void CharactersOutsideTheCodePageBecomeQuestionMarks() {
        // A character the code page cannot hold becomes '?', so ToCore does not round-trip for
        // such text.
        QCOMPARE(ToCore(QString::fromUtf8("Ωmega")), std::string("?mega"));
    }

    void NamedFacesResolveToInstalledFaces_data() {
        QTest::addColumn<QString>("named");
        QTest::newRow("Arial") << "Arial";
        QTest::newRow("Tahoma") << "Tahoma";
        QTest::newRow("Lucida Console") << "Lucida Console";
        QTest::newRow("Times New Roman") << "Times New Roman";
    }
    void NamedFacesResolveToInstalledFaces() {
        QFETCH(QString, named);
        // InstalledFamily gives the family used in place of the named face. That family must be
        // installed, and the message names it if not.
        const QString family = InstalledFamily(named);
        QVERIFY2(QFontDatabase::hasFamily(family), qPrintable(family + " is not installed"));
        // A fractional size of 15.75 must come back unchanged, not rounded to a whole point, and
        // bold and italic must both be kept.
        const QFont font = NamedFont(named, 15.75, true, true);
        QCOMPARE(font.pointSizeF(), 15.75);
        QVERIFY(font.bold());
        QVERIFY(font.italic());
        // The face drawn is the one chosen, not a fallback.
        QCOMPARE(QFontInfo(font).family(), family);
    }

    void MonospacedAndSerifStandInsKeepTheirKind() {
        QVERIFY(QFontInfo(NamedFont("Lucida Console", 12)).fixedPitch());
        QVERIFY(!QFontInfo(NamedFont("Arial", 12)).fixedPitch());
    }

    void AnInchOfTwipsIsTheLogicalDpi() {
        QWidget w;
        // The logical DPI is rounded to the nearest whole number, so 96.0 gives 96.
        const int dpi = int(w.screen()->logicalDotsPerInchX() + 0.5);
        // 1440 twips make one inch. 720 twips are half an inch, and the expected value rounds half
        // up: 96 dpi gives 48, 97 dpi gives (97+1)/2 = 49.
        QCOMPARE(TwipsToPixels(1440, &w), dpi);
        QCOMPARE(TwipsToPixels(720, &w), (dpi + 1) / 2);
        // The arguments are x, y, width and height in twips. At 96 dpi, (1440, 720, 2880, 1440)
        // gives QRect(96, 48, 192, 96).
        QCOMPARE(TwipsRect(1440, 720, 2880, 1440, &w), QRect(dpi, (dpi + 1) / 2, 2 * dpi, dpi));
    }

    // The minor number is padded to two digits (5 gives "1.05", 0 gives "2.00"), while the
    // revision is printed unpadded after "Build ".
    void VersionTextsWriteTheMinorNumberWithTwoDigits_data() {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::newRow("1.18.1036") << 1 << 18 << 1036 << "Version 1.18"
                                   << "Build 1036";
        QTest::newRow("1.5.7") << 1 << 5 << 7 << "Version 1.05"
                               << "Build 7";
        QTest::newRow("2.0.0") << 2 << 0 << 0 << "Version 2.00"
                               << "Build 0";
    }
    void VersionTextsWriteTheMinorNumberWithTwoDigits() {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, revision);
        const AppVersion v{major, minor, revision};
        // QTEST compares each result with the named column of the current data row.
        QTEST(VersionLine(v), "version");
        QTEST(BuildLine(v), "build");
    }

    // The titles a window manager reads from the X server are the captions as written: the
    // platform adds nothing to them.
    void WindowTitlesReachTheDisplayAsWritten() {
        QMainWindow main;
        // With the window modified, "[*]" must reach the display as "*". Each case is checked
        // against the X server's property, not against windowTitle().
        main.setWindowTitle("Venquil[*]");
        main.setWindowModified(true);
        QMessageBox question(QMessageBox::Question, "Continue?", "Go on?",
                             QMessageBox::Yes | QMessageBox::No);
        frmDisclaimer terms;
        const std::pair<QWidget*, QString> cases[] = {
            {&main, "Venquil*"},
            {&question, "Continue?"},
            {&terms, "Venquil - Terms and Conditions"},
        };
        // Each window is shown, waited for until exposed, read, then hidden before the next one.
        for (const auto& [window, title] : cases) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QCOMPARE(TitleOnTheDisplay(window), title);
            window->hide();
        }
    }

    void TheIconIsBuiltIn() {
        const QIcon icon = AppIcon();
        QVERIFY(!icon.isNull());
        // The icon must offer a 256×256 size among those it holds.
        QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
    }

    // The export dialogs start in Documents, or in the home folder of an account that has
    // none: never in the folder the program was started from.
    void ExportsStartInDocumentsOrHome() {
        // QTemporaryDir removes the folder when the test ends.
        QTemporaryDir home;
        // Both variables are saved first, then both are pointed into the temporary folder, so
        // DocumentsFolder() sees only what this test creates there.
        const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
        // With no Documents folder under home, the home folder itself is expected. After mkdir,
        // the Documents subfolder is expected.
        QCOMPARE(DocumentsFolder(), home.path());
        QVERIFY(QDir(home.path()).mkdir("Documents"));
        QCOMPARE(DocumentsFolder(), home.path() + "/Documents");
        qputenv("HOME", savedHome);
        // qgetenv returns a null array for an unset variable. An unset XDG_CONFIG_HOME is unset
        // again rather than left set to empty text.
        if (savedConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig);
    }
};

VENQUIL_GUI_TEST(HelpersTest);
#include "test_helpers.moc"
