#include "gui/ui/main_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/calendar.h"
#include "gui/app/colours.h"
#include "print/fonts.h"
#include "print/text_codec.h"
#include "gui/app/twips.h"
#include "gui/app/version.h"
#include "gui/editing/extract_grid_view.h"
#include "gui/editing/grid_model.h"
#include "gui/editing/schedule_grid_view.h"
#include "gui/import/import_frame.h"
#include "gui/store/load_tax_year_dialog.h"
#include "gui/ui/about_dialog.h"
#include "gui/ui/help_window.h"
#include "gui/ui/options_panel.h"
#include "gui/ui/output_commands.h"
#include "gui/capture/capture_runner.h"
#include "gui/app/version.h"
#include "sign/signatures.h"
#include "app/calendar.h"

namespace venquil {

namespace {

constexpr int kProgressHeight = 6;

// The row along the top: the toolbar on the left, the month list in the middle and the tab
// strip on the right with the thin progress bar above it.
class TopStrip : public QWidget {
public:
    TopStrip(QToolBar* toolbar, QComboBox* months, QTabBar* tabs, QProgressBar* progress,
             QLabel* correction, QWidget* parent)
        : QWidget(parent),
          toolbar_(toolbar),
          months_(months),
          tabs_(tabs),
          progress_(progress),
          correction_(correction) {
        for (QWidget* w : {static_cast<QWidget*>(toolbar), static_cast<QWidget*>(months),
                           static_cast<QWidget*>(tabs), static_cast<QWidget*>(progress),
                           static_cast<QWidget*>(correction)})
            w->setParent(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        const int height = std::max({toolbar_->sizeHint().height(), months_->sizeHint().height(),
                                     tabs_->sizeHint().height() + kProgressHeight + 4}) +
                           6;
        const int width = toolbar_->sizeHint().width() + months_->sizeHint().width() +
                          tabs_->sizeHint().width() + 32;
        return {width, height};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

    void Arrange() {
        const int w = width();
        const int h = height();
        const QSize bar = toolbar_->sizeHint();
        toolbar_->setGeometry(0, (h - bar.height()) / 2, bar.width(), bar.height());
        const QSize tabs = tabs_->sizeHint();
        tabs_->setGeometry(w - tabs.width(), h - tabs.height(), tabs.width(), tabs.height());
        progress_->setGeometry(tabs_->x(), 2, tabs.width(), kProgressHeight);
        // Centred on the window, but never over the tab strip or the toolbar.
        const QSize list = months_->sizeHint();
        int left = std::min(w / 2 - list.width() / 2, w - tabs.width() - list.width() - 8);
        left = std::max(left, bar.width() + 8);
        months_->setGeometry(left, (h - list.height()) / 2, list.width(), list.height());
        // The month under correction lies over the month list.
        const QRect g = months_->geometry();
        correction_->setGeometry(g.x() + TwipsToPixels(60, this), g.y() + TwipsToPixels(60, this),
                                 g.width() - TwipsToPixels(400, this),
                                 g.height() - TwipsToPixels(120, this));
    }

protected:
    void resizeEvent(QResizeEvent*) override { Arrange(); }

private:
    QToolBar* toolbar_;
    QComboBox* months_;
    QTabBar* tabs_;
    QProgressBar* progress_;
    QLabel* correction_;
};

// The grid's edits go to the session; a window that may not write refuses them.
class WindowEditing final : public ExtractEditing, public ScheduleEditing {
public:
    WindowEditing(frmMain& window, std::function<void(const std::function<void()>&)> guard)
        : window_(window), guard_(std::move(guard)) {}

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
        guard_([&] { window_.GetSession().EditScheduleCell(row, col, text); });
    }
    void AppendScheduleRow() override {
        guard_([&] { window_.GetSession().AppendScheduleRow(); });
    }

private:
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

QIcon StyleIcon(QStyle* style, const char* themeName, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QLatin1String(themeName), style->standardIcon(fallback));
}

}  // namespace

frmMain::frmMain(ProgramContext& ctx, StationTables& tables, SettingsStore& settings,
                 DiagnosticLog& log, QWidget* parent)
    : QMainWindow(parent),
      ctx_(ctx),
      settings_(settings),
      log_(log),
      prompts_(this),
      session_(ctx, tables, settings, prompts_, *this, log) {
    setObjectName("frmMain");
    setWindowTitle(QStringLiteral("Venquil[*]"));
    setWindowIcon(AppIcon());

    extractModel_ = new GridModel(session_.ExtractGrid(), Grid::Extract, this);
    scheduleModel_ = new GridModel(session_.ScheduleGrid(), Grid::Schedule, this);
    editing_ = std::make_unique<WindowEditing>(*this, [this](const auto& f) { Guard(f); });
    output_ = std::make_unique<OutputCommands>(session_, prompts_, this);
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
    BuildStatusBar();

    chooser_ = new ImportFrame(central);
    chooser_->hide();
    options_ = new OptionsPanel(ctx_, settings_, log_, prompts_, session_, *chooser_, central);
    options_->hide();
    central->installEventFilter(this);
    options_->installEventFilter(this);
    chooser_->installEventFilter(this);
    connect(chooser_, &ImportFrame::buttonClicked, this, &frmMain::FolderChooserClicked);
    connect(options_, &OptionsPanel::closed, this, &frmMain::FocusCurrentView);
    connect(chooser_, &ImportFrame::closed, this, [this] {
        if (!options_->isVisible()) FocusCurrentView();
    });

    QWidget::setTabOrder(cmbMonthYr_, ts1_);
    QWidget::setTabOrder(ts1_, command2_);
    QWidget::setTabOrder(command2_, rt1_);
    ApplyTab(Tab::Extract);
    UpdateWriteActions();
}

frmMain::~frmMain() {
    // The views read the session's grids through the models: let them go first.
    delete takeCentralWidget();
    delete extractModel_;
    delete scheduleModel_;
}

// ---- building the window

void frmMain::BuildMenus() {
    auto add = [](QMenu* menu, const char* name, const QString& text,
                  const QKeySequence& key = {}) {
        auto* action = menu->addAction(text);
        action->setObjectName(name);
        if (!key.isEmpty()) action->setShortcut(key);
        return action;
    };

    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("mnuFile");
    connect(add(file, "mnuFileOpen", "&Open", QKeySequence("Ctrl+O")), &QAction::triggered, this,
            &frmMain::OpenTaxYear);
    file->addSeparator();
    connect(add(file, "mnuFileSave", "&Save", QKeySequence("Ctrl+S")), &QAction::triggered, this,
            &frmMain::Save);
    // The output commands finish what is being typed first, so that they see it.
    auto output = [this](QAction* action, std::function<void(OutputCommands&)> command) {
        connect(action, &QAction::triggered, this, [this, command] {
            Guard([this, &command] {
                fg1_->CommitPendingEdit();
                fg2_->CommitPendingEdit();
                command(*output_);
            });
        });
    };
    output(add(file, "mnuFileSaveRosters", "Save &Rosters To...", QKeySequence("Ctrl+R")),
           [](OutputCommands& o) { o.SaveRosters(); });
    file->addSeparator();
    connect(add(file, "mnuFileImport", "&Import"), &QAction::triggered, this, &frmMain::Import);
    output(add(file, "mnuFileExport", "&Export"), [](OutputCommands& o) { o.ExportCsv(); });
    output(add(file, "mnuFileExportPdf", "Export P&DF..."),
           [](OutputCommands& o) { o.ExportPdf(); });
    file->addSeparator();
    output(add(file, "mnuFilePageSetup", "Page Set&up..."),
           [](OutputCommands& o) { o.PageSetup(); });
    output(add(file, "mnuFilePrintPreview", "Print Pre&view"),
           [](OutputCommands& o) { o.PrintPreview(); });
    output(add(file, "mnuFilePrintRoster", "&Print Roster...", QKeySequence("Ctrl+P")),
           [](OutputCommands& o) { o.PrintRoster(); });
    file->addSeparator();
    // Room for recently used files, never shown.
    for (int i = 0; i < 4; ++i) {
        auto* recent = file->addAction(QString());
        recent->setObjectName(QStringLiteral("mnuFileMRU%1").arg(i));
        recent->setVisible(false);
    }
    file->addSeparator()->setVisible(false);
    connect(add(file, "mnuFileExit", "E&xit"), &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->setObjectName("mnuEdit");
    output(add(edit, "mnuEditCopy", "&Copy", QKeySequence("Ctrl+C")),
           [this](OutputCommands& o) { o.Copy(fg1_); });

    QMenu* view = menuBar()->addMenu("&View");
    view->setObjectName("mnuView");
    connect(add(view, "mnuViewOptions", "&Options", QKeySequence("F12")), &QAction::triggered, this,
            &frmMain::OpenOptions);

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("mnuHelp");
    connect(add(help, "mnuHelpContents", "&Contents"), &QAction::triggered, this,
            [this] { Guard([this] { ShowHelpContents(this); }); });
    connect(add(help, "mnuHelpSearchForHelpOn", "&Search For Help On..."), &QAction::triggered,
            this, [this] { Guard([this] { ShowHelpSearch(this); }); });
    help->addSeparator();
    connect(add(help, "mnuHelpAbout", "&About Venquil..."), &QAction::triggered, this, [this] {
        Guard([this] {
            frmAbout about(CurrentVersion(), this);
            about.exec();
        });
    });
    // F1: the help page of what is in front.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { Guard([this] { ShowHelp(); }); });
}

void frmMain::BuildToolbar() {
    toolbar1_ = new QToolBar("Toolbar1", this);
    toolbar1_->setObjectName("Toolbar1");
    toolbar1_->setAccessibleName("Toolbar");
    toolbar1_->setMovable(false);
    toolbar1_->setFloatable(false);
    toolbar1_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar1_->setIconSize(QSize(24, 24));
    QStyle* s = style();

    auto* load =
        toolbar1_->addAction(StyleIcon(s, "document-open", QStyle::SP_DialogOpenButton), "Load");
    load->setObjectName("tbLoad");
    load->setData("Load");
    load->setToolTip("Load New Tax Year");
    connect(load, &QAction::triggered, this, &frmMain::OpenTaxYear);

    auto* save =
        toolbar1_->addAction(StyleIcon(s, "document-save", QStyle::SP_DialogSaveButton), "Save");
    save->setObjectName("tbSave");
    save->setData("Save");
    save->setToolTip("Save All Changes");
    connect(save, &QAction::triggered, this, &frmMain::Save);

    toolbar1_->addSeparator()->setObjectName("tbSeparator");

    button4_ = toolbar1_->addAction(QString());
    button4_->setObjectName("tbButton4");
    connect(button4_, &QAction::triggered, this, [this] {
        const QString key = Button4Key();
        if (key == "Import") {
            Import();
        } else if (key == "Revert") {
            Revert();
        } else {
            Guard([this] {
                fg2_->CommitPendingEdit();
                output_->PrintPreview();
            });
        }
    });

    auto* summary = toolbar1_->addAction(
        StyleIcon(s, "x-office-spreadsheet", QStyle::SP_FileDialogDetailedView), "Summary");
    summary->setObjectName("tbSummary");
    summary->setData("Summary");
    summary->setToolTip("View Summary");
    connect(summary, &QAction::triggered, this, [this] {
        Guard([this] {
            fg1_->CommitPendingEdit();
            fg2_->CommitPendingEdit();
            output_->ShowSummary();
        });
    });
    SetButton4("Revert");
    // The buttons keep one width, so the toolbar stays put as button 4 changes.
    for (QAction* action : toolbar1_->actions())
        if (QWidget* button = toolbar1_->widgetForAction(action); button && !action->isSeparator())
            button->setMinimumWidth(TwipsToPixels(1000, this));
}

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
    for (auto role : {QPalette::Button, QPalette::Base, QPalette::Window})
        months.setColor(role, colours::PaleYellow());
    for (auto role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText})
        months.setColor(role, colours::Periwinkle());
    cmbMonthYr_->setPalette(months);
    QPalette popup = months;
    popup.setColor(QPalette::Highlight, colours::Periwinkle());
    popup.setColor(QPalette::HighlightedText, colours::PaleYellow());
    cmbMonthYr_->view()->setPalette(popup);
    cmbMonthYr_->view()->setFont(cmbMonthYr_->font());
    cmbMonthYr_->installEventFilter(this);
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
    const char* tips[] = {"Displays Raw Roster In Text Format", "Displays Processed Roster Data",
                          "Displays Tax Schedule"};
    int i = 0;
    for (const char* text : {"Roster", "Extract", "Tax Schedule"}) {
        ts1_->addTab(text);
        ts1_->setTabToolTip(i, tips[i]);
        ++i;
    }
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
    connect(next, &QShortcut::activated, this,
            [this] { ChooseTab(static_cast<Tab>(static_cast<int>(shownTab_) % 3 + 1)); });
    auto* previous = new QShortcut(QKeySequence("Ctrl+PgUp"), this);
    connect(previous, &QShortcut::activated, this,
            [this] { ChooseTab(static_cast<Tab>((static_cast<int>(shownTab_) + 1) % 3 + 1)); });

