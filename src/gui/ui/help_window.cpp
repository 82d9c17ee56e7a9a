// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/ui/help_window.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/util/version.h"

namespace venquil {

namespace {

// The item data role that holds a page file, optionally with "#anchor", in both the contents list
// and the index list.
constexpr int kPageRole = Qt::UserRole;
// HelpAvailable checks that this page exists, and its links decide which pages are loaded and in
// what order.
constexpr const char* kHomePage = "index.html";

// Returns an empty string when the file cannot be opened. Callers treat empty text as a missing
// page, so an empty file is skipped too.
QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// Renders the HTML and collapses every run of whitespace to one space. Titles and the search text
// both come through here.
QString PlainText(const QString& html) {
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText().simplified();
}

// The match is non-greedy, case-insensitive and spans lines. A page without a title gives an empty
// capture, so its title is empty.
QString TitleOf(const QString& html) {
    static const QRegularExpression title(
        QStringLiteral("<title>(.*?)</title>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return PlainText(title.match(html).captured(1));
}

// <meta name="keywords" content="clipboard#clipboard; folder import">: index terms of the
// page, each optionally naming an anchor of it.
QStringList KeywordsOf(const QString& html) {
    static const QRegularExpression meta(
        QStringLiteral("<meta\\s+name=\"keywords\"\\s+content=\"([^\"]*)\""),
        QRegularExpression::CaseInsensitiveOption);
    // Only the first matching meta tag is read, and only with name before content in double
    // quotes. Empty pieces, as from ";;" or a trailing ";", are dropped.
    QStringList terms;
    for (const QString& term : meta.match(html).captured(1).split(QLatin1Char(';')))
        if (!term.trimmed().isEmpty()) terms << term.trimmed();
    return terms;
}

}  // namespace

// An empty root is refused before the file check. Resource paths such as ":/help" work because
// QFile opens them as files.
bool HelpWindow::HelpAvailable(const QString& helpRoot) {
    return !helpRoot.isEmpty() && QFile::exists(helpRoot + QLatin1Char('/') + kHomePage);
}

HelpWindow::HelpWindow(const QString& helpRoot, QWidget* parent)
    : QWidget(parent, Qt::Window), root_(helpRoot) {
    setObjectName("HelpWindow");
    setWindowTitle("Venquil Help");
    setWindowIcon(AppIcon());

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("helpTabs");

    contents_ = new QListWidget(tabs_);
    contents_->setObjectName("helpContents");
    contents_->setAccessibleName("Help contents");
    contents_->setSpacing(2);
    tabs_->addTab(contents_, "&Contents");
    // A single click and activation (Enter or a double-click) both open the item's page.
    connect(contents_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ShowPage(item->data(kPageRole).toString()); });
    connect(contents_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowPage(item->data(kPageRole).toString()); });

    auto* indexPage = new QWidget(tabs_);
    search_ = new QLineEdit(indexPage);
    search_->setObjectName("helpSearch");
    search_->setClearButtonEnabled(true);
    // The filter lets Up, Down and Enter work the index list while the caret stays in the search
    // box.
    search_->installEventFilter(this);
    auto* searchLabel = new QLabel("&Type the word you are looking for:", indexPage);
    searchLabel->setBuddy(search_);
    indexList_ = new QListWidget(indexPage);
    indexList_->setObjectName("helpIndex");
    indexList_->setAccessibleName("Help index");
    indexList_->setWordWrap(true);
    indexList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* display = new QPushButton("&Display", indexPage);
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(searchLabel);
    indexLayout->addWidget(search_);
    indexLayout->addWidget(indexList_, 1);
    indexLayout->addWidget(display, 0, Qt::AlignRight);
    tabs_->addTab(indexPage, "&Index");
    connect(search_, &QLineEdit::textChanged, this, &HelpWindow::FillIndexList);
    connect(indexList_, &QListWidget::itemActivated, this, &HelpWindow::OpenIndexItem);
    connect(display, &QPushButton::clicked, this,
            [this] { OpenIndexItem(indexList_->currentItem()); });

    browser_ = new QTextBrowser(this);
    browser_->setObjectName("helpBrowser");
    browser_->setAccessibleName("Help page");
    browser_->setOpenExternalLinks(true);
    browser_->document()->setDocumentMargin(14);

