// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/summary_document.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <stdexcept>

#include "print/fonts.h"
#include "print/schedule_pack.h"
#include "print/text_codec.h"

namespace venquil {
namespace {

constexpr qreal kTabStopInches = 0.5;        // the default stops; the template sets none
constexpr qreal kHeadingIndentInches = 0.5;  // puts "Apr" on the first stop
constexpr int kTaxYearPosition = 9;          // the start of the line under "TAX YEAR"
constexpr int kPastFirstUk = 3;              // from the start of "UK" to the next line

// The resolution a text document is laid out at when it has no paint device of its own
// (the screen's): its pixels are the unit of tab stops and indents.
qreal LayoutDpi() {
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi)) return 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    return 96;
}

QTextCharFormat Type(qreal points, bool bold) {
    QTextCharFormat format;
    format.setFont(NamedFont("Tahoma", points, bold), QTextCharFormat::FontPropertiesAll);
    return format;
}

// The stored page before anything is filled in: the title, two empty centred lines, the
// month headings, then the "Non-" / "UK" label, two empty lines and the "UK" label, bold
// from the headings on.
void WriteTemplate(QTextDocument& doc, qreal dpi) {
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextBlockFormat headings;
    headings.setHeadingLevel(2);
    headings.setAlignment(Qt::AlignJustify);
    headings.setTextIndent(kHeadingIndentInches * dpi);
    QTextBlockFormat body;
    body.setAlignment(Qt::AlignJustify);

    QTextCursor cursor(&doc);
    cursor.setBlockFormat(centred);
    cursor.setBlockCharFormat(Type(16, false));
    cursor.insertText("TAX YEAR", Type(16, false));
    cursor.insertBlock(centred, Type(16, false));
    cursor.insertBlock(centred, Type(16, false));

    cursor.insertBlock(headings, Type(12, true));
    cursor.insertText("Apr\tMay\tJun\tJul\tAug\tSep\tOct\tNov\tDec\t Jan\tFeb\tMar\t\tTotal",
                      Type(12, true));
    cursor.insertBlock(body, Type(12, true));

    cursor.insertBlock(body, Type(10, true));
    cursor.insertText("Non-", Type(10, true));
    cursor.insertBlock(body, Type(10, true));
    cursor.insertText("UK", Type(10, true));
    cursor.insertBlock(body, Type(10, true));
    cursor.insertBlock(body, Type(10, true));
    cursor.insertBlock(body, Type(10, true));
    cursor.insertText("UK", Type(10, true));
}

// `count` line breaks at the cursor, each starting a paragraph as the one it ends.
void InsertLineBreaks(QTextCursor& cursor, int count, const QTextCharFormat& format) {
    for (int i = 0; i < count; ++i) cursor.insertBlock(cursor.blockFormat(), format);
}

}  // namespace

std::unique_ptr<QTextDocument> BuildSummaryDocument(const SummaryDocument& values) {
    const qreal dpi = LayoutDpi();
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(NamedFont("Tahoma", 10));
    QTextOption option = doc->defaultTextOption();
    option.setTabStopDistance(kTabStopInches * dpi);
    doc->setDefaultTextOption(option);
    WriteTemplate(*doc, dpi);

    QTextCursor cursor(doc.get());
    cursor.setPosition(kTaxYearPosition);
    cursor.insertText(FromCore(values.taxYearText), Type(16, false));

    const QTextCursor firstUk = doc->find("UK", 0, QTextDocument::FindCaseSensitively);
    cursor.setPosition(firstUk.selectionStart() + kPastFirstUk);
    cursor.insertText(FromCore(values.nonUkLine), Type(8, true));

    cursor.movePosition(QTextCursor::End);
    cursor.insertText(FromCore(values.ukLine), Type(8, true));

    InsertLineBreaks(cursor, 4, Type(14, true));
    cursor.insertText(FromCore(values.proportionLine), Type(14, true));
    InsertLineBreaks(cursor, 6, Type(14, true));

    cursor.insertText(FromCore(values.creditLine), Type(10, true));
    return doc;
}

void PaintSummaryPage(QTextDocument& doc, QPainter& painter, const QRectF& pageRectInDevicePixels,
                      qreal deviceDpi) {
    QPaintDevice* device = painter.device();
    if (!painter.isActive() || !device || deviceDpi <= 0)
        throw std::runtime_error("The summary cannot be drawn: the page is not open.");

    std::unique_ptr<QTextDocument> copy(doc.clone());
    // The copy is laid out once, for the paper, when its width is set last: while its page
    // has no size, its layout (made now, for the device) does nothing as the settings below
    // change.
    copy->setPageSize(QSizeF(0, 0));
    copy->documentLayout()->setPaintDevice(device);
    // Type follows the device's resolution by itself; indents stay in the pixels they were
    // given in, and tab stops are scaled by the device's vertical resolution, so both are set
    // again for the paper.
    const qreal layoutDpi = LayoutDpi();
    QTextOption option = copy->defaultTextOption();
    option.setTabStopDistance(kTabStopInches * deviceDpi * layoutDpi / device->logicalDpiY());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    copy->setDefaultTextOption(option);
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.textIndent() == 0) continue;
        format.setTextIndent(format.textIndent() * deviceDpi / layoutDpi);
        QTextCursor(block).setBlockFormat(format);
    }
    copy->setDocumentMargin(0);  // the page's margins are the printer's
    copy->setTextWidth(pageRectInDevicePixels.width());

    const QRectF area(QPointF(0, 0), pageRectInDevicePixels.size());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = area;
    context.palette.setColor(QPalette::Text, Qt::black);
    painter.save();
    painter.translate(pageRectInDevicePixels.topLeft());
    painter.setClipRect(area, Qt::IntersectClip);
    copy->documentLayout()->draw(&painter, context);
    painter.restore();
}

void PrintSummary(QTextDocument& doc, QPagedPaintDevice& device) {
    PrintOneSheet(device, "The summary", [&](QPainter& painter, const QRectF& area, qreal dpi) {
        PaintSummaryPage(doc, painter, area, dpi);
    });
}

}  // namespace venquil
