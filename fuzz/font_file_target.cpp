// Fuzz target: a TrueType face from outside. The input's bytes replace the file of a small face
// the project ships, which fontconfig knows by its family name; the engine then makes its eight
// fonts from that name exactly as for a face the user chose. It must either refuse the face with
// one of the codes construction documents or make every glyph, fit and draw a line of every
// style; never read or write outside its buffers.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/type_engine.h"
#include "fuzz/font_choice.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/targets.h"
#include "platform/gdi.h"
#include "platform/gdi/font_instance.h"
#include "render/ramp_palette.h"
#include "store/markup.h"
#include "store/text_container.h"
#include "textsrc/string_src.h"

namespace vxfuzz {
namespace {

constexpr int kPointSize = 12;
constexpr int kLastCode = 255;
constexpr std::uint8_t kMaxLevel = 16;
constexpr int kGlyphRowAlign = 4;
constexpr int kLineWidthPx = 320;
constexpr int kLineLeftPx = 10;
// The target bitmap a line is drawn into: wider and taller than any line of the sample.
constexpr int kTargetWidthPx = 400;
constexpr int kTargetHeightPx = 256;
// Every style in both kinds, and characters from all over the code range.
constexpr char kSample[] =
    "\x1b" "E\x1b" "A\x1b" "NHamburg \x1b" "Bfonts \x1b" "Iquiver \x1b" "HZebra "
    "\x1b" "T\x1b" "Nplain \x1b" "Bbold \x1b" "Iitalic \x1b" "Hboth \x1b" "A\x1b" "N"
    "0123 !?@ \xC4\xD6\xDC\xE9\xF1 \x80\x99\xFF\r\n";

// Replaces the face file whole (rename), so that no font still open sees its bytes change.
bool replaceFace(const std::string& bytes) {
    const std::string path = environment().fontDir + "/" + kFuzzFaceFileName;
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

// Once per process, with the shipped face in place: the family must lead to the private file,
// or the target would be drawing some other face.
void expectFaceFound() {
    static const bool checked = [] {
        replaceFace(fuzzFaceBytes());
        const LOGFONT lf = fontOf(kFuzzFaceFamily, kPointSize);
        HFONT font = CreateFontIndirect(&lf);
        gdi::FontInstance* instance = font ? gdi::resolveFont(font) : nullptr;
        const std::string path = instance ? instance->source.path : std::string();
        expect(path == environment().fontDir + "/" + kFuzzFaceFileName,
               "the family \"%s\" leads to \"%s\", not the shipped face", kFuzzFaceFamily,
               path.c_str());
        if (font) DeleteObject(font);
        return true;
    }();
    (void)checked;
}

bool isConstructionCode(ErrorCode code) {
    return code == kNoProblem || code == kNewFailed || code == kNullPointer ||
           code == kGdiFailed || code == kFontTooBig;
}

void expectGlyphs(const TypeEngine& engine, int font) {
    const FontRec& rec = engine.fonts()[font];
    for (int i = 0; i < rec.glyphCount; ++i) {
        const GlyphRec& g = rec.glyphs[i];
        if (g.bits == nullptr) continue;
        if (!expect(g.width > 0 && g.width % kGlyphRowAlign == 0 && g.rows > 0,
                    "font %d code %d: a glyph of %d x %d", font, int(g.code), g.width, g.rows)) {
            return;
        }
        for (long k = 0; k < long(g.width) * g.rows; ++k) {
            if (!expect(g.bits[k] <= kMaxLevel, "font %d code %d: level %d", font, int(g.code),
                        int(g.bits[k]))) {
                return;
            }
        }
    }
}

}  // namespace

void fontFile(const std::uint8_t* data, std::size_t size) {
    environment();
    expectFaceFound();
    if (!expect(replaceFace(std::string(reinterpret_cast<const char*>(data), size)),
                "cannot write the face file")) {
        return;
    }
    LOGFONT lf = fontOf(kFuzzFaceFamily, kPointSize);
    CHOOSEFONT choice{};
    choice.lStructSize = sizeof choice;
    choice.lpLogFont = &lf;
    choice.hDC = CreateCompatibleDC(nullptr);
    ErrorCode error = -1;
    auto engine = std::make_unique<TypeEngine>(choice, 1, error);
    DeleteDC(choice.hDC);
    if (!expect(isConstructionCode(error), "the engine refuses the face with %d", int(error)) ||
        error != kNoProblem) {
        return;
    }
    expect(engine->lineHeight() > 0, "a line pitch of %d", int(engine->lineHeight()));
    for (int font = 0; font < kStyleCount; ++font) {
        const ErrorCode cached = engine->cacheRange(kLastCode, font);
        if (!expect(cached == kNoProblem, "caching font %d gives %d", font, int(cached))) return;
        expectGlyphs(*engine, font);
    }

    resetMarkupState();
    auto* source = new StringSrc;
    source->open(kSample);
    TextContainer store(source);
    resetMarkupState();
    if (!expect(store.count() == 1 && store.hasMarkup(), "the sample loads as one markup paragraph")) return;
    engine->attachPalette(new RampPalette());
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(kTargetWidthPx, kTargetHeightPx, 1, 8, nullptr);
    const HGDIOBJ previous = SelectObject(dc, target);
    expect(engine->getReadyToPaint(dc) == kNoProblem, "getReadyToPaint");
    const int length = store.paragraphs()[0].length;
    std::vector<std::int16_t> positions(std::size_t(length) + 1, 0);
    const ParagraphText line = store.paragraphText(0, 0);
    std::int16_t fitted = 0;
    SIZE extent{};
    if (expect(engine->fitLine(line, length, kLineWidthPx, fitted, positions.data(), extent),
               "fitting the sample fails") &&
        expect(fitted >= 0 && fitted <= length, "%d of %d characters fit", fitted, length)) {
        const ErrorCode drawn =
            engine->drawLine(dc, kLineLeftPx, 0, line, fitted, positions.data(), kLineWidthPx);
        expect(drawn == kNoProblem || drawn == kFontTooBig, "drawing the sample gives %d", int(drawn));
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(target);
}

}  // namespace vxfuzz
