// The line composer's steps: sizing the line bitmap (whose bits are the line buffer), gathering
// trimmed glyph blocks, clearing only the boxes two consecutive lines composed, OR and
// translation of the box in place, and the one blit of the line.
#include "render/line_composer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "platform/gdi.h"
#include "render/or_block.h"
#include "render/translate_bytes.h"

namespace {
// Rows of a bitmap written in place are whole 32-bit words.
constexpr std::int64_t kRowAlignBytes = 4;
// Bytes the widest gray-level translation maps in one step: a composed box's columns are whole
// steps, so that no row ends in a slow tail.
constexpr int kTranslateStepBytes = 32;
// A box this close to the whole row is widened to whole rows, which clear and translate as one
// run.
constexpr int kWholeRowSlackBytes = 2 * kTranslateStepBytes;
// Blocks a line has room for at first: a line of text at an ordinary size has fewer.
constexpr std::size_t kFirstBlocks = 256;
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
    width_ = stride_ = rows_ = composedRows_ = 0;
}

void LineComposer::growBlocks(std::size_t blocks) {
    blocks_.resize(std::max({kFirstBlocks, 2 * blocks_.size(), blocks}));
}

ErrorCode LineComposer::begin(int widthPx, int rows, int marginPx, int rowsComposed) {
    blockCount_ = 0;
    ink_ = Box{rows, 0, std::numeric_limits<int>::max(), 0};
    // Until a buffer of the line's size is there, nothing can be gathered into it.
    composedRows_ = 0;
    if (rows <= 0) return kNullPointer;  // a line without height has nothing to compose into
    if (widthPx < 0) widthPx = 0;          // a window narrower than its margins
    const std::int64_t lineWidth = std::int64_t(widthPx) + 2 * std::int64_t(marginPx);
    const std::int64_t stride = (lineWidth + kRowAlignBytes - 1) / kRowAlignBytes * kRowAlignBytes;
    const std::uint64_t size = std::uint64_t(rows) * std::uint64_t(stride);
    if (size > kMaxLineBufferBytes) return kFontTooBig;
    widthPx_ = widthPx;
    margin_ = marginPx;
    const int composed = rowsComposed > 0 ? std::min(rowsComposed, rows) : rows;
    if (lineWidth == width_ && rows == rows_ && lineBuffer_ != nullptr && lineBitmap_ != nullptr) {
        composedRows_ = composed;
        return kNoProblem;
    }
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
    composedRows_ = composed;
    background_ = -1;  // a new buffer's picture is not known yet
    return kNoProblem;
}

LineComposer::Box LineComposer::composedBox(Box ink, int selectedLeft, int selectedRight,
                                            int selectedRows) const {
    Box box = ink.empty() ? Box{} : ink;
    if (selectedRows > 0 && selectedRight > selectedLeft) {
        const Box span{0, selectedRows, selectedLeft, selectedRight};
        box = box.empty() ? span
                          : Box{0, std::max(box.bottom, span.bottom), std::min(box.left, span.left),
                                std::max(box.right, span.right)};
    }
    if (box.empty()) return Box{};
    box.left = box.left / kTranslateStepBytes * kTranslateStepBytes;
    box.right = std::min(stride_, (box.right + kTranslateStepBytes - 1) / kTranslateStepBytes *
                                      kTranslateStepBytes);
    if (box.right - box.left + kWholeRowSlackBytes >= stride_) {
        box.left = 0;
        box.right = stride_;
    }
    return box;
}

