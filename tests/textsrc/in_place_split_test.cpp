// The in-place split of Windows-1252 bytes held to the byte reader: every paragraph it takes
// is the paragraph readParagraphBytes reads from the same position of the same text (its
// characters, facts and the position after it), and it leaves alone, untouched, exactly the
// paragraphs whose kept form does not fit where they lie.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/test_support.h"
#include "textsrc/file_src.h"
#include "textsrc/in_place_split.h"

namespace {

// What the byte reader makes of the paragraph at `position` of the file `source` reads.
struct ReaderParagraph {
    std::string text;  // its stored characters
    ParagraphFacts facts;
    std::uint32_t next = 0;
    bool end = false;  // no paragraph: the end of the data
};

ReaderParagraph readerAt(FileSrc& source, std::uint32_t position, std::uint16_t capacity) {
    std::string room(capacity, '\x7F');
    ReaderParagraph out;
    std::int16_t endFlag = 0;
    out.next = source.readParagraphBytes(position, room.data(), capacity, endFlag, &out.facts);
    out.end = endFlag != 0;
    out.text = room.substr(0, out.facts.stored);
    return out;
}

// Walks the whole text paragraph by paragraph, splitting each in place where the split takes
// it and reading it with the byte reader where not, and holds every taken paragraph to the
// reader's; returns how many it took.
int expectSplitAgreesWithReader(const std::string& text, std::uint16_t capacity) {
    vxtest::TempDir dir;
    const std::string path = dir.file("doc.txt");
    EXPECT_TRUE(vxtest::writeFile(path, text));
    FileSrc source;
    EXPECT_EQ(source.open(path.c_str()), kNoProblem);
    std::string bytes = text;
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    std::uint32_t position = 0;
    int taken = 0;
    for (int guard = 0; guard <= int(text.size()); ++guard) {
        const ReaderParagraph reader = readerAt(source, position, capacity);
        if (reader.end) break;
        const std::string before = bytes;
        ParagraphFacts facts;
        facts.stored = 7;  // left alone when the split declines
        const std::size_t took =
            textsrc::splitBytesInPlace(data + position, text.size() - position, true, capacity, facts);
        if (took == 0) {
            EXPECT_EQ(bytes, before) << "declined at " << position;
            EXPECT_EQ(facts.stored, 7) << "declined at " << position;
            // Only a leading TAB, a split or a paragraph the data's end closes is declined.
            EXPECT_TRUE(text[position] == '\t' || !reader.facts.lineEnded) << "at " << position;
        } else {
            ++taken;
            EXPECT_EQ(position + took, reader.next) << "at " << position;
            EXPECT_EQ(bytes.substr(position, reader.facts.stored), reader.text) << "at " << position;
            EXPECT_EQ(bytes[position + reader.facts.stored], '\0') << "at " << position;
            EXPECT_EQ(facts.stored, reader.facts.stored) << "at " << position;
            EXPECT_EQ(facts.beforeNul, reader.facts.beforeNul) << "at " << position;
            EXPECT_EQ(facts.bytesBeforeNul, reader.facts.bytesBeforeNul) << "at " << position;
            EXPECT_TRUE(facts.lineEnded) << "at " << position;
        }
        if (reader.next <= position) break;
        position = reader.next;
    }
    return taken;
}

TEST(SplitBytesInPlace, TakesWhatTheByteReaderReadsAndLeavesTheRestAlone) {
    struct Case {
        const char* name;
        std::string text;
        std::uint16_t capacity;
        int taken;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"every line end", "crlf\r\nlfcr\n\rcr\rlf\n\n\r\n\rlast\n", 64, 7},
        {"TABs amid a line become blanks", "a\tb\t\tc\nnext\n", 64, 2},
        {"a leading TAB is the reader's", "\tindented\nplain\n", 64, 1},
        {"NULs and end marks stay", "ab\0cd\r\n\x1A\x1Amid\x1A\n\0\n"s, 64, 3},
        {"a line end one short of the split", "12345\n", 8, 1},
        {"a line at the split, its line end an empty paragraph", "123456\nx\n", 8, 2},
        {"no line end at the end", "one\ntwo", 64, 1},
        {"filler at the end", "one\r\n\x1A\x1A\0"s, 64, 1},
        {"Windows-1252 bytes as they stand", "\x80\x93q\x94\xFF\r\n", 64, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expectSplitAgreesWithReader(c.text, c.capacity), c.taken);
    }
}

TEST(SplitBytesInPlace, AgreesWithTheByteReaderOnRandomTexts) {
    // Mostly plain letters (long runs for the vector scan) with every byte a rule acts on.
    const char alphabet[] = {'a', 'b', 'c', 'd', 'e', ' ', '\t', '\r', '\n', '\0', '\x1A', '\x0B', '\x80', '\xFF'};
    constexpr int kTexts = 300;
    constexpr std::size_t kLongestText = 3000;
    std::mt19937 random(20261223);
    int taken = 0;
    for (int t = 0; t < kTexts; ++t) {
        const std::size_t length = random() % kLongestText + 1;
        const unsigned plainOdds = random() % 200 + 2;  // one special byte in this many
        std::string text;
        for (std::size_t k = 0; k < length; ++k) {
            text += random() % plainOdds == 0 ? alphabet[random() % sizeof alphabet] : char('a' + random() % 26);
        }
        const auto capacity = std::uint16_t(random() % 2 == 0 ? 16384 : random() % 300 + 3);
        SCOPED_TRACE("text " + std::to_string(t));
        taken += expectSplitAgreesWithReader(text, capacity);
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(taken, kTexts) << "the texts hardly reached the in-place split";
}

TEST(SplitBytesInPlace, AtTheEndOfASpanThatIsNotTheEndOfTheData) {
    // A CR last in the span may have its LF in the bytes not yet read: left to the reader.
    std::string bytes = "text\r";
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    ParagraphFacts facts;
    EXPECT_EQ(textsrc::splitBytesInPlace(data, bytes.size(), false, 64, facts), 0u);
    EXPECT_EQ(bytes, "text\r");
    EXPECT_EQ(textsrc::splitBytesInPlace(data, bytes.size(), true, 64, facts), 5u);
    EXPECT_EQ(facts.stored, 4);
    // Without a line end in the span, nothing is taken, whether the data ends there or not.
    std::string open = "open";
    for (const bool ends : {false, true}) {
        EXPECT_EQ(textsrc::splitBytesInPlace(reinterpret_cast<std::uint8_t*>(open.data()), open.size(), ends, 64, facts), 0u);
    }
}

}  // namespace
