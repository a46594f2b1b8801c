// Shaped runs against the shaping library's own command: for each test face and text the glyph
// indices, clusters and positions ShapeRunW gives equal what `hb-shape` prints for the same
// font file at the same size. Also a face stripped of its layout tables (each character still
// gets a glyph) and a glyph drawn by index.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "gdi_fixtures.h"
#include "platform/gdi.h"
#include "platform/gdi/font_instance.h"

namespace {

constexpr LONG kEmPx = -52;  // a 13-pixel em at four times the size, as the engine makes it

struct Expected {
    DWORD glyph;
    int cluster;
    LONG dx, dy, ax;
};

// What hb-shape prints for the code points in the file at an em of em26_6 (its font size is
// the scale, so its positions are in the same 64ths of a pixel as ShapeRunW's).
std::vector<Expected> hbShape(const std::string& path, const std::u32string& text, long em26_6,
                              const char* script, bool rtl) {
    std::string unicodes;
    for (char32_t c : text) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%sU+%04X", unicodes.empty() ? "" : ",", unsigned(c));
        unicodes += hex;
    }
    const std::string command = "hb-shape --no-glyph-names --output-format=json --font-size=" +
                                std::to_string(em26_6) + " --script=" + script +
                                " --direction=" + (rtl ? "rtl" : "ltr") +
                                " --unicodes=" + unicodes + " '" + path + "'";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
        pclose(pipe);
    }
    std::vector<Expected> glyphs;
    const std::regex item(R"rx(\{"g":(\d+),"cl":(\d+),"dx":(-?\d+),"dy":(-?\d+),"ax":(-?\d+))rx");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), item); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        glyphs.push_back(Expected{DWORD(std::stoul(m[1])), std::stoi(m[2]), LONG(std::stol(m[3])),
                                  LONG(std::stol(m[4])), LONG(std::stol(m[5]))});
    }
    return glyphs;
}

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
        const std::vector<Expected> theirs =
            hbShape(inst->source.path, c.text, inst->source.emSize26_6, c.script, c.rtl);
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
}

}  // namespace
