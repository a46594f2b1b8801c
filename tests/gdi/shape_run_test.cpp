// Shaped runs against the shaping library's own command: for each test face and text the glyph
// indices, clusters and positions ShapeRunW gives equal what `hb-shape` prints for the same
// font file at the same size. Also a face stripped of its layout tables (each character still
// gets a glyph) and a glyph drawn by index; a run shaped inside the text around it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gdi_fixtures.h"
#include "platform/gdi.h"
#include "platform/gdi/font_instance.h"
#include "support/shaping_command.h"

namespace {

constexpr LONG kEmPx = -52;  // a 13-pixel em at four times the size, as the engine makes it

std::vector<SHAPEDGLYPH> shape(HDC dc, const std::u32string& text, const char* script, bool rtl) {
    const DWORD tag = (DWORD(script[0]) << 24) | (DWORD(script[1]) << 16) |
                      (DWORD(script[2]) << 8) | DWORD(script[3]);
    std::vector<SHAPEDGLYPH> glyphs(text.size() * 2 + 8);
    const int n = ShapeRunW(dc, text.data(), int(text.size()), tag, rtl ? TRUE : FALSE,
                            glyphs.data(), int(glyphs.size()));
    EXPECT_GE(n, 0);
    EXPECT_LE(n, int(glyphs.size()));
    glyphs.resize(std::size_t(std::max(n, 0)));
    return glyphs;
}

HFONT fontOf(const char* family) {
    const LOGFONT lf = gditest::logFont(family, kEmPx);
    return CreateFontIndirect(&lf);
}

struct Selected {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font;
    HGDIOBJ old;
    explicit Selected(HFONT f) : font(f), old(SelectObject(dc, f)) {}
    ~Selected() {
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
    }
    gdi::FontInstance* instance() const { return gdi::resolveFont(font); }
};

TEST(ShapeRun, GlyphsAndPositionsEqualTheShapingCommandsForEachFaceAndText) {
    struct Case {
        const char* family;
        const char* file;  // the file fontconfig must pick for the family
        std::u32string text;
        const char* script;
        bool rtl;
    };
    const Case cases[] = {
        {"DejaVu Sans", "DejaVuSans.ttf", U"\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645",
         "Arab", true},
        {"DejaVu Sans", "DejaVuSans.ttf", U"\u0628\u0650\u0633\u0652\u0645\u0650", "Arab", true},
        {"DejaVu Sans", "DejaVuSans.ttf", U"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD", "Hebr",
         true},
        {"Lohit Devanagari", "Lohit-Devanagari.ttf",
         U"\u0915\u094D\u0937\u093F \u0939\u093F\u0928\u094D\u0926\u0940", "Deva", false},
        {"Garuda", "Garuda.ttf", U"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22 \u0E19\u0E49\u0E33",
         "Thai", false},
        {"DejaVu Sans", "DejaVuSans.ttf", U"office fi", "Latn", false},
    };
    for (const Case& c : cases) {
        Selected s(fontOf(c.family));
        gdi::FontInstance* inst = s.instance();
        ASSERT_NE(inst, nullptr) << c.family;
        ASSERT_EQ(std::filesystem::path(inst->source.path).filename(), c.file) << c.family;
        const std::vector<SHAPEDGLYPH> ours = shape(s.dc, c.text, c.script, c.rtl);
        const std::vector<vxtest::CommandGlyph> theirs = vxtest::shapingCommandGlyphs(
            inst->source.path, c.text, inst->source.emSize26_6, c.script, c.rtl);
        ASSERT_FALSE(theirs.empty()) << "hb-shape printed nothing for " << c.family;
        ASSERT_EQ(ours.size(), theirs.size()) << c.family << " " << c.script;
        for (std::size_t k = 0; k < ours.size(); ++k) {
            EXPECT_EQ(ours[k].glyphIndex, theirs[k].glyph) << c.script << " glyph " << k;
            EXPECT_EQ(ours[k].faceSlot, 0) << c.script << " glyph " << k;
            EXPECT_EQ(ours[k].cluster, theirs[k].cluster) << c.script << " glyph " << k;
            EXPECT_EQ(ours[k].advance, theirs[k].ax) << c.script << " glyph " << k;
            EXPECT_EQ(ours[k].xOffset, theirs[k].dx) << c.script << " glyph " << k;
            EXPECT_EQ(ours[k].yOffset, theirs[k].dy) << c.script << " glyph " << k;
        }
    }
}

// A run of a longer text shaped with the rest as context.
std::vector<SHAPEDGLYPH> shapeInContext(HDC dc, const std::u32string& context, int runStart,
                                        int runCount, const char* script, bool rtl) {
    const DWORD tag = (DWORD(script[0]) << 24) | (DWORD(script[1]) << 16) |
                      (DWORD(script[2]) << 8) | DWORD(script[3]);
    std::vector<SHAPEDGLYPH> glyphs(std::size_t(runCount) * 2 + 8);
    const int n = ShapeRunExW(dc, context.data(), int(context.size()), runStart, runCount, tag,
                              rtl ? TRUE : FALSE, glyphs.data(), int(glyphs.size()));
    EXPECT_GE(n, 0);
    EXPECT_LE(n, int(glyphs.size()));
    glyphs.resize(std::size_t(std::max(n, 0)));
    return glyphs;
}

TEST(ShapeRun, ARunInItsContextIsWhatTheShapingCommandGivesWithTextBeforeAndAfter) {
    // A word with one letter in another style: each run is shaped in its own face with the
    // rest of the word as context. Arabic letters take the joining forms their neighbours
    // give them (beh initial, yeh medial in the bold face, teh final), as the whole word
    // shaped in each face shows at those clusters. A Devanagari conjunct (ka virama ssa, the
    // vowel sign i after it) cut before ssa does not form: the shaper makes syllables only of
    // the characters it shapes, so the first run shows ka with a visible virama and the
    // second a full ssa with its vowel sign, just as the command gives with that context.
    struct Case {
        const char* family;
        LONG weight;
        std::u32string word;
        int runStart, runCount;
        const char* script;
        bool rtl;
        bool joinsAsTheWholeWord;  // the run's glyphs are the whole word's at its clusters
    };
    const std::u32string arabic = U"\u0628\u064A\u062A";  // beh yeh teh
    const std::u32string devanagari = U"\u0915\u094D\u0937\u093F";
    const Case cases[] = {
        {"DejaVu Sans", FW_NORMAL, arabic, 0, 1, "Arab", true, true},
        {"DejaVu Sans", FW_BOLD, arabic, 1, 1, "Arab", true, true},
        {"DejaVu Sans", FW_NORMAL, arabic, 2, 1, "Arab", true, true},
        {"Lohit Devanagari", FW_NORMAL, devanagari, 0, 2, "Deva", false, false},
        {"Lohit Devanagari", FW_BOLD, devanagari, 2, 2, "Deva", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.weight) + " from " +
                     std::to_string(c.runStart));
        const LOGFONT lf = gditest::logFont(c.family, kEmPx, c.weight);
        Selected s(CreateFontIndirect(&lf));
        gdi::FontInstance* inst = s.instance();
        ASSERT_NE(inst, nullptr);
        const std::vector<SHAPEDGLYPH> ours =
            shapeInContext(s.dc, c.word, c.runStart, c.runCount, c.script, c.rtl);
        const std::u32string run = c.word.substr(std::size_t(c.runStart), std::size_t(c.runCount));
        const std::vector<vxtest::CommandGlyph> theirs = vxtest::shapingCommandGlyphs(
            inst->source.path, run, inst->source.emSize26_6, c.script, c.rtl,
            c.word.substr(0, std::size_t(c.runStart)),
            c.word.substr(std::size_t(c.runStart + c.runCount)));
        ASSERT_FALSE(theirs.empty()) << "hb-shape printed nothing";
        ASSERT_EQ(ours.size(), theirs.size());
        for (std::size_t k = 0; k < ours.size(); ++k) {
            EXPECT_EQ(ours[k].glyphIndex, theirs[k].glyph) << "glyph " << k;
            EXPECT_EQ(ours[k].cluster, theirs[k].cluster) << "glyph " << k;
            // An emboldened face (Lohit's bold) is wider by its stroke than the file says.
            if (!inst->source.embolden) {
                EXPECT_EQ(ours[k].advance, theirs[k].ax) << "glyph " << k;
            }
        }
        const std::vector<vxtest::CommandGlyph> whole = vxtest::shapingCommandGlyphs(
            inst->source.path, c.word, inst->source.emSize26_6, c.script, c.rtl);
        std::vector<unsigned> wholeAtRun;
        for (const vxtest::CommandGlyph& g : whole)
            if (g.cluster >= c.runStart && g.cluster < c.runStart + c.runCount)
                wholeAtRun.push_back(g.glyph);
        std::vector<unsigned> oursIds;
        for (const SHAPEDGLYPH& g : ours) oursIds.push_back(g.glyphIndex);
        if (c.joinsAsTheWholeWord) {
            EXPECT_EQ(oursIds, wholeAtRun);
            // Alone, the letter would take another form: the context is what joined it.
            const std::vector<SHAPEDGLYPH> alone = shape(s.dc, run, c.script, c.rtl);
            ASSERT_EQ(alone.size(), 1u);
            EXPECT_NE(alone[0].glyphIndex, ours[0].glyphIndex);
        } else {
            EXPECT_NE(oursIds, wholeAtRun) << "the conjunct formed across the cut";
        }
    }
}

