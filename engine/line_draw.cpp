// Line rendering: composes the antialiased characters of one line from cached gray glyphs in
// the 8-bit line buffer, translates the levels to palette indices, blits the line in one
// operation and draws the plain TrueType runs over it with TextOut.
#include <algorithm>
#include <cstring>
#include <new>

#include "engine/type_engine.h"
#include "platform/gdi.h"
#include "render/or_block.h"
#include "render/translate_bytes.h"
#include "store/text_container.h"

namespace {

// The largest line buffer drawLine allocates; a wider line is "Font Too Big".
constexpr std::uint64_t kMaxLineBufferBytes = std::uint64_t(16) << 20;
// Each side of the line gets a third of the line height as room for overhanging ink.
constexpr int kMarginDivisor = 3;

// The memory DC of one line, with the line bitmap selected; restored and deleted on every
// path out of drawLine.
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
    void select(HBITMAP bitmap) {
        HGDIOBJ old = SelectObject(dc_, reinterpret_cast<HGDIOBJ>(bitmap));
        if (previous_ == nullptr) previous_ = old;
    }

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

}  // namespace

void TypeEngine::addPlainRun(int x, int y, int start, int font, int length) {
    ::addPlainRun(plainRuns, plainRunCount, plainRunCursor, x, y, start, font, length);
}

int TypeEngine::nextPlainRun(int& x, int& y, int& start, int& font, int& length) {
    return ::nextPlainRun(plainRuns, plainRunCount, plainRunCursor, x, y, start, font, length);
}

inline bool TypeEngine::lineBlockOf(std::uint8_t ch, int font, int W, int bufferX,
                                    LineBlock& block) const {
    const GlyphRec* glyph = fonts[font & (kStyleCount - 1)].glyphOf(ch);
    if (glyph == nullptr || glyph->bits == nullptr) return false;
    // The glyph's block, trimmed to the buffer: ink beyond the margins is not drawn.
    const int x0 = bufferX + glyph->left;
    const int y0 = glyph->top;
    const int left = std::max(0, -x0);
    const int top = std::max(0, -y0);
    const int right = std::min<int>(glyph->width, W - x0);
    const int bottom = std::min<int>(glyph->rows, grayRows - y0);
    if (right <= left || bottom <= top) return false;
    block.source = glyph->bits + std::size_t(top) * glyph->width + left;
    block.sourceStride = glyph->width;
    block.x = x0 + left;
    block.y = y0 + top;
    block.width = right - left;
    block.rows = bottom - top;
    return true;
}

ErrorCode TypeEngine::composeGlyph(std::uint8_t* buffer, int W, int bufferX, std::uint8_t ch,
                                   int font) {
    LineBlock block;
    if (!lineBlockOf(ch, font, W, bufferX, block)) return kNoProblem;
    orBlockStrided(buffer + std::size_t(block.y) * W + block.x, W, block.source,
                   block.sourceStride, block.width, block.rows);
    return kNoProblem;
}

std::uint32_t TypeEngine::clearLineBuffer(int W, const LineRows& ink) {
    const std::uint8_t background = grayToIndex[0];
    if (lineBackground_ != background || lineInkStride_ != W) {
        // The buffer's picture is not known (new buffer, other palette): fill it whole.
        std::memset(lineBuffer, background, lineBufferSize);
        lineBackground_ = background;
        lineInkStride_ = W;
        lineInk_ = LineRows{};
        lineBitmapCurrent_ = false;
    }
    const LineRows previous = lineInk_;
    auto fill = [&](int top, int bottom, std::uint8_t value) {
        if (top < bottom)
            std::memset(lineBuffer + std::size_t(top) * W, value, std::size_t(bottom - top) * W);
    };
    if (ink.empty()) {
        fill(previous.top, previous.bottom, background);
    } else {
        // The last line's ink rows outside the new ones go back to background.
        fill(previous.top, std::min(previous.bottom, ink.top), background);
        fill(std::max(previous.top, ink.bottom), previous.bottom, background);
        fill(ink.top, ink.bottom, 0);
    }
    lineInk_ = ink;
    // The bitmap already holds every row below the rows either line touched.
    if (!lineBitmapCurrent_) return lineBufferSize;
    const int endRow = std::max(previous.bottom, ink.bottom);
    return std::uint32_t(endRow) * std::uint32_t(W);
}

