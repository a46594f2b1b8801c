// The paragraph store on real files: the skip text, the markup switch, the length counts, the
// 4500-paragraph stop, the table's reserve, the cursor operations and the widening of a
// Windows-1252 document's bytes.
#include <algorithm>
#include <string>
#include <vector>

#include "store_fixture.h"
#include "unicode/utf8.h"

namespace {

using Texts = std::vector<std::string>;

// ASCII text as UTF-16 little-endian with its byte-order mark.
std::string utf16Of(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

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
        // Matched on the characters, not the bytes: in UTF-16, and a UTF-8 skip text in a
        // Windows-1252 document.
        {"in a UTF-16 document", "MARK", utf16Of("one\r\nthe MARK\r\n\r\nfour\r\nfive"),
         {"four", "five"}},
        {"UTF-16, not found", "MARK", utf16Of("one\r\ntwo"), {"one", "two"}},
        {"accented, in Windows-1252", "Caf\xC3\xA9", "a\r\nCaf\xE9\r\nb\r\n", {"b"}},
        {"accented, in UTF-8", "Caf\xC3\xA9", "\xC3\xA0\r\nCaf\xC3\xA9\r\nb\r\n", {"b"}},
        {"a byte-order mark's bytes in the skip text are characters", "\xFF\xFEMARK",
         "a\r\n\xFF\xFEMARK\r\nb\r\n", {"b"}},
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
    EXPECT_EQ(vxtest::bytesOf(store->getText()), "x");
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

// Paragraphs are lent slices of the store's text blocks: a document larger than one block
// (plain and with markup, whose font indexes come from blocks of their own) keeps every
// paragraph whole and NUL-terminated, none overwritten by a later one.
TEST_F(StoreTest, ParagraphsStayWholeAcrossTextBlocks) {
    constexpr int kLines = 4000;
    constexpr std::size_t kLineChars = 300;  // 4000 lines: beyond one block of characters
    static_assert(kLines * kLineChars > kMaxTextBlockChars);
    const auto lineOf = [](int i) {
        std::string line = std::to_string(i) + ":";
        while (line.size() < kLineChars) line += char('a' + (i + line.size()) % 26);
        return line;
    };
    for (const bool markup : {false, true}) {
        SCOPED_TRACE(markup ? "markup" : "plain");
        resetMarkupState();
        // With markup each line's first four characters are bold: "\x1BB" before them,
        // "\x1BN" after.
        std::string document = markup ? "\x1B" "E\r\n" : "";
        for (int i = 0; i < kLines; ++i) {
            const std::string line = lineOf(i);
            document += markup ? "\x1B" "B" + line.substr(0, 4) + "\x1B" "N" + line.substr(4) : line;
            document += "\r\n";
        }
        auto store = load(document);
        const int first = markup ? 1 : 0;  // the ESC E line is an empty paragraph
        ASSERT_EQ(store->count(), kLines + first);
        for (int i = 0; i < kLines; ++i) {
            const Paragraph& p = store->paragraphs()[first + i];
            ASSERT_EQ(textOf(*store, first + i), lineOf(i)) << i;
            ASSERT_EQ(store->paragraphText(first + i, 0).text[p.length], U'\0') << i;
            if (!markup) {
                ASSERT_EQ(p.attrs, nullptr);
                continue;
            }
            const std::vector<int> attrs = attrsOf(*store, first + i);
            ASSERT_EQ(std::count(attrs.begin(), attrs.begin() + 4, 1), 4) << i;
            ASSERT_EQ(std::count(attrs.begin() + 4, attrs.end(), 0), long(kLineChars - 4)) << i;
        }
    }
}

// Every call that hands out text gives code points, the same pointer however often and
// through whichever call it is asked for, and what was lent stays intact while the rest of the
// document is widened and its bytes are let go. `expected` holds each paragraph's characters.
void expectWidenedOnceAndKept(TextContainer& store, const std::vector<std::u32string>& expected) {
    const int lines = int(expected.size());
    ASSERT_EQ(store.count(), lines);
    // The four ways text is handed out, each giving the paragraph's first character.
    const auto ask = [&](int p, int way) -> const char32_t* {
        switch (way % 4) {
            case 0: return store.paragraphText(p, 0).text;
            case 1: return store.gotoParagraph(p);
            case 2: {
                store.gotoParagraph(p);
                store.setCurChar(1);
                const char32_t* text = store.getText();
                store.setCurChar(0);
                return text ? text - 1 : nullptr;
            }
            default:
                store.gotoParagraph(p);
                store.setCurChar(0);
                return store.cursorText().text;
        }
    };
    std::vector<const char32_t*> lent(std::size_t(lines), nullptr);
    // Twice over every paragraph, in an order that jumps between byte blocks, by another call
    // the second time.
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < lines; ++k) {
            const int p = int((long(k) * 7919) % lines);
            const char32_t* text = ask(p, p + pass);
            ASSERT_NE(text, nullptr) << p;
            const int length = store.paragraphs()[p].length;
            ASSERT_EQ(std::u32string(text, std::size_t(length)), expected[std::size_t(p)]) << p;
            ASSERT_EQ(text[length], U'\0') << p;
            if (lent[std::size_t(p)] == nullptr) lent[std::size_t(p)] = text;
            ASSERT_EQ(text, lent[std::size_t(p)]) << "paragraph " << p << " widened again";
        }
    }
    for (int p = 0; p < lines; ++p) {
        ASSERT_EQ(std::u32string(lent[std::size_t(p)], std::size_t(store.paragraphs()[p].length)),
                  expected[std::size_t(p)])
            << "text lent before the rest was widened, paragraph " << p;
    }
}

