// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/ui/main_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gui/editing/extract_grid_view.h"
#include "gui/editing/grid_model.h"
#include "gui/editing/schedule_grid_view.h"
#include "gui/import/import_frame.h"
#include "gui/ui/options_panel.h"
#include "gui/ui/output_commands.h"
#include "gui/ui/top_strip.h"
#include "gui/util/colours.h"
#include "gui/util/twips.h"
#include "gui/util/version.h"
#include "print/fonts.h"
#include "print/text_codec.h"

namespace venquil {

namespace {

// Only keepsPlaceAndTables differs from the defaults of SessionOptions.
SessionOptions DesktopSession() {
    SessionOptions options;
    options.keepsPlaceAndTables = true;
    return options;
}

// The grid's edits go to the session; a window that may not write refuses them.
class WindowEditing final : public ExtractEditing, public ScheduleEditing {
public:
    // Every session call from the grids runs inside `guard`, the window's Guard. If the guard does
    // not run the call, the edit simply does not happen.
    WindowEditing(frmMain& window, std::function<void(const std::function<void()>&)> guard)
        : window_(window), guard_(std::move(guard)) {}

    // Returns false when the window is read-only, when the guard does not run the lambda, or when
    // the session rejects the edit.
    bool CommitEdit(int row, int col, const std::string& text) override {
        bool took = false;
        if (Allowed()) guard_([&] { took = window_.GetSession().CommitEdit(row, col, text); });
        return took;
    }
    void DeleteKey(int row, int col) override {
        if (Allowed()) guard_([&] { window_.GetSession().DeleteKey(row, col); });
    }
    void InsertRow(int at) override {
        if (Allowed()) guard_([&] { window_.GetSession().InsertRow(at); });
    }
    // Typing into the schedule shows only until the next rebuild; a read-only window may.
    void EditScheduleCell(int row, int col, const std::string& text) override {
        // There is no Allowed() check here or in AppendScheduleRow, so a read-only window still
        // passes these to the session.
        guard_([&] { window_.GetSession().EditScheduleCell(row, col, text); });
    }
    void AppendScheduleRow() override {
        guard_([&] { window_.GetSession().AppendScheduleRow(); });
    }

private:
    // Each refused edit beeps, but the message is shown once per WindowEditing, which means once
    // per window.
    bool Allowed() {
        if (!window_.IsReadOnly()) return true;
        QApplication::beep();
        if (!told_) {
            told_ = true;
            window_.GetPrompts().MessageBox(
                "Another Venquil is using this program folder, so this one only shows the data.  "
                "Changes can be made in the other Venquil.",
                Buttons::Ok, Icon::Information, "");
        }
        return false;
    }

    frmMain& window_;
    std::function<void(const std::function<void()>&)> guard_;
    bool told_ = false;
};

}  // namespace

// The order matters. The models wrap the session's grids before the views are built. BuildToolbar
// runs before BuildTopStrip, which hands toolbar1_ to TopStrip. BuildMenus runs before the grids'
// context menus take its actions.
frmMain::frmMain(ProgramContext& ctx, StationTables& tables, SettingsStore& settings,
                 DiagnosticLog& log, QWidget* parent)
    : QMainWindow(parent),
      ctx_(ctx),
      settings_(settings),
      log_(log),
      prompts_(this),
      session_(ctx, tables, settings, prompts_, *this, log, DesktopSession()) {
    setObjectName("frmMain");
    setWindowTitle(QStringLiteral("Venquil[*]"));
    setWindowIcon(AppIcon());

    extractModel_ = new GridModel(session_.ExtractGrid(), Grid::Extract, this);
    scheduleModel_ = new GridModel(session_.ScheduleGrid(), Grid::Schedule, this);
    editing_ = std::make_unique<WindowEditing>(*this, [this](const auto& f) { Guard(f); });
    output_ = std::make_unique<OutputCommands>(session_, prompts_, this);
    // fg2_ does not exist yet, but the lambda only reads it when OutputCommands calls it later.
    output_->showSeparator = [this](bool shown) { fg2_->setColumnHidden(kSeparatorCol, !shown); };

    BuildMenus();
    BuildToolbar();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildTopStrip());
    layout->addWidget(BuildViews(), 1);
    setCentralWidget(central);
    // The grids' context menus: where a row came from, and what was corrected.
    for (QTableView* grid : {static_cast<QTableView*>(fg1_), static_cast<QTableView*>(fg2_)}) {
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        grid->addAction(mnuViewRosterLine_);
        grid->addAction(mnuViewCorrections_);
    }
    // The model calls this source each time it needs notes, so the corrected cells always belong
    // to the month current at that moment.
    extractModel_->SetNotesSource([this] {
        const int month = session_.Context().CurrentMonth;
        return GridModel::Notes{session_.RosterView(), CorrectedCells(session_.CorrectionsOf(month),
                                                                      session_.ExtractGrid())};
    });
    scheduleModel_->SetNotesSource([this] { return GridModel::Notes{session_.RosterView(), {}}; });
    BuildStatusBar();

