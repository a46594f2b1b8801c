// UTF-16 decoding: code units in the text's byte order, surrogate pairs joined, unpaired
// surrogates replaced.
#include "unicode/utf16.h"

#include <algorithm>

namespace unicode {
namespace {

constexpr char16_t kHighFirst = 0xD800;
constexpr char16_t kHighLast = 0xDBFF;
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
    std::size_t i = 0;
    while (pendingCount_ > 0 && i < n) {
        std::uint8_t joined[kMaxPending];
        const int fromPending = pendingCount_;
        const int fromBlock = int(std::min<std::size_t>(kMaxPending - fromPending, n - i));
        std::copy(pending_, pending_ + fromPending, joined);
        std::copy(bytes + i, bytes + i + fromBlock, joined + fromPending);
        const DecodeStep step = decodeUtf16(joined, std::size_t(fromPending + fromBlock), order_);
        if (step.status == StepStatus::Cut) {
            std::copy(joined, joined + fromPending + fromBlock, pending_);
            pendingCount_ = fromPending + fromBlock;
            return;
        }
        out.push_back(step.c);
        if (step.length >= fromPending) {
            i += std::size_t(step.length - fromPending);
            pendingCount_ = 0;
        } else {
            std::copy(pending_ + step.length, pending_ + fromPending, pending_);
            pendingCount_ = fromPending - step.length;
        }
    }
    while (i < n) {
        const DecodeStep step = decodeUtf16(bytes + i, n - i, order_);
        if (step.status == StepStatus::Cut) {
            std::copy(bytes + i, bytes + n, pending_);
            pendingCount_ = int(n - i);
            return;
        }
        out.push_back(step.c);
        i += step.length;
    }
}

void Utf16Decoder::finish(std::u32string& out) {
    // What is left is a lone high surrogate (with or without an odd byte after it) or an odd
    // byte: one replacement character for each.
    if (pendingCount_ >= kUnitBytes) out.push_back(kReplacementCharacter);
    if (pendingCount_ % kUnitBytes != 0) out.push_back(kReplacementCharacter);
    pendingCount_ = 0;
}

}  // namespace unicode
