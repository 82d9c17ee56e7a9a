// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Helpers shared by the GUI tests: answering modal dialogs from a timer, screenshots, and
// the registry the test runner picks classes from.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace venquil::test {

// Tracks one expected modal dialog: `answered` turns true once `act` has run on it.
struct ModalAnswer {
    bool answered = false;
};

// Runs `act` on the next modal dialog of type T to open (one that is not the active modal
// dialog at the time of the call), and of class `className` when given (a class the tests
// do not link, such as the system's print dialog). Should none open within a generous
// guard time, the active modal dialog is closed so that the test fails instead of hanging.
template <class T>
std::shared_ptr<ModalAnswer> OnNextModal(std::function<void(T*)> act,
                                         const char* className = nullptr) {
    auto state = std::make_shared<ModalAnswer>();
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer(qApp);
    timer->setInterval(15);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        QWidget* modal = QApplication::activeModalWidget();
        T* wanted = qobject_cast<T*>(modal);
        if (wanted && className && !modal->inherits(className)) wanted = nullptr;
        if (wanted && modal != before.data() && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            state->answered = true;
            act(wanted);
            return;
        }
        if (++*ticks > 2000) {  // about 30 seconds: something else is waiting
            timer->stop();
            timer->deleteLater();
            if (modal) modal->close();
        }
    });
    timer->start();
    return state;
}

// Shows a top-level widget and makes it the active window, as a click on it would (the
// virtual display has no window manager to do it).
bool ShowActive(QWidget* window);

// Presses Alt+`key` on a modal dialog and waits for the button it names to close it. A
// mnemonic reaches only the active window, which a virtual display without a window manager
// may make active late, and clicks its button a moment later; a dialog it did not close is
// rejected, so that the test fails on the answer rather than waiting for ever.
void AnswerByMnemonic(QDialog* dialog, Qt::Key key);

// Clicks the button of `box` whose text is `text` once it takes clicks (a question may hold
// its answers back for a moment); false when there is no such button.
bool ClickWhenEnabled(QWidget* box, const QString& text);

// Types `text` into `widget` one key event per character, accented letters included.
void TypeText(QWidget* widget, const QString& text);

// The labels in `root` (itself included) that a screen reader does not hear as they read:
// each whose accessible name is not the text it shows, as "name: heard | shown". Empty when
// every label speaks its text.
QStringList MuteLabels(QWidget* root);

// Saves a picture of `widget` as <folder>/<name>.png, the folder being /tmp/venquil-shots
// unless SetShotFolder named another; returns the path, empty when it could not be written.
QString Shot(QWidget* widget, const QString& name);
void SetShotFolder(const QString& folder);

// A file of the source tree, such as "data/Codes.txt".
QString SourcePath(const QString& relative);

using TestFactory = std::function<std::unique_ptr<QObject>()>;
struct RegisteredTest {
    const char* name;
    TestFactory make;
    bool tool = false;  // run only when named, never as part of the suite
};
std::vector<RegisteredTest>& Registry();

struct Registrar {
    Registrar(const char* name, TestFactory make, bool tool = false) {
        Registry().push_back({name, std::move(make), tool});
    }
};

}  // namespace venquil::test

#define VENQUIL_GUI_TEST(Class)                              \
    static const venquil::test::Registrar registrar_##Class( \
        #Class, [] { return std::unique_ptr<QObject>(std::make_unique<Class>()); })

// A class that is a tool rather than a test (the screenshots): run by name only.
#define VENQUIL_GUI_TOOL(Class)                              \
    static const venquil::test::Registrar registrar_##Class( \
        #Class, [] { return std::unique_ptr<QObject>(std::make_unique<Class>()); }, true)
