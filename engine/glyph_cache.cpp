// The glyph cache: generating the glyphs of a string, of a range of codes and of a paragraph's
// style runs, one memory device context per batch, released on every path.
#include <algorithm>
#include <cstring>

#include "engine/type_engine.h"
#include "platform/gdi.h"
#include "render/memory_dc.h"
#include "store/paragraph.h"

namespace {

// A memory DC with one antialiased font and the engine's mono raster selected, for one batch
// of glyphs; everything selected is put back and the DC deleted when the batch ends.
class GlyphBatch {
public:
    GlyphBatch(HFONT font, HBITMAP raster) : dc_(makeMemoryDC(nullptr)) {
        if (dc_ == nullptr) return;
        SelectObject(dc_, reinterpret_cast<HGDIOBJ>(font));
        previousBitmap_ = SelectObject(dc_, reinterpret_cast<HGDIOBJ>(raster));
    }
    ~GlyphBatch() {
        if (dc_ == nullptr) return;
        if (previousBitmap_ != nullptr) SelectObject(dc_, previousBitmap_);
        SelectObject(dc_, GetStockObject(SYSTEM_FONT));
        DeleteDC(dc_);
    }
    GlyphBatch(const GlyphBatch&) = delete;
    GlyphBatch& operator=(const GlyphBatch&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ previousBitmap_ = nullptr;
};


}  // namespace

ErrorCode TypeEngine::cacheString(const char* text, int font, int length) {
    if (text == nullptr) return kNullPointer;
    if (length < 0) length = static_cast<int>(std::strlen(text));
    if (isPlainFont(font)) return kNoProblem;
    if (!isAntialiasedFont(font)) return kBadParam;
    const FontRec& rec = fonts_[font];
    if (rec.glyphs == nullptr || length == 0) return kNoProblem;

    GlyphBatch batch(rec.hFont, monoBitmap_);
    if (batch.dc() == nullptr) return kGdiFailed;
    ++glyphBatches_;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    for (int i = 0; i < length; ++i) {
        GlyphRec* glyph = rec.glyphOf(bytes[i]);
        if (glyph == nullptr) continue;  // outside the font's range
        const ErrorCode error = makeGlyph(batch.dc(), bytes[i], font, *glyph);
        if (error != kNoProblem) return error;
    }
    return kNoProblem;
}

ErrorCode TypeEngine::cacheRange(int lastCode, int font) {
    if (isPlainFont(font)) return kNoProblem;
    if (!isAntialiasedFont(font)) return kBadParam;
    const FontRec& rec = fonts_[font];
    const int end = std::min<int>(lastCode, rec.lastChar);
    if (rec.glyphs != nullptr && end >= rec.firstChar) {
        GlyphBatch batch(rec.hFont, monoBitmap_);
        if (batch.dc() == nullptr) return kGdiFailed;
        ++glyphBatches_;
        for (int code = rec.firstChar; code <= end; ++code) {
            const ErrorCode error =
                makeGlyph(batch.dc(), code, font, rec.glyphs[code - rec.firstChar]);
            if (error != kNoProblem) return error;
        }
    }
    precachedUpTo_ = static_cast<std::int16_t>(end);
    return kNoProblem;
}

ErrorCode TypeEngine::cacheParagraph(const ParagraphText& paragraph, int length) {
    length = std::min(length, paragraph.length);
    if (length < 1) return kNoProblem;
    const char* text = paragraph.text;
    if (text == nullptr) return kNoProblem;
    const std::uint8_t* attrs = paragraph.attrs;
    if (attrs == nullptr) return cacheString(text, defaultStyle_, length);

    // Maximal runs of equal attribute bytes, each in its own font; plain runs have no glyphs.
    for (int start = 0; start < length;) {
        int end = start + 1;
        while (end < length && attrs[end] == attrs[start]) ++end;
        if (attrs[start] < kPlainFontOffset) {
            const ErrorCode error = cacheString(text + start, attrs[start], end - start);
            if (error != kNoProblem) return error;
        }
        start = end;
    }
    return kNoProblem;
}
