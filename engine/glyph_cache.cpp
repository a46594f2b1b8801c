// The glyph cache: generating the glyphs of a string, of a range of codes and of a paragraph's
// style runs, one memory device context per batch, released on every path; characters beyond
// Windows-1252 go to the bounded cache of wide glyphs, found by font, face and glyph index.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/type_engine.h"
#include "platform/gdi.h"
#include "render/memory_dc.h"
#include "store/paragraph.h"
#include "unicode/cp1252.h"

namespace {

// A memory DC with one antialiased font and the engine's mono raster selected, for one batch
// of glyphs; everything selected is put back and the DC deleted when the batch ends.
class GlyphBatch {
public:
    // If no device context can be made, the constructor stops with dc() null and the destructor
    // then does nothing, so callers must test dc() before drawing.
    GlyphBatch(HFONT font, HBITMAP raster) : dc_(makeMemoryDC(nullptr)) {
        if (dc_ == nullptr) return;
        SelectObject(dc_, reinterpret_cast<HGDIOBJ>(font));
        // The bitmap this call returns is kept because the destructor must select it again to
        // release the raster before the context is deleted.
        previousBitmap_ = SelectObject(dc_, reinterpret_cast<HGDIOBJ>(raster));
    }
    ~GlyphBatch() {
        if (dc_ == nullptr) return;
        if (previousBitmap_ != nullptr) SelectObject(dc_, previousBitmap_);
        // The stock font takes the place of the batch's font, so the font is no longer selected
        // anywhere in this context when its owner deletes it.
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

// A negative length means the text ends at its zero byte. An error stops the string midway, but
// glyphs already made stay made, and a second call passes over them through their made flag.
ErrorCode TypeEngine::cacheString(const char* text, int font, int length) {
    if (text == nullptr) return kNullPointer;
    if (length < 0) length = static_cast<int>(std::strlen(text));
    if (isPlainFont(font)) return kNoProblem;
    if (!isAntialiasedFont(font)) return kBadParam;
    if (ErrorCode error = useFont(font); error != kNoProblem) return error;
    const FontRec& rec = fonts_[font];
    if (rec.glyphs == nullptr || length == 0) return kNoProblem;

    GlyphBatch batch(rec.hFont, monoBitmap_);
    if (batch.dc() == nullptr) return kGdiFailed;
    ++glyphBatches_;
    // Read as unsigned bytes, codes from 128 on stay positive; as signed chars they would fall
    // below the font's range.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    for (int i = 0; i < length; ++i) {
        GlyphRec* glyph = rec.glyphOf(bytes[i]);
        if (glyph == nullptr) continue;  // outside the font's range
        const ErrorCode error = makeGlyph(batch.dc(), bytes[i], font, *glyph);
        if (error != kNoProblem) return error;
    }
    return kNoProblem;
}

ErrorCode TypeEngine::cacheString(const char32_t* text, int font, int length) {
    if (text == nullptr) return kNullPointer;
    if (length < 0) length = static_cast<int>(std::char_traits<char32_t>::length(text));
    return cacheCharacters(text, font, length, true);
}

// Characters with a Windows-1252 code go to the font's own glyph array, the others to wideGlyphs_
// by key. With oneLineEach set, newLine runs before every wide lookup, even one that then finds
// its glyph.
ErrorCode TypeEngine::cacheCharacters(const char32_t* text, int font, int length,
                                      bool oneLineEach) {
    if (isPlainFont(font)) return kNoProblem;
    if (!isAntialiasedFont(font)) return kBadParam;
    if (ErrorCode error = useFont(font); error != kNoProblem) return error;
    const FontRec& rec = fonts_[font];
    if (rec.glyphs == nullptr || length == 0) return kNoProblem;

    GlyphBatch batch(rec.hFont, monoBitmap_);
    if (batch.dc() == nullptr) return kGdiFailed;
    ++glyphBatches_;
    for (int i = 0; i < length; ++i) {
        const int code = windows1252Code(text[i]);
        if (code >= 0) {
            GlyphRec* glyph = rec.glyphOf(std::uint8_t(code));
            if (glyph == nullptr) continue;  // outside the font's range
            const ErrorCode error = makeGlyph(batch.dc(), code, font, *glyph);
            if (error != kNoProblem) return error;
            continue;
        }
        const std::uint64_t key = wideChar(font, text[i]).key;
        if (oneLineEach) wideGlyphs_.newLine();
        if (wideGlyphs_.find(key) != nullptr) continue;
        GlyphRec& glyph = wideGlyphs_.add(key);
        const ErrorCode error = makeWideGlyph(batch.dc(), text[i], font, glyph);
        // The cache is told before the error is looked at, so a failed drawing is reported to it
        // as well.
        wideGlyphs_.made(key);
        if (error != kNoProblem) return error;
    }
    return kNoProblem;
}

// Each character is looked up once per font. A failed lookup is stored too, as a default WideChar,
// so it is not tried again.
const TypeEngine::WideChar& TypeEngine::wideChar(int font, char32_t c) const {
    auto& known = wideChars_[font & (kFontCount - 1)];
    if (auto it = known.find(c); it != known.end()) return it->second;
    ensureFont(font);  // a font that failed has no handle: the character is then unknown
    WideChar found;
    HDC dc = makeMemoryDC(nullptr);
    CHARGLYPH glyph{};
    if (dc != nullptr) {
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(fonts_[font & (kFontCount - 1)].hFont));
        if (GetCharGlyphW(dc, c, &glyph)) {
            found.advance = glyph.advance;
            // The key holds the glyph's face and index, not the character, so characters that
            // share a glyph in one style share one record.
            found.key = WideGlyphCache::keyOf(font & (kStyleCount - 1), glyph.faceSlot,
                                              glyph.glyphIndex);
        }
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteDC(dc);
    }
    return known.emplace(c, found).first->second;
}

// A negative result sends the character to the wide cache. For example, U+0041 gives 65 and the
// euro sign U+20AC gives 128.
int TypeEngine::windows1252Code(char32_t c) {
    return c < kAsciiEnd ? int(c) : unicode::windows1252From(c);
}

ErrorCode TypeEngine::cacheRange(int lastCode, int font) {
    if (isPlainFont(font)) return kNoProblem;
    if (!isAntialiasedFont(font)) return kBadParam;
    if (ErrorCode error = useFont(font); error != kNoProblem) return error;
    const FontRec& rec = fonts_[font];
    // With a range of 32..255, a lastCode of 126 makes 95 glyphs, while a lastCode of 20 opens no
    // batch at all.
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
    // Reached only when no glyph failed; an earlier return leaves the previous value.
    precachedUpTo_ = static_cast<std::int16_t>(end);
    return kNoProblem;
}

ErrorCode TypeEngine::cacheParagraph(const ParagraphText& paragraph, int length) {
    // Unlike in cacheString, a negative length here means nothing to do.
    length = std::min(length, paragraph.length);
    if (length < 1) return kNoProblem;
    const char32_t* text = paragraph.text;
    if (text == nullptr) return kNoProblem;
    const std::uint8_t* attrs = paragraph.attrs;
    if (attrs == nullptr) return cacheCharacters(text, defaultStyle_, length, true);

    // Maximal runs of equal attribute bytes, each in its own font; plain runs have no glyphs.
    for (int start = 0; start < length;) {
        // Starting one past start makes every pass advance. Attributes 0 0 1 1 1 give the runs [0,
        // 2) and [2, 5).
        int end = start + 1;
        while (end < length && attrs[end] == attrs[start]) ++end;
        // The attribute byte itself serves as the font index, so runs from kPlainFontOffset up are
        // skipped here.
        if (attrs[start] < kPlainFontOffset) {
            const ErrorCode error = cacheCharacters(text + start, attrs[start], end - start, true);
            if (error != kNoProblem) return error;
        }
        start = end;
    }
    return kNoProblem;
}