// A Windows-1252 document is kept as bytes until its text is asked for; the bytes 0x80-0x9F
// are those whose code points differ.
TEST_F(StoreTest, Windows1252TextIsWidenedOnceAndStaysWhereItWasLent) {
    constexpr int kLines = 3000;
    constexpr std::size_t kLineBytes = 250;
    static_assert(kLines * kLineBytes > 2 * kMaxByteBlockBytes, "several byte blocks");
    const auto lineOf = [](int i) {
        std::string line = "\x80 " + std::to_string(i) + " \x93quoted\x94 \x85";
        while (line.size() < kLineBytes) line += char('a' + (i + line.size()) % 26);
        return line;
    };
    std::string document;
    std::vector<std::u32string> expected;
    for (int i = 0; i < kLines; ++i) {
        document += lineOf(i) + "\r\n";
        expected.push_back(vxtest::wideOf(lineOf(i)));
    }
    auto store = load(document);
    ASSERT_EQ(store->encoding(), unicode::Encoding::Windows1252);
    expectWidenedOnceAndKept(*store, expected);
}

// A Windows-1252 document is read in place after its first paragraph; the paragraphs that do
// not fit where they lie (a leading TAB, a line longer than a paragraph, the last one without a
// line end) are read beside it. Either way the store holds the paragraphs the byte reader reads
// from the same file, and widening all of them (which gives back the pages of the blocks read
// in place) keeps each one intact.
TEST_F(StoreTest, Windows1252ParagraphsReadInPlaceAreTheByteReadersParagraphs) {
    // Lines of 300 bytes: 100 fill more than the first read buffer, 1500 several byte blocks,
    // 3600 more than the part of the rest read at a time.
    const auto plainLines = [](int from, int count) {
        std::string text;
        for (int i = from; i < from + count; ++i) {
            std::string line = "plain line " + std::to_string(i) + " \x93quoted\x94 ";
            line.resize(300, char('a' + i % 26));
            text += line + "\r\n";
        }
        return text;
    };
    // Every kind of line the split in place leaves to the reader, or takes in its own way.
    using namespace std::string_literals;
    std::string odd = "\tindented\r\nmid\ttabs\there\nlf cr\n\rcr only\rnul\0cut off\r\n\n\r\n"s;
    odd.append(20000, 'x');
    odd += "\r\n\tindented \0again\n"s;
    const std::string kTail = "no line end at the end\x1A\x1A";
    // Enough of them in a row that the rest read in place is given up.
    std::string longLines;
    for (int i = 0; i < 30; ++i) longLines += std::string(17000, char('a' + i % 26)) + "\r\n";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"odd lines after the first read buffer", plainLines(0, 100) + odd + plainLines(100, 3600) + odd + kTail},
        {"TABs opening lines from the start", "first\n\tsecond\n" + plainLines(0, 1500) + odd + kTail},
        {"lines longer than a paragraph after the first read buffer",
         plainLines(0, 100) + longLines + plainLines(100, 1500) + odd + kTail},
        {"one line", "only line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetMarkupState();
        // The byte reader's paragraphs from the same file, each cut at its first NUL.
        const std::string path = files.file("reference" + std::to_string(++documents) + ".txt");
        ASSERT_TRUE(vxtest::writeFile(path, c.text));
        FileSrc reader;
        ASSERT_EQ(reader.open(path.c_str()), kNoProblem);
        std::vector<std::u32string> expected;
        std::string room(kParagraphBufferSize, '\0');
        std::int16_t endFlag = 0;
        for (std::uint32_t position = 0;;) {
            ParagraphFacts facts;
            position = reader.readParagraphBytes(position, room.data(), kParagraphBufferSize, endFlag, &facts);
            if (endFlag != 0) break;
            expected.push_back(vxtest::wideOf(std::string_view(room.data(), facts.beforeNul)));
        }
        auto store = load(c.text);
        ASSERT_EQ(store->encoding(), unicode::Encoding::Windows1252);
        ASSERT_EQ(store->count(), expected.size());
        for (int i = 0; i < store->count(); ++i) {
            const std::uint8_t* bytes = store->bytesIfKept(i);
            if (bytes == nullptr) continue;  // empty
            ASSERT_EQ(vxtest::wideOf(std::string_view(reinterpret_cast<const char*>(bytes),
                                                      store->paragraphs()[i].length)),
                      expected[std::size_t(i)])
                << i;
        }
        // Widened twice over: the text lent the first time stays where it was and intact.
        std::vector<const char32_t*> lent(expected.size(), nullptr);
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < store->count(); ++i) {
                const ParagraphText text = store->paragraphText(i, 0);
                ASSERT_EQ(std::u32string(text.text ? text.text : U"", std::size_t(text.length)),
                          expected[std::size_t(i)])
                    << i;
                if (pass == 0) lent[std::size_t(i)] = text.text;
                ASSERT_EQ(text.text, lent[std::size_t(i)]) << i;
            }
        }
    }
}

