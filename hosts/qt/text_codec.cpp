// Windows-1252 and file-system text conversions for the Qt host.
#include "hosts/qt/text_codec.h"

#include <QList>
#include <QStringDecoder>
#include <array>

namespace host::qt {
namespace {

constexpr char16_t kFirstHighCode = 0x80;
constexpr char kReplacement = '?';

// Codes 0x80..0x9F of Windows-1252; the unassigned ones keep their own value.
constexpr std::array<char16_t, 32> kHighCodes = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char encodeOne(char32_t c) {
    if (c < kFirstHighCode || (c >= 0xA0 && c <= 0xFF)) return char(c);
    for (std::size_t i = 0; i < kHighCodes.size(); ++i)
        if (kHighCodes[i] == c) return char(kFirstHighCode + i);
    return kReplacement;
}

bool hasNonAscii(const std::string& bytes) {
    for (unsigned char b : bytes)
        if (b >= 0x80) return true;
    return false;
}

}  // namespace

QString fromWindows1252(const std::string& bytes) {
    QString text;
    text.reserve(qsizetype(bytes.size()));
    for (unsigned char b : bytes) {
        if (b >= kFirstHighCode && b < 0xA0)
            text.append(QChar(kHighCodes[b - kFirstHighCode]));
        else
            text.append(QChar(char16_t(b)));
    }
    return text;
}

std::string toWindows1252(const QString& text) {
    std::string bytes;
    const QList<uint> codes = text.toUcs4();
    bytes.reserve(std::size_t(codes.size()));
    for (uint c : codes) bytes.push_back(encodeOne(char32_t(c)));
    return bytes;
}

QString fromProgramText(const std::string& bytes) {
    if (!hasNonAscii(bytes)) return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (!utf8.hasError()) return text;
    return fromWindows1252(bytes);
}

}  // namespace host::qt
