// The line composer: owns the 8-bit line bitmap and the line buffer, which are one and the same
// bytes (the bitmap's bits, written in place), and turns one line's gray glyph blocks into a
// blitted picture in steps: begin (size the buffer), addBlock for each glyph, compose (clear,
// OR), blit (the one copy onto the window, each gray level translated to its palette index as
// it lands). Knows nothing of fonts, glyph records or text; the engine hands it plain blocks of
// gray levels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/error_code.h"
#include "platform/win_types.h"
#include "render/or_block.h"
#include "render/translate_bytes.h"

// Columns [leftPx, rightPx) of a line, relative to its start, in its first `rows` rows (the
// line's pitch; the buffer's rows below belong to the next line's place): the part shown
// selected.
struct ColumnSpan {
    int leftPx = 0;
    int rightPx = 0;
    int rows = 0;
};

class LineComposer {
    // A glyph's gray block trimmed to the buffer: its column and row there, margins included.
    using Block = GrayBlock;
    // Rows [top, bottom) and byte columns [left, right) of the line buffer (margins included):
    // the part of it a line composes.
    struct Box {
        int top = 0, bottom = 0, left = 0, right = 0;
        bool empty() const { return bottom <= top || right <= left; }
    };

public:
    LineComposer() = default;
    ~LineComposer();
    LineComposer(const LineComposer&) = delete;
    LineComposer& operator=(const LineComposer&) = delete;

    // Starts a line widthPx screen pixels wide and rows rows high, with marginPx of room on
    // each side for ink that overhangs the line's ends; the buffer and bitmap are made again
    // only when the line's byte size changes. rowsComposed (0: all of them) limits the line to
    // its top rows, for a caller that shows no more of it (the next line's picture covers the
    // rest): ink below them is trimmed, they alone are cleared and translated, and blit shows
    // at most them. 12 "Font Too Big" past kMaxLineBufferBytes; a failure leaves no buffer, so
    // that the next line tries again.
    ErrorCode begin(int widthPx, int rows, int marginPx, int rowsComposed = 0);

    // A gathering of one line's blocks: the line's limits and its ink box held in the cursor
    // itself, so that a caller's loop over a line's characters keeps them in registers instead
    // of reading and writing the composer at every glyph. Made by startGather with room for
    // a given number of blocks, filled with add, handed back with finishGather before compose.
    class Gatherer {
    public:
        // As addBlock: the block of one glyph, trimmed to the buffer; false when nothing of it
        // is inside. At most the capacity startGather was given.
        bool add(const std::uint8_t* bits, int width, int rows, int x, int y) {
            if (bits == nullptr) return false;
            const int x0 = x + margin_;
            const int left = std::max(0, -x0);
            const int top = std::max(0, -y);
            const int right = std::min(width, lineWidth_ - x0);
            const int bottom = std::min(rows, lineRows_ - y);
            if (right <= left || bottom <= top) return false;
            Block& block = *next_++;
            block.source = bits + std::size_t(top) * width + left;
            block.sourceStride = width;
            block.x = x0 + left;
            block.y = y + top;
            block.width = right - left;
            block.rows = bottom - top;
            ink_.top = std::min(ink_.top, block.y);
            ink_.bottom = std::max(ink_.bottom, block.y + block.rows);
            ink_.left = std::min(ink_.left, block.x);
            ink_.right = std::max(ink_.right, block.x + block.width);
            return true;
        }