// A UTF-8 document's paragraphs of ASCII, two-byte letters and inert three-byte characters
// (here first, amid and last) are kept as bytes the same way and decoded on first use, beside
// paragraphs that are decoded as they are read (a letter from U+0300 up, here one in five
// lines); a paragraph's length and its length count are in characters.
TEST_F(StoreTest, Utf8TextKeptAsBytesIsDecodedOnceAndStaysWhereItWasLent) {
    constexpr int kLines = 3000;
    constexpr std::size_t kLineChars = 200;
    constexpr int kDecodedEvery = 5;
    static_assert(kLines * kLineChars > 2 * kMaxByteBlockBytes, "several byte blocks");
    const auto lineOf = [](int i) {
        std::u32string line = U"\u2019\u00E9t\u00E9 " + vxtest::wideOf(std::to_string(i)) +
                              U" \u201C\u0153uvre\u201D \u2013 \u02BC ";
        if (i % kDecodedEvery == 0) line += U"\u0416 ";
        while (line.size() < kLineChars - 1) {
            line += (line.size() % 7 == 0) ? U'\u00FC' : char32_t('a' + (i + line.size()) % 26);
        }
        return line + U"\u20AC";
    };
    std::string document;
    std::vector<std::u32string> expected;
    for (int i = 0; i < kLines; ++i) {
        expected.push_back(lineOf(i));
        unicode::appendUtf8(expected.back().data(), expected.back().size(), document);
        document += "\r\n";
    }
    auto store = load(document);
    ASSERT_EQ(store->encoding(), unicode::Encoding::Utf8);
    EXPECT_EQ(store->lengthCounts()[kLineChars], kLines);
    expectWidenedOnceAndKept(*store, expected);
}

