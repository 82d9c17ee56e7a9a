#include "print/text_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace venquil {

namespace {

// Bytes 0x80 to 0x9F, where Windows-1252 differs from Latin-1. Used only when Qt was built
// without a converter for the code page; the five unassigned bytes map to themselves.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeByTable(std::string_view bytes) {
    QString text;
    text.reserve(qsizetype(bytes.size()));
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b <= 0x9F ? QChar(kHighControls[b - 0x80]) : QChar(b));
    }
    return text;
}

std::string EncodeByTable(const QString& text) {
    std::string bytes;
    bytes.reserve(size_t(text.size()));
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        char out = '?';
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out = static_cast<char>(u);
        } else {
            for (int i = 0; i < 32; ++i)
                if (kHighControls[i] == u) out = static_cast<char>(0x80 + i);
        }
        bytes.push_back(out);
    }
    return bytes;
}

}  // namespace

QString FromCore(std::string_view bytes) {
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid()) return DecodeByTable(bytes);
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::string ToCore(const QString& text) {
    QStringEncoder encoder("windows-1252");
    if (!encoder.isValid()) return EncodeByTable(text);
    const QByteArray bytes = encoder.encode(text);
    std::string out(bytes.constData(), size_t(bytes.size()));
    // The converter marks a character it cannot hold with the substitute control character;
    // the files know only "?" for that.
    if (!text.contains(QChar(0x1A))) std::replace(out.begin(), out.end(), '\x1A', '?');
    return out;
}

}  // namespace venquil
