// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// "&System Info...": what the running system and Qt report about the machine, the display
// and the program, in a window the user can copy from when asking for support.
#pragma once

#include <QDialog>
#include <QString>
#include <QVector>

class QTreeWidget;

namespace venquil {

class SystemInfoDialog : public QDialog {
    Q_OBJECT

public:
    struct Row {
        QString group;  // "System", "Qt", "Display", "Program"
        QString item;
        QString value;
    };

    explicit SystemInfoDialog(QWidget* parent = nullptr);

    static QVector<Row> Collect();
    // The rows as text, "item: value" under each group heading.
    QString AsText() const;
    QTreeWidget* Tree() const { return tree_; }

private:
    QVector<Row> rows_;
    QTreeWidget* tree_ = nullptr;
};

}  // namespace venquil
