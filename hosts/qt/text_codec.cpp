// Windows-1252 and file-system text conversions for the Qt host.
#include "hosts/qt/text_codec.h"

#include <QList>
#include <QStringDecoder>

#include "platform/cp1252.h"

namespace host::qt {
namespace {

constexpr char kReplacement = '?';

char encodeOne(char32_t c) {
    const int byte = cp1252::fromUnicode(c);
    return byte < 0 ? kReplacement : char(byte);
}

bool hasNonAscii(const std::string& bytes) {
    // Unsigned matters: where char is signed, a plain char would never reach 0x80.
    for (unsigned char b : bytes)
        if (b >= 0x80) return true;
    return false;
}

}  // namespace

QString fromWindows1252(const std::string& bytes) {
    QString text;
    text.reserve(qsizetype(bytes.size()));
    for (unsigned char b : bytes) text.append(QChar(char16_t(cp1252::toUnicode(b))));
    return text;
}

std::string toWindows1252(const QString& text) {
    std::string bytes;
    // UCS-4 joins surrogate pairs, so an emoji yields one '?' instead of two.
    const QList<uint> codes = text.toUcs4();
    bytes.reserve(std::size_t(codes.size()));
    for (uint c : codes) bytes.push_back(encodeOne(char32_t(c)));
    return bytes;
}

QString fromProgramText(const std::string& bytes) {
    if (!hasNonAscii(bytes)) return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy object and converts on assignment to QString, so hasError() means
    // something only after this line. Bytes C3 A9 decode to 'é'; a lone E9 before '.' is an error,
    // and the whole string is read again as Windows-1252, also giving 'é'.
    QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (!utf8.hasError()) return text;
    return fromWindows1252(bytes);
}

}  // namespace host::qt