// The same text loaded as UTF-8 (paragraphs kept as bytes where they may be) and as UTF-16
// (every paragraph decoded and normalised as it is read) gives the same paragraphs: the
// samples in many languages, and an English text set with curly quotes and dashes.
TEST_F(StoreTest, Utf8ParagraphsKeptAsBytesReadAsTheDecodedParagraphsOfTheSameText) {
    const auto charactersOf = [](const TextContainer& store, int index) {
        const ParagraphText paragraph = store.paragraphText(index, 0);
        return paragraph.text ? std::u32string(paragraph.text, std::size_t(paragraph.length)) : std::u32string();
    };
    std::vector<std::string> texts;
    for (const char* name : {"many-languages.txt", "shaped-scripts.txt", "reading-on-screen.txt"}) {
        texts.push_back(vxtest::readFile(std::string(VX_SOURCE_DIR) + "/samples/" + name));
        ASSERT_FALSE(texts.back().empty()) << name;
    }
    // The English sample (ASCII, so read as Windows-1252 as it stands) typeset: its
    // apostrophes curled, and every few words one quoted in curly quotes, one with a curled
    // possessive, one after an en dash.
    const std::string english = texts.back();
    texts.pop_back();
    std::string typeset;
    int word = 0;
    for (std::size_t i = 0; i < english.size();) {
        const std::size_t end = std::min(english.find_first_of(" \r\n", i), english.size());
        if (end == i) {
            typeset += english[i++];
            continue;
        }
        std::string w = english.substr(i, end - i);
        for (std::size_t q; (q = w.find('\'')) != std::string::npos;) w.replace(q, 1, "\xE2\x80\x99");
        ++word;
        if (word % 3 == 0) w = "\xE2\x80\x9C" + w + "\xE2\x80\x9D";
        if (word % 5 == 0) w += "\xE2\x80\x99s";
        if (word % 7 == 0) w = "\xE2\x80\x93 " + w;
        typeset += w;
        i = end;
    }
    texts.push_back(typeset);
    for (std::size_t t = 0; t < texts.size(); ++t) {
        std::u32string wide;
        unicode::Utf8Decoder decoder;
        decoder.decode(reinterpret_cast<const std::uint8_t*>(texts[t].data()), texts[t].size(), wide);
        decoder.finish(wide);
        std::string utf16 = "\xFF\xFE";
        for (const char32_t c : wide) {
            ASSERT_LT(c, char32_t(0x10000)) << "text " << t << " stays in the first plane";
            utf16 += char(c & 0xFF);
            utf16 += char(c >> 8);
        }
        auto kept = load(texts[t]);
        auto decoded = load(utf16);
        ASSERT_EQ(kept->encoding(), unicode::Encoding::Utf8) << t;
        ASSERT_EQ(decoded->encoding(), unicode::Encoding::Utf16LE) << t;
        ASSERT_EQ(kept->count(), decoded->count()) << t;
        for (int p = 0; p < kept->count(); ++p) {
            EXPECT_EQ(kept->paragraphs()[p].length, decoded->paragraphs()[p].length) << t << ", " << p;
            EXPECT_EQ(charactersOf(*kept, p), charactersOf(*decoded, p)) << t << ", " << p;
        }
    }
}

// A UTF-8 markup document: font indexes are one a character, a two-byte letter included.
TEST_F(StoreTest, Utf8MarkupGivesOneFontIndexACharacter) {
    resetMarkupState();
    auto store = load("\x1B" "Eab\r\n\x1B" "Bcaf\xC3\xA9\x1B" "Nx\r\n");
    ASSERT_EQ(store->encoding(), unicode::Encoding::Utf8);
    ASSERT_EQ(store->count(), 2);
    EXPECT_EQ(std::u32string(store->paragraphText(1, 0).text, 5), U"caf\u00E9x");
    EXPECT_EQ(attrsOf(*store, 1), (std::vector<int>{1, 1, 1, 1, 0}));
    resetMarkupState();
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
    const char32_t* before = store->paragraphText(1, 0).text;
    EXPECT_EQ(store->reserve(3000), kNoProblem);
    EXPECT_EQ(store->capacity(), 3000);
    EXPECT_EQ(allText(*store), (Texts{"one", "two"}));
    EXPECT_EQ(store->paragraphText(1, 0).text, before) << "entries move, texts stay";
    EXPECT_EQ(attrsOf(*store, 1), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(StoreTest, CursorOperationsStayInBounds) {
    auto store = load("abc\r\n\r\nxy\r\n");
    ASSERT_EQ(store->count(), 3);
    EXPECT_EQ(vxtest::bytesOf(store->gotoParagraph(2)), "xy");
    EXPECT_EQ(store->gotoParagraph(3), nullptr);
    EXPECT_EQ(store->gotoParagraph(-1), nullptr);
    EXPECT_EQ(store->gotoParagraph(70000), nullptr);
    EXPECT_EQ(store->curParagraph(), 2) << "a refused index leaves the cursor alone";
    store->setCurChar(1);
    EXPECT_EQ(vxtest::bytesOf(store->gotoParagraph(0)), "abc");
    EXPECT_EQ(store->curChar(), 1) << "gotoParagraph keeps curChar";
    EXPECT_EQ(vxtest::bytesOf(store->getText()), "bc");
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
    EXPECT_EQ(vxtest::bytesOf(marked->getText()), "c");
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

}  // namespace
