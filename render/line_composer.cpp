// The line composer's steps: sizing the line bitmap (whose bits are the line buffer), gathering
// trimmed glyph blocks, clearing only the rows two consecutive lines inked, OR and translation
// of the ink rows in place, and the one blit of the line.
#include "render/line_composer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gdi.h"
#include "render/or_block.h"
#include "render/translate_bytes.h"

namespace {
// Rows of a bitmap written in place are whole 32-bit words.
constexpr std::int64_t kRowAlignBytes = 4;
}  // namespace

LineComposer::~LineComposer() { releaseBitmap(); }

void LineComposer::releaseBitmap() {
    if (lineDc_ != nullptr) {
        if (lineDcPrevious_ != nullptr) SelectObject(lineDc_, lineDcPrevious_);
        DeleteDC(lineDc_);
    }
    lineDc_ = nullptr;
    lineDcPrevious_ = nullptr;
    if (lineBitmap_ != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(lineBitmap_));
    lineBitmap_ = nullptr;
    lineBuffer_ = nullptr;
    lineBufferSize_ = 0;
    width_ = stride_ = rows_ = 0;
}

void LineComposer::growBlocks() { blocks_.resize(std::max<std::size_t>(64, 2 * blockCount_)); }

ErrorCode LineComposer::begin(int widthPx, int rows, int marginPx) {
    blockCount_ = 0;
    ink_ = Rows{rows, 0};
    if (rows <= 0) return kNullPointer;  // a line without height has nothing to compose into
    if (widthPx < 0) widthPx = 0;          // a window narrower than its margins
    const std::int64_t lineWidth = std::int64_t(widthPx) + 2 * std::int64_t(marginPx);
    const std::int64_t stride = (lineWidth + kRowAlignBytes - 1) / kRowAlignBytes * kRowAlignBytes;
    const std::uint64_t size = std::uint64_t(rows) * std::uint64_t(stride);
    if (size > kMaxLineBufferBytes) return kFontTooBig;
    widthPx_ = widthPx;
    margin_ = marginPx;
    if (lineWidth == width_ && rows == rows_ && lineBuffer_ != nullptr && lineBitmap_ != nullptr)
        return kNoProblem;
    // A line of another size: a new bitmap, its bits the buffer. A failure leaves none.
    releaseBitmap();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(lineWidth);
    info.bmiHeader.biHeight = -static_cast<LONG>(rows);  // top-down: row 0 is the line's top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 8;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_PAL_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) return kNullPointer;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) {
        DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
        return kGdiFailed;
    }
    lineDc_ = dc;
    lineDcPrevious_ = SelectObject(dc, reinterpret_cast<HGDIOBJ>(bitmap));
    lineBitmap_ = bitmap;
    lineBuffer_ = static_cast<std::uint8_t*>(bits);
    lineBufferSize_ = static_cast<std::uint32_t>(size);
    width_ = static_cast<int>(lineWidth);
    stride_ = static_cast<int>(stride);
    rows_ = rows;
    background_ = -1;  // a new buffer's picture is not known yet
    return kNoProblem;
}

void LineComposer::clearRows(const Rows& ink, std::uint8_t background) {
    const int W = stride_;
    if (background_ != background) {
        // The buffer's picture is not known (new buffer, other palette): fill it whole.
        std::memset(lineBuffer_, background, lineBufferSize_);
        background_ = background;
        shownInk_ = Rows{};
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
}

void LineComposer::compose(const std::uint8_t* grayToIndex) {
    if (lineBuffer_ == nullptr) return;
    const int W = stride_;
    const Rows ink = ink_.empty() ? Rows{} : ink_;
    clearRows(ink, grayToIndex[0]);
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
}

void LineComposer::compose(const std::uint8_t* grayToIndex, const std::uint8_t* selectedToIndex,
                           ColumnSpan selected) {
    if (lineBuffer_ == nullptr) return;
    const int left = std::max(selected.leftPx, 0) + margin_;
    const int right = std::min(selected.rightPx, widthPx_) + margin_;
    if (right <= left) {
        compose(grayToIndex);
        return;
    }
    // Every row is composed: the selected columns hold the second ramp's background even
    // where no glyph inks them.
    const int W = stride_;
    std::memset(lineBuffer_, 0, lineBufferSize_);
    for (std::size_t k = 0; k < blockCount_; ++k) {
        const Block& b = blocks_[k];
        orBlock(lineBuffer_ + std::size_t(b.y) * W + b.x, W, b.source, b.sourceStride, b.width,
                b.rows);
    }
    const int selectedRows = std::clamp(selected.rows, 0, rows_);
    for (int row = 0; row < rows_; ++row) {
        std::uint8_t* line = lineBuffer_ + std::size_t(row) * W;
        if (row >= selectedRows) {
            translateBytes(line, std::size_t(W), grayToIndex);
            continue;
        }
        translateBytes(line, std::size_t(left), grayToIndex);
        translateBytes(line + left, std::size_t(right - left), selectedToIndex);
        translateBytes(line + right, std::size_t(W - right), grayToIndex);
    }
    // The buffer's picture is no longer the plain background between the ink rows.
    background_ = -1;
    shownInk_ = Rows{};
}

void LineComposer::compose(const std::uint8_t* grayToIndex, const std::uint8_t* selectedToIndex,
                           const ColumnSpan* selected, int count) {
    if (lineBuffer_ == nullptr) return;
    if (count == 1) {
        compose(grayToIndex, selectedToIndex, selected[0]);
        return;
    }
    // Which columns are selected, then every row translated column run by column run.
    const int W = stride_;
    std::vector<std::uint8_t> chosen(std::size_t(W), 0);
    bool any = false;
    for (int k = 0; k < count; ++k) {
        const int left = std::max(selected[k].leftPx, 0) + margin_;
        const int right = std::min(selected[k].rightPx, widthPx_) + margin_;
        for (int c = left; c < right && c < W; ++c) chosen[std::size_t(c)] = 1;
        any = any || right > left;
    }
    if (!any) {
        compose(grayToIndex);
        return;
    }
    std::memset(lineBuffer_, 0, lineBufferSize_);
    for (std::size_t k = 0; k < blockCount_; ++k) {
        const Block& b = blocks_[k];
        orBlock(lineBuffer_ + std::size_t(b.y) * W + b.x, W, b.source, b.sourceStride, b.width,
                b.rows);
    }
    const int selectedRows = count > 0 ? std::clamp(selected[0].rows, 0, rows_) : 0;
    for (int row = 0; row < rows_; ++row) {
        std::uint8_t* line = lineBuffer_ + std::size_t(row) * W;
        if (row >= selectedRows) {
            translateBytes(line, std::size_t(W), grayToIndex);
            continue;
        }
        for (int c = 0; c < W;) {
            int e = c;
            while (e < W && chosen[std::size_t(e)] == chosen[std::size_t(c)]) ++e;
            translateBytes(line + c, std::size_t(e - c),
                           chosen[std::size_t(c)] ? selectedToIndex : grayToIndex);
            c = e;
        }
    }
    background_ = -1;
    shownInk_ = Rows{};
}

ErrorCode LineComposer::blit(HDC hdc, int x, int y, int rows) const {
    if (lineDc_ == nullptr) return kGdiFailed;
    const int shown = rows > 0 ? std::min(rows, rows_) : rows_;
    BitBlt(hdc, x - margin_, y, width_, shown, lineDc_, 0, 0, SRCCOPY);
    return kNoProblem;
}
