// The title strip of the main window's frames (the folder chooser and the options): bold
// text on the selection colour, like a window caption inside the window.
#pragma once

#include <QLabel>
#include <QString>

namespace venquil {

QLabel* MakeFrameCaption(const QString& text, const QString& objectName, QWidget* parent);

}  // namespace venquil
