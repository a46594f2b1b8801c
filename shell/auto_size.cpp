// Widening the window to the usual line (see auto_size.h).
#include "shell/auto_size.h"

namespace {

constexpr int kLongestCounted = 255;   // c[255] holds every paragraph of 255 bytes or more
constexpr std::int32_t kUsualPercent = 95;
constexpr double kPercent = 100.0;
constexpr std::int32_t kMaxAutoSizeChars = 100;
constexpr std::int32_t kRoomChars = 2;  // two characters of room when they fit
constexpr std::int32_t kTenths = 10;

}  // namespace

std::int32_t usualParagraphLength(const std::uint16_t* counts) {
    std::int32_t total = 0;
    for (int i = 1; i <= kLongestCounted; ++i) total += counts[i];
    auto limit = std::int32_t(total * kUsualPercent / kPercent);
    if (limit == 0) limit = 1;

    std::int32_t sum = 0, last = -1, usual = -1;
    for (int i = 1; i <= kLongestCounted; ++i) {
        if (counts[i] != 0) last = i;
        if (sum < limit) {
            sum += counts[i];
            usual = i;
        }
    }
    // The walk ran into the open-ended last entry: take the longest length that occurs.
    if (usual == kLongestCounted) usual = last;
    return usual;
}

std::optional<std::int32_t> widenedWindowWidth(std::int32_t usualLength,
                                               std::int32_t avgCharWidth10,
                                               const WindowWidths& widths) {
    if (avgCharWidth10 <= 0) return std::nullopt;  // no width to divide by
    std::int32_t frame = widths.windowPx - widths.clientPx;
    std::int32_t fit = (widths.screenPx - frame) * kTenths / avgCharWidth10;
    if (fit > kMaxAutoSizeChars) fit = kMaxAutoSizeChars;
    std::int32_t chars = usualLength;
    if (fit - chars > kRoomChars) chars += kRoomChars;
    if (chars >= fit) return std::nullopt;
    std::int32_t width = chars * avgCharWidth10 / kTenths + frame;
    if (widths.windowPx >= width) return std::nullopt;  // the window only ever grows
    return width;
}
