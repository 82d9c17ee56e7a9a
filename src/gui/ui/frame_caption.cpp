/*
 * Builds a caption label in the label's default font made bold and 10% larger, on the parent's
 * selection colour with its selected-text colour, with 8 by 4 pixel margins. The parent must not
 * be null, because its palette is read, and placing the label is left to the caller.
 */
#include "gui/ui/frame_caption.h"

#include <QPalette>

namespace venquil {

QLabel* MakeFrameCaption(const QString& text, const QString& objectName, QWidget* parent) {
    auto* caption = new QLabel(text, parent);
    caption->setObjectName(objectName);
    QFont bold = caption->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.1);
    caption->setFont(bold);
    caption->setAutoFillBackground(true);
    caption->setContentsMargins(8, 4, 8, 4);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::Window, parent->palette().color(QPalette::Highlight));
    palette.setColor(QPalette::WindowText, parent->palette().color(QPalette::HighlightedText));
    caption->setPalette(palette);
    return caption;
}

}  // namespace venquil