    chooser_ = new ImportFrame(central);
    chooser_->hide();
    options_ = new OptionsPanel(ctx_, settings_, log_, prompts_, session_, *chooser_, central);
    options_->hide();
    // The filter on the central widget catches resizes, and the filters on the panels catch Show
    // events, so both overlays get re-centred.
    central->installEventFilter(this);
    options_->installEventFilter(this);
    chooser_->installEventFilter(this);
    connect(chooser_, &ImportFrame::buttonClicked, this,
            [this](int index) { Guard([&] { FolderChooserClicked(index); }); });
    connect(options_, &OptionsPanel::closed, this, &frmMain::FocusCurrentView);
    // When the chooser closes over the open Options panel, the focus stays there instead of going
    // to a view.
    connect(chooser_, &ImportFrame::closed, this, [this] {
        if (!options_->isVisible()) FocusCurrentView();
    });

    QWidget::setTabOrder(cmbMonthYr_, ts1_);
    QWidget::setTabOrder(ts1_, command2_);
    QWidget::setTabOrder(command2_, rosterVersion_);
    QWidget::setTabOrder(rosterVersion_, rt1_);
    // The Extract view is shown first; ShowAtStart later selects the tab chosen in the settings.
    ApplyTab(Tab::Extract);
    UpdateWriteActions();
}

// The deletes happen in the destructor's body, while session_ and the other members still exist.
// Children left to the base destructor would only be deleted after those members are gone.
frmMain::~frmMain() {
    // The views read the session's grids through the models: let them go first.
    delete takeCentralWidget();
    delete extractModel_;
    delete scheduleModel_;
}

// ---- building the window