    auto* tools = new QToolBar(this);
    QAction* back = tools->addAction(style()->standardIcon(QStyle::SP_ArrowBack), "&Back");
    back->setShortcut(QKeySequence::Back);
    back->setToolTip("Back (Alt+Left)");
    QAction* forward = tools->addAction(style()->standardIcon(QStyle::SP_ArrowForward), "&Forward");
    forward->setShortcut(QKeySequence::Forward);
    forward->setToolTip("Forward (Alt+Right)");
    QAction* home = tools->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), "&Home");
    home->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    home->setToolTip("Contents page (Alt+Home)");
    // Both buttons start disabled and then follow the browser's own history signals.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(home, &QAction::triggered, this, [this] { ShowPage(kHomePage); });
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

    auto* reading = new QWidget(this);
    auto* readingLayout = new QVBoxLayout(reading);
    readingLayout->setContentsMargins(0, 0, 0, 0);
    readingLayout->setSpacing(0);
    readingLayout->addWidget(tools);
    readingLayout->addWidget(browser_, 1);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(tabs_);
    splitter->addWidget(reading);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({270, 640});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    // Starts at 920 by 660 pixels, shrunk to 90% of the primary screen's free area when that is
    // smaller.
    QSize size(920, 660);
    if (const QScreen* scr = QGuiApplication::primaryScreen())
        size = size.boundedTo(scr->availableGeometry().size() * 0.9);
    resize(size);

    LoadManual();
    FillIndexList(QString());
}

