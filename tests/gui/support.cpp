// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QTest>

namespace venquil::test {

bool ShowActive(QWidget* window) {
    window->show();
    // The window must be exposed before activation is asked for; a window that never shows fails
    // at once.
    if (!QTest::qWaitForWindowExposed(window)) return false;
    // Without a window manager the focus request is lost when it reaches the X server before
    // the window is viewable; under load that happens, so it is asked again now and then.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // There are up to 20 attempts of one second each, so a window that never activates costs
        // about 20 seconds before false.
        window->activateWindow();
        if (QTest::qWaitForWindowActive(window, 1000)) return true;
    }
    return false;
}

void TypeText(QWidget* widget, const QString& text) {
    // Each character goes out as a press and a release with Key_unknown and the character as the
    // event text. Widgets therefore take the text rather than a key code, which covers letters
    // such as "é" that have no key of their own. sendEvent delivers each event before returning.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

QStringList MuteLabels(QWidget* root) {
    QList<QLabel*> labels = root->findChildren<QLabel*>();
    // findChildren finds only descendants, so `root` is added when it is itself a label.
    if (auto* self = qobject_cast<QLabel*>(root)) labels.prepend(self);
    QStringList mute;
    for (QLabel* label : labels) {
        if (label->text().isEmpty()) continue;  // a picture
        QString shown = label->text();
        // A label that names a control shows its mnemonic as an underline, not as "&".
        if (label->buddy()) shown.replace(QRegularExpression("&(.)"), "\\1");
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label);
        // A label without an accessible interface counts as heard empty, so it is reported
        // whenever it shows text.
        const QString heard = reader ? reader->text(QAccessible::Name) : QString();
        if (heard != shown) mute << label->objectName() + ": " + heard + " | " + shown;
    }
    return mute;
}

namespace {
// A function-local static is set up on first use. SetShotFolder therefore works whenever main
// calls it, whatever the order of static initialisation.
QString& ShotFolder() {
    static QString folder = QStringLiteral("/tmp/venquil-shots");
    return folder;
}
}  // namespace

void SetShotFolder(const QString& folder) {
    ShotFolder() = folder;
}

QString Shot(QWidget* widget, const QString& name) {
    const QString folder = ShotFolder();
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // A grab that cannot be saved gives an empty path; callers may ignore the result.
    return widget->grab().save(path) ? path : QString();
}

void AnswerByMnemonic(QDialog* dialog, Qt::Key key) {
    ShowActive(dialog);
    QTest::keyClick(dialog, key, Qt::AltModifier);
    // The dialog gets 10 seconds to close on its own before it is rejected.
    if (!QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 10000)) dialog->reject();
}

bool ClickWhenEnabled(QWidget* box, const QString& text) {
    // Only the first button with that exact text is used, mnemonic "&" included. It gets 30
    // seconds to become enabled, and false means it stayed disabled.
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
        if (button->text() != text) continue;
        if (!QTest::qWaitFor([button] { return button->isEnabled(); }, 30000)) return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }
    return false;
}

QString SourcePath(const QString& relative) {
    // VENQUIL_SOURCE_DIR is a macro the build has to define; without it this does not compile.
    return QStringLiteral(VENQUIL_SOURCE_DIR) + QLatin1Char('/') + relative;
}

std::vector<RegisteredTest>& Registry() {
    // A function-local static exists before any Registrar in another file runs its static
    // initialiser, so registration does not depend on the order of files.
    static std::vector<RegisteredTest> tests;
    return tests;
}

}  // namespace venquil::test
