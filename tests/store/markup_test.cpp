// The inline markup: codes, their effect on the font index of the characters after them, and
// the process-wide state carried across paragraphs and documents.
#include <cstring>
#include <string>
#include <vector>

#include "store_fixture.h"
#include "unicode/utf8.h"

namespace {

TEST_F(StoreTest, ParseMarkupCodes) {
    struct Case {
        const char* name;
        std::string raw;
        std::string text;
        std::vector<int> attrs;
        int mode, style;
    };
    const Case cases[] = {
        {"mode and style", "\x1BT\x1BIType", "Type", {6, 6, 6, 6}, 'T', 2},
        {"each code", "a\x1B" "Bb\x1BNc\x1BTd\x1B" "Ae\x1BHf", "abcdef", {0, 1, 0, 4, 0, 3}, 'A', 3},
        {"ESC ESC B keeps the B", "a\x1B\x1B" "Bc", "aBc", {0, 0, 0}, 'A', 0},
        {"lone trailing ESC", "ab\x1B", "ab", {0, 0}, 'A', 0},
        {"lower-case letter", "\x1B" "bx", "x", {0}, 'A', 0},
        {"ESC E inside", "\x1B" "Ex", "x", {0}, 'A', 0},
        {"codes only", "\x1BH\x1BT", "", {}, 'T', 3},
    };
    for (const Case& c : cases) {
        resetMarkupState();
        std::u32string text = vxtest::wideOf(c.raw);
        std::vector<std::uint8_t> attrs(c.raw.size() + 1, 0xEE);
        const std::uint16_t left = parseMarkup(text.data(), attrs.data());
        EXPECT_EQ(vxtest::bytesOf(text.data()), c.text) << c.name;
        ASSERT_EQ(left, c.text.size()) << c.name;
        EXPECT_EQ(std::vector<int>(attrs.begin(), attrs.begin() + left), c.attrs) << c.name;
        EXPECT_EQ(markupMode, c.mode) << c.name;
        EXPECT_EQ(markupStyle, c.style) << c.name;
    }
}

TEST_F(StoreTest, StyleCarriesAcrossParagraphsAndDocuments) {
    auto first = load("\x1B" "E\r\n\x1BT\x1BIType\r\n\x1B" "Aword\r\n\x1B" "B\x1BT\r\nx\r\n");
    ASSERT_EQ(first->count(), 5);
    EXPECT_EQ(textOf(*first, 1), "Type");
    EXPECT_EQ(attrsOf(*first, 1), (std::vector<int>{6, 6, 6, 6}));
    EXPECT_EQ(attrsOf(*first, 2), (std::vector<int>{2, 2, 2, 2})) << "the style carries over";
    // A paragraph of codes only: an empty entry, counted at its raw length; the codes act.
    EXPECT_EQ(first->paragraphText(3, 0).text, nullptr);
    EXPECT_EQ(first->paragraphs()[3].attrs, nullptr);
    EXPECT_EQ(first->paragraphs()[3].length, 0);
    EXPECT_EQ(first->lengthCounts()[4], 1);
    EXPECT_EQ(first->lengthCounts()[8], 1);
    EXPECT_EQ(attrsOf(*first, 4), (std::vector<int>{5}));

    // The next document does not begin with ESC E, yet the switch stays on: its codes are
    // removed and its characters get indexes from where the last document left off, but it
    // has no markup of its own, so the engine is given none.
    auto second = load("plain \x1B" "Abold\r\nnext\r\n");
    EXPECT_EQ(second->hasMarkup(), 0);
    EXPECT_EQ(textOf(*second, 0), "plain bold");
    EXPECT_EQ(attrsOf(*second, 0), (std::vector<int>{5, 5, 5, 5, 5, 5, 1, 1, 1, 1}));
    EXPECT_EQ(attrsOf(*second, 1), (std::vector<int>{1, 1, 1, 1}));
    second->gotoParagraph(0);
    second->setCurChar(0);
    EXPECT_EQ(second->getAttrs(), nullptr);
}

// A markup document in Windows-1252, kept as bytes and widened on demand, holds the characters,
// font indexes and length counts of the same document in UTF-8, decoded as it is read.
TEST_F(StoreTest, AWindows1252MarkupDocumentReadsAsTheSameTextInUtf8) {
    const std::string bytes = "\x1B" "E\x93" "Caf\xE9\x94 \x1B" "Bbold \x80\x1B" "N\r\n"
                              "\x1B" "T\x1B" "Iplain \x85 end\r\n"
                              "\x1B" "A\x1B" "H\r\n"
                              "last \x9C";
    auto asBytes = load(bytes);
    ASSERT_EQ(asBytes->encoding(), unicode::Encoding::Windows1252);
    ASSERT_EQ(asBytes->count(), 4);
    EXPECT_EQ(textOf(*asBytes, 0), "\x93" "Caf\xE9\x94 bold \x80");
    EXPECT_EQ(attrsOf(*asBytes, 0), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(attrsOf(*asBytes, 1), std::vector<int>(11, 2 + kPlainFontOffset));
    EXPECT_EQ(asBytes->paragraphText(2, 0).text, nullptr) << "codes only";
    EXPECT_EQ(textOf(*asBytes, 3), "last \x9C");
    EXPECT_EQ(attrsOf(*asBytes, 3), std::vector<int>(6, 3));

    resetMarkupState();
    const std::u32string wide = vxtest::wideOf(bytes);
    std::string utf8;
    unicode::appendUtf8(wide.data(), wide.size(), utf8);
    auto decoded = load(utf8);
    ASSERT_EQ(decoded->encoding(), unicode::Encoding::Utf8);
    ASSERT_EQ(decoded->count(), asBytes->count());
    for (int p = 0; p < asBytes->count(); ++p) {
        const ParagraphText a = asBytes->paragraphText(p, 0);
        const ParagraphText b = decoded->paragraphText(p, 0);
        ASSERT_EQ(a.length, b.length) << p;
        EXPECT_EQ(std::u32string(a.text, std::size_t(a.length)), std::u32string(b.text, std::size_t(b.length))) << p;
        EXPECT_EQ(attrsOf(*asBytes, p), attrsOf(*decoded, p)) << p;
    }
    EXPECT_EQ(std::memcmp(asBytes->lengthCounts(), decoded->lengthCounts(),
                          kLengthCountEntries * sizeof(std::uint16_t)),
              0);
}

TEST_F(StoreTest, FreshRunWithoutEscEKeepsEscapeBytes) {
    auto store = load("a\x1B" "Bb\r\n");
    EXPECT_EQ(markupEnabled, 0);
    EXPECT_EQ(textOf(*store, 0), "a\x1B" "Bb");
    EXPECT_EQ(store->paragraphs()[0].attrs, nullptr);
}

}  // namespace