    private:
        friend class LineComposer;
        Gatherer() = default;
        Block* next_ = nullptr;
        int margin_ = 0, lineWidth_ = 0, lineRows_ = 0;
        Box ink_{};
    };
    // Room for `capacity` more blocks of the line begun, and a cursor that adds them.
    Gatherer startGather(std::size_t capacity) {
        if (blocks_.size() < blockCount_ + capacity) growBlocks(blockCount_ + capacity);
        Gatherer g;
        g.next_ = blocks_.data() + blockCount_;
        g.margin_ = margin_;
        g.lineWidth_ = width_;
        g.lineRows_ = composedRows_;
        g.ink_ = ink_;
        return g;
    }
    // Takes the gathered blocks and their ink box back into the line.
    void finishGather(const Gatherer& gathered) {
        blockCount_ = std::size_t(gathered.next_ - blocks_.data());
        ink_ = gathered.ink_;
    }
    // Adds the gray block of one glyph, `width` bytes by `rows` rows from bits, with its left
    // edge at column x (relative to the line's start) and its top at row y; whatever falls
    // outside the buffer is trimmed. Returns false when nothing of it is inside.
    bool addBlock(const std::uint8_t* bits, int width, int rows, int x, int y) {
        Gatherer one = startGather(1);
        const bool added = one.add(bits, width, rows, x, y);
        finishGather(one);
        return added;
    }
    // Composes the blocks added since begin in the line bitmap's own bytes: the box they cover
    // is ORed over gray level 0 (every other byte holds level 0 too), and the line is to be
    // shown through grayToIndex (17 entries), which blit applies.
    void compose(const std::uint8_t* grayToIndex);
    // The same, with the columns of `selected` (clipped to the line's width) shown through
    // selectedToIndex (17 entries) in the span's rows, so that their background is that
    // table's level 0.
    void compose(const std::uint8_t* grayToIndex, const std::uint8_t* selectedToIndex,
                 ColumnSpan selected);
    // The same with several selected spans (a selection across a change of direction shows
    // in pieces); the first span's rows count for all of them.
    void compose(const std::uint8_t* grayToIndex, const std::uint8_t* selectedToIndex,
                 const ColumnSpan* selected, int count);
    // Copies the top `rows` rows of the composed line (all it composed for 0 or more than
    // that) to hdc with the line's start at (x, y), each byte translated through the tables
    // compose was given: 14 "GDI Failed" without a line bitmap (begin failed) or before
    // compose. A line whose lower rows the next line's blit covers anyway shows only the rows
    // it owns.
    ErrorCode blit(HDC hdc, int x, int y, int rows = 0) const;

    // The line buffer's bytes: rows of (width + 2 margins) gray levels, each row padded to
    // whole 32-bit words as a bitmap's rows are, after compose.
    std::uint32_t lineBufferSize() const { return lineBufferSize_; }
    // Bytes from one row of the line buffer to the next.
    int lineBufferStride() const { return stride_; }
    const std::uint8_t* lineBuffer() const { return lineBuffer_; }
    HBITMAP lineBitmap() const { return lineBitmap_; }

    // The largest line buffer a line may have.
    static constexpr std::uint64_t kMaxLineBufferBytes = std::uint64_t(16) << 20;

private:
    // Makes room for at least `blocks` blocks in the line.
    void growBlocks(std::size_t blocks);
    // Columns [left, right) of the selected rows and the table they are shown through.
    struct ColumnRun {
        int left = 0, right = 0;
        bool selected = false;
    };
    // The box cleared and ORed for ink in `ink`: widened to whole 32-byte steps, and to whole
    // rows when it spans nearly the whole width, so that its rows are cleared as long runs.
    Box clearedBox(Box ink) const;
    // The clear and OR of the blocks gathered, and the translation blit applies: the top
    // selectedRows rows in the column runs of selectedRuns_, the rest through grayToIndex.
    void composeBox(const std::uint8_t* grayToIndex, const std::uint8_t* selectedToIndex,
                    int selectedRows);
    // The column runs of a line whose selected columns [left, right) are shown through the
    // selection's table.
    void planSpan(int left, int right);

    std::uint32_t lineBufferSize_ = 0;   // bytes of lineBuffer_ (32-bit: wide windows)
    std::uint8_t* lineBuffer_ = nullptr;  // the bits of lineBitmap_, owned by it
    HBITMAP lineBitmap_ = nullptr;       // 8-bit bitmap whose bits are the line buffer
    // A memory DC with lineBitmap_ selected, kept with the bitmap: every line is blitted from
    // it. lineDcPrevious_ is what it held before, put back before the bitmap goes.
    HDC lineDc_ = nullptr;
    HGDIOBJ lineDcPrevious_ = nullptr;
    // Deletes the line bitmap and its DC.
    void releaseBitmap();
    int width_ = 0;                      // pixels a row of the line being composed: W
    int stride_ = 0;                     // bytes a row of the buffer: W padded to 32-bit words
    int rows_ = 0;
    int composedRows_ = 0;  // the top rows of the line composed and shown, at most rows_
    int margin_ = 0;
    int widthPx_ = 0;  // the line's width without its margins
    // The blocks of the line being composed, gathered before the buffer is cleared, and the
    // box they cover.
    std::vector<Block> blocks_;
    std::size_t blockCount_ = 0;
    Box ink_{};
    // Between lines the buffer holds the last line's gray levels in the box shown_ and level 0
    // everywhere else, so that only that box needs clearing for the next line.
    Box shown_{};
    // How blit translates the line composed: the plain and the selection's tables (17
    // entries each), the rows at the top shown with a selection and their column runs.
    std::uint8_t plainToIndex_[kGrayLevels] = {};
    std::uint8_t selectedToIndex_[kGrayLevels] = {};
    int selectedRows_ = 0;
    std::vector<ColumnRun> selectedRuns_;
    bool composed_ = false;  // compose ran since begin
};