QWidget* frmMain::BuildTopStrip() {
    cmbMonthYr_ = new QComboBox(this);
    cmbMonthYr_->setObjectName("cmbMonthYr");
    cmbMonthYr_->setAccessibleName("Month list");
    cmbMonthYr_->setToolTip("Select Month To View Data");
    cmbMonthYr_->setEditable(false);  // only the listed months can be chosen
    cmbMonthYr_->setFont(NamedFont("Tahoma", 15.75, true));
    cmbMonthYr_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cmbMonthYr_->setMinimumContentsLength(12);
    QPalette months = cmbMonthYr_->palette();
    // Every colour role the closed box may be painted with gets the same pale yellow and
    // periwinkle.
    for (auto role : {QPalette::Button, QPalette::Base, QPalette::Window})
        months.setColor(role, colours::PaleYellow());
    for (auto role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText})
        months.setColor(role, colours::Periwinkle());
    cmbMonthYr_->setPalette(months);
    // The popup swaps the two colours for its selected row.
    QPalette popup = months;
    popup.setColor(QPalette::Highlight, colours::Periwinkle());
    popup.setColor(QPalette::HighlightedText, colours::PaleYellow());
    cmbMonthYr_->view()->setPalette(popup);
    cmbMonthYr_->view()->setFont(cmbMonthYr_->font());
    // The filter watches FocusIn here; see eventFilter.
    cmbMonthYr_->installEventFilter(this);
    // activated fires only on a user's choice, not on setCurrentIndex, so filling or resetting the
    // list by code does not reload a month.
    connect(cmbMonthYr_, &QComboBox::activated, this, &frmMain::ChooseMonth);
    // Alt+M: to the month list from anywhere, the grids included.
    auto* toMonths = new QShortcut(QKeySequence("Alt+M"), this);
    connect(toMonths, &QShortcut::activated, this,
            [this] { cmbMonthYr_->setFocus(Qt::ShortcutFocusReason); });

    correctionMonth_ = new QLabel(this);
    correctionMonth_->setObjectName("txtEdit1_Month");
    correctionMonth_->setToolTip("Month under correction");
    correctionMonth_->setFont(cmbMonthYr_->font());
    correctionMonth_->setAutoFillBackground(true);
    QPalette correction = correctionMonth_->palette();
    correction.setColor(QPalette::Window, colours::LightYellow());
    correction.setColor(QPalette::WindowText, colours::Periwinkle());
    correctionMonth_->setPalette(correction);
    correctionMonth_->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    correctionMonth_->hide();

    progressBar1_ = new QProgressBar(this);
    progressBar1_->setObjectName("ProgressBar1");
    progressBar1_->setAccessibleName("Progress of the proportion");
    progressBar1_->setTextVisible(false);
    progressBar1_->setRange(0, 12);
    progressBar1_->hide();

    ts1_ = new QTabBar(this);
    ts1_->setObjectName("Ts1");
    ts1_->setAccessibleName("Views");
    ts1_->setExpanding(false);
    ts1_->setDrawBase(false);
    ts1_->setFocusPolicy(Qt::TabFocus);
    // The tips go in step with the captions below, by index.
    const char* tips[] = {"Displays Raw Roster In Text Format", "Displays Processed Roster Data",
                          "Displays Tax Schedule"};
    int i = 0;
    for (const char* text : {"Roster", "Extract", "Tax Schedule"}) {
        ts1_->addTab(text);
        ts1_->setTabToolTip(i, tips[i]);
        ++i;
    }
    // Tab indexes count from 0 and Tab values from 1, hence index + 1. The check against shownTab_
    // skips a change to the view already shown.
    connect(ts1_, &QTabBar::currentChanged, this, [this](int index) {
        // A click or a key on the tab strip; the program's own changes block this.
        if (index >= 0 && static_cast<Tab>(index + 1) != shownTab_)
            ChooseTab(static_cast<Tab>(index + 1));
    });
    // Ctrl+1, 2, 3 and Ctrl+Page Up/Down choose the views from anywhere.
    for (int t = 1; t <= 3; ++t) {
        auto* key = new QShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(t)), this);
        connect(key, &QShortcut::activated, this, [this, t] { ChooseTab(static_cast<Tab>(t)); });
    }
    auto* next = new QShortcut(QKeySequence("Ctrl+PgDown"), this);
    // Wraps around: from Schedule (3), 3 % 3 + 1 = 1 gives Roster; from Roster (1) the result is
    // 2.
    connect(next, &QShortcut::activated, this,
            [this] { ChooseTab(static_cast<Tab>(static_cast<int>(shownTab_) % 3 + 1)); });
    auto* previous = new QShortcut(QKeySequence("Ctrl+PgUp"), this);
    // Steps back with wrap-around: from Roster (1), (1 + 1) % 3 + 1 = 3 gives Schedule; from
    // Extract (2), 3 % 3 + 1 = 1 gives Roster.
    connect(previous, &QShortcut::activated, this,
            [this] { ChooseTab(static_cast<Tab>((static_cast<int>(shownTab_) + 1) % 3 + 1)); });

    // TopStrip takes the toolbar, so BuildToolbar must have run first.
    topStrip_ = new TopStrip(toolbar1_, cmbMonthYr_, ts1_, progressBar1_, correctionMonth_, this);
    return topStrip_;
}