TEST(ShapeRun, ItalicArabicComesFromTheSameFamilysUprightFaceSlanted) {
    // DejaVu Sans's oblique faces have no Arabic: an italic Arabic run is drawn from the
    // upright face of the same family and weight, slanted as the platform slants a face
    // without an italic, never from an unrelated family.
    struct Case {
        LONG weight;
        const char* file;
    };
    const Case cases[] = {{FW_NORMAL, "DejaVuSans.ttf"}, {FW_BOLD, "DejaVuSans-Bold.ttf"}};
    const std::u32string text = U"\u0628\u064A\u062A";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const LOGFONT lf = gditest::logFont("DejaVu Sans", kEmPx, c.weight, true);
        Selected s(CreateFontIndirect(&lf));
        ASSERT_NE(s.instance(), nullptr);
        ASSERT_NE(std::filesystem::path(s.instance()->source.path).filename(), c.file);
        const std::vector<SHAPEDGLYPH> glyphs = shape(s.dc, text, "Arab", true);
        ASSERT_EQ(glyphs.size(), text.size());
        for (const SHAPEDGLYPH& g : glyphs) {
            ASSERT_GT(g.faceSlot, 0);
            gdi::FontInstance* face = s.instance()->faceInSlot(g.faceSlot);
            ASSERT_NE(face, nullptr);
            EXPECT_EQ(std::filesystem::path(face->source.path).filename(), c.file);
            EXPECT_TRUE(face->source.oblique);
            EXPECT_FALSE(face->source.embolden);
        }
    }
}