    topStrip_ = new TopStrip(toolbar1_, cmbMonthYr_, ts1_, progressBar1_, correctionMonth_, this);
    return topStrip_;
}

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
    rt1_->setTabChangesFocus(true);
    rt1_->setLineWrapMode(QTextEdit::WidgetWidth);
    rt1_->setFont(NamedFont("Courier New", 10));
    rt1_->installEventFilter(this);
    auto* roster = new QVBoxLayout(rosterPage_);
    roster->setContentsMargins(4, 4, 4, 4);
    roster->addWidget(frame2_);
    roster->addWidget(rt1_, 1);

    fg1_ = new ExtractGridView(extractModel_, editing_.get(), views_);
    fg2_ = new ScheduleGridView(scheduleModel_, views_,
                                static_cast<WindowEditing*>(editing_.get()));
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
    const QList<QAction*> actions = toolbar1_->actions();
    return position >= 1 && position <= actions.size() ? actions[position - 1] : nullptr;
}

QString frmMain::Button4Key() const {
    return button4_->data().toString();
}

QLabel* frmMain::StatusPanelLabel(StatusPanel panel) const {
    return panels_[static_cast<int>(panel) - 1];
}

QAction* frmMain::MenuItem(const QString& name) const {
    return menuBar()->findChild<QAction*>(name);
}