void LineComposer::clearBox(const Box& box, std::uint8_t background) {
    const std::size_t W = std::size_t(stride_);
    if (background_ != background) {
        // The buffer's picture is not known (new buffer, other palette): fill it whole.
        std::memset(lineBuffer_, background, lineBufferSize_);
        background_ = background;
        shown_ = Box{};
    }
    auto fill = [&](std::uint8_t* row, int left, int right, std::uint8_t value) {
        if (left < right) std::memset(row + left, value, std::size_t(right - left));
    };
    // The last line's box goes back to background where the new one does not cover it.
    const Box previous = shown_;
    if (!previous.empty()) {
        for (int y = previous.top; y < previous.bottom; ++y) {
            std::uint8_t* row = lineBuffer_ + std::size_t(y) * W;
            if (!box.empty() && y >= box.top && y < box.bottom) {
                fill(row, previous.left, std::min(previous.right, box.left), background);
                fill(row, std::max(previous.left, box.right), previous.right, background);
            } else {
                fill(row, previous.left, previous.right, background);
            }
        }
    }
    if (!box.empty()) {
        if (box.left == 0 && box.right == stride_) {
            std::memset(lineBuffer_ + std::size_t(box.top) * W, 0,
                        std::size_t(box.bottom - box.top) * W);
        } else {
            for (int y = box.top; y < box.bottom; ++y)
                fill(lineBuffer_ + std::size_t(y) * W, box.left, box.right, 0);
        }
    }
    shown_ = box;
}

void LineComposer::composeBox(const std::uint8_t* grayToIndex,
                              const std::uint8_t* selectedToIndex, int selectedLeft,
                              int selectedRight, int selectedRows) {
    if (lineBuffer_ == nullptr) return;
    const std::size_t W = std::size_t(stride_);
    const Box box = composedBox(ink_, selectedLeft, selectedRight, selectedRows);
    clearBox(box, grayToIndex[0]);
    for (std::size_t k = 0; k < blockCount_; ++k) {
        const Block& b = blocks_[k];
        orBlock(lineBuffer_ + std::size_t(b.y) * W + b.x, int(W), b.source, b.sourceStride,
                b.width, b.rows);
    }
    if (box.empty()) return;
    // Gray level 0 outside the box maps to the background index the buffer holds already.
    // The selected rows lie at the top of the box (the span starts at the line's top).
    const int plainTop = std::clamp(selectedRows, box.top, box.bottom);
    const int left = std::clamp(selectedLeft, box.left, box.right);
    const int right = std::clamp(selectedRight, left, box.right);
    for (int y = box.top; y < plainTop; ++y) {
        std::uint8_t* row = lineBuffer_ + std::size_t(y) * W;
        translateBytes(row + box.left, std::size_t(left - box.left), grayToIndex);
        translateBytes(row + left, std::size_t(right - left), selectedToIndex);
        translateBytes(row + right, std::size_t(box.right - right), grayToIndex);
    }
    if (box.left == 0 && box.right == stride_) {
        translateBytes(lineBuffer_ + std::size_t(plainTop) * W,
                       std::size_t(box.bottom - plainTop) * W, grayToIndex);
    } else {
        for (int y = plainTop; y < box.bottom; ++y)
            translateBytes(lineBuffer_ + std::size_t(y) * W + box.left,
                           std::size_t(box.right - box.left), grayToIndex);
    }
}

void LineComposer::compose(const std::uint8_t* grayToIndex) {
    composeBox(grayToIndex, nullptr, 0, 0, 0);
}

void LineComposer::compose(const std::uint8_t* grayToIndex, const std::uint8_t* selectedToIndex,
                           ColumnSpan selected) {
    const int left = std::max(selected.leftPx, 0) + margin_;
    const int right = std::min(selected.rightPx, widthPx_) + margin_;
    const int rows = std::clamp(selected.rows, 0, composedRows_);
    if (right <= left || rows == 0 || selectedToIndex == nullptr) {
        compose(grayToIndex);
        return;
    }
    composeBox(grayToIndex, selectedToIndex, left, right, rows);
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
    // The whole buffer was composed: the next line fills it whole again.
    background_ = -1;
    shown_ = Box{};
}

ErrorCode LineComposer::blit(HDC hdc, int x, int y, int rows) const {
    if (lineDc_ == nullptr) return kGdiFailed;
    const int shown = rows > 0 ? std::min(rows, composedRows_) : composedRows_;
    BitBlt(hdc, x - margin_, y, width_, shown, lineDc_, 0, 0, SRCCOPY);
    return kNoProblem;
}
