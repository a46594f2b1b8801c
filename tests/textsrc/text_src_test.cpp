// Text sources: the paragraph rules over both kinds of source read as Windows-1252, decoded
// and as bytes (line ends and their pairs, the last line, tabs, long lines, buffer refills, NUL
// and ESC bytes),
// the failures of open, and a comparison of the fast reader with a byte-by-byte statement of
// the same rules, the facts it reports with each paragraph included.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "textsrc/file_src.h"
#include "textsrc/string_src.h"
#include "unicode/cp1252.h"

namespace {

using Paragraphs = std::vector<std::string>;
constexpr std::uint16_t kStoreCapacity = 16384;
constexpr std::uint32_t kNoSeek = UINT32_MAX;  // a read step that seeks nowhere first

std::string str(const char* bytes, std::size_t n) { return std::string(bytes, n); }

// The reader over a Windows-1252 text gives one character per byte, decoded into code points
// or kept as bytes (as the store keeps such a text): every paragraph is read both ways, which
// must agree in every byte up to the NUL, in the facts and in the next position. These tests
// state the rules in bytes, so the whole decoded destination (unwritten entries included) is
// narrowed back.
std::uint32_t readBothWays(TextSrc& source, std::uint32_t position, char* destination,
                           std::uint16_t capacity, std::int16_t& endFlag,
                           ParagraphFacts* facts = nullptr) {
    if (destination == nullptr) {
        std::int16_t byteEnd = 0;
        source.readParagraphBytes(position, nullptr, capacity, byteEnd);
        const std::uint32_t next = source.readParagraphW(position, nullptr, capacity, endFlag, facts);
        EXPECT_EQ(byteEnd, endFlag);
        return next;
    }
    std::vector<char> bytes(destination, destination + capacity);
    std::vector<char32_t> wide(capacity);
    for (std::size_t k = 0; k < capacity; ++k) {
        wide[k] = unicode::unicodeFrom1252(std::uint8_t(destination[k]));
    }
    ParagraphFacts wideFacts;
    const std::uint32_t next = source.readParagraphW(position, wide.data(), capacity, endFlag, &wideFacts);
    for (std::size_t k = 0; k < capacity; ++k) {
        const int byte = unicode::windows1252From(wide[k]);
        EXPECT_GE(byte, 0) << "a character no byte gives, at " << k;
        destination[k] = char(byte);
    }
    ParagraphFacts byteFacts;
    std::int16_t byteEnd = 0;
    const std::uint32_t byteNext =
        source.readParagraphBytes(position, bytes.data(), capacity, byteEnd, &byteFacts);
    EXPECT_EQ(byteEnd, endFlag) << "at " << position;
    EXPECT_EQ(byteNext, next) << "at " << position;
    EXPECT_EQ(byteFacts.stored, wideFacts.stored) << "at " << position;
    EXPECT_EQ(byteFacts.beforeNul, wideFacts.beforeNul) << "at " << position;
    EXPECT_EQ(byteFacts.lineEnded, wideFacts.lineEnded) << "at " << position;
    const std::size_t compared = capacity == 0 ? 0 : std::min<std::size_t>(wideFacts.stored + 1u, capacity);
    EXPECT_EQ(str(bytes.data(), compared), str(destination, compared)) << "at " << position;
    if (facts != nullptr) *facts = wideFacts;
    return next;
}

// Reads every paragraph from the start; each as the characters before its first NUL.
Paragraphs readAll(TextSrc& source, std::uint16_t capacity = kStoreCapacity) {
    Paragraphs out;
    std::vector<char> destination(capacity, '\x7F');
    std::uint32_t position = 0;
    std::int16_t endFlag = 0;
    for (int guard = 0; guard < 200000; ++guard) {
        position = readBothWays(source, position, destination.data(), capacity, endFlag);
        if (endFlag) return out;
        out.emplace_back(destination.data());
    }
    ADD_FAILURE() << "the reader never reached the end";
    return out;
}

// Both kinds of source over the same bytes (a memory source only where a C string can hold
// them), owned by the fixture.
class Sources {
public:
    explicit Sources(const std::string& bytes) {
        const std::string path = dir_.file("doc.txt");
        EXPECT_TRUE(vxtest::writeFile(path, bytes));
        auto file = std::make_unique<FileSrc>();
        EXPECT_EQ(file->open(path.c_str()), kNoProblem);
        file->setEncodingChoice(unicode::EncodingChoice::Windows1252);
        all_.push_back(std::move(file));
        if (!bytes.empty() && bytes.find('\0') == std::string::npos) {
            auto text = std::make_unique<StringSrc>();
            EXPECT_EQ(text->open(bytes.c_str()), kNoProblem);
            text->setEncodingChoice(unicode::EncodingChoice::Windows1252);
            all_.push_back(std::move(text));
        }
    }
    const std::vector<std::unique_ptr<TextSrc>>& all() const { return all_; }

private:
    vxtest::TempDir dir_;
    std::vector<std::unique_ptr<TextSrc>> all_;
};

const char* kindOf(const TextSrc& source) {
    return dynamic_cast<const FileSrc*>(&source) ? "FileSrc" : "StringSrc";
}

struct ParagraphCase {
    const char* name;
    std::string bytes;
    Paragraphs expected;
};

TEST(ReadParagraph, LineEndsLastLinesTabsAndSplits) {
    const std::string x20000(20000, 'x');
    const std::string x16382(16382, 'x');
    const std::string y40000(40000, 'y');
    const ParagraphCase cases[] = {
        {"CR LF lines", "one\r\ntwo\r\n", {"one", "two"}},
        {"LF lines (a Linux file)", "one\ntwo\n", {"one", "two"}},
        {"lone CR lines", "one\rtwo\r", {"one", "two"}},
        {"LF CR pair", "one\n\rtwo\n\r", {"one", "two"}},
        {"LF LF is two line ends", "one\n\ntwo", {"one", "", "two"}},
        {"CR CR is two line ends", "one\r\rtwo", {"one", "", "two"}},
        {"CR LF CR LF", "one\r\n\r\n", {"one", ""}},
        {"LF CR LF is a pair and a lone LF", "one\n\r\ntwo", {"one", "", "two"}},
        {"last line without a line end", "one\r\ntwo", {"one", "two"}},
        {"single line without a line end", "one", {"one"}},
        {"single character", "a", {"a"}},
        {"only a line end", "\r\n", {""}},
        {"final Ctrl+Z after the last line end", "one\r\n\x1A", {"one"}},
        {"Ctrl+Z alone", "\x1A", {}},
        {"four Ctrl+Z after the last line end", "one\r\n\x1A\x1A\x1A\x1A", {"one"}},
        {"Ctrl+Z and NULs after the last line end", std::string("one\r\n\x1A\0\0\0", 9), {"one"}},
        {"Ctrl+Z after text without a line end", "one\x1A\x1A", {"one"}},
        {"only Ctrl+Z and NULs", std::string("\x1A\0\x1A", 3), {}},
        {"Ctrl+Z before the last line", "\x1A\r\ntwo", {"\x1A", "two"}},
        {"Ctrl+Z inside a line", "a\x1A" "b\r\n", {"a\x1A" "b"}},
        {"ESC bytes are kept", "\x1B" "E\x1B" "Bbold\r\n", {"\x1B" "E\x1B" "Bbold"}},
        {"tabs at start and inside", "\tword\tword\r\n", {"     word word"}},
        {"two tabs", "\t\t\n", {"      "}},
        {"20000-character line", x20000 + "\r\n", {std::string(16382, 'x'), std::string(3618, 'x')}},
        {"16382-character line", x16382 + "\r\n", {x16382, ""}},
        {"long line across refills", y40000 + "\n",
         {std::string(16382, 'y'), std::string(16382, 'y'), std::string(7236, 'y')}},
    };
    for (const ParagraphCase& c : cases) {
        Sources sources(c.bytes);
        for (const auto& source : sources.all()) {
            EXPECT_EQ(readAll(*source), c.expected) << c.name << " (" << kindOf(*source) << ")";
        }
    }
}

// A trailing run of Ctrl+Z and NUL longer than the room a paragraph has left (past the split,
// across the read buffer's refill, at a small capacity) is dropped whole; the same run with
// text behind it is kept as text.
TEST(ReadParagraph, TrailingEndMarkRunLongerThanAParagraphIsDroppedWhole) {
    constexpr std::size_t kRunBytes = 30000;  // past the 16382 split and the 24576-byte buffer
    constexpr std::uint16_t kSmallCapacity = 8;
    const std::string run(kRunBytes, '\x1A');
    std::string mixed = run;
    for (std::size_t i = 0; i < mixed.size(); i += 3) mixed[i] = '\0';
    for (const std::uint16_t capacity : {kStoreCapacity, kSmallCapacity}) {
        SCOPED_TRACE(capacity);
        for (const std::string& tail : {run, mixed}) {
            EXPECT_EQ(readAll(*Sources("one\r\n" + tail).all()[0], capacity), Paragraphs{"one"});
            EXPECT_EQ(readAll(*Sources("one" + tail).all()[0], capacity), Paragraphs{"one"});
            EXPECT_EQ(readAll(*Sources(tail).all()[0], capacity), Paragraphs{});
        }
        std::size_t kept = 0;
        for (const std::string& p : readAll(*Sources("one\r\n" + run + "x").all()[0], capacity)) {
            kept += p.size();
        }
        EXPECT_EQ(kept, 3 + kRunBytes + 1);
    }
}

TEST(TextSrc, TheEndMarkScanAnswersForTheUnitsItIsAskedIn) {
    // Each text is scanned first in one form of units, which finds text after filler, then in
    // another, in which everything from there on is filler: the first answer must not stand
    // for the second.
    struct Scan {
        std::uint32_t from;
        std::size_t unitBytes;
        bool bigEndian;
    };
    struct Case {
        const char* what;
        std::string bytes;
        Scan first, second;
    };
    const Case cases[] = {
        // 1A 00 is Ctrl+Z in little-endian units; 1A 1A is a character in 16-bit units only.
        {"16-bit units, then bytes", str("ab\x1A\x00\x1A\x1A", 6), {2, 2, false}, {2, 1, false}},
        // 00 1A big-endian is U+1A00, little-endian Ctrl+Z.
        {"big-endian, then little-endian", str("ab\x00\x00\x1A\x00", 6), {2, 2, true}, {2, 2, false}},
        // From byte 1 the units pair 00 1A (U+1A00); from byte 2 they pair 1A 00 (Ctrl+Z).
        {"16-bit units on other boundaries", str("a\x00\x00\x00\x1A\x00", 6), {1, 2, false},
         {2, 2, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sources sources(c.bytes);
        TextSrc& source = *sources.all()[0];
        EXPECT_FALSE(source.onlyEndMarksFrom(c.first.from, c.first.unitBytes, c.first.bigEndian));
        EXPECT_TRUE(source.onlyEndMarksFrom(c.second.from, c.second.unitBytes, c.second.bigEndian));
        // The first answer, asked again, still stands.
        EXPECT_FALSE(source.onlyEndMarksFrom(c.first.from, c.first.unitBytes, c.first.bigEndian));
    }
}

TEST(ReadParagraph, LineEndPairsSplitAcrossTheBufferRefill) {
    // 245 lines of 100 bytes, then a line whose line end straddles byte 24576, the first byte
    // of the second buffer fill.
    std::string filler;
    for (int i = 0; i < 245; ++i) filler += std::string(98, 'f') + "\r\n";
    const std::string y75(75, 'y');
    ASSERT_EQ(filler.size() + y75.size(), kReadBufferSize - 1);
    struct Case {
        const char* name;
        std::string tail;
        Paragraphs last;
    };
    const Case cases[] = {
        {"CR | LF", "\r\nz\r\n", {y75, "z"}},
        {"LF | CR", "\n\rz\n\r", {y75, "z"}},
        {"CR | z", "\rz", {y75, "z"}},
        {"CR | CR", "\r\rz", {y75, "", "z"}},
        {"CR | end", "\r", {y75}},
        {"y | LF", "y\n", {y75 + "y"}},
    };
    for (const Case& c : cases) {
        Sources sources(filler + y75 + c.tail);
        for (const auto& source : sources.all()) {
            Paragraphs got = readAll(*source);
            ASSERT_EQ(got.size(), 245 + c.last.size()) << c.name << " (" << kindOf(*source) << ")";
            EXPECT_EQ(got[244], std::string(98, 'f'));
            EXPECT_EQ(Paragraphs(got.begin() + 245, got.end()), c.last) << c.name;
        }
    }
}

TEST(ReadParagraph, NulIsStoredAndTheReturnedPositionsAdvance) {
    Sources sources(str("ab\0cd\x1B\r\n\0\n", 10));
    TextSrc& file = *sources.all()[0];
    char destination[32];
    std::int16_t endFlag = 0;
    std::uint32_t next = readBothWays(file, 0, destination, sizeof destination, endFlag);
    EXPECT_EQ(next, 8u);
    EXPECT_EQ(str(destination, 7), str("ab\0cd\x1B\0", 7));
    next = readBothWays(file, next, destination, sizeof destination, endFlag);
    EXPECT_EQ(next, 10u);
    EXPECT_EQ(str(destination, 2), str("\0\0", 2));
    readBothWays(file, next, destination, sizeof destination, endFlag);
    EXPECT_EQ(endFlag, 1);
    EXPECT_EQ(destination[0], '\0');
}

TEST(ReadParagraph, TinyDestinationsNeverOverflow) {
    Sources sources("\tabcdef\r\n\t\tx");
    for (const auto& source : sources.all()) {
        EXPECT_EQ(readAll(*source, 4), (Paragraphs{"   ", "ab", "cd", "ef", "", "   ", "   ", "x"}));
        EXPECT_EQ(readAll(*source, 2), Paragraphs{}) << "too small to make progress";
    }
    char destination[8] = "unused";
    std::int16_t endFlag = 0;
    readBothWays(*sources.all()[0], 0, nullptr, 8, endFlag);
    EXPECT_EQ(endFlag, 1);
    endFlag = 0;
    readBothWays(*sources.all()[0], 0, destination, 0, endFlag);
    EXPECT_EQ(endFlag, 1);
    EXPECT_STREQ(destination, "unused");
}

TEST(FileSrc, EmptyFileHasNoParagraphs) {
    Sources sources("");
    ASSERT_EQ(sources.all().size(), 1u);
    EXPECT_EQ(sources.all()[0]->size, 0u);
    EXPECT_EQ(readAll(*sources.all()[0]), Paragraphs{});
}

TEST(FileSrc, FilesThatCannotBeOpenedGiveNullPointerAtOnce) {
    vxtest::TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string tooLong = "/" + std::string(kPathNameSize, 'n');
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& name : {dir.file("missing.txt"), dir.path(), fifo, tooLong}) {
        FileSrc source;
        EXPECT_EQ(source.open(name.c_str()), kNullPointer) << name.substr(0, 60);
        EXPECT_EQ(source.isOpen, 0);
        EXPECT_EQ(source.handle, 0);
        EXPECT_EQ(readAll(source), Paragraphs{});
    }
    FileSrc source;
    EXPECT_EQ(source.open(nullptr), kNullPointer);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(FileSrc, OpenReadSeekCloseAndReopen) {
    vxtest::TempDir dir;
    ASSERT_TRUE(vxtest::writeFile(dir.file("a.txt"), "0123456789"));
    ASSERT_TRUE(vxtest::writeFile(dir.file("b.txt"), "other\n"));
    FileSrc source;
    ASSERT_EQ(source.open(dir.file("a.txt").c_str()), kNoProblem);
    EXPECT_EQ(source.isOpen, 1);
    EXPECT_EQ(source.size, 10u);
    EXPECT_STREQ(source.pathName, dir.file("a.txt").c_str());
    char bytes[8];
    EXPECT_EQ(source.read(7, bytes, 8), 3);
    EXPECT_EQ(str(bytes, 3), "789");
    EXPECT_EQ(source.read(10, bytes, 8), -1) << "at size";
    EXPECT_EQ(source.read(4000000000u, bytes, 8), -1);
    EXPECT_EQ(source.seek(4), 4u);
    EXPECT_EQ(readAll(source), Paragraphs{"0123456789"});
    // A read gives the bytes at its own position, whether it goes on from the last read,
    // goes back, or follows a seek elsewhere.
    const struct {
        std::uint32_t seekFirst;  // kNoSeek for none
        std::uint32_t position;
        std::uint16_t count;
        const char* bytes;
    } reads[] = {{0, 0, 4, "0123"}, {kNoSeek, 4, 3, "456"}, {kNoSeek, 7, 2, "78"},
                 {kNoSeek, 2, 3, "234"}, {9, 5, 2, "56"}, {1, 7, 8, "789"}, {kNoSeek, 0, 1, "0"}};
    for (const auto& step : reads) {
        SCOPED_TRACE(step.bytes);
        if (step.seekFirst != kNoSeek) {
            EXPECT_EQ(source.seek(step.seekFirst), step.seekFirst);
        }
        const auto length = std::int16_t(std::strlen(step.bytes));
        ASSERT_EQ(source.read(step.position, bytes, step.count), length);
        EXPECT_EQ(str(bytes, std::size_t(length)), step.bytes);
    }
    ASSERT_EQ(source.open(dir.file("b.txt").c_str()), kNoProblem) << "open closes first";
    EXPECT_EQ(readAll(source), Paragraphs{"other"});
    source.close();
    EXPECT_EQ(source.isOpen, 0);
    EXPECT_EQ(source.handle, 0);
    EXPECT_EQ(source.read(0, bytes, 8), -1) << "a closed file reads nothing";
}

TEST(StringSrc, OpenFailuresAndLimits) {
    StringSrc source;
    EXPECT_EQ(source.open(nullptr), kNullPointer);
    EXPECT_EQ(source.open(""), kEmptyStream);
    EXPECT_EQ(source.isOpen, 0);
    struct Case {
        std::size_t length;
        std::uint32_t kept;
    };
    for (const Case& c : {Case{10, 10}, Case{65520, 65520}, Case{65530, 65520}, Case{70000, 65520}}) {
        std::string text(c.length, 'a');
        text.back() = 'z';
        ASSERT_EQ(source.open(text.c_str()), kNoProblem);
        EXPECT_EQ(source.size, c.kept) << c.length;
        char last = 0;
        EXPECT_EQ(source.read(c.kept - 1, &last, 1), 1);
        EXPECT_EQ(last, c.kept == c.length ? 'z' : 'a');
        EXPECT_EQ(source.read(c.kept, &last, 1), -1) << "at size";
        EXPECT_EQ(source.seek(100000), c.kept);
    }
    ASSERT_EQ(source.open("0123456789"), kNoProblem);
    EXPECT_EQ(source.seek(100), 10u);
    EXPECT_EQ(source.seek(3), 3u);
    source.close();
    char byte;
    EXPECT_EQ(source.read(0, &byte, 1), -1) << "closed";
}

TEST(StringSrc, KeepsItsOwnCopy) {
    std::string text = "first\r\nsecond\r\n";
    StringSrc source;
    ASSERT_EQ(source.open(text.c_str()), kNoProblem);
    text.assign(text.size(), '#');
    EXPECT_EQ(readAll(source), (Paragraphs{"first", "second"}));
}

// The paragraph rules stated one byte at a time, as a reference for the reader.
struct Expected {
    std::string bytes;
    std::uint32_t next;
    bool lineEnded;
};
std::vector<Expected> referenceParagraphs(const std::string& data, std::size_t capacity) {
    std::vector<Expected> out;
    const std::size_t limit = capacity - 2;
    std::size_t pos = 0;
    while (pos < data.size()) {
        const std::size_t start = pos;
        std::string paragraph;
        bool lineEnded = false;
        while (paragraph.size() < limit && pos < data.size()) {
            const char c = data[pos++];
            if (c == '\t') {
                const std::size_t spaces = paragraph.empty() ? 5 : 1;
                paragraph.append(std::min(spaces, capacity - 1 - paragraph.size()), ' ');
            } else if (c == '\r' || c == '\n') {
                const char partner = c == '\r' ? '\n' : '\r';
                if (pos < data.size() && data[pos] == partner) ++pos;
                lineEnded = true;
                break;
            } else {
                paragraph += c;
            }
        }
        // A run of Ctrl+Z and NUL that ends the data is no text, however many paragraphs long:
        // the paragraph it reaches into ends the data.
        const auto isFiller = [](char c) { return c == '\x1A' || c == '\0'; };
        const bool onlyFillerLeft = std::all_of(data.begin() + long(pos), data.end(), isFiller);
        if (!lineEnded && onlyFillerLeft &&
            (pos == data.size() || (!paragraph.empty() && isFiller(paragraph.back())))) {
            pos = data.size();
            while (!paragraph.empty() && (paragraph.back() == '\x1A' || paragraph.back() == '\0'))
                paragraph.pop_back();
            if (paragraph.empty() && pos > start) break;
        }
        out.push_back({paragraph, std::uint32_t(pos), lineEnded});
    }
    return out;
}

std::string randomText(std::mt19937& random, std::size_t length) {
    // Mostly letters, with every byte the reader acts on and some it must leave alone (high
    // bytes, one of them unassigned in Windows-1252, widened through the table); long runs
    // without a line end now and then.
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz abc\t\r\n\r\n\n\x1A\x1B\xE9\x80\x81";
    std::string text;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::uniform_int_distribution<int> longRun(0, 400);
    while (text.size() < length) {
        if (longRun(random) == 0) {
            text.append(std::uniform_int_distribution<std::size_t>(1, 30000)(random), 'L');
        } else {
            text += kAlphabet[pick(random)];
        }
    }
    text.resize(length);
    return text;
}

TEST(ReadParagraph, MatchesTheByteByByteRulesOnRandomTexts) {
    std::mt19937 random(20240613);
    std::uniform_int_distribution<std::size_t> lengthOf(1, 60000);
    for (int round = 0; round < 30; ++round) {
        std::string text = randomText(random, round < 4 ? round + 1 : lengthOf(random));
        if (round % 5 == 0) text += "\r\n\x1A";
        if (round % 4 == 1) text += std::string("\x1A\0\x1A\0", 4);
        // A trailing run longer than a paragraph and than the read buffer.
        if (round % 6 == 2) text += std::string(kReadBufferSize + round, '\x1A');
        if (round % 7 == 0) text[text.size() / 2] = '\0';
        // Line end pairs and lone line ends on the last byte of the first buffer fill.
        if (text.size() > kReadBufferSize && round % 3 != 0) {
            text[kReadBufferSize - 1] = round % 3 == 1 ? '\r' : '\n';
            text[kReadBufferSize] = round % 2 == 0 ? '\n' : '\r';
        }
        Sources sources(text);
        for (std::uint16_t capacity : {kStoreCapacity, std::uint16_t(3), std::uint16_t(9),
                                       std::uint16_t(100)}) {
            const std::vector<Expected> expected = referenceParagraphs(text, capacity);
            for (const auto& source : sources.all()) {
                std::vector<char> destination(capacity);
                std::uint32_t position = 0;
                std::int16_t endFlag = 0;
                std::size_t i = 0;
                for (; i <= expected.size(); ++i) {
                    ParagraphFacts facts;
                    position = readBothWays(*source, position, destination.data(), capacity,
                                                  endFlag, &facts);
                    if (endFlag) break;
                    ASSERT_LT(i, expected.size()) << "extra paragraph, round " << round;
                    const Expected& e = expected[i];
                    ASSERT_EQ(str(destination.data(), e.bytes.size() + 1), e.bytes + '\0')
                        << "round " << round << " capacity " << capacity << " paragraph " << i
                        << " (" << kindOf(*source) << ")";
                    ASSERT_EQ(position, e.next) << "round " << round << " paragraph " << i;
                    EXPECT_EQ(facts.stored, e.bytes.size());
                    EXPECT_EQ(facts.beforeNul, std::min(e.bytes.find('\0'), e.bytes.size()));
                    EXPECT_EQ(facts.lineEnded, e.lineEnded);
                }
                EXPECT_EQ(i, expected.size()) << "round " << round << " capacity " << capacity;
            }
        }
    }
}

TEST(TextSrc, WithoutItsReadBufferEveryReadEndsAtOnce) {
    StringSrc source;
    ASSERT_EQ(source.bufferSize, kReadBufferSize);
    // The state the constructor leaves when the buffer is refused.
    source.buffer.reset();
    source.bufferSize = 0;
    ASSERT_EQ(source.open("text\r\n"), kNoProblem);
    EXPECT_EQ(readAll(source), Paragraphs{});
}

}  // namespace
