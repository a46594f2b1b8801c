// The paragraph store on real files: the skip text, the markup switch, the length counts, the
// 4500-paragraph stop, the table's reserve and the cursor operations, and the loader that
// reads paragraphs straight into its text space beside one that copies each paragraph.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "store_fixture.h"

namespace {

using Texts = std::vector<std::string>;

std::string numberedLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

TEST_F(StoreTest, SkipTextStartsTheDocumentAfterItsLine) {
    std::string nearLimit;
    for (int i = 0; i < 14; ++i) nearLimit += std::string(998, 'x') + "\r\n";
    const std::string longValue = std::string(78, 'k') + "TAIL";
    struct Case {
        const char* name;
        std::string skip;
        std::string document;
        Texts expected;
    };
    const Case cases[] = {
        {"found on line 3", "MARK", "one\r\ntwo\r\nthe MARK here\r\n\r\n\n\rfour\nfive", {"four", "five"}},
        {"first occurrence counts", "MARK", "MARK 1\nMARK 2\nend\n", {"MARK 2", "end"}},
        {"on the last line", "MARK", "a\r\nb\r\nMARK\r\n", {}},
        {"on the last line, no line end", "MARK", "a\r\nMARK", {}},
        {"not found", "MARK", "a\r\nb\r\n", {"a", "b"}},
        {"straddles byte 15000", "MARK", nearLimit + std::string(998, 'x') + "MARK\r\nlast\r\n",
         {}},  // checked below: nothing skipped
        {"value cut to 78 characters", longValue, "a\r\n" + std::string(78, 'k') + "\r\nb\r\n", {"b"}},
        {"no value", "", "a\r\nb\r\n", {"a", "b"}},
    };
    for (const Case& c : cases) {
        setSkipText(c.skip.c_str());
        auto store = load(c.document);
        if (std::string(c.name) == "straddles byte 15000") {
            ASSERT_EQ(store->count(), 16) << c.name;
            EXPECT_EQ(textOf(*store, 0), std::string(998, 'x'));
            EXPECT_EQ(textOf(*store, 15), "last");
        } else {
            EXPECT_EQ(allText(*store), c.expected) << c.name;
        }
    }
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(StoreTest, EscESwitchesTheMarkupOnlyAtTheFirstLongParagraph) {
    struct Case {
        const char* name;
        std::string document;
        bool markup;
        Texts texts;
    };
    const Case cases[] = {
        {"first line", "\x1B" "Ehello\r\nworld\r\n", true, {"hello", "world"}},
        {"after a one-byte line", "x\r\n\x1B" "Ehello\r\n", true, {"x", "hello"}},
        {"after an empty line", "\r\n\x1B" "Ehi\r\n", true, {"", "hi"}},
        {"alone on the first line", "\x1B" "E\r\nabc\r\n", true, {"", "abc"}},
        {"after a two-byte line", "ab\r\n\x1B" "Ehi\r\n", false, {"ab", "\x1B" "Ehi"}},
    };
    for (const Case& c : cases) {
        resetMarkupState();
        auto store = load(c.document);
        EXPECT_EQ(store->hasMarkup(), c.markup ? 1 : 0) << c.name;
        EXPECT_EQ(markupEnabled, c.markup ? 1 : 0) << c.name;
        EXPECT_EQ(allText(*store), c.texts) << c.name;
    }
    // A paragraph stored before the switch has no attribute bytes; one after it has them.
    resetMarkupState();
    auto store = load("x\r\n\x1B" "Ehello\r\n");
    store->gotoParagraph(0);
    store->setCurChar(0);
    EXPECT_STREQ(store->getText(), "x");
    EXPECT_EQ(store->getAttrs(), nullptr);
    store->gotoParagraph(1);
    ASSERT_NE(store->getAttrs(), nullptr);
    EXPECT_EQ(attrsOf(*store, 1), (std::vector<int>{0, 0, 0, 0, 0}));
    // ESC E alone: an empty first paragraph, counted at length 0.
    resetMarkupState();
    store = load("\x1B" "E\r\nabc\r\n");
    EXPECT_EQ(store->lengthCounts()[0], 1);
    EXPECT_EQ(store->lengthCounts()[3], 1);
}

TEST_F(StoreTest, LengthCountsAndNulBytes) {
    const std::string document = "abc\r\n\r\nabc\r\n" + std::string(300, 'x') + "\r\n" +
                                 std::string("hello\0world\r\n", 13) + std::string("\0rest\r\n", 7) +
                                 std::string(255, 'y') + "\n" + std::string(254, 'z');
    auto store = load(document);
    EXPECT_EQ(allText(*store), (Texts{"abc", "", "abc", std::string(300, 'x'), "hello", "",
                                      std::string(255, 'y'), std::string(254, 'z')}));
    int counted = 0;
    for (int k = 0; k < kLengthCountEntries; ++k) counted += store->lengthCounts()[k];
    EXPECT_EQ(counted, 6) << "empty lines are not counted";
    EXPECT_EQ(store->lengthCounts()[3], 2);
    EXPECT_EQ(store->lengthCounts()[5], 1);
    EXPECT_EQ(store->lengthCounts()[254], 1);
    EXPECT_EQ(store->lengthCounts()[255], 2);
    EXPECT_EQ(store->lengthCounts()[0], 0);
}

TEST_F(StoreTest, StopsAt4500ParagraphsWithAMessage) {
    struct Case {
        int lines;
        int kept;
        bool message;
    };
    for (const Case& c : {Case{4499, 4499, false}, Case{4500, 4500, true}, Case{6000, 4500, true}}) {
        host.messageBoxes.clear();
        auto store = load(numberedLines(c.lines));
        ASSERT_EQ(store->count(), c.kept) << c.lines;
        EXPECT_EQ(textOf(*store, c.kept - 1), "line " + std::to_string(c.kept - 1));
        if (!c.message) {
            EXPECT_TRUE(host.messageBoxes.empty()) << c.lines;
            continue;
        }
        ASSERT_EQ(host.messageBoxes.size(), 1u) << c.lines;
        const auto& box = host.messageBoxes[0];
        EXPECT_EQ(box.text, "Too many paragraphs, cannot load entire file");
        EXPECT_EQ(box.caption, "For Your Information");
        EXPECT_EQ(box.style, UINT(MB_OK | MB_ICONHAND | MB_TASKMODAL));
        EXPECT_EQ(box.owner, nullptr);
    }
}

TEST_F(StoreTest, ReserveCodesAndGrowth) {
    TextContainer empty(nullptr);
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(empty.reserve(0), kBadParam);
    EXPECT_EQ(empty.reserve(-1), kTooMany) << "compared unsigned";
    EXPECT_EQ(empty.reserve(5441), kTooMany);
    EXPECT_EQ(empty.capacity(), 0);
    EXPECT_EQ(empty.reserve(5440), kNoProblem);
    EXPECT_EQ(empty.capacity(), 5440);
    EXPECT_EQ(empty.reserve(10), kNoProblem);
    EXPECT_EQ(empty.capacity(), 5440) << "never shrinks";

    auto store = load("\x1B" "Eone\r\ntwo\r\n");
    ASSERT_EQ(store->capacity(), kInitialTableEntries);
    const char* before = store->paragraphs()[1].text.get();
    EXPECT_EQ(store->reserve(3000), kNoProblem);
    EXPECT_EQ(store->capacity(), 3000);
    EXPECT_EQ(allText(*store), (Texts{"one", "two"}));
    EXPECT_EQ(store->paragraphs()[1].text.get(), before) << "entries move, texts stay";
    EXPECT_EQ(attrsOf(*store, 1), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(StoreTest, CursorOperationsStayInBounds) {
    auto store = load("abc\r\n\r\nxy\r\n");
    ASSERT_EQ(store->count(), 3);
    EXPECT_STREQ(store->gotoParagraph(2), "xy");
    EXPECT_EQ(store->gotoParagraph(3), nullptr);
    EXPECT_EQ(store->gotoParagraph(-1), nullptr);
    EXPECT_EQ(store->gotoParagraph(70000), nullptr);
    EXPECT_EQ(store->curParagraph(), 2) << "a refused index leaves the cursor alone";
    store->setCurChar(1);
    EXPECT_STREQ(store->gotoParagraph(0), "abc");
    EXPECT_EQ(store->curChar(), 1) << "gotoParagraph keeps curChar";
    EXPECT_STREQ(store->getText(), "bc");
    store->setCurChar(3);
    EXPECT_EQ(store->getText(), nullptr) << "at the paragraph's length";
    store->setCurChar(0);
    EXPECT_EQ(store->gotoParagraph(1), nullptr) << "empty paragraph";
    EXPECT_EQ(store->getText(), nullptr);
    store->gotoParagraph(3);
    EXPECT_EQ(store->getText(), nullptr);
    store->gotoParagraph(2);
    EXPECT_EQ(store->getAttrs(), nullptr) << "no markup";

    TextContainer empty(nullptr);
    EXPECT_EQ(empty.getText(), nullptr);
    EXPECT_EQ(empty.getAttrs(), nullptr);
    EXPECT_EQ(empty.gotoParagraph(0), nullptr);

    resetMarkupState();
    auto marked = load("\x1B" "Eab\x1B" "Bc\r\n");
    marked->gotoParagraph(0);
    marked->setCurChar(2);
    ASSERT_NE(marked->getAttrs(), nullptr);
    EXPECT_EQ(*marked->getAttrs(), 1);
    EXPECT_STREQ(marked->getText(), "c");
    marked->setCurChar(3);
    EXPECT_EQ(marked->getAttrs(), nullptr);
}

TEST_F(StoreTest, EmptyDocumentsLoadWithNoParagraphs) {
    for (const std::string& document : {std::string(), std::string("\x1A")}) {
        auto store = load(document);
        EXPECT_EQ(store->count(), 0);
    }
    EXPECT_TRUE(host.messageBoxes.empty());
}

// The loader's steps the slow way: each paragraph read into a buffer of its own, cut at its
// first NUL, and copied into a paragraph of its own. What the store holds must be the same.
struct CopiedParagraph {
    std::string text;
    std::vector<int> attrs;
};
std::vector<CopiedParagraph> copyingLoad(const std::string& path) {
    std::vector<CopiedParagraph> out;
    FileSrc source;
    if (source.open(path.c_str()) != kNoProblem) return out;
    std::vector<char> line(kParagraphBufferSize);
    std::uint32_t position = 0;
    std::int16_t endFlag = 0;
    bool first = true;
    while (out.size() < 4500) {
        position = source.readParagraph(position, line.data(), kParagraphBufferSize, endFlag);
        if (endFlag) break;
        const char* bytes = line.data();
        std::size_t length = std::strlen(bytes);
        if (first && length > 1) {
            if (bytes[0] == '\x1B' && bytes[1] == 'E') {
                markupEnabled = 1;
                bytes += 2;
                length -= 2;
            }
            first = false;
        }
        Paragraph copy;
        EXPECT_EQ(copy.setText(bytes, std::uint16_t(length)), kNoProblem);
        CopiedParagraph p;
        if (copy.text) p.text.assign(copy.text.get(), copy.length);
        if (copy.attrs) p.attrs.assign(copy.attrs.get(), copy.attrs.get() + copy.length);
        out.push_back(std::move(p));
    }
    return out;
}

TEST_F(StoreTest, LoadsWhatACopyingLoaderLoadsOnRandomDocuments) {
    // Letters, blanks, every line end, tabs, NULs, escape codes of every kind, long lines.
    static const char kAlphabet[] = "abcdefgh ijk\t\r\n\r\n\n\x1A\x1B\x1BNBIHAT\0";
    std::mt19937 random(7741);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 1);
    std::uniform_int_distribution<std::size_t> lengthOf(1, 120000);
    for (int round = 0; round < 16; ++round) {
        std::string text = round % 2 == 0 ? "\x1B" "E" : "";  // every other one uses markup
        const std::size_t length = lengthOf(random);
        while (text.size() < length) {
            if (pick(random) == 0) text.append(lengthOf(random) / 4, 'L');  // past 16382 too
            text += kAlphabet[pick(random)];
        }
        const std::string path = files.file("random" + std::to_string(round) + ".txt");
        ASSERT_TRUE(vxtest::writeFile(path, text));
        resetMarkupState();
        const std::vector<CopiedParagraph> expected = copyingLoad(path);
        resetMarkupState();
        auto store = load(text);
        ASSERT_EQ(store->count(), expected.size()) << "round " << round;
        for (int i = 0; i < store->count(); ++i) {
            ASSERT_EQ(textOf(*store, i), expected[i].text) << "round " << round << " paragraph " << i;
            ASSERT_EQ(attrsOf(*store, i), expected[i].attrs) << "round " << round << " paragraph " << i;
            const Paragraph& paragraph = store->paragraphs()[i];
            if (paragraph.text) {
                EXPECT_EQ(paragraph.text[paragraph.length], '\0');
            }
        }
        host.messageBoxes.clear();  // a document of 4500 paragraphs says so
    }
}

}  // namespace