// The pages are added as roster, extract and schedule, the same order as the tab bar.
QWidget* frmMain::BuildViews() {
    views_ = new QStackedWidget(this);
    views_->setObjectName("Views");
    views_->setFrameShape(QFrame::StyledPanel);

    rosterPage_ = new QWidget(views_);
    frame2_ = new QGroupBox("Internet Import", rosterPage_);
    frame2_->setObjectName("Frame2");
    command2_ = new QPushButton("&CrewLink Online", frame2_);
    command2_->setObjectName("Command2");
    command2_->setAutoDefault(true);
    connect(command2_, &QPushButton::clicked, this, &frmMain::CrewLinkOnline);
    endAutoImport_ = new QPushButton("End Auto Import", frame2_);
    endAutoImport_->setObjectName("cmdEndAutoImport");
    // The End Auto Import button starts disabled, and nothing here connects it.
    endAutoImport_->setEnabled(false);
    label1_ = new QLabel(frame2_);
    label1_->setObjectName("Label1");
    label1_->setAlignment(Qt::AlignCenter);
    label1_->setWordWrap(true);
    label1_->setText(
        "Click 'CrewLink Online' to go online and locate your roster.\n"
        "Click in the text window below to hide this NavBar.");
    auto* nav = new QHBoxLayout(frame2_);
    nav->addWidget(command2_);
    nav->addWidget(label1_, 1);
    nav->addWidget(endAutoImport_);

    rt1_ = new QTextEdit(rosterPage_);
    rt1_->setObjectName("Rt1");
    rt1_->setAccessibleName("Roster text");
    rt1_->setReadOnly(true);
    rt1_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Tab leaves the read-only text instead of being typed, so keyboard users can move past it.
    rt1_->setTabChangesFocus(true);
    rt1_->setLineWrapMode(QTextEdit::WidgetWidth);
    rt1_->setFont(NamedFont("Courier New", 10));
    // The filter hides the NavBar when the text gets the focus and shows it again when the focus
    // leaves; see eventFilter.
    rt1_->installEventFilter(this);
    // Which roster the text shows: the current one, or one a new roster replaced.
    rosterVersionRow_ = new QWidget(rosterPage_);
    rosterVersion_ = new QComboBox(rosterVersionRow_);
    rosterVersion_->setObjectName("RosterVersion");
    rosterVersion_->setAccessibleName("Version");  // as its label reads
    rosterVersion_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* versionLabel = new QLabel("Versio&n:", rosterVersionRow_);
    versionLabel->setBuddy(rosterVersion_);
    auto* versionRow = new QHBoxLayout(rosterVersionRow_);
    versionRow->setContentsMargins(0, 0, 0, 0);
    versionRow->addWidget(versionLabel);
    versionRow->addWidget(rosterVersion_);
    versionRow->addStretch(1);
    rosterVersionRow_->hide();
    connect(rosterVersion_, &QComboBox::activated, this,
            [this](int index) { Guard([&] { ChooseRosterVersion(index); }); });
    auto* roster = new QVBoxLayout(rosterPage_);
    roster->setContentsMargins(4, 4, 4, 4);
    roster->addWidget(frame2_);
    roster->addWidget(rosterVersionRow_);
    roster->addWidget(rt1_, 1);

    fg1_ = new ExtractGridView(extractModel_, editing_.get(), views_);
    // editing_ was made as a WindowEditing, so the cast gives back that object, and the schedule
    // view uses it through its ScheduleEditing side.
    fg2_ =
        new ScheduleGridView(scheduleModel_, views_, static_cast<WindowEditing*>(editing_.get()));
    views_->addWidget(rosterPage_);
    views_->addWidget(fg1_);
    views_->addWidget(fg2_);
    return views_;
}

void frmMain::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("sbStatusBar");
    bar->setSizeGripEnabled(true);
    const char* texts[] = {"Status", "Tax Year:", "Non-UK Duty Proportion:"};
    const char* tips[] = {"Status", "Tax Year", "Non-UK Duty Proportion"};
    // Panel 1 takes the spare width; panels 2 and 3 sit at the right with minimum widths of 2200
    // and 3900 twips.
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(texts[i], bar);
        label->setObjectName(QStringLiteral("sbPanel%1").arg(i + 1));
        // A screen reader speaks what the panel shows; the tip describes it.
        label->setToolTip(tips[i]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setContentsMargins(4, 0, 4, 0);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        panels_[i] = label;
    }
    panels_[1]->setMinimumWidth(TwipsToPixels(2200, this));
    panels_[2]->setMinimumWidth(TwipsToPixels(3900, this));
    bar->addWidget(panels_[0], 1);
    bar->addPermanentWidget(panels_[1]);
    bar->addPermanentWidget(panels_[2]);
}

