// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The help window: the manual built into the program, with its contents on one tab and an
// index with a search box on the other. Help > "&Contents" opens it on the contents,
// Help > "&Search For Help On..." on the index with the search box ready for a word.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTextBrowser;

namespace venquil {

class HelpWindow : public QWidget {
    Q_OBJECT

public:
    // One index entry: a word or phrase and the page (with an optional "#anchor") it opens.
    struct IndexEntry {
        QString term;
        QString page;
    };
    struct Page {
        QString file;   // "importing.html"
        QString title;  // as the contents list shows it
        QString text;   // plain text, for the search
    };

    // `helpRoot`: the folder holding "index.html" and the pages (":/help" is the manual
    // built into the program).
    explicit HelpWindow(const QString& helpRoot = DefaultHelpRoot(), QWidget* parent = nullptr);

    static QString DefaultHelpRoot() { return QStringLiteral(":/help"); }
    // Whether `helpRoot` holds a manual.
    static bool HelpAvailable(const QString& helpRoot);

    // The contents tab and the first page.
    void ShowContents();
    // The index tab, the search box holding `keyword` and the caret in it.
    void ShowSearch(const QString& keyword = QString());
    // Opens "page.html" or "page.html#anchor".
    void ShowPage(const QString& page);

    const QVector<Page>& Pages() const { return pages_; }
    const QVector<IndexEntry>& Index() const { return index_; }

    QTabWidget* Tabs() const { return tabs_; }
    QListWidget* ContentsList() const { return contents_; }
    QLineEdit* SearchBox() const { return search_; }
    QListWidget* IndexList() const { return indexList_; }
    QTextBrowser* Browser() const { return browser_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadManual();
    void FillIndexList(const QString& words);
    void OpenIndexItem(QListWidgetItem* item);
    QUrl PageUrl(const QString& page) const;

    QString root_;
    QVector<Page> pages_;
    QVector<IndexEntry> index_;
    QTabWidget* tabs_ = nullptr;
    QListWidget* contents_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListWidget* indexList_ = nullptr;
    QTextBrowser* browser_ = nullptr;
};

// Help > "&Contents" and Help > "&Search For Help On...": the help window of `owner`, made
// once and raised after that. Without a manual, the message "Unable to display Help
// Contents. There is no Help associated with this project." titled with the owner's caption;
// null then.
HelpWindow* ShowHelpContents(QWidget* owner,
                             const QString& helpRoot = HelpWindow::DefaultHelpRoot());
HelpWindow* ShowHelpSearch(QWidget* owner, const QString& helpRoot = HelpWindow::DefaultHelpRoot());

}  // namespace venquil
