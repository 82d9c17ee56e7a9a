// Qt's "windows-1252" converter and the core's codec read every byte alike, so the settings
// store and the windows, which convert through the core, show what Qt would.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <string>

#include "util/windows1252.h"

namespace venquil {
namespace {

TEST(CodecAgreementTest, QtReadsEveryByteAsTheCoreDoes) {
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid()) GTEST_SKIP() << "Qt has no Windows-1252 converter here";
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString qt = decoder.decode(QByteArrayView(&byte, 1));
        const std::u16string core = Windows1252ToUtf16(std::string(1, byte));
        ASSERT_EQ(qt.size(), 1) << "byte " << b;
        EXPECT_EQ(char16_t(qt.at(0).unicode()), core.at(0)) << "byte " << b;
    }
}

}  // namespace
}  // namespace venquil
