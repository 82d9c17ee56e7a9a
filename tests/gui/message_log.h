// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Answers every message box the program shows, for tests where the messages are the thing
// being checked rather than one expected question: each box is recorded as "title|text" and
// answered with the button `choose` picks (by default Yes where there is one, else OK).
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace venquil::test {

class MessageLog {
public:
    using Chooser =
        std::function<QMessageBox::StandardButton(const QString& title, const QString& text)>;

    MessageLog() {
        timer_.setInterval(15);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Tick(); });
        timer_.start();
    }

    // Which button answers the next boxes; Yes/OK when not set.
    void SetChooser(Chooser choose) { choose_ = std::move(choose); }
    // Other modal dialogs (not message boxes) go to `act`; without it they are recorded as
    // "modal:<class>" and closed, so that an unexpected dialog fails the test at once.
    void SetOtherModal(std::function<void(QWidget*)> act) { other_ = std::move(act); }

    const QStringList& Messages() const { return messages_; }
    QString Joined() const { return messages_.join(" // "); }
    void Clear() { messages_.clear(); }
    // Whether any recorded message contains `part`.
    bool Told(const QString& part) const {
        for (const QString& m : messages_)
            if (m.contains(part)) return true;
        return false;
    }

private:
    // The answer is given from the event queue, after this tick has returned: a timer does
    // not fire again inside its own slot, and the answer may open the next dialog.
    void Tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == handled_.data()) return;
        handled_ = modal;
        QPointer<QWidget> target = modal;
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            if (!other_) messages_ << QStringLiteral("modal:") + modal->metaObject()->className();
            QMetaObject::invokeMethod(
                &timer_,
                [this, target] {
                    if (!target) return;
                    if (other_) {
                        other_(target);
                    } else {
                        target->close();
                    }
                },
                Qt::QueuedConnection);
            return;
        }
        messages_ << box->windowTitle() + "|" + box->text();
        QMessageBox::StandardButton wanted = QMessageBox::NoButton;
        if (choose_) wanted = choose_(box->windowTitle(), box->text());
        if (wanted == QMessageBox::NoButton)
            wanted = box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        QPointer<QAbstractButton> button = box->button(wanted);
        if (!button && !box->buttons().isEmpty()) button = box->buttons().first();
        QMetaObject::invokeMethod(
            &timer_,
            [target, button] {
                if (button) {
                    button->click();
                } else if (target) {
                    target->close();
                }
            },
            Qt::QueuedConnection);
    }

    QTimer timer_;
    QStringList messages_;
    QPointer<QWidget> handled_;
    Chooser choose_;
    std::function<void(QWidget*)> other_;
};

}  // namespace venquil::test