// ---- controls by name

QAction* frmMain::ToolbarButton(int position) const {
    // Positions count from 1 over every action of toolbar1_, separators included; anything out of
    // range gives null.
    const QList<QAction*> actions = toolbar1_->actions();
    return position >= 1 && position <= actions.size() ? actions[position - 1] : nullptr;
}

// Revert, and any value that matches no case, gives "Revert".
QString frmMain::Button4Key() const {
    switch (button4Kind_) {
        case Button4::Import:
            return "Import";
        case Button4::Preview:
            return "PP";
        case Button4::Revert:
            break;
    }
    return "Revert";
}

// StatusPanel values count from 1, so panel 1 is panels_[0]; the value must be 1 to 3.
QLabel* frmMain::StatusPanelLabel(StatusPanel panel) const {
    return panels_[static_cast<int>(panel) - 1];
}

// Searches by object name among all the menu bar's descendants; the first match, or null.
QAction* frmMain::MenuItem(const QString& name) const {
    return menuBar()->findChild<QAction*>(name);
}

GridModel* frmMain::ModelOf(Grid grid) const {
    return grid == Grid::Extract ? extractModel_ : scheduleModel_;
}

// ---- load, placement and closing

void frmMain::LoadWindow() {
    // The saved place is applied once, and only while the window is still hidden; then the session
    // loads its data.
    if (!placed_ && !isVisible()) ApplyPlacementFromSettings();
    placed_ = true;
    session_.LoadAtStart();
}

// Without any screen, a 1024 by 768 area is assumed. A saved maximised state replaces the stored
// rectangle: on a 1920 by 1040 area the normal size is 1440 by 780, centred. Any size is then
// grown to the minimum size hint and capped at the area.
void frmMain::ApplyPlacementFromSettings() {
    const QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = scr ? scr->availableGeometry() : QRect(0, 0, 1024, 768);
    startMaximized_ = GetInt(settings_, settings_keys::kWindowState) != 0;
    QRect normal = TwipsRect(GetInt(settings_, settings_keys::kMainLeft),
                             GetInt(settings_, settings_keys::kMainTop),
                             GetInt(settings_, settings_keys::kMainWidth),
                             GetInt(settings_, settings_keys::kMainHeight), this);
    if (startMaximized_) {
        // Placed by the system; this is the size it returns to from maximised.
        normal = QRect(QPoint(), area.size() * 3 / 4);
        normal.moveCenter(area.center());
    }
    normal.setSize(normal.size().expandedTo(minimumSizeHint()).boundedTo(area.size()));
    // A place on a screen that is no longer there comes back onto this one.
    if (!area.intersects(normal)) normal.moveCenter(area.center());
    setGeometry(normal);
}

void frmMain::ShowAtStart() {
    if (startMaximized_) {
        showMaximized();
    } else {
        show();
    }
    raise();
    activateWindow();
    // A stored start tab out of range is clamped: 0 gives Roster (1) and 7 gives Tax Schedule (3).
    const int tab = std::clamp(ctx_.StartTab, 1, 3);
    session_.SelectTab(static_cast<Tab>(tab));
}

// A minimised window stores nothing. State 2 means maximised, 0 otherwise. When maximised or full
// screen, the normal geometry is stored, falling back to the current one if it is invalid. Pixels
// become twips at the screen's logical DPI, or 96 without a screen.
std::optional<WindowPlacement> frmMain::PlacementNow() const {
    if (isMinimized()) return std::nullopt;
    WindowPlacement p;
    p.state = isMaximized() ? 2 : 0;
    QRect r = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    if (!r.isValid()) r = geometry();
    const QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
    const qreal dpi = scr ? scr->logicalDotsPerInchX() : 96.0;
    auto twips = [dpi](int px) { return static_cast<int>(std::lround(px * kTwipsPerInch / dpi)); };
    p.left = twips(r.x());
    p.top = twips(r.y());
    p.width = twips(r.width());
    p.height = twips(r.height());
    return p;
}

