// Shaped lines as the engine draws them: each glyph's origin in subpixels against the shaping
// library's own command at the same size, and a glyph made at a phase inside its screen pixel
// against its 4x monochrome image moved by that phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/units.h"
#include "engine/shaped_layout.h"
#include "platform/gdi/font_instance.h"
#include "platform/internal/host_bridge.h"
#include "platform/user.h"
#include "render/translate_bytes.h"
#include "support/shaping_command.h"
#include "window_engine_fixture.h"

namespace enginetest {
namespace {

constexpr int kPoints = 13;
constexpr int kWideLinePx = 20000;   // wider than any test text: one line
constexpr int kWindowWidthPx = 800;
constexpr int kWindowHeightPx = 200;
constexpr long kShapedUnitsPerSub = 64;

// The nearest subpixel of a position in 64ths, halves up.
long nearestSub(long v64) { return (v64 + kShapedUnitsPerSub / 2) >> 6; }

// An engine for a face in a window, and a DC of the window.
class ShapedLayoutTest : public WindowEngineTest {
protected:
    void open(const char* face) {
        openWindow(kWindowWidthPx, kWindowHeightPx, chosenFont(face, kPoints));
    }
    const FontRec& font() const { return engine->fonts()[engine->defaultStyle() & 3]; }
    // Lays text (in the markup fonts attrs, when given) out as one line of the window's width
    // and draws it.
    void drawOneLine(const std::u32string& text, ShapedParagraph& paragraph,
                     const FontIndex* attrs = nullptr) {
        ASSERT_EQ(engine->layoutShaped(text.data(), int(text.size()), kWindowWidthPx, paragraph,
                                       attrs),
                  kNoProblem);
        ASSERT_EQ(paragraph.lines.size(), 1u);
        ASSERT_EQ(engine->drawShapedLine(hdc, 0, 0, paragraph.lines[0], kWindowWidthPx, nullptr, 0),
                  kNoProblem);
    }
};

TEST_F(ShapedLayoutTest, GlyphOriginsInSubpixelsAreTheShapingCommandsCumulativePositions) {
    struct Case {
        const char* family;
        std::u32string text;
        const char* script;
        bool rtl;
    };
    // Each text four times over, so that a long line shows any drift from the summed advances.
    auto fourTimes = [](const std::u32string& t) { return t + U" " + t + U" " + t + U" " + t; };
    const Case cases[] = {
        {"DejaVu Sans", fourTimes(U"\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645"),
         "Arab", true},
        // Marks above and below the letters: offsets across and down.
        {"DejaVu Sans", fourTimes(U"\u0628\u0650\u0633\u0652\u0645\u0650"), "Arab", true},
        {"DejaVu Sans", fourTimes(U"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD"), "Hebr", true},
        {"Lohit Devanagari",
         fourTimes(U"\u0915\u094D\u0937\u093F \u0939\u093F\u0928\u094D\u0926\u0940"), "Deva", false},
        {"Garuda", fourTimes(U"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22 \u0E19\u0E49\u0E33"),
         "Thai", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + c.script);
        open(c.family);
        gdi::FontInstance* inst = gdi::resolveFont(font().hFont);
        ASSERT_NE(inst, nullptr);
        ShapedParagraph paragraph;
        ASSERT_EQ(engine->layoutShaped(c.text.data(), int(c.text.size()), kWideLinePx, paragraph),
                  kNoProblem);
        ASSERT_EQ(paragraph.lines.size(), 1u);
        const ShapedLine& line = paragraph.lines[0];
        const std::vector<vxtest::CommandGlyph> theirs = vxtest::shapingCommandGlyphs(
            inst->source.path, c.text, inst->source.emSize26_6, c.script, c.rtl);
        ASSERT_FALSE(theirs.empty()) << "hb-shape printed nothing";
        ASSERT_EQ(line.glyphs.size(), theirs.size());
        long pen64 = 0;
        for (std::size_t k = 0; k < theirs.size(); ++k) {
            const PlacedGlyph& g = line.glyphs[k];
            EXPECT_EQ(g.glyphIndex, theirs[k].glyph) << "glyph " << k;
            EXPECT_EQ(g.faceSlot, 0) << "glyph " << k;
            EXPECT_EQ(g.xSub, nearestSub(pen64 + theirs[k].dx)) << "glyph " << k;
            EXPECT_EQ(g.ySub, nearestSub(-theirs[k].dy)) << "glyph " << k;
            EXPECT_EQ(g.phaseXSub, g.xSub & 3) << "glyph " << k;
            EXPECT_EQ(g.phaseYSub, g.ySub & 3) << "glyph " << k;
            pen64 += theirs[k].ax;
        }
        EXPECT_EQ(line.widthPx, units::subToPx(std::int32_t(nearestSub(pen64))));
        TearDown();
    }
}

TEST_F(ShapedLayoutTest, MarkupRunsAreShapedEachInItsOwnFontsFace) {
    open("DejaVu Sans");
    // "Peace be upon you" with the second word bold, and the same with the first word in the
    // plain TrueType font of the bold style: lam-alef makes one ligature glyph of two
    // characters, and each run is what the shaping command gives in its own face (the
    // regular and the bold file; the oblique ones have no Arabic).
    const std::u32string first = U"\u0627\u0644\u0633\u0644\u0627\u0645 ";
    const std::u32string second = U"\u0639\u0644\u064A\u0643\u0645";
    const std::u32string text = first + second;
    struct Case {
        const char* what;
        FontIndex firstFont;
        FontIndex secondFont;
        int firstShapedIn;  // the antialiased font each run is shaped and drawn in
        int secondShapedIn;
    };
    const Case cases[] = {
        {"normal, then bold", 0, 1, 0, 1},
        {"plain bold, then normal", kPlainFontOffset + 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FontIndex> attrs(first.size(), c.firstFont);
        attrs.resize(text.size(), c.secondFont);
        ShapedParagraph paragraph;
        ASSERT_EQ(engine->layoutShaped(text.data(), int(text.size()), kWideLinePx, paragraph,
                                       attrs.data()),
                  kNoProblem);
        ASSERT_TRUE(paragraph.rightToLeft);
        ASSERT_EQ(paragraph.lines.size(), 1u);
        const ShapedLine& line = paragraph.lines[0];
        // Right to left: the second word shows first from the left.
        struct Run {
            const std::u32string& text;
            int font;
        };
        const Run shown[] = {{second, c.secondShapedIn}, {first, c.firstShapedIn}};
        std::size_t k = 0;
        long pen64 = 0;
        for (const Run& run : shown) {
            gdi::FontInstance* inst = gdi::resolveFont(engine->fonts()[run.font].hFont);
            ASSERT_NE(inst, nullptr);
            const std::vector<vxtest::CommandGlyph> theirs = vxtest::shapingCommandGlyphs(
                inst->source.path, run.text, inst->source.emSize26_6, "Arab", true);
            ASSERT_FALSE(theirs.empty()) << "hb-shape printed nothing";
            for (const vxtest::CommandGlyph& glyph : theirs) {
                ASSERT_LT(k, line.glyphs.size());
                const PlacedGlyph& g = line.glyphs[k++];
                EXPECT_EQ(g.glyphIndex, glyph.glyph) << "glyph " << k;
                EXPECT_EQ(g.font, run.font) << "glyph " << k;
                EXPECT_EQ(g.key, WideGlyphCache::keyOf(run.font, g.faceSlot, g.glyphIndex,
                                                       g.phaseXSub, g.phaseYSub));
                EXPECT_EQ(g.xSub, nearestSub(pen64 + glyph.dx)) << "glyph " << k;
                pen64 += glyph.ax;
            }
        }
        EXPECT_EQ(k, line.glyphs.size());
        // Fewer glyphs than characters: the lam-alef ligature.
        EXPECT_LT(line.glyphs.size(), text.size());

        // Drawn, every glyph is made and kept under its own font's key.
        ASSERT_EQ(engine->drawShapedLine(hdc, 0, 0, line, kWindowWidthPx, nullptr, 0), kNoProblem);
        for (const PlacedGlyph& g : line.glyphs) {
            const GlyphRec* made = engine->wideGlyphs().peek(g.key);
            ASSERT_NE(made, nullptr);
            EXPECT_TRUE(made->made);
        }
    }
    // The same glyph of the normal and the bold font are two glyphs of the cache, each
    // made from its own face: the bold one holds more ink.
    auto inkOf = [&](int font) {
        std::vector<FontIndex> attrs(second.size(), FontIndex(font));
        ShapedParagraph paragraph;
        EXPECT_NO_FATAL_FAILURE(drawOneLine(second, paragraph, attrs.data()));
        if (paragraph.lines.empty()) return -1L;
        long ink = 0;
        for (const PlacedGlyph& g : paragraph.lines.at(0).glyphs) {
            const GlyphRec* made = engine->wideGlyphs().peek(g.key);
            if (made == nullptr || made->bits == nullptr) continue;
            for (int i = 0; i < made->width * made->rows; ++i) ink += made->bits[i];
        }
        return ink;
    };
    EXPECT_GT(inkOf(1), inkOf(0) * 11 / 10);
}

TEST_F(ShapedLayoutTest, LettersInAnotherStyleJoinTheirNeighboursAsTheShapingCommandSays) {
    // Each stretch of one font on a line is what the shaping command gives for it in that
    // font's face with the rest of the line's word as the text before and after it: Arabic
    // letters join across a change of style, and where a line cuts a word (the narrow case,
    // every other letter bold) the letters at the cut take the forms of a word's ends.
    struct Case {
        const char* what;
        const char* family;
        std::u32string text;
        std::string markupFonts;  // per character: its style, as the markup gives it
        std::string shapedIn;     // per character: the font it is shaped in
        const char* script;
        bool rtl;
        int widthPx;
    };
    const std::u32string bayt = U"\u0628\u064A\u062A";  // beh yeh teh
    const std::u32string kshi = U"\u0915\u094D\u0937\u093F";  // ka virama ssa, vowel sign i
    const std::u32string longWord = bayt + bayt + bayt + bayt + bayt + bayt;
    std::string alternate;
    for (std::size_t i = 0; i < longWord.size(); ++i) alternate += char('0' + i % 2);
    const Case cases[] = {
        {"Arabic, the middle letter bold", "DejaVu Sans", bayt, "010", "010", "Arab", true,
         kWideLinePx},
        {"Arabic, the middle letter italic: the upright face slanted", "DejaVu Sans", bayt,
         "020", "020", "Arab", true, kWideLinePx},
        {"Arabic cut into lines inside a word", "DejaVu Sans", longWord, alternate, alternate,
         "Arab", true, 60},
        // The conjunct does not form across the change (see the platform's shaping tests).
        {"Devanagari, ssa and its vowel sign bold", "Lohit Devanagari", kshi, "0011", "0011",
         "Deva", false, kWideLinePx},
        // A mark takes its base's font, and the conjunct forms whole.
        {"Devanagari, the virama bold", "Lohit Devanagari", kshi, "0100", "0000", "Deva", false,
         kWideLinePx},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.family);
        std::vector<FontIndex> attrs;
        for (char f : c.markupFonts) attrs.push_back(FontIndex(f - '0'));
        ASSERT_EQ(attrs.size(), c.text.size());
        ShapedParagraph paragraph;
        ASSERT_EQ(engine->layoutShaped(c.text.data(), int(c.text.size()), c.widthPx, paragraph,
                                       attrs.data()),
                  kNoProblem);
        if (c.widthPx < kWideLinePx) {
            ASSERT_GT(paragraph.lines.size(), 1u) << "the word did not need cutting";
        } else {
            ASSERT_EQ(paragraph.lines.size(), 1u);
        }
        for (const ShapedLine& line : paragraph.lines) {
            SCOPED_TRACE("line from " + std::to_string(line.start));
            const int lineEnd = line.start + line.length;
            // The line's stretches of one font in logical order, each with the command's glyphs.
            std::vector<std::vector<std::pair<unsigned, int>>> stretches;
            for (int a = line.start; a < lineEnd;) {
                int b = a + 1;
                while (b < lineEnd && c.shapedIn[std::size_t(b)] == c.shapedIn[std::size_t(a)]) ++b;
                const int font = c.shapedIn[std::size_t(a)] - '0';
                gdi::FontInstance* inst = gdi::resolveFont(engine->fonts()[font].hFont);
                ASSERT_NE(inst, nullptr);
                // The face the stretch is drawn from: for italic Arabic, the fallback face.
                const gdi::FontInstance* face = inst->charGlyph(c.text[std::size_t(a)]).face;
                ASSERT_NE(face, nullptr);
                const auto theirs = vxtest::shapingCommandGlyphs(
                    face->source.path, c.text.substr(std::size_t(a), std::size_t(b - a)),
                    face->source.emSize26_6, c.script, c.rtl,
                    c.text.substr(std::size_t(line.start), std::size_t(a - line.start)),
                    c.text.substr(std::size_t(b), std::size_t(lineEnd - b)));
                ASSERT_FALSE(theirs.empty()) << "hb-shape printed nothing";
                stretches.emplace_back();
                for (const vxtest::CommandGlyph& g : theirs) stretches.back().push_back({g.glyph, font});
                a = b;
            }
            if (c.rtl) std::reverse(stretches.begin(), stretches.end());
            std::vector<std::pair<unsigned, int>> expected, ours;
            for (const auto& stretch : stretches) expected.insert(expected.end(), stretch.begin(), stretch.end());
            for (const PlacedGlyph& g : line.glyphs) ours.push_back({g.glyphIndex, g.font});
            EXPECT_EQ(ours, expected) << "glyph and font, left to right";
        }
        TearDown();
    }
}

// The 4x monochrome image of a glyph drawn by the platform with its pen at (kOriginSub,
// kOriginSub) of a raster of its own: 1 where the glyph has ink.
class MonoImage {
public:
    static constexpr int kOriginSub = 32;