ErrorCode TypeEngine::drawLine(HDC hdc, int x, int y, TextContainer* container, int length,
                               const std::int16_t* positions, int width) {
    if (palette == nullptr || container == nullptr) return kNullPointer;
    const char* text = container->getText();
    if (text == nullptr) return kNoProblem;
    const std::uint8_t* attrs = container->getAttrs();
    if (length > 0 && positions == nullptr) return kNullPointer;

    if (grayRows <= 0) return kNullPointer;  // an engine without rasters has no line height
    if (width < 0) width = 0;                 // a window narrower than its margins
    const int margin = grayRows / kMarginDivisor;
    const std::int64_t lineWidth = std::int64_t(width) + 2 * margin;
    const std::uint64_t size = std::uint64_t(grayRows) * std::uint64_t(lineWidth);
    if (size > kMaxLineBufferBytes) return kFontTooBig;
    const int W = static_cast<int>(lineWidth);

    LineDc memory(hdc);
    if (memory.dc() == nullptr) return kGdiFailed;
    if (size == lineBufferSize && lineBuffer != nullptr && lineBitmap != nullptr) {
        memory.select(lineBitmap);
    } else {
        // A line of another byte size: a new buffer and bitmap. A failure leaves none, so
        // that the next line tries again.
        delete[] lineBuffer;
        lineBuffer = nullptr;
        lineBufferSize = 0;
        auto* buffer = new (std::nothrow) std::uint8_t[size];
        if (buffer == nullptr) return kNewFailed;
        HBITMAP bitmap = CreateBitmap(W, grayRows, 1, 8, nullptr);
        if (bitmap == nullptr) {
            delete[] buffer;
            return kNullPointer;
        }
        memory.select(bitmap);
        if (lineBitmap != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(lineBitmap));
        lineBitmap = bitmap;
        lineBuffer = buffer;
        lineBufferSize = static_cast<std::uint32_t>(size);
        lineBackground_ = -1;  // a new buffer's picture is not known yet
        lineBitmapCurrent_ = false;
    }

    plainRunCount = 0;
    plainRunCursor = 0;
    int font = defaultStyle;
    bool inRun = false;
    int prevFont = -1;
    int runStart = 0;
    // The glyphs are gathered first and composed after the buffer is ready, so that only the
    // rows the line's ink covers are cleared and translated.
    if (lineBlocks_.size() < std::size_t(length)) lineBlocks_.resize(std::size_t(length));
    std::size_t blocks = 0;
    LineRows ink{grayRows, 0};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    for (int i = 0; i < length; ++i) {
        const std::uint8_t ch = bytes[i];
        if (attrs != nullptr) {
            font = attrs[i] & (kFontCount - 1);
            if (font >= kPlainFontOffset) {
                if (!inRun) {
                    inRun = true;
                    runStart = i;
                } else if (font != prevFont) {
                    addPlainRun(x + positions[runStart], y, runStart, prevFont, i - runStart);
                    runStart = i;
                }
                prevFont = font;
                continue;
            }
            if (inRun) {
                addPlainRun(x + positions[runStart], y, runStart, prevFont, i - runStart);
                inRun = false;
            }
        }
        if (!fonts[font].hasCode(ch)) continue;
        // Text without markup generates its glyphs on demand above the pre-cached range; a
        // glyph made already needs no batch at all.
        if (attrs == nullptr && ch > precachedUpTo && fonts[font].glyphOf(ch)->bits == nullptr) {
            const char one = static_cast<char>(ch);
            const ErrorCode error = cacheString(&one, font, 1);
            if (error != kNoProblem) return error;
        }
        LineBlock& block = lineBlocks_[blocks];
        if (lineBlockOf(ch, font, W, positions[i] + margin, block)) {
            ++blocks;
            ink.top = std::min(ink.top, block.y);
            ink.bottom = std::max(ink.bottom, block.y + block.rows);
        }
        prevFont = font;
    }
    if (inRun) addPlainRun(x + positions[runStart], y, runStart, prevFont, length - runStart);

    if (ink.empty()) ink = LineRows{};
    const std::uint32_t changedBytes = clearLineBuffer(W, ink);
    for (std::size_t k = 0; k < blocks; ++k) {
        const LineBlock& b = lineBlocks_[k];
        orBlockStrided(lineBuffer + std::size_t(b.y) * W + b.x, W, b.source, b.sourceStride,
                       b.width, b.rows);
    }
    // Gray level 0 everywhere else maps to the background index the buffer holds already.
    if (!ink.empty()) {
        translateBytes(lineBuffer + std::size_t(ink.top) * W,
                       std::size_t(ink.bottom - ink.top) * std::size_t(W), grayToIndex);
    }
    lineBitmapCurrent_ = SetBitmapBits(lineBitmap, changedBytes, lineBuffer) == LONG(changedBytes);
    BitBlt(hdc, x - margin, y, W, grayRows, memory.dc(), 0, 0, SRCCOPY);

    if (plainRunCount > 0) {
        SetTextColor(hdc, GetNearestColor(hdc, palette->foreground.toColorRef()));
        int selected = -1;
        int runX = 0, runY = 0, start = 0, runFont = 0, runLength = 0;
        for (int left = plainRunCount; left > 0;) {
            left = nextPlainRun(runX, runY, start, runFont, runLength);
            if (runFont != selected) {
                SelectObject(hdc, reinterpret_cast<HGDIOBJ>(fonts[runFont & (kFontCount - 1)].hFont));
                selected = runFont;
            }
            TextOut(hdc, runX, runY, text + start, runLength);
        }
        if (selected != -1) SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    }
    return kNoProblem;
}