void frmMain::closeEvent(QCloseEvent* event) {
    // A read-only window closes without asking the session anything.
    bool closed = readOnly_;  // a window that only shows the data has nothing to store
    if (!closed) {
        Guard([&] {
            // An edit still open in the extract grid is committed first, so the session's close
            // sees it.
            fg1_->CommitPendingEdit();
            closed = session_.Close(PlacementNow());
        });
    }
    // The session may refuse, for example when the user cancels its question. The window then
    // stays open, and no other window is closed.
    if (!closed) {
        event->ignore();
        return;
    }
    event->accept();
    // Every other window of the program goes with the main window, the last opened first.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (*it != this && (*it)->isVisible()) (*it)->close();
}

void frmMain::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    // Working copies on disk belong to the Venquil that writes the folder.
    session_.SetReadOnly(readOnly);  // and the session itself refuses every write
    // The "[*]" is where Qt shows the window-modified mark.
    setWindowTitle(readOnly ? QStringLiteral("Venquil (read-only)[*]")
                            : QStringLiteral("Venquil[*]"));
    UpdateWriteActions();
    // Applying the current kind again redoes button 4 for the new mode.
    SetButton4(button4Kind_);
}

// ---- the overlays and the focus

void frmMain::FocusCurrentView() {
    switch (shownTab_) {
        case Tab::Roster:
            // On the roster tab the focus goes to CrewLink Online while the NavBar shows,
            // otherwise to the text.
            if (frame2_->isVisibleTo(rosterPage_)) {
                command2_->setFocus(Qt::OtherFocusReason);
            } else {
                rt1_->setFocus(Qt::OtherFocusReason);
            }
            break;
        case Tab::Extract:
            fg1_->TakeFocus();
            break;
        case Tab::Schedule:
            fg2_->setFocus(Qt::OtherFocusReason);
            break;
    }
}

void frmMain::PlaceOverlays() {
    // views_ and both panels share the central widget's coordinates, so the views' rectangle can
    // be used directly. Each visible panel gets at least its minimum size, is capped at that
    // rectangle and is centred in it.
    const QRect area = views_->geometry();
    for (QWidget* panel : {static_cast<QWidget*>(options_), static_cast<QWidget*>(chooser_)}) {
        if (!panel || !panel->isVisible()) continue;
        QSize size = panel->sizeHint().expandedTo(panel->minimumSize());
        // Wrapped texts take the height their width needs, no more.
        if (panel->hasHeightForWidth())
            size.setHeight(std::max(panel->heightForWidth(size.width()), panel->minimumHeight()));
        size = size.boundedTo(area.size());
        QRect r(QPoint(), size);
        r.moveCenter(area.center());
        panel->setGeometry(r);
    }
    // In backup mode the chooser lies in front of the Options panel.
    if (chooser_->isVisible()) chooser_->raise();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    // Every event goes on to the base filter afterwards, so nothing is consumed here.
    if ((watched == centralWidget() && event->type() == QEvent::Resize) ||
        ((watched == options_ || watched == chooser_) && event->type() == QEvent::Show)) {
        PlaceOverlays();
    } else if (watched == cmbMonthYr_ && event->type() == QEvent::FocusIn) {
        // The user putting the caret in the month list drops an edit under way in either
        // grid, so that nothing typed for this month reaches the next one shown.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only focus the user brings drops an edit. Programmatic focus (OtherFocusReason) and
        // window activation leave it alone.
        if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
            reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
            fg1_->AbandonEdit();
            fg2_->AbandonEdit();
        }
    } else if (watched == rt1_ && event->type() == QEvent::FocusIn) {
        // Clicking or tabbing into the text hides the NavBar, as Label1 tells the user.
        frame2_->hide();
    } else if (watched == rt1_ && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // The NavBar comes back only while the roster is still shown, and not when the focus
        // leaves because the window was deactivated or a popup such as a context menu opened.
        if (shownTab_ == Tab::Roster && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason)
            frame2_->show();
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace venquil