// The home page is listed first; then each page it links to is added once, in order of first
// appearance. Only a bare name of letters, digits and underscores ending in ".html" matches, so
// "dir/x.html" or "x.html#a" is not picked up. Without a home page, pages_ and index_ stay empty.
void HelpWindow::LoadManual() {
    const QString home = ReadText(root_ + QLatin1Char('/') + kHomePage);
    if (home.isEmpty()) return;
    // The contents are the pages the first page links to, in its order.
    QStringList files{QString::fromLatin1(kHomePage)};
    static const QRegularExpression link(QStringLiteral("<a\\s+href=\"([a-z0-9_]+\\.html)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = link.globalMatch(home); it.hasNext();) {
        const QString file = it.next().captured(1);
        if (!files.contains(file)) files << file;
    }
    for (const QString& file : files) {
        const QString html = ReadText(root_ + QLatin1Char('/') + file);
        // Unreadable or empty pages get neither a contents entry nor index terms.
        if (html.isEmpty()) continue;
        Page page{file, TitleOf(html), PlainText(html)};
        pages_.push_back(page);
        auto* item = new QListWidgetItem(page.title, contents_);
        item->setData(kPageRole, file);
        // Each page's title is an index term of its own, beside its keywords.
        index_.push_back({page.title, file});
        for (const QString& keyword : KeywordsOf(html)) {
            // In "importing.html" the keyword "clipboard#clipboard" gives the term "clipboard" and
            // the page "importing.html#clipboard". mid() keeps the '#', which PageUrl later splits
            // off.
            const qsizetype hash = keyword.indexOf(QLatin1Char('#'));
            if (hash < 0)
                index_.push_back({keyword, file});
            else
                index_.push_back({keyword.left(hash).trimmed(), file + keyword.mid(hash)});
        }
    }
    // The sort is stable, so terms that compare equal without case keep their load order, which is
    // the contents order.
    std::stable_sort(index_.begin(), index_.end(), [](const IndexEntry& a, const IndexEntry& b) {
        return QString::compare(a.term, b.term, Qt::CaseInsensitive) < 0;
    });
}

// For "importing.html#clipboard" under ":/help", this gives "qrc:/help/importing.html" with the
// fragment "clipboard". Setting the fragment separately keeps the '#' out of the path. Any other
// root gives a local file URL.
QUrl HelpWindow::PageUrl(const QString& page) const {
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    const QString file = hash < 0 ? page : page.left(hash);
    QUrl url = root_.startsWith(QLatin1Char(':'))
                   ? QUrl(QStringLiteral("qrc") + root_ + QLatin1Char('/') + file)
                   : QUrl::fromLocalFile(root_ + QLatin1Char('/') + file);
    if (hash >= 0) url.setFragment(page.mid(hash + 1));
    return url;
}

void HelpWindow::ShowPage(const QString& page) {
    browser_->setSource(PageUrl(page));
    // The contents row follows the file shown, whatever the anchor, and the list's signals are
    // blocked while its current row changes.
    const QString file = page.section(QLatin1Char('#'), 0, 0);
    for (int i = 0; i < contents_->count(); ++i)
        if (contents_->item(i)->data(kPageRole).toString() == file) {
            const QSignalBlocker quiet(contents_);
            contents_->setCurrentRow(i);
        }
}

void HelpWindow::ShowContents() {
    tabs_->setCurrentIndex(0);
    ShowPage(kHomePage);
    contents_->setFocus();
}

void HelpWindow::ShowSearch(const QString& keyword) {
    tabs_->setCurrentIndex(1);
    // The home page is loaded only if nothing is shown yet, so a search keeps the page being read.
    // setText then refills the index through textChanged.
    if (browser_->source().isEmpty()) ShowPage(kHomePage);
    search_->setText(keyword);
    search_->setFocus();
    search_->selectAll();
}

// An empty or all-blank filter lists every index term. Otherwise it keeps the terms that contain
// the words, ignoring case. The full-text section needs at least three characters after trimming,
// and its heading appears only if some page matches.
void HelpWindow::FillIndexList(const QString& words) {
    const QString wanted = words.trimmed();
    indexList_->clear();
    for (const IndexEntry& entry : index_) {
        if (!wanted.isEmpty() && !entry.term.contains(wanted, Qt::CaseInsensitive)) continue;
        auto* item = new QListWidgetItem(entry.term, indexList_);
        item->setData(kPageRole, entry.page);
    }
    // Words found in the text of a page that no index term names.
    if (wanted.size() >= 3) {
        bool headed = false;
        for (const Page& page : pages_) {
            if (!page.text.contains(wanted, Qt::CaseInsensitive)) continue;
            if (!headed) {
                auto* heading = new QListWidgetItem(
                    QStringLiteral("Pages that mention \u201C%1\u201D:").arg(wanted), indexList_);
                heading->setFlags(Qt::ItemIsEnabled);  // a heading: shown, never chosen
                QFont bold = heading->font();
                bold.setBold(true);
                heading->setFont(bold);
                headed = true;
            }
            auto* item = new QListWidgetItem(QStringLiteral("    ") + page.title, indexList_);
            item->setData(kPageRole, page.file);
        }
    }
    // The first choosable row becomes current, skipping the heading; if there is none, nothing is
    // current.
    for (int i = 0; i < indexList_->count(); ++i)
        if (indexList_->item(i)->flags() & Qt::ItemIsSelectable) {
            indexList_->setCurrentRow(i);
            break;
        }
}

// Does nothing for a null item, such as Display with no current row, or for the heading row.
void HelpWindow::OpenIndexItem(QListWidgetItem* item) {
    if (!item || !(item->flags() & Qt::ItemIsSelectable)) return;
    ShowPage(item->data(kPageRole).toString());
}

// Up and Down move to the nearest selectable row in that direction, skipping headings and stopping
// at either end. The key is consumed even when no row moves. Enter and Return open the current
// item. Other keys go on to the search box.
bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        int row = indexList_->currentRow();
        const int step = key->key() == Qt::Key_Down ? 1 : key->key() == Qt::Key_Up ? -1 : 0;
        if (step != 0) {
            for (int r = row + step; r >= 0 && r < indexList_->count(); r += step)
                if (indexList_->item(r)->flags() & Qt::ItemIsSelectable) {
                    indexList_->setCurrentRow(r);
                    break;
                }
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            OpenIndexItem(indexList_->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

// Keeps one help window per owner, found among its direct children and reused on later calls. With
// no owner, each call makes a new window that is deleted when closed. A window that has an owner
// is kept after closing, to be raised again.
HelpWindow* HelpOf(QWidget* owner, const QString& helpRoot) {
    if (!HelpWindow::HelpAvailable(helpRoot)) {
        // The message box is titled with the owner's caption, or is untitled without an owner.
        QMessageBox box(QMessageBox::Information, owner ? owner->windowTitle() : QString(),
                        "Unable to display Help Contents. There is no Help associated with "
                        "this project.",
                        QMessageBox::Ok, owner);
        box.exec();
        return nullptr;
    }
    HelpWindow* help =
        owner ? owner->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!help) {
        help = new HelpWindow(helpRoot, owner);
        help->setAttribute(Qt::WA_DeleteOnClose, owner == nullptr);
    }
    help->show();
    help->raise();
    help->activateWindow();
    return help;
}

}  // namespace

HelpWindow* ShowHelpContents(QWidget* owner, const QString& helpRoot) {
    HelpWindow* help = HelpOf(owner, helpRoot);
    if (help) help->ShowContents();
    return help;
}

// The search box opens empty, since no keyword is passed.
HelpWindow* ShowHelpSearch(QWidget* owner, const QString& helpRoot) {
    HelpWindow* help = HelpOf(owner, helpRoot);
    if (help) help->ShowSearch();
    return help;
}

}  // namespace venquil
