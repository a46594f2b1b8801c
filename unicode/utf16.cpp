// UTF-16 decoding: code units in the text's byte order, surrogate pairs joined, unpaired
// surrogates replaced.
#include "unicode/utf16.h"

namespace unicode {
namespace {

constexpr char16_t kHighFirst = 0xD800;
constexpr char16_t kLowFirst = 0xDC00;
constexpr char16_t kLowLast = 0xDFFF;
constexpr char32_t kSupplementaryBase = 0x10000;
constexpr int kUnitBytes = 2;
constexpr int kPairBytes = 4;

char16_t unitAt(const std::uint8_t* p, ByteOrder order) {
    return order == ByteOrder::LittleEndian ? char16_t(p[0] | (p[1] << 8))
                                            : char16_t((p[0] << 8) | p[1]);
}

}  // namespace

DecodeStep decodeUtf16(const std::uint8_t* bytes, std::size_t available, ByteOrder order) {
    if (available < kUnitBytes) return {0, std::uint8_t(available), StepStatus::Cut};
    const char16_t unit = unitAt(bytes, order);
    if (unit < kHighFirst || unit > kLowLast) return {unit, kUnitBytes, StepStatus::Valid};
    if (unit >= kLowFirst) return {kReplacementCharacter, kUnitBytes, StepStatus::Invalid};
    if (available < kPairBytes) return {0, std::uint8_t(available), StepStatus::Cut};
    const char16_t low = unitAt(bytes + kUnitBytes, order);
    if (low < kLowFirst || low > kLowLast) {
        return {kReplacementCharacter, kUnitBytes, StepStatus::Invalid};
    }
    const char32_t c = kSupplementaryBase + ((char32_t(unit - kHighFirst) << 10) | (low - kLowFirst));
    return {c, kPairBytes, StepStatus::Valid};
}

void Utf16Decoder::decode(const std::uint8_t* bytes, std::size_t n, std::u32string& out) {
    carry_.decode(bytes, n, out, [this](const std::uint8_t* p, std::size_t available) {
        return decodeUtf16(p, available, order_);
    });
}

void Utf16Decoder::finish(std::u32string& out) {
    // What is left is a lone high surrogate (with or without an odd byte after it) or an odd
    // byte: one replacement character for each.
    if (carry_.count() >= kUnitBytes) out.push_back(kReplacementCharacter);
    if (carry_.count() % kUnitBytes != 0) out.push_back(kReplacementCharacter);
    carry_.clear();
}

}  // namespace unicode
