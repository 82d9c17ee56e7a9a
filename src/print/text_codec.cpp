// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/text_codec.h"

#include "util/windows1252.h"

namespace venquil {

// Through the core's codec, so a window shows and gives back each byte by the same rule as
// the files and the settings store (util/windows1252.h): it reads every byte as Qt's
// "windows-1252" converter does, and a character the code page cannot hold becomes "?".

QString FromCore(std::string_view bytes) {
    const std::u16string text = Windows1252ToUtf16(bytes);
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

std::string ToCore(const QString& text) {
    return Utf16ToWindows1252(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
}

}  // namespace venquil
