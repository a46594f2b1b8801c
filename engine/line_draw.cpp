// Line rendering: hands the cached gray glyphs of one line's antialiased characters to the line
// composer, which composes, translates and blits them in one operation, and draws the plain
// TrueType runs over the line with TextOutW. Characters beyond Windows-1252 take their glyphs
// from the bounded wide cache, made on first use.
#include <algorithm>

#include "engine/type_engine.h"
#include "platform/gdi.h"
#include "store/paragraph.h"

namespace {

// Each side of the line gets a third of the line height as room for overhanging ink.
constexpr int kMarginDivisor = 3;

}  // namespace

void TypeEngine::addPlainRun(int x, int y, int start, int font, int length) {
    ::addPlainRun(plainRuns_, plainRunCount_, plainRunCursor_, x, y, start, font, length);
}

int TypeEngine::nextPlainRun(int& x, int& y, int& start, int& font, int& length) {
    return ::nextPlainRun(plainRuns_, plainRunCount_, plainRunCursor_, x, y, start, font, length);
}

ErrorCode TypeEngine::gatherLine(const char32_t* text, const std::uint8_t* attrs, int length,
                                 int x, int y, const std::int16_t* positions) {
    plainRunCount_ = 0;
    plainRunCursor_ = 0;
    // Glyphs this line points at stay in the wide cache until the line is composed.
    wideGlyphs_.newLine();
    // Every character adds at most one block.
    LineComposer::Gatherer blocks = composer_.startGather(std::size_t(std::max(length, 0)));
    // The glyph of a character beyond Windows-1252 in antialiased font, from the wide cache,
    // made when it is not kept there (null: none). It leaves the gatherer alone, so that the
    // gatherer's fields stay in registers through the loops.
    auto wideGlyph = [this, text](int i, int font, const GlyphRec*& glyph) -> ErrorCode {
        const int style = font & (kStyleCount - 1);
        const std::uint64_t key = wideChar(style, text[i]).key;
        glyph = wideGlyphs_.find(key);
        if (glyph != nullptr) return kNoProblem;
        const ErrorCode error = cacheCharacters(text + i, style, 1, false);
        glyph = wideGlyphs_.find(key);
        return error;
    };
    ErrorCode error = kNoProblem;
    if (attrs == nullptr) {
        // Text without markup: one font throughout, so its glyph array is looked up once. Its
        // glyphs above the pre-cached range are generated on demand: at the first one missing,
        // every missing glyph of the rest of the line in one batch (the line's wide glyphs
        // kept). A line whose glyphs are all made needs no batch at all.
        const int font = defaultStyle_;
        const FontRec& rec = fonts_[font];
        for (int i = 0; i < length && error == kNoProblem; ++i) {
            const char32_t c = text[i];
            const int code = c < kAsciiEnd ? int(c) : windows1252Code(c);
            const GlyphRec* glyph = nullptr;
            if (code < 0) {
                error = wideGlyph(i, font, glyph);
            } else {
                glyph = rec.glyphOf(std::uint8_t(code));
            }
            if (glyph == nullptr) continue;
            if (code >= 0 && !glyph->made && code > precachedUpTo_) {
                error = cacheCharacters(text + i, font, length - i, false);
                if (error != kNoProblem) break;
            }
            blocks.add(glyph->bits, glyph->width, glyph->rows, positions[i] + glyph->left,
                       glyph->top);
        }
        composer_.finishGather(blocks);
        return error;
    }
    bool inRun = false;
    int prevFont = -1;
    int runStart = 0;
    for (int i = 0; i < length && error == kNoProblem; ++i) {
        const int font = attrs[i] & (kFontCount - 1);
        if (isPlainFont(font)) {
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
        prevFont = font;
        const int code = text[i] < kAsciiEnd ? int(text[i]) : windows1252Code(text[i]);
        const GlyphRec* glyph = nullptr;
        if (code < 0) {
            error = wideGlyph(i, font, glyph);
        } else if (fonts_[font].hasCode(code)) {
            glyph = fonts_[font & (kStyleCount - 1)].glyphOf(std::uint8_t(code));
        }
        if (glyph != nullptr)
            blocks.add(glyph->bits, glyph->width, glyph->rows, positions[i] + glyph->left,
                       glyph->top);
    }
    composer_.finishGather(blocks);
    if (error != kNoProblem) return error;
    if (inRun) addPlainRun(x + positions[runStart], y, runStart, prevFont, length - runStart);
    return kNoProblem;
}

void TypeEngine::drawPlainRuns(HDC hdc, const char32_t* text, int lineX, const ColumnSpan* span) {
    if (plainRunCount_ <= 0) return;
    const COLORREF textColour = GetNearestColor(hdc, palette_->foreground.toColorRef());
    const COLORREF selectedColour = GetNearestColor(hdc, palette_->highlightText.toColorRef());
    SetTextColor(hdc, textColour);
    int selected = -1;
    int runX = 0, runY = 0, start = 0, runFont = 0, runLength = 0;
    for (int left = plainRunCount_; left > 0;) {
        left = nextPlainRun(runX, runY, start, runFont, runLength);
        if (span) {
            // A plain run takes the selection's text colour when it starts inside it.
            const int runLeft = runX - lineX;
            SetTextColor(hdc, runLeft >= span->leftPx && runLeft < span->rightPx ? selectedColour
                                                                                 : textColour);
        }
        if (runFont != selected) {
            SelectObject(hdc, reinterpret_cast<HGDIOBJ>(fonts_[runFont & (kFontCount - 1)].hFont));
            selected = runFont;
        }
        TextOutW(hdc, runX, runY, text + start, runLength);
    }
    if (selected != -1) SelectObject(hdc, GetStockObject(SYSTEM_FONT));
}

ErrorCode TypeEngine::drawLine(HDC hdc, int x, int y, const ParagraphText& line, int length,
                               const std::int16_t* positions, int width, int rowsShown) {
    return drawLineSpan(hdc, x, y, line, length, positions, width, nullptr, rowsShown);
}

ErrorCode TypeEngine::drawLine(HDC hdc, int x, int y, const ParagraphText& line, int length,
                               const std::int16_t* positions, int width, ColumnSpan selected,
                               int rowsShown) {
    return drawLineSpan(hdc, x, y, line, length, positions, width, &selected, rowsShown);
}

ErrorCode TypeEngine::drawLineSpan(HDC hdc, int x, int y, const ParagraphText& line, int length,
                                   const std::int16_t* positions, int width,
                                   const ColumnSpan* selected, int rowsShown) {
    if (palette_ == nullptr) return kNullPointer;
    const char32_t* text = line.text;
    if (text == nullptr) return kNoProblem;
    const std::uint8_t* attrs = line.attrs;
    if (length > 0 && positions == nullptr) return kNullPointer;
    // Never past the paragraph's end, whatever the caller asks.
    length = std::min(length, line.length);

    // The fonts of the line made first (and the rasters grown to them), so that the line's
    // rows are known before it is composed; a font that cannot be made fails the line.
    if (attrs != nullptr) {
        std::uint32_t used = 0;
        for (int i = 0; i < length; ++i) used |= 1U << (attrs[i] & (kFontCount - 1));
        for (int font = 0; font < kFontCount; ++font) {
            if ((used >> font) & 1U)
                if (ErrorCode error = useFont(font); error != kNoProblem) return error;
        }
    } else if (ErrorCode error = useFont(defaultStyle_); error != kNoProblem) {
        return error;
    }
    // The line's steps in order: size the buffer, gather the glyph blocks and the plain runs,
    // compose and translate, blit the line, then draw the plain runs over it.
    if (ErrorCode error =
            composer_.begin(width, grayRows_, grayRows_ / kMarginDivisor, rowsShown);
        error != kNoProblem)
        return error;
    if (ErrorCode error = gatherLine(text, attrs, length, x, y, positions); error != kNoProblem)
        return error;
    if (selected != nullptr)
        composer_.compose(grayToIndex_, selectedToIndex_, *selected);
    else
        composer_.compose(grayToIndex_);
    if (ErrorCode error = composer_.blit(hdc, x, y, rowsShown); error != kNoProblem) return error;
    drawPlainRuns(hdc, text, x, selected);
    return kNoProblem;
}
