// Unicode documents in the view: Latin text in UTF-8 paints exactly as the same text in
// Windows-1252; Japanese without spaces breaks between characters, every line inside the width,
// and shows antialiased type from the fallback face; a markup document's plain runs draw
// characters beyond Windows-1252 too. Pictures for a person in the test output folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/type_engine.h"
#include "store/text_container.h"
#include "unicode/cp1252.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

using UnicodeViewTest = ViewFixture;

TEST_F(UnicodeViewTest, LatinTextInUtf8PaintsAsTheSameTextInWindows1252) {
    prepare(520, 200);
    const std::u32string text =
        U"Caf\u00E9 cr\u00E8me, na\u00EFve fa\u00E7ade\r\n"
        U"\u201CQuotes\u201D \u2014 \u20AC5, \u0152uvre, \u0178\r\n";
    std::string windows1252;
    for (char32_t c : text) {
        const int code = unicode::windows1252From(c);
        ASSERT_GE(code, 0);
        windows1252 += char(code);
    }
    showDocument(windows1252, From::File);
    ASSERT_EQ(view.store()->encoding(), unicode::Encoding::Windows1252);
    const std::vector<std::uint8_t> want = pixels();
    showDocument(utf8Of(text), From::File);
    ASSERT_EQ(view.store()->encoding(), unicode::Encoding::Utf8);
    EXPECT_EQ(pixels(), want);
    EXPECT_EQ(view.engine()->wideGlyphs().count(), 0u) << "every character has a code";
}

TEST_F(UnicodeViewTest, JapaneseBreaksBetweenCharactersInsideTheWidthInTheFallbackFace) {
    prepare(360, 300);
    std::u32string paragraph;
    const std::u32string sentence =
        U"\u753B\u9762\u3067\u9577\u3044\u6587\u7AE0\u3092\u8AAD\u3080\u3068\u3001\u76EE\u306F"
        U"\u3059\u3050\u306B\u75B2\u308C\u307E\u3059\u3002";
    for (int i = 0; i < 6; ++i) paragraph += sentence;
    showDocument(utf8Of(paragraph + U"\r\n"), From::File);
    ASSERT_TRUE(host.writeWindowPng(hwnd, outputPath("view_japanese.png")));

    const TextContainer& store = *view.store();
    ASSERT_EQ(store.count(), 1);
    const std::int16_t lines = view.linesIn(0);
    ASSERT_GT(lines, 3) << "no spaces, and still broken into lines";
    for (std::int16_t k = 0; k < lines; ++k) {
        const std::int16_t start = view.lineStart(0, k);
        const std::int16_t w = view.lineLength(0, start);
        ASSERT_GT(w, 0);
        const char32_t last = store.paragraphText(0, 0).text[start + w - 1];
        const std::int32_t right =
            view.charX()[w - 1] + view.engine()->advancePx(view.engine()->defaultStyle(), last);
        EXPECT_LE(right, view.textWidth()) << "line " << k;
        if (k + 1 < lines) {
            const char32_t next = store.paragraphText(0, 0).text[start + w];
            EXPECT_NE(next, U'\u3002') << "a full stop never starts a line";
            EXPECT_NE(next, U'\u3001') << "nor a comma";
        }
    }
    EXPECT_GT(view.engine()->wideGlyphs().count(), 20u);
    int intermediate = 0;
    for (COLORREF c : coloursIn(0, view.rowHeight()))
        if (c != RGB(255, 255, 255) && c != RGB(0, 0, 0)) ++intermediate;
    EXPECT_GE(intermediate, 5) << "antialiased gray levels";
}

TEST_F(UnicodeViewTest, PlainRunsOfAMarkupDocumentDrawCharactersBeyondWindows1252) {
    prepare(520, 200);
    // The first line switches the markup on; the second is plain TrueType Greek and Russian.
    showDocument(utf8Of(U"\x1B" U"E\x1B" U"A\u0391\u03B8\u03AE\u03BD\u03B1\r\n"
                        U"\x1B" U"T\u0391\u03B8\u03AE\u03BD\u03B1 \u041C\u043E\u0441\u043A\u0432\u0430\r\n"));
    ASSERT_TRUE(host.writeWindowPng(hwnd, outputPath("view_unicode_markup.png")));
    const int rh = view.rowHeight();
    EXPECT_EQ(coloursIn(rh, 2 * rh), (std::set<COLORREF>{RGB(255, 255, 255), RGB(0, 0, 0)}))
        << "plain TrueType ink on the second line";
    EXPECT_GT(coloursIn(0, rh).size(), 5u) << "antialiased Greek on the first";
}

}  // namespace
}  // namespace viewtest