GridModel* frmMain::ModelOf(Grid grid) const {
    return grid == Grid::Extract ? extractModel_ : scheduleModel_;
}

// ---- load, placement and closing

void frmMain::LoadWindow() {
    if (!placed_ && !isVisible()) ApplyPlacementFromSettings();
    placed_ = true;
    session_.Load();
}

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
    const int tab = std::clamp(ctx_.StartTab, 1, 3);
    session_.SelectTab(static_cast<Tab>(tab));
}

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
    bool closed = readOnly_;  // a window that only shows the data has nothing to store
    if (!closed) {
        Guard([&] {
            fg1_->CommitPendingEdit();
            closed = session_.Close(PlacementNow());
        });
    }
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
    session_.offersLeftovers = !readOnly;
    session_.readOnly = readOnly;  // and the session itself refuses every write
    setWindowTitle(readOnly ? QStringLiteral("Venquil (read-only)[*]")
                            : QStringLiteral("Venquil[*]"));
    UpdateWriteActions();
    SetButton4(Button4Key());
}

void frmMain::UpdateWriteActions() {
    // Save is there with nothing edited too: it reloads the month and works out the
    // proportion again.
    const bool canSave = !readOnly_;
    MenuItem("mnuFileSave")->setEnabled(canSave);
    ToolbarButton(2)->setEnabled(canSave);
    MenuItem("mnuFileOpen")->setEnabled(!readOnly_);
    ToolbarButton(1)->setEnabled(!readOnly_);
    MenuItem("mnuFileImport")->setEnabled(!readOnly_ && shownTab_ == Tab::Roster);
    command2_->setEnabled(!readOnly_);
}

