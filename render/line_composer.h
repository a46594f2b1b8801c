// The line composer: owns the 8-bit line buffer and the line bitmap over it, and turns one
// line's gray glyph blocks into a blitted picture in steps: begin (size the buffer), addBlock
// for each glyph, compose (clear, OR, translate, copy into the bitmap), blit. Knows nothing of
// fonts, glyph records or text; the engine hands it plain blocks of gray levels.
#pragma once

#include <cstdint>
#include <vector>

#include "base/error_code.h"
#include "platform/win_types.h"

class LineComposer {
public:
    LineComposer() = default;
    ~LineComposer();
    LineComposer(const LineComposer&) = delete;
    LineComposer& operator=(const LineComposer&) = delete;

    // Starts a line widthPx screen pixels wide and rows rows high, with marginPx of room on
    // each side for ink that overhangs the line's ends; the buffer and bitmap are made again
    // only when the line's byte size changes. 12 "Font Too Big" past kMaxLineBufferBytes; a
    // failure leaves no buffer, so that the next line tries again.
    ErrorCode begin(int widthPx, int rows, int marginPx);
    // Adds the gray block of one glyph, `width` bytes by `rows` rows from bits, with its left
    // edge at column x (relative to the line's start) and its top at row y; whatever falls
    // outside the buffer is trimmed. Returns false when nothing of it is inside.
    bool addBlock(const std::uint8_t* bits, int width, int rows, int x, int y);
    // Composes the blocks added since begin: the rows they cover are cleared to level 0 and
    // ORed, their levels translated through grayToIndex (17 entries), every other row holds the
    // background grayToIndex[0]; the changed bytes go into the line bitmap.
    void compose(const std::uint8_t* grayToIndex);
    // Copies the line bitmap to hdc with the line's start at (x, y): 14 "GDI Failed" when no
    // memory DC can be made.
    ErrorCode blit(HDC hdc, int x, int y) const;

    // The line buffer's bytes: (width + 2 margins) x rows of palette indices after compose.
    std::uint32_t lineBufferSize() const { return lineBufferSize_; }
    const std::uint8_t* lineBuffer() const { return lineBuffer_; }
    HBITMAP lineBitmap() const { return lineBitmap_; }

    // The largest line buffer a line may have.
    static constexpr std::uint64_t kMaxLineBufferBytes = std::uint64_t(16) << 20;

private:
    // A glyph's gray block trimmed to the buffer: `rows` rows of `width` bytes from `source`
    // (rows `sourceStride` apart) go to column x, row y of the buffer.
    struct Block {
        const std::uint8_t* source = nullptr;
        int sourceStride = 0;
        int x = 0, y = 0, width = 0, rows = 0;
    };
    // Rows [top, bottom) of the line buffer, whole rows: the ink rows are then one run of
    // bytes to clear and translate, cheaper than stepping around the few blank columns.
    struct Rows {
        int top = 0, bottom = 0;
        bool empty() const { return bottom <= top; }
    };
    // Readies the buffer for a line whose ink lies in the rows ink: those rows are gray level
    // 0 and all others the background's palette index; returns the bytes from the buffer's
    // start that may differ from the line bitmap.
    std::uint32_t clearRows(const Rows& ink, std::uint8_t background);

    std::uint32_t lineBufferSize_ = 0;   // bytes of lineBuffer_ (32-bit: wide windows)
    std::uint8_t* lineBuffer_ = nullptr;
    HBITMAP lineBitmap_ = nullptr;       // 8-bit bitmap over the same bytes
    int stride_ = 0;                     // bytes a row of the line being composed: W
    int rows_ = 0;
    int margin_ = 0;
    // The blocks of the line being composed, gathered before the buffer is cleared, and the
    // rows they cover.
    std::vector<Block> blocks_;
    std::size_t blockCount_ = 0;
    Rows ink_{};
    // Between lines the buffer holds the last line's picture: palette indices in the rows
    // shownInk_, the background index background_ (-1: not known, the buffer must be filled
    // whole) in every other row; bitmapCurrent_ says the line bitmap holds the same bytes. Only
    // the ink rows of consecutive lines then need clearing, translating and copying.
    Rows shownInk_{};
    int background_ = -1;
    int shownStride_ = 0;  // W of the line the buffer holds
    bool bitmapCurrent_ = false;
};
