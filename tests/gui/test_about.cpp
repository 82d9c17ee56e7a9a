// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The About box: its texts, version and build, layout, keys, and the system information it
// opens.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>
#include <QTreeWidget>

#include "gui/ui/about_dialog.h"
#include "gui/ui/system_info_dialog.h"
#include "gui/util/twips.h"
#include "support.h"

using namespace venquil;
using venquil::test::OnNextModal;

namespace {

// Top-level items are groups; their children hold a name in column 0 and its value in column 1.
// Only two levels are searched, and an item that is not found gives an empty string.
QString ValueOf(QTreeWidget* tree, const QString& item) {
    for (int g = 0; g < tree->topLevelItemCount(); ++g)
        for (int i = 0; i < tree->topLevelItem(g)->childCount(); ++i)
            if (tree->topLevelItem(g)->child(i)->text(0) == item)
                return tree->topLevelItem(g)->child(i)->text(1);
    return {};
}

}  // namespace

class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void TextsAndLook() {
        // Version {1, 5, 7} must show as "Version 1.05" and "Build 7": the minor number is written
        // with two digits after the point.
        frmAbout about(AppVersion{1, 5, 7});
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.windowTitle(), QString("About Venquil"));
        // As wide as drawn; at least as tall, and taller when the licence notice needs it.
        QCOMPARE(about.width(), TwipsToPixels(5655, &about));
        QVERIFY(about.height() >= TwipsToPixels(3630, &about));
        QCOMPARE(about.palette().color(QPalette::Window), QColor(255, 255, 192));
        QCOMPARE(about.lblTitle()->text(), QString("Venquil"));
        QCOMPARE(about.lblTitle()->palette().color(QPalette::WindowText), QColor(168, 176, 251));
        QVERIFY(about.lblTitle()->font().bold() && about.lblTitle()->font().italic());
        // The exact comparison of 20.25 needs the font to keep a fractional point size.
        QCOMPARE(about.lblTitle()->font().pointSizeF(), 20.25);
        QCOMPARE(about.lblVersion()->text(), QString("Version 1.05"));
        QCOMPARE(about.lblBuild()->text(), QString("Build 7"));
        QVERIFY(about.lblDescription()->text().startsWith(
            "The complete solution to overseas duty logging for non-resident Flight Crew."));
        QVERIFY(about.lblDescription()->text().contains("support@venquil.co.uk"));
        QCOMPARE(about.cmdSysInfo()->text(), QString("&System Info..."));
        // The licence with its lack of warranty in the usual words, where the source is and
        // where the licences are.
        const QString licence = about.lblLicence()->text();
        // Each phrase is checked on its own, and QVERIFY2 names the phrase that is missing.
        for (const char* words :
             {"Copyright (C) 2026 The Venquil developers.",
              "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
              "This is free software: you are free to change and redistribute it.\n"
              "There is NO WARRANTY, to the extent permitted by law.",
              "Venquil uses Qt under the GNU LGPL version 3",
              "The source code is available from https://www.venquil.co.uk/.",
              "/share/doc/venquil and /usr/share/doc."})
            QVERIFY2(licence.contains(words), words);
        QCOMPARE(about.lblTitle()->pos(), TwipsRect(1050, 240, 0, 0, &about).topLeft());
        // The buttons keep their places (widened to the left if a caption needs it).
        const QRect ok = TwipsRect(4260, 2625, 1245, 345, &about);
        const QRect sysInfo = TwipsRect(4260, 3075, 1245, 345, &about);
        // Only the top-right corners are compared, so a button widened for a longer caption may
        // grow leftwards but not move. OK keeps its drawn height.
        QCOMPARE(about.cmdOK()->geometry().topRight(), ok.topRight());
        QCOMPARE(about.cmdOK()->height(), ok.height());
        QCOMPARE(about.cmdSysInfo()->geometry().topRight(), sysInfo.topRight());
        QVERIFY(about.cmdSysInfo()->x() <= sysInfo.x());

        // Nothing is cut off or overlaps.
        QVERIFY(about.lblVersion()->geometry().right() < about.lblBuild()->geometry().left());
        QLabel* d = about.lblDescription();
        // heightForWidth is the height the wrapped text needs at the label's width. Needing no
        // more than it has means no line is cut off.
        QVERIFY(d->heightForWidth(d->width()) <= d->height());
        QLabel* l = about.lblLicence();
        QVERIFY(l->heightForWidth(l->width()) <= l->height());
        QVERIFY(l->y() > about.cmdSysInfo()->geometry().bottom());
        for (QWidget* w :
             std::initializer_list<QWidget*>{about.lblTitle(), about.lblVersion(), about.lblBuild(),
                                             d, l, about.cmdOK(), about.cmdSysInfo()})
            QVERIFY2(about.rect().contains(w->geometry()), qPrintable(w->objectName()));
        QVERIFY(about.cmdOK()->width() >= about.cmdOK()->sizeHint().width());
        QVERIFY(about.cmdSysInfo()->width() >= about.cmdSysInfo()->sizeHint().width());
        // The picture is only for looking at; a failed save does not fail the test.
        venquil::test::Shot(&about, "about");
    }

    void OkIsDefaultAndCancel_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        // Enter must accept through the default OK button, and Escape must reject.
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }
    void OkIsDefaultAndCancel() {
        QFETCH(int, key);
        frmAbout about;
        about.show();
        QVERIFY(about.cmdOK()->isDefault());
        // The key goes straight to the widget, so no active window is needed here, unlike the
        // mnemonic test below.
        QTest::keyClick(&about, Qt::Key(key));
        QVERIFY(!about.isVisible());
        QTEST(about.result(), "result");
    }

    void SystemInfoShowsWhatTheSystemAndQtReport() {
        frmAbout about;
        QVERIFY(venquil::test::ShowActive(&about));
        QString system, qt, copied;
        // The answer is armed before the key press. The lambda runs from OnNextModal's timer while
        // the info dialog runs its own event loop, so the captured strings are read only after
        // answered turns true.
        auto answered = OnNextModal<SystemInfoDialog>([&](SystemInfoDialog* info) {
            system = ValueOf(info->Tree(), "Operating system");
            qt = ValueOf(info->Tree(), "Qt version in use");
            venquil::test::Shot(info, "system_info");
            // The first push button stands in when none is captioned "&Copy", so the click always
            // has a target.
            auto* copy = info->findChild<QPushButton*>();
            for (auto* b : info->findChildren<QPushButton*>())
                if (b->text() == "&Copy") copy = b;
            QTest::mouseClick(copy, Qt::LeftButton);
            copied = QGuiApplication::clipboard()->text();
            // Escape closes only the info dialog, which hands control back to the About box.
            QTest::keyClick(info, Qt::Key_Escape);
        });
        // Alt+S is the mnemonic of "&System Info..." and needs the active window that ShowActive
        // gave. QTRY_VERIFY keeps polling until the dialog has been handled.
        QTest::keyClick(&about, Qt::Key_S, Qt::AltModifier);  // the button clicks a moment later
        QTRY_VERIFY(answered->answered);
        // The expected values come from Qt's own reports, so the test holds on any system.
        QCOMPARE(system, QSysInfo::prettyProductName());
        QCOMPARE(qt, QString::fromLatin1(qVersion()));
        QVERIFY(copied.contains("Operating system: " + QSysInfo::prettyProductName()));
        QVERIFY(about.isVisible());  // back to the About box
    }
};

VENQUIL_GUI_TEST(AboutTest);
#include "test_about.moc"