// ---- commands

void frmMain::Guard(const std::function<void()>& command) {
    std::string what;
    try {
        command();
        return;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "An unexpected error occurred.";
    }
    // Nothing stays half-shown after a command that stopped.
    while (busyDepth_ > 0) SetBusy(false);
    if (recalculating_) EndRecalculation();
    prompts_.MessageBox("Venquil could not finish this command.  " + what, Buttons::Ok,
                        Icon::Exclamation, "");
}

void frmMain::ShowHelp() {
    HelpWindow* help = ShowHelpContents(this);
    if (help && options_->isVisible()) help->ShowPage("options.html");
}

void frmMain::OpenTaxYear() {
    if (readOnly_) return;
    Guard([this] {
        fg1_->CommitPendingEdit();
        QStringList labels;
        for (const std::string& label : session_.TaxYearLabels()) labels << FromCore(label);
        frmLoadTaxYear::Ask(labels, this, [this](const QString& label) {
            bool loaded = false;
            Guard([&] { loaded = session_.LoadTaxYear(ToCore(label)); });
            return loaded;
        });
    });
}

void frmMain::Save() {
    if (readOnly_) return;
    Guard([this] {
        fg1_->CommitPendingEdit();
        session_.SaveToDisk();
    });
}

void frmMain::Import() {
    if (readOnly_) return;
    Guard([this] {
        fg1_->CommitPendingEdit();
        const QString clipboard = QGuiApplication::clipboard()->text();
        if (session_.ImportCommand(ToCore(clipboard)) != ImportOutcome::ChooseFolder) return;
        options_->hide();
        chooser_->SetMode(ImportFrame::Mode::Import);
        chooser_->show();
        chooser_->raise();
        PlaceOverlays();
    });
}

