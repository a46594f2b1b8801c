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
#include "engine_fixture.h"
#include "platform/gdi/font_instance.h"
#include "platform/internal/host_bridge.h"
#include "platform/user.h"
#include "render/translate_bytes.h"
#include "support/shaping_command.h"

namespace enginetest {
namespace {

constexpr int kPoints = 13;
constexpr int kWideLinePx = 20000;   // wider than any test text: one line
constexpr int kWindowWidthPx = 800;
constexpr int kWindowHeightPx = 200;
constexpr long kShapedUnitsPerSub = 64;

// The nearest subpixel of a position in 64ths, halves up.
long nearestSub(long v64) { return (v64 + kShapedUnitsPerSub / 2) >> 6; }

LRESULT plainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A window, an engine for a face with a palette ready to paint, and a DC of the window.
class ShapedLayoutTest : public EngineTest {
protected:
    void open(const char* face) {
        gdi::resetSystemPalette();
        WNDCLASS wc{};
        wc.lpfnWndProc = plainWindowProc;
        wc.lpszClassName = "VxShapedLayoutTest";
        RegisterClass(&wc);  // registered by an earlier test already: fails harmlessly
        hwnd = CreateWindow("VxShapedLayoutTest", "shaped", WS_OVERLAPPEDWINDOW, 0, 0,
                            kWindowWidthPx, kWindowHeightPx, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        user::resizeClient(hwnd, kWindowWidthPx, kWindowHeightPx, false);
        user::pumpMessages();
        ErrorCode error = -1;
        engine = makeEngine(chosenFont(face, kPoints), 0, error);
        ASSERT_EQ(error, kNoProblem);
        ASSERT_EQ(engine->attachPalette(new RampPalette()), kNoProblem);
        hdc = GetDC(hwnd);
        ASSERT_EQ(engine->getReadyToPaint(hdc), kNoProblem);
    }
    void TearDown() override {
        if (hdc) ReleaseDC(hwnd, hdc);
        engine.reset();
        if (hwnd) DestroyWindow(hwnd);
        hdc = nullptr;
        hwnd = nullptr;
        gdi::resetSystemPalette();
    }
    const FontRec& font() const { return engine->fonts()[engine->defaultStyle() & 3]; }

    HWND hwnd = nullptr;
    HDC hdc = nullptr;
    std::unique_ptr<TypeEngine> engine;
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
        EXPECT_EQ(engine->layoutShaped(second.data(), int(second.size()), kWideLinePx, paragraph,
                                       attrs.data()),
                  kNoProblem);
        EXPECT_EQ(engine->drawShapedLine(hdc, 0, 0, paragraph.lines.at(0), kWindowWidthPx,
                                         nullptr, 0),
                  kNoProblem);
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
    ASSERT_EQ(engine->layoutShaped(text.data(), int(text.size()), kWindowWidthPx, paragraph),
              kNoProblem);
    ASSERT_EQ(paragraph.lines.size(), 1u);
    const ShapedLine& line = paragraph.lines[0];
    ASSERT_EQ(engine->drawShapedLine(hdc, 0, 0, line, kWindowWidthPx, nullptr, 0), kNoProblem);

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
        ASSERT_EQ(engine->layoutShaped(text.data(), int(text.size()), kWindowWidthPx, paragraph),
                  kNoProblem);
        ASSERT_EQ(paragraph.lines.size(), 1u);
        const ShapedLine& line = paragraph.lines[0];
        ASSERT_EQ(engine->drawShapedLine(hdc, 0, 0, line, kWindowWidthPx, nullptr, 0), kNoProblem);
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