    MonoImage(HFONT font, const FontRec& rec, std::uint16_t faceSlot, std::uint32_t glyphIndex)
        : widthSub_((rec.cellWidth + 2 * kOriginSub + 15) / 16 * 16),
          heightSub_(rec.cellHeight + 2 * kOriginSub) {
        const int rowBytes = widthSub_ / 8;
        std::vector<std::uint8_t> bits(std::size_t(rowBytes) * std::size_t(heightSub_), 0xFF);
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateBitmap(widthSub_, heightSub_, 1, 1, nullptr);
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        HGDIOBJ oldFont = SelectObject(dc, font);
        SetBitmapBits(bitmap, DWORD(bits.size()), bits.data());
        GlyphOutW(dc, kOriginSub, kOriginSub, faceSlot, glyphIndex);
        GetBitmapBits(bitmap, LONG(bits.size()), bits.data());
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ink_.resize(std::size_t(widthSub_) * std::size_t(heightSub_));
        for (int y = 0; y < heightSub_; ++y)
            for (int x = 0; x < widthSub_; ++x)
                ink_[std::size_t(y) * widthSub_ + x] =
                    ((bits[std::size_t(y) * rowBytes + x / 8] >> (7 - x % 8)) & 1) == 0;
    }
    // Ink at (x, y) subpixels from the pen (x) and the cell's top (y); paper outside.
    bool inkAt(int x, int y) const {
        x += kOriginSub;
        y += kOriginSub;
        if (x < 0 || y < 0 || x >= widthSub_ || y >= heightSub_) return false;
        return ink_[std::size_t(y) * widthSub_ + x] != 0;
    }
    long inkCount() const {
        long n = 0;
        for (char v : ink_) n += v;
        return n;
    }

private:
    int widthSub_;
    int heightSub_;
    std::vector<char> ink_;
};

TEST_F(ShapedLayoutTest, AGlyphAtAPhaseIsItsImageMovedByThePhaseAndCountedIntoPixels) {
    open("DejaVu Sans");
    // x with a combining macron, which NFC leaves apart, goes through the shaper; the letter's
    // advance (1188/2048 of a 68-subpixel em) puts its copies at phases 0, 3, 3, 2, 2, 1.
    const std::u32string text = U"x\u0304x\u0304x\u0304x\u0304x\u0304x\u0304";
    ShapedParagraph paragraph;
    ASSERT_NO_FATAL_FAILURE(drawOneLine(text, paragraph));
    const ShapedLine& line = paragraph.lines[0];

    std::set<int> phasesAcross;
    for (const PlacedGlyph& g : line.glyphs) {
        SCOPED_TRACE("glyph " + std::to_string(g.glyphIndex) + " at " + std::to_string(g.xSub) +
                     ", " + std::to_string(g.ySub));
        const GlyphRec* glyph = engine->wideGlyphs().peek(g.key);
        ASSERT_NE(glyph, nullptr);
        ASSERT_TRUE(glyph->made);
        ASSERT_NE(glyph->bits, nullptr);
        phasesAcross.insert(g.phaseXSub);
        const MonoImage image(font().hFont, font(), g.faceSlot, g.glyphIndex);
        // Gray pixel (c, r) of the glyph covers the subpixels 4 (left + c) .. + 3 right of the
        // pixel the origin lies in, which is phaseXSub left of the origin (and so down).
        long sum = 0;
        for (int r = 0; r < glyph->rows; ++r) {
            for (int c = 0; c < glyph->width; ++c) {
                int expected = 0;
                for (int j = 0; j < units::kSubPerPx; ++j)
                    for (int i = 0; i < units::kSubPerPx; ++i)
                        expected += image.inkAt(units::pxToSub(glyph->left + c) + i - g.phaseXSub,
                                                units::pxToSub(glyph->top + r) + j - g.phaseYSub);
                const int got = glyph->bits[std::size_t(r) * glyph->width + c];
                ASSERT_EQ(got, expected) << "pixel " << c << ", " << r;
                sum += got;
            }
        }
        EXPECT_EQ(sum, image.inkCount()) << "ink outside the glyph's box";
    }
    EXPECT_TRUE(phasesAcross.count(0) && phasesAcross.count(2)) << "the text lost its phases";
    // Each phase of a glyph is a glyph of its own in the cache; phase 0 is the unshaped key.
    const std::uint32_t letter = line.glyphs.front().glyphIndex;
    EXPECT_EQ(line.glyphs.front().key, WideGlyphCache::keyOf(0, 0, letter));
}

TEST_F(ShapedLayoutTest, ADrawnLineShowsAGlyphFromThePixelItsOriginLiesIn) {
    open("DejaVu Sans");
    struct Drawn {
        PlacedGlyph placed;
        const GlyphRec* glyph = nullptr;
        int stride = 0;
        std::vector<int> levels;  // the line buffer's gray levels, margins included
    };
    // Draws text, whose last glyph is its only ink, as one shaped line.
    auto draw = [&](const std::u32string& text, Drawn& out) {
        ShapedParagraph paragraph;
        ASSERT_NO_FATAL_FAILURE(drawOneLine(text, paragraph));
        const ShapedLine& line = paragraph.lines[0];
        out.placed = line.glyphs.back();
        out.glyph = engine->wideGlyphs().peek(out.placed.key);
        ASSERT_NE(out.glyph, nullptr);
        ASSERT_NE(out.glyph->bits, nullptr);
        const LineComposer& composer = engine->lineComposer();
        out.stride = composer.lineBufferStride();
        out.levels.clear();
        for (std::uint32_t i = 0; i < composer.lineBufferSize(); ++i)
            out.levels.push_back(std::min<int>(composer.lineBuffer()[i], kFullInk));
    };
    // The letter alone, at origin 0, tells where the buffer's margins put column and row 0.
    Drawn alone;
    draw(U"x", alone);
    ASSERT_EQ(alone.placed.xSub, 0);
    int inkLeft = alone.stride, inkTop = -1;
    for (std::size_t i = 0; i < alone.levels.size(); ++i) {
        if (alone.levels[i] == 0) continue;
        inkLeft = std::min(inkLeft, int(i % std::size_t(alone.stride)));
        if (inkTop < 0) inkTop = int(i / std::size_t(alone.stride));
    }
    const int column0 = inkLeft - alone.glyph->left;
    const int row0 = inkTop - alone.glyph->top;
    // After a space (651/2048 of a 68-subpixel em: 22 subpixels) the letter's origin lies
    // half a pixel into pixel 5: its phase-2 image goes there, every level in place.
    Drawn shifted;
    draw(U" x", shifted);
    ASSERT_EQ(shifted.placed.phaseXSub, 2) << "the space's advance changed";
    const int left = column0 + shifted.placed.xSub / units::kSubPerPx + shifted.glyph->left;
    const int top = row0 + shifted.glyph->top;
    for (std::size_t i = 0; i < shifted.levels.size(); ++i) {
        const int c = int(i % std::size_t(shifted.stride)) - left;
        const int r = int(i / std::size_t(shifted.stride)) - top;
        const bool inside = c >= 0 && r >= 0 && c < shifted.glyph->width && r < shifted.glyph->rows;
        const int expected = inside ? shifted.glyph->bits[std::size_t(r) * shifted.glyph->width + c] : 0;
        ASSERT_EQ(shifted.levels[i], expected) << "column " << c << ", row " << r << " of the image";
    }
}

}  // namespace
}  // namespace enginetest