void frmMain::FolderChooserClicked(int index) {
    chooser_->hide();
    if (chooser_->GetMode() == ImportFrame::Mode::Backup) {
        options_->BackupChooserClosed(index == 0);
        return;
    }
    if (index == 0) ImportFolder(chooser_->Folder());
}

void frmMain::ImportFolder(const QString& folder) {
    Guard([&] {
        const ImportReport report = session_.ImportRosterFolder(
            std::filesystem::path(QFile::encodeName(folder).toStdString()));
        if (report.imported == 0) {
            // "No Valid Files!": the user may open the right folder now.
            chooser_->show();
            chooser_->raise();
            PlaceOverlays();
        }
    });
}

void frmMain::CrewLinkOnline() {
    if (readOnly_) return;
    Guard([this] {
        fg1_->CommitPendingEdit();
        command2_->setEnabled(false);
        const Qt::WindowStates state = windowState();
        showMaximized();
        QCoreApplication::processEvents();
        // The browser stands over the roster view, whose text box steps aside meanwhile.
        const QRect area(rosterPage_->mapToGlobal(QPoint(0, 0)), rosterPage_->size());
        rt1_->hide();
        struct Restore {
            frmMain* window;
            ~Restore() {
                window->rt1_->show();
                window->command2_->setEnabled(!window->readOnly_);
            }
        } restore{this};

        const CaptureSites sites{GetText(settings_, settings_keys::kMakerSite),
                                 ctx_.strURL};
        const SodiumSignatureCheck signatures = UpdateKeyCheck(settings_);
        const AppVersion version = CurrentVersion();
        UpdateConfig config;
        config.updateLocation = session_.updateLocation;
        config.major = version.major;
        config.minor = version.minor;
        config.revision = version.revision;
        config.programFolder = ctx_.programFolder;
        const CaptureOutcome outcome = RunOnlineCapture(
            this, area, ctx_, prompts_, session_.tempRosters, sites, [&](Network& network) {
                return CheckForUpdate(network, signatures, prompts_, config, session_.update);
            });
        lastCaptureShownMs_ = outcome.browserShownMs;
        lastCaptureFirstPageMs_ = outcome.firstPageMs;
        setWindowState(state);
        QCoreApplication::processEvents();
        if (!outcome.ran) {
            prompts_.MessageBox(ToCore(outcome.error), Buttons::Ok, Icon::None, "");
            prompts_.MessageBox(
                "You must have Qt WebEngine 6 or later installed to use this feature.",
                Buttons::Ok, Icon::Critical, "Unable To Initialise Qt WebEngine...");
            return;
        }
        // An empty statements address led to the maker's page, which is kept for this run;
        // the stored address is the user's, changed only through the Options panel.
        if (ctx_.strURL.empty() && !outcome.statementsAddress.empty())
            ctx_.strURL = outcome.statementsAddress;
        if (outcome.updateReady) {
            session_.update.UpdateReady = true;
            close();
            return;
        }
        ImportCapturedRosters();
    });
}