TEST(ShapeRun, AdvancesKeepTheRoomOfTheGlyphsDrawnAlsoForAnEmboldenedFace) {
    // Lohit Devanagari has no bold face: its bold is the regular one emboldened, each glyph
    // drawn wider by a stroke of em / 24 (4 subpixels at this em). The shaper must give the
    // same room as the drawn glyph's advance, else shaped bold letters overlap; hinting moves
    // a drawn advance by less than a subpixel from the unhinted one.
    constexpr LONG kLargeEmPx = -96;
    constexpr int kHintingToleranceSub = 1;
    const std::u32string text = U"mwao HIxe";
    for (const LONG weight : {LONG(FW_NORMAL), LONG(FW_BOLD)}) {
        const LOGFONT lf = gditest::logFont("Lohit Devanagari", kLargeEmPx, weight);
        Selected s(CreateFontIndirect(&lf));
        ASSERT_NE(s.instance(), nullptr);
        ASSERT_EQ(s.instance()->source.embolden, weight == FW_BOLD) << weight;
        const std::vector<SHAPEDGLYPH> glyphs = shape(s.dc, text, "Latn", false);
        ASSERT_EQ(glyphs.size(), text.size()) << weight;
        for (const SHAPEDGLYPH& g : glyphs) {
            CHARGLYPH drawn{};
            ASSERT_TRUE(GetCharGlyphW(s.dc, text[std::size_t(g.cluster)], &drawn));
            ASSERT_EQ(drawn.glyphIndex, g.glyphIndex);
            EXPECT_NEAR(double(g.advance) / 64.0, drawn.advance, kHintingToleranceSub)
                << "weight " << weight << " character " << g.cluster;
        }
    }
}

