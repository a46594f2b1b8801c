// The line composer's steps: sizing the line buffer and bitmap, gathering trimmed glyph blocks,
// clearing only the rows two consecutive lines inked, OR and translation of the ink rows, and
// the one blit of the line.
#include "render/line_composer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gdi.h"
#include "render/or_block.h"
#include "render/translate_bytes.h"

namespace {

// The memory DC of one blit, with the line bitmap selected; restored and deleted on every path.
class LineDc {
public:
    explicit LineDc(HDC reference) : dc_(CreateCompatibleDC(reference)) {}
    ~LineDc() {
        if (dc_ == nullptr) return;
        if (previous_ != nullptr) SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    LineDc(const LineDc&) = delete;
    LineDc& operator=(const LineDc&) = delete;
    HDC dc() const { return dc_; }
    void select(HBITMAP bitmap) { previous_ = SelectObject(dc_, reinterpret_cast<HGDIOBJ>(bitmap)); }

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

}  // namespace

LineComposer::~LineComposer() {
    if (lineBitmap_ != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(lineBitmap_));
    delete[] lineBuffer_;
}

ErrorCode LineComposer::begin(int widthPx, int rows, int marginPx) {
    blockCount_ = 0;
    ink_ = Rows{rows, 0};
    if (rows <= 0) return kNullPointer;  // a line without height has nothing to compose into
    if (widthPx < 0) widthPx = 0;          // a window narrower than its margins
    const std::int64_t lineWidth = std::int64_t(widthPx) + 2 * std::int64_t(marginPx);
    const std::uint64_t size = std::uint64_t(rows) * std::uint64_t(lineWidth);
    if (size > kMaxLineBufferBytes) return kFontTooBig;
    stride_ = static_cast<int>(lineWidth);
    rows_ = rows;
    margin_ = marginPx;
    if (size == lineBufferSize_ && lineBuffer_ != nullptr && lineBitmap_ != nullptr)
        return kNoProblem;
    // A line of another byte size: a new buffer and bitmap. A failure leaves none.
    delete[] lineBuffer_;
    lineBuffer_ = nullptr;
    lineBufferSize_ = 0;
    auto* buffer = new (std::nothrow) std::uint8_t[size];
    if (buffer == nullptr) return kNewFailed;
    HBITMAP bitmap = CreateBitmap(stride_, rows, 1, 8, nullptr);
    if (bitmap == nullptr) {
        delete[] buffer;
        return kNullPointer;
    }
    if (lineBitmap_ != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(lineBitmap_));
    lineBitmap_ = bitmap;
    lineBuffer_ = buffer;
    lineBufferSize_ = static_cast<std::uint32_t>(size);
    background_ = -1;  // a new buffer's picture is not known yet
    bitmapCurrent_ = false;
    return kNoProblem;
}

bool LineComposer::addBlock(const std::uint8_t* bits, int width, int rows, int x, int y) {
    if (bits == nullptr) return false;
    // The block, trimmed to the buffer: ink beyond the margins is not drawn.
    const int x0 = x + margin_;
    const int left = std::max(0, -x0);
    const int top = std::max(0, -y);
    const int right = std::min(width, stride_ - x0);
    const int bottom = std::min(rows, rows_ - y);
    if (right <= left || bottom <= top) return false;
    if (blocks_.size() <= blockCount_) blocks_.resize(std::max<std::size_t>(64, 2 * blockCount_));
    Block& block = blocks_[blockCount_++];
    block.source = bits + std::size_t(top) * width + left;
    block.sourceStride = width;
    block.x = x0 + left;
    block.y = y + top;
    block.width = right - left;
    block.rows = bottom - top;
    ink_.top = std::min(ink_.top, block.y);
    ink_.bottom = std::max(ink_.bottom, block.y + block.rows);
    return true;
}

std::uint32_t LineComposer::clearRows(const Rows& ink, std::uint8_t background) {
    const int W = stride_;
    if (background_ != background || shownStride_ != W) {
        // The buffer's picture is not known (new buffer, other palette): fill it whole.
        std::memset(lineBuffer_, background, lineBufferSize_);
        background_ = background;
        shownStride_ = W;
        shownInk_ = Rows{};
        bitmapCurrent_ = false;
    }
    const Rows previous = shownInk_;
    auto fill = [&](int top, int bottom, std::uint8_t value) {
        if (top < bottom)
            std::memset(lineBuffer_ + std::size_t(top) * W, value, std::size_t(bottom - top) * W);
    };
    if (ink.empty()) {
        fill(previous.top, previous.bottom, background);
    } else {
        // The last line's ink rows outside the new ones go back to background.
        fill(previous.top, std::min(previous.bottom, ink.top), background);
        fill(std::max(previous.top, ink.bottom), previous.bottom, background);
        fill(ink.top, ink.bottom, 0);
    }
    shownInk_ = ink;
    // The bitmap already holds every row below the rows either line touched.
    if (!bitmapCurrent_) return lineBufferSize_;
    const int endRow = std::max(previous.bottom, ink.bottom);
    return std::uint32_t(endRow) * std::uint32_t(W);
}

void LineComposer::compose(const std::uint8_t* grayToIndex) {
    if (lineBuffer_ == nullptr) return;
    const int W = stride_;
    const Rows ink = ink_.empty() ? Rows{} : ink_;
    const std::uint32_t changedBytes = clearRows(ink, grayToIndex[0]);
    for (std::size_t k = 0; k < blockCount_; ++k) {
        const Block& b = blocks_[k];
        orBlock(lineBuffer_ + std::size_t(b.y) * W + b.x, W, b.source, b.sourceStride, b.width,
                b.rows);
    }
    // Gray level 0 everywhere else maps to the background index the buffer holds already.
    if (!ink.empty()) {
        translateBytes(lineBuffer_ + std::size_t(ink.top) * W,
                       std::size_t(ink.bottom - ink.top) * std::size_t(W), grayToIndex);
    }
    bitmapCurrent_ = SetBitmapBits(lineBitmap_, changedBytes, lineBuffer_) == LONG(changedBytes);
}

ErrorCode LineComposer::blit(HDC hdc, int x, int y) const {
    LineDc memory(hdc);
    if (memory.dc() == nullptr) return kGdiFailed;
    memory.select(lineBitmap_);
    BitBlt(hdc, x - margin_, y, stride_, rows_, memory.dc(), 0, 0, SRCCOPY);
    return kNoProblem;
}