void frmMain::ImportCapturedRosters() {
    Guard([this] {
        const std::filesystem::path temp = UserFolder(ctx_.programFolder) / "temp";
        std::error_code ec;
        if (!std::filesystem::is_directory(temp, ec)) return;
        const ImportReport report = session_.ImportRosterFolder(temp, true);
        // A roster that could not be read, stored or extracted exists only here: it is
        // kept, under a name no capture numbers over, for the import after the next capture.
        std::vector<std::string> keep;
        for (const auto& [name, kind] : report.skippedKinds)
            if (kind == SkipKind::Unreadable || kind == SkipKind::NotExtracted) keep.push_back(name);
        int kept = 0;
        std::string notMoved;
        for (const auto& entry : std::filesystem::directory_iterator(temp, ec)) {
            const std::string name = entry.path().filename().string();
            if (std::find(keep.begin(), keep.end(), name) == keep.end()) {
                std::filesystem::remove(entry.path(), ec);
                continue;
            }
            ++kept;
            if (name.rfind("kept-", 0) == 0) continue;
            std::filesystem::path to;
            for (int n = 1; to.empty() || std::filesystem::exists(to, ec); ++n)
                to = temp / ("kept-" + std::to_string(n));
            std::error_code moved;
            std::filesystem::rename(entry.path(), to, moved);
            // Still kept under its number; the next capture passes over numbers in use.
            if (moved) notMoved += "\r\n" + entry.path().string() + ": " + moved.message();
        }
        if (!notMoved.empty()) {
            prompts_.MessageBox("Some captured rosters could not be renamed for keeping:" +
                                    notMoved,
                                Buttons::Ok, Icon::Exclamation, "");
        }
        if (kept == 0) {
            std::filesystem::remove(temp, ec);
            return;
        }
        prompts_.MessageBox(
            std::to_string(kept) + (kept == 1 ? " captured roster was" : " captured rosters were") +
                " not imported and " + (kept == 1 ? "is" : "are") + " kept in " + temp.string() +
                ".  Venquil imports " + (kept == 1 ? "it" : "them") +
                " again after your next CrewLink Online capture.",
            Buttons::Ok, Icon::Exclamation, "");
    });
}

void frmMain::Revert() {
    if (readOnly_) return;
    Guard([this] {
        fg1_->AbandonEdit();
        session_.Revert();
    });
}

void frmMain::OpenOptions() {
    Guard([this] {
        options_->Open();
        PlaceOverlays();
    });
}

