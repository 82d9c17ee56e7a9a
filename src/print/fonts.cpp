#include "print/fonts.h"

#include <QFontDatabase>
#include <QStringList>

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

}  // namespace

QString InstalledFamily(const QString& family) {
    if (QFontDatabase::hasFamily(family)) return family;
    for (const QString& standIn : StandIns(family))
        if (QFontDatabase::hasFamily(standIn)) return standIn;
    return family;
}

QFont NamedFont(const QString& family, qreal pointSize, bool bold, bool italic) {
    QFont font(InstalledFamily(family));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}  // namespace venquil
