// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>
#include <mutex>

namespace venquil {

namespace {

QStringList StandIns(const QString& family) {
    const QString f = family.toLower();
    if (f == "arial" || f == "helvetica") return {"Liberation Sans", "Arimo", "DejaVu Sans"};
    if (f == "tahoma" || f == "verdana") return {"DejaVu Sans", "Liberation Sans"};
    if (f == "lucida console" || f == "courier new")
        return {"Liberation Mono", "DejaVu Sans Mono", "Cousine"};
    if (f == "times new roman" || f == "serif")
        return {"Liberation Serif", "DejaVu Serif", "Tinos"};
    return {};
}

QString LookUpFamily(const QString& family) {
    if (QFontDatabase::hasFamily(family)) return family;
    for (const QString& standIn : StandIns(family))
        if (QFontDatabase::hasFamily(standIn)) return standIn;
    return family;
}

}  // namespace

QString InstalledFamily(const QString& family) {
    // The fonts installed do not change while the program runs (it adds none of its own),
    // and a page asks for the same few faces at every text it draws: each is looked up in
    // the font database once, by whichever thread asks first.
    static std::mutex mutex;
    static QHash<QString, QString> found;
    const std::lock_guard<std::mutex> guard(mutex);
    const auto it = found.constFind(family);
    if (it != found.constEnd()) return *it;
    return *found.insert(family, LookUpFamily(family));
}

QFont NamedFont(const QString& family, qreal pointSize, bool bold, bool italic) {
    QFont font(InstalledFamily(family));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}  // namespace venquil