void frmMain::ChooseTab(Tab tab) {
    Guard([&] { session_.SelectTab(tab); });
    // The strip shows the tab the session settled on.
    const QSignalBlocker block(ts1_);
    ts1_->setCurrentIndex(static_cast<int>(shownTab_) - 1);
}

void frmMain::ChooseMonth(int index) {
    Guard([&] { session_.SelectMonth(index); });
}

// ---- the tab strip and the overlays

void frmMain::SetButton4(const QString& key) {
    QStyle* s = style();
    button4_->setData(key);
    if (key == "Import") {
        button4_->setText("Import");
        button4_->setIcon(StyleIcon(s, "document-import", QStyle::SP_ArrowDown));
        button4_->setToolTip("Import New Roster/Rosters");
        button4_->setShortcut(QKeySequence("Alt+I"));
        button4_->setEnabled(!readOnly_);
    } else if (key == "PP") {
        button4_->setText("Preview");
        button4_->setIcon(
            StyleIcon(s, "document-print-preview", QStyle::SP_FileDialogContentsView));
        button4_->setToolTip("View Print Preview");
        button4_->setShortcut(QKeySequence("Alt+P"));
        button4_->setEnabled(true);
    } else {
        button4_->setText("Revert");
        button4_->setIcon(StyleIcon(s, "document-revert", QStyle::SP_BrowserReload));
        button4_->setToolTip("Revert To Original Roster Data - Undo Editing");
        button4_->setShortcut(QKeySequence("Alt+R"));
        button4_->setEnabled(!readOnly_);
    }
    if (topStrip_) {
        topStrip_->updateGeometry();
        static_cast<TopStrip*>(topStrip_)->Arrange();
    }
}

void frmMain::ApplyTab(Tab tab) {
    shownTab_ = tab;
    {
        const QSignalBlocker block(ts1_);
        ts1_->setCurrentIndex(static_cast<int>(tab) - 1);
    }
    for (const char* name :
         {"mnuFileExport", "mnuFileImport", "mnuFilePrintPreview", "mnuFilePrintRoster"})
        MenuItem(name)->setEnabled(false);
    frame2_->hide();
    SetButton4("Revert");
    // The focus leaves the view going out of sight through the tab strip, not through the
    // month list (whose focus would drop an edit under way).
    if (views_->isAncestorOf(QApplication::focusWidget())) ts1_->setFocus(Qt::OtherFocusReason);
    switch (tab) {
        case Tab::Roster:
            views_->setCurrentWidget(rosterPage_);
            frame2_->show();
            MenuItem("mnuFileImport")->setEnabled(!readOnly_);
            MenuItem("mnuFilePrintRoster")->setEnabled(true);
            SetButton4("Import");
            break;
        case Tab::Extract:
            views_->setCurrentWidget(fg1_);
            break;
        case Tab::Schedule:
            views_->setCurrentWidget(fg2_);
            MenuItem("mnuFileExport")->setEnabled(true);
            MenuItem("mnuFilePrintPreview")->setEnabled(true);
            SetButton4("PP");
            break;
    }
    FocusCurrentView();
    UpdateWriteActions();
}