TEST(ShapeRun, FaceWithoutLayoutTablesStillGivesEveryCharacterAGlyph) {
    // DejaVu Sans with its GDEF, GPOS and GSUB entries renamed (tags kept in sorted order),
    // so that no layout table is found: the Arabic letters are drawn unshaped or from the
    // face's presentation forms, right to left, none lost.
    const std::string source = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::ifstream in(source, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 12u);
    const int tables = (std::uint8_t(bytes[4]) << 8) | std::uint8_t(bytes[5]);
    int renamed = 0;
    for (int t = 0; t < tables; ++t) {
        char* tag = bytes.data() + 12 + 16 * t;
        const std::string name(tag, 4);
        if (name == "GDEF" || name == "GPOS" || name == "GSUB") {
            ++tag[3];
            ++renamed;
        }
    }
    ASSERT_EQ(renamed, 3);
    const std::string stripped = gditest::outputDir() + "/dejavu-without-layout.ttf";
    std::ofstream(stripped, std::ios::binary) << bytes;
    Selected s(gdi::createFontFromFile(stripped, 0, kEmPx));
    ASSERT_NE(s.instance(), nullptr);
    const std::u32string text = U"\u0628\u064A\u062A";  // beh yeh teh: no ligature among them
    const std::vector<SHAPEDGLYPH> glyphs = shape(s.dc, text, "Arab", true);
    ASSERT_EQ(glyphs.size(), text.size());
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
        EXPECT_NE(glyphs[k].glyphIndex, 0u) << k;
        EXPECT_EQ(glyphs[k].cluster, int(text.size() - 1 - k)) << "right to left, glyph " << k;
        EXPECT_GT(glyphs[k].advance, 0) << k;
    }
}

TEST(ShapeRun, FallbackFaceForCharactersTheFaceLacksAndBadArguments) {
    // Liberation Sans has no Devanagari: the conjunct comes whole from a fallback face.
    Selected s(fontOf("Liberation Sans"));
    const std::u32string text = U"a\u0915\u094D\u0937b";
    const std::vector<SHAPEDGLYPH> glyphs = shape(s.dc, text, "Deva", false);
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(glyphs.front().faceSlot, 0);
    EXPECT_EQ(glyphs.back().faceSlot, 0);
    for (const SHAPEDGLYPH& g : glyphs) {
        if (g.cluster >= 1 && g.cluster <= 3) {
            EXPECT_GT(g.faceSlot, 0);
            EXPECT_NE(g.glyphIndex, 0u);
        }
    }
    // A buffer too small takes nothing and says how much is needed.
    SHAPEDGLYPH one{};
    EXPECT_EQ(ShapeRunW(s.dc, text.data(), int(text.size()), 0, FALSE, &one, 1),
              int(glyphs.size()));
    EXPECT_EQ(ShapeRunW(s.dc, nullptr, 3, 0, FALSE, &one, 1), -1);
    EXPECT_EQ(ShapeRunW(nullptr, text.data(), 1, 0, FALSE, &one, 1), -1);
    // A run outside its context is refused.
    for (const auto& [start, count] : {std::pair{-1, 1}, {0, 6}, {5, 1}, {2, -1}})
        EXPECT_EQ(ShapeRunExW(s.dc, text.data(), int(text.size()), start, count, 0, FALSE, &one, 1),
                  -1)
            << start << " " << count;
}

}  // namespace
