// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/ui/about_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "app/prompts.h"
#include "gui/ui/system_info_dialog.h"
#include "gui/util/colours.h"
#include "gui/util/placement.h"
#include "gui/util/twips.h"
#include "print/fonts.h"
#include "print/text_codec.h"
#include "session/startup.h"

namespace venquil {

namespace {

// The divider's top edge in twips, converted to pixels at each paint. It lies below the
// description's box, which ends at 1125 + 1170 = 2295 twips, and above the OK button at 2625.
constexpr int kDividerTop = 2430;  // twips
// The box's width in twips. The constructor's first size uses it, and the licence label spans it
// less a 240-twip margin on each side.
constexpr int kWidth = 5655;       // twips
// The System Info button ends at 3075 + 345 = 3420 twips, so the notice starts 120 twips below it.
constexpr int kLicenceTop = 3540;  // twips, under the buttons

// The font is set before adjustSize, so the label is sized to its text in that face rather than in
// the parent's. Only the top-left corner comes from the twip position.
QLabel* PlacedLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font,
                    int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->adjustSize();
    label->move(TwipsToPixels(left, parent), TwipsToPixels(top, parent));
    return label;
}

// A button at its place, widened to the left when its caption needs more room than the
// layout gives (the faces here are wider than the ones it was drawn for).
void PlaceButton(QPushButton* button, int left, int top, int width, int height) {
    // The layout's rectangle, in pixels. For example, with left 284, right 366 (83 px wide) and a
    // caption needing 100 px, the left edge becomes 366 + 1 - 100 = 267. The right edge stays
    // where the layout put it. A caption that fits leaves the rectangle as it is.
    QRect place = TwipsRect(left, top, width, height, button->parentWidget());
    const int needed = button->sizeHint().width();
    if (needed > place.width()) place.setLeft(place.right() + 1 - needed);
    button->setGeometry(place);
}

}  // namespace

// Every control sits at fixed twip coordinates with no layout manager. The flags give a fixed-size
// frame with only a title and a close button. The final height is settled last, by the licence
// text.
frmAbout::frmAbout(const AppVersion& version, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("frmAbout");
    setWindowTitle("About Venquil");
    // The starting size is 5655 by 3630 twips. The licence step below can only make the box
    // taller, never shorter.
    setFixedSize(TwipsToPixels(kWidth, 3630, this));
    setAutoFillBackground(true);
    // The window fills its own background, so every label shows on light yellow in black unless it
    // has a palette of its own.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colours::LightYellow());
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    auto* picIcon = new QLabel(this);
    picIcon->setObjectName("picIcon");
    picIcon->setAccessibleName("Venquil icon");
    const QRect iconRect = TwipsRect(240, 120, 540, 540, this);
    picIcon->setGeometry(iconRect);
    // The pixmap is asked for at the label's pixel size, so it is not stretched afterwards.
    picIcon->setPixmap(AppIcon().pixmap(iconRect.size()));

    lblTitle_ = PlacedLabel(this, "lblTitle", FromCore(kAppTitle),
                            NamedFont("Arial", 20.25, true, true), 1050, 240);
    // Only the title takes the periwinkle colour, the same colour paintEvent uses for the
    // divider's upper line.
    QPalette titlePal = lblTitle_->palette();
    titlePal.setColor(QPalette::WindowText, colours::Periwinkle());
    lblTitle_->setPalette(titlePal);

    lblVersion_ = PlacedLabel(this, "lblVersion", VersionLine(version),
                              NamedFont("Tahoma", 12, true), 1050, 780);
    // The top of 840 twips is provisional; the move below replaces it with the baseline match,
    // keeping x.
    lblBuild_ =
        PlacedLabel(this, "lblBuild", BuildLine(version), NamedFont("Tahoma", 9.75), 3120, 840);
    // The two labels share a baseline whatever the fonts' ascents.
    lblBuild_->move(lblBuild_->x(), lblVersion_->y() + lblVersion_->fontMetrics().ascent() -
                                        lblBuild_->fontMetrics().ascent());

    lblDescription_ =
        new QLabel(QStringLiteral("The complete solution to overseas duty logging for non-resident "
                                  "Flight Crew.\n\nContact: ") +
                       FromCore(kSupportAddress),
                   this);
    lblDescription_->setObjectName("lblDescription");
    lblDescription_->setFont(NamedFont("Arial", 8.25, true));
    // The text wraps inside a fixed 3885 by 1170 twip box. Because the mouse can select it, the
    // contact can be copied.
    lblDescription_->setWordWrap(true);
    lblDescription_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblDescription_->setGeometry(TwipsRect(1050, 1125, 3885, 1170, this));

    cmdOK_ = new QPushButton("OK", this);
    cmdOK_->setObjectName("cmdOK");
    PlaceButton(cmdOK_, 4260, 2625, 1245, 345);
    // OK is the default button, so Enter closes the box. Because System Info has autoDefault off,
    // it does not take over Enter when it has the focus.
    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);

    cmdSysInfo_ = new QPushButton("&System Info...", this);
    cmdSysInfo_->setObjectName("cmdSysInfo");
    PlaceButton(cmdSysInfo_, 4260, 3075, 1245, 345);
    cmdSysInfo_->setAutoDefault(false);
    connect(cmdSysInfo_, &QPushButton::clicked, this, &frmAbout::StartSysInfo);

    // The licence notice across the foot, as long as its lines need in the faces at hand;
    // the box grows to hold it.
    lblLicence_ = new QLabel(FromCore(kCopyrightLine) + "\n" + FromCore(kLicenceNotice) + "\n\n" +
                                 FromCore(SourceAndLicences()),
                             this);
    lblLicence_->setObjectName("lblLicence");
    lblLicence_->setFont(NamedFont("Arial", 8.25));
    lblLicence_->setWordWrap(true);
    lblLicence_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblLicence_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The height starts at 0 and is replaced by the height the wrapped text needs at this width in
    // the label's own font.
    QRect licence = TwipsRect(240, kLicenceTop, kWidth - 2 * 240, 0, this);
    licence.setHeight(lblLicence_->heightForWidth(licence.width()));
    lblLicence_->setGeometry(licence);
    // QRect::bottom() is inclusive, hence the + 1. The 180-twip margin sits below the notice, and
    // the height never drops below the first 3630 twips.
    setFixedSize(width(), std::max(height(), licence.bottom() + 1 + TwipsToPixels(180, this)));

    setTabOrder(cmdOK_, cmdSysInfo_);
    cmdOK_->setFocus();
}

// The window lives on the stack, so exec() blocks until it is closed and it is destroyed when this
// returns.
void frmAbout::StartSysInfo() {
    SystemInfoDialog info(this);
    info.exec();
}

// The base handler paints first, so the lines go over the filled background. Both lines stop 120
// twips short of each side.
void frmAbout::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // The divider: a 3-pixel line in the title's colour over a 2-pixel white one.
    QPainter painter(this);
    const int top = TwipsToPixels(kDividerTop, this);
    const int left = TwipsToPixels(120, this);
    const int right = width() - TwipsToPixels(120, this);
    // QRect built from two points includes both ends, so rows top to top+2 give three pixels and
    // top+3 to top+4 give two.
    painter.fillRect(QRect(QPoint(left, top), QPoint(right, top + 2)), colours::Periwinkle());
    painter.fillRect(QRect(QPoint(left, top + 3), QPoint(right, top + 4)), Qt::white);
}

}  // namespace venquil

namespace venquil {

// The box is centred on each show, after the base handler, when its fixed size is already final.
void frmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOn(this, parentWidget());
}

}  // namespace venquil