void frmMain::FocusCurrentView() {
    switch (shownTab_) {
        case Tab::Roster:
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
    if ((watched == centralWidget() && event->type() == QEvent::Resize) ||
        ((watched == options_ || watched == chooser_) && event->type() == QEvent::Show)) {
        PlaceOverlays();
    } else if (watched == cmbMonthYr_ && event->type() == QEvent::FocusIn) {
        // The user putting the caret in the month list drops an edit under way in either
        // grid, so that nothing typed for this month reaches the next one shown.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
            reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
            fg1_->AbandonEdit();
            fg2_->AbandonEdit();
        }
    } else if (watched == rt1_ && event->type() == QEvent::FocusIn) {
        frame2_->hide();
    } else if (watched == rt1_ && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (shownTab_ == Tab::Roster && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason)
            frame2_->show();
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- View

void frmMain::GridAboutToBeReset(Grid grid) {
    ModelOf(grid)->AboutToBeReset();
}
void frmMain::GridReset(Grid grid) {
    ModelOf(grid)->Reset();
}
void frmMain::RowsAboutToBeInserted(Grid grid, int first, int last) {
    ModelOf(grid)->AboutToInsertRows(first, last);
}
void frmMain::RowsInserted(Grid grid, int, int) {
    ModelOf(grid)->RowsInserted();
}
void frmMain::RowsAboutToBeRemoved(Grid grid, int first, int last) {
    ModelOf(grid)->AboutToRemoveRows(first, last);
}
void frmMain::RowsRemoved(Grid grid, int, int) {
    ModelOf(grid)->RowsRemoved();
}
void frmMain::CellsChanged(Grid grid, int top, int left, int bottom, int right) {
    ModelOf(grid)->CellsChanged(top, left, bottom, right);
}

void frmMain::UnsavedChangesChanged(bool unsaved) {
    setWindowModified(unsaved);
}

void frmMain::CurrentMonthChanged(int listIndex) {
    SelectMonthInList(listIndex);
    // A month that was loaded leaves the caret in the month list.
    if (isVisible() && !recalculating_) cmbMonthYr_->setFocus(Qt::OtherFocusReason);
}

void frmMain::TaxYearChanged(std::string_view) {}
void frmMain::ProportionChanged(std::string_view) {}

void frmMain::SelectTab(Tab tab) {
    ApplyTab(tab);
}

void frmMain::ShowRosterText(std::string_view text) {
    rt1_->setPlainText(FromCore(text));
}

void frmMain::SetStatusPanel(StatusPanel panel, std::string_view text) {
    StatusPanelLabel(panel)->setText(FromCore(text));
}

void frmMain::ShowSavedState() {
    fg1_->ShowSavedState();
    fg2_->ShowSavedState();
}

void frmMain::ShowEditedState() {
    fg1_->ShowEditedState();
    fg2_->ShowEditedState();
}

void frmMain::SetBusy(bool busy) {
    if (busy) {
        ++busyDepth_;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busyDepth_ > 0) {
        --busyDepth_;
        QApplication::restoreOverrideCursor();
    }
}

void frmMain::BeginRecalculation() {
    recalculating_ = true;
    progressBar1_->setValue(0);
    progressBar1_->show();
    // The views and the month list are frozen while the pass visits the months.
    views_->setUpdatesEnabled(false);
    cmbMonthYr_->setUpdatesEnabled(false);
}

void frmMain::SetProgress(int step, int of) {
    progressBar1_->setRange(0, std::max(of, 1));
    progressBar1_->setValue(step);
    if (progressBar1_->isVisible()) progressBar1_->repaint();
}

void frmMain::EndRecalculation() {
    progressBar1_->hide();
    views_->setUpdatesEnabled(true);
    cmbMonthYr_->setUpdatesEnabled(true);
    recalculating_ = false;
}

void frmMain::HiLiteRow(int row) {
    fg1_->HiLiteRow(row);
}
void frmMain::ClearRowHighlight() {
    fg1_->ClearRowHighlight();
}

void frmMain::ShowCorrectionMonth(std::string_view monthYear) {
    correctionMonth_->setText(FromCore(monthYear));
    static_cast<TopStrip*>(topStrip_)->Arrange();
    correctionMonth_->show();
    correctionMonth_->raise();
}

void frmMain::HideCorrectionMonth() {
    correctionMonth_->hide();
}

void frmMain::SelectMonthInList(int index) {
    const QSignalBlocker block(cmbMonthYr_);
    cmbMonthYr_->setCurrentIndex(index);
}

void frmMain::FillMonthList(const std::string* labels, int count) {
    const QSignalBlocker block(cmbMonthYr_);
    cmbMonthYr_->clear();
    for (int i = 0; i < count; ++i) cmbMonthYr_->addItem(FromCore(labels[i]));
}

}  // namespace venquil
