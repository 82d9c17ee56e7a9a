// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmLoadTaxYear: picks the tax year to open. The caller gives the labels and may refuse
// to let the dialog close (the user cancelled the save question), which keeps it open.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

class QListWidget;
class QPushButton;

namespace venquil {

class frmLoadTaxYear : public QDialog {
    Q_OBJECT

public:
    // Called with the chosen label before the dialog closes; false keeps it open.
    using LoadHandler = std::function<bool(const QString& label)>;

    explicit frmLoadTaxYear(const QStringList& labels, QWidget* parent = nullptr);

    void SetLoadHandler(LoadHandler handler) { loadHandler_ = std::move(handler); }
    // The label "Load" closed the dialog with; empty after Cancel.
    QString ChosenLabel() const { return chosen_; }

    // Shows the dialog modally, centred on `parent`; the label loaded, or nullopt.
    static std::optional<QString> Ask(const QStringList& labels, QWidget* parent = nullptr,
                                      LoadHandler handler = {});

    QListWidget* List1() const { return list1_; }
    QPushButton* LoadButton() const { return cmdLoad_; }
    QPushButton* CancelButton() const { return cmdCancel_; }

public slots:
    // "Load" and a double-click on the list: nothing happens unless a label is selected.
    void Load();

protected:
    void showEvent(QShowEvent* event) override;

signals:
    void loadRequested(const QString& label);

private:
    QListWidget* list1_ = nullptr;
    QPushButton* cmdLoad_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    LoadHandler loadHandler_;
    QString chosen_;
};

}  // namespace venquil
