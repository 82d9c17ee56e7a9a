// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/ui/system_info_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSysInfo>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtGlobal>

#include "gui/util/version.h"

namespace venquil {

QVector<SystemInfoDialog::Row> SystemInfoDialog::Collect() {
    QVector<Row> rows;
    // Rows are added group by group in a fixed order; the tree and the copied text both rely on
    // each group's rows being next to each other.
    auto add = [&rows](const QString& group, const QString& item, const QString& value) {
        rows.push_back({group, item, value});
    };
    add("System", "Operating system", QSysInfo::prettyProductName());
    add("System", "Product type", QSysInfo::productType());
    add("System", "Product version", QSysInfo::productVersion());
    add("System", "Kernel", QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion());
    add("System", "Processor architecture", QSysInfo::currentCpuArchitecture());
    add("System", "Built for", QSysInfo::buildAbi());
    add("System", "Computer name", QSysInfo::machineHostName());
    add("System", "Language", QLocale::system().name());

    add("Qt", "Qt version in use", QString::fromLatin1(qVersion()));
    add("Qt", "Qt version built with", QStringLiteral(QT_VERSION_STR));
    add("Qt", "Platform", QGuiApplication::platformName());
    // The style row is left out when the application has no style.
    if (QApplication::style()) add("Qt", "Widget style", QApplication::style()->name());
    add("Qt", "Default font",
        QApplication::font().family() + QStringLiteral(", ") +
            QString::number(QApplication::font().pointSizeF()) + " pt");

    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        const QScreen* s = screens[i];
        // Screens are numbered from 1 only when there are several: "Screen 2 size" with two
        // screens, "Screen size" with one.
        const QString prefix = screens.size() > 1 ? QStringLiteral("Screen %1 ").arg(i + 1)
                                                  : QStringLiteral("Screen ");
        add("Display", prefix + "name", s->name());
        add("Display", prefix + "size",
            QStringLiteral("%1 x %2").arg(s->geometry().width()).arg(s->geometry().height()));
        add("Display", prefix + "colour depth", QString::number(s->depth()) + " bits");
        // DPI values are rounded to whole numbers by the 'f', 0 format.
        add("Display", prefix + "logical DPI", QString::number(s->logicalDotsPerInch(), 'f', 0));
        add("Display", prefix + "physical DPI", QString::number(s->physicalDotsPerInch(), 'f', 0));
        add("Display", prefix + "scale", QString::number(s->devicePixelRatio()));
    }

    const AppVersion v = CurrentVersion();
    add("Program", "Venquil", VersionLine(v) + QStringLiteral(", ") + BuildLine(v));
    add("Program", "Program file", QApplication::applicationFilePath());
    return rows;
}

SystemInfoDialog::SystemInfoDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint),
      rows_(Collect()) {
    setObjectName("SystemInfoDialog");
    setWindowTitle("System Information");

    tree_ = new QTreeWidget(this);
    tree_->setObjectName("systemInfo");
    tree_->setAccessibleName("System information");
    tree_->setColumnCount(2);
    tree_->setHeaderLabels({"Item", "Value"});
    tree_->setRootIsDecorated(true);
    tree_->setAlternatingRowColors(true);
    QTreeWidgetItem* group = nullptr;
    for (const Row& row : rows_) {
        // A new bold heading starts whenever the group differs from the previous row's; a group
        // split across the list would get two headings.
        if (!group || group->text(0) != row.group) {
            group = new QTreeWidgetItem(tree_, {row.group});
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
            group->setFirstColumnSpanned(true);
        }
        new QTreeWidgetItem(group, {row.item, row.value});
    }
    tree_->expandAll();
    tree_->resizeColumnToContents(0);
    tree_->header()->setStretchLastSection(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // An ActionRole button does not close the dialog when clicked.
    QPushButton* copy = buttons->addButton("&Copy", QDialogButtonBox::ActionRole);
    copy->setToolTip("Copy this information to the clipboard");
    buttons->button(QDialogButtonBox::Close)->setDefault(true);
    connect(copy, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(AsText()); });
    // The Close button has the reject role, so it closes the dialog like Escape does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_);
    layout->addWidget(buttons);

    QSize size(620, 460);
    if (const QScreen* scr = QGuiApplication::primaryScreen())
        size = size.boundedTo(scr->availableGeometry().size() * 0.9);
    resize(size);
}

QString SystemInfoDialog::AsText() const {
    QString text;
    QString group;
    for (const Row& row : rows_) {
        if (row.group != group) {
            // A blank line separates groups, but none comes before the first heading.
            if (!group.isEmpty()) text += QLatin1Char('\n');
            group = row.group;
            text += group + QLatin1Char('\n');
        }
        // Each item is indented two spaces under its group, as in "  Kernel: value".
        text += QStringLiteral("  %1: %2\n").arg(row.item, row.value);
    }
    return text;
}

}  // namespace venquil
