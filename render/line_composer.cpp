// The line composer's steps: sizing the line bitmap (whose bits are the line buffer), gathering
// trimmed glyph blocks, clearing only the box the last line inked, the OR, and the one blit of
// the line, which translates its gray levels to palette indices as it writes them.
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
    composed_ = false;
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
    shown_ = Box{};  // a new buffer's bits are all level 0
    return kNoProblem;
}

LineComposer::Box LineComposer::clearedBox(Box ink) const {
    if (ink.empty()) return Box{};
    Box box = ink;
    box.left = box.left / kTranslateStepBytes * kTranslateStepBytes;
    box.right = std::min(stride_, (box.right + kTranslateStepBytes - 1) / kTranslateStepBytes *
                                      kTranslateStepBytes);
    if (box.right - box.left + kWholeRowSlackBytes >= stride_) {
        box.left = 0;
        box.right = stride_;
    }
    return box;
}

void LineComposer::composeBox(const std::uint8_t* grayToIndex,
                              const std::uint8_t* selectedToIndex, int selectedRows) {
    const std::size_t W = std::size_t(stride_);
    // The last line's gray goes back to level 0; the rest of the buffer is level 0 already.
    const Box previous = shown_;
    if (!previous.empty()) {
        if (previous.left == 0 && previous.right == stride_) {
            std::memset(lineBuffer_ + std::size_t(previous.top) * W, 0,
                        std::size_t(previous.bottom - previous.top) * W);
        } else {
            for (int y = previous.top; y < previous.bottom; ++y)
                std::memset(lineBuffer_ + std::size_t(y) * W + previous.left, 0,
                            std::size_t(previous.right - previous.left));
        }
    }
    orBlocks(lineBuffer_, int(W), blocks_.data(), blockCount_);
    shown_ = clearedBox(ink_);
    std::memcpy(plainToIndex_, grayToIndex, sizeof plainToIndex_);
    if (selectedToIndex != nullptr && selectedRows > 0) {
        std::memcpy(selectedToIndex_, selectedToIndex, sizeof selectedToIndex_);
        selectedRows_ = selectedRows;
    } else {
        selectedRows_ = 0;
    }
    composed_ = true;
}

void LineComposer::planSpan(int left, int right) {
    selectedRuns_.clear();
    if (left > 0) selectedRuns_.push_back(ColumnRun{0, left, false});
    selectedRuns_.push_back(ColumnRun{left, right, true});
    if (right < width_) selectedRuns_.push_back(ColumnRun{right, width_, false});
}

void LineComposer::compose(const std::uint8_t* grayToIndex) {
    if (lineBuffer_ == nullptr) return;
    composeBox(grayToIndex, nullptr, 0);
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
    if (lineBuffer_ == nullptr) return;
    planSpan(left, right);
    composeBox(grayToIndex, selectedToIndex, rows);
}

void LineComposer::compose(const std::uint8_t* grayToIndex, const std::uint8_t* selectedToIndex,
                           const ColumnSpan* selected, int count) {
    if (lineBuffer_ == nullptr) return;
    if (count == 1) {
        compose(grayToIndex, selectedToIndex, selected[0]);
        return;
    }
    // Which columns are selected, then the selected rows shown column run by column run.
    const int W = width_;
    std::vector<std::uint8_t> chosen(std::size_t(W), 0);
    bool any = false;
    for (int k = 0; k < count; ++k) {
        const int left = std::max(selected[k].leftPx, 0) + margin_;
        const int right = std::min(selected[k].rightPx, widthPx_) + margin_;
        for (int c = left; c < right && c < W; ++c) chosen[std::size_t(c)] = 1;
        any = any || right > left;
    }
    const int selectedRows = count > 0 ? std::clamp(selected[0].rows, 0, composedRows_) : 0;
    if (!any || selectedRows == 0 || selectedToIndex == nullptr) {
        compose(grayToIndex);
        return;
    }
    selectedRuns_.clear();
    for (int c = 0; c < W;) {
        int e = c;
        while (e < W && chosen[std::size_t(e)] == chosen[std::size_t(c)]) ++e;
        selectedRuns_.push_back(ColumnRun{c, e, chosen[std::size_t(c)] != 0});
        c = e;
    }
    composeBox(grayToIndex, selectedToIndex, selectedRows);
}

namespace {
// The row mapping of a blit: gray levels to palette indices through the table in context.
void grayRowToIndices(BYTE* destination, const BYTE* source, std::size_t count,
                      const void* table) {
    translateBytesTo(destination, source, count, static_cast<const std::uint8_t*>(table));
}
}  // namespace

ErrorCode LineComposer::blit(HDC hdc, int x, int y, int rows) const {
    if (lineDc_ == nullptr || !composed_) return kGdiFailed;
    const int shown = rows > 0 ? std::min(rows, composedRows_) : composedRows_;
    const int selectedRows = std::min(selectedRows_, shown);
    const int left = x - margin_;
    if (selectedRows > 0) {
        for (const ColumnRun& run : selectedRuns_)
            MapBlt(hdc, left + run.left, y, run.right - run.left, selectedRows, lineDc_, run.left,
                   0, grayRowToIndices, run.selected ? selectedToIndex_ : plainToIndex_);
    }
    if (shown > selectedRows)
        MapBlt(hdc, left, y + selectedRows, width_, shown - selectedRows, lineDc_, 0, selectedRows,
               grayRowToIndices, plainToIndex_);
    return kNoProblem;
}
