// The paragraph reader on decoded text (its rules in bytes, on Windows-1252 texts, are held in
// text_src_test.cpp): UTF-8 and UTF-16 texts follow a character-by-character statement of the
// rules on random texts (every buffer edge, cut sequences, invalid bytes, unpaired
// surrogates, combining marks); detection, byte-order marks, the user's choice, the split that
// counts characters, and a long text without a line end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "textsrc/file_src.h"
#include "textsrc/plain_run.h"
#include "textsrc/string_src.h"
#include "unicode/clusters.h"
#include "unicode/nfc_inert.h"
#include "unicode/cp1252.h"
#include "unicode/normalize.h"
#include "unicode/utf16.h"
#include "unicode/utf8.h"

namespace {

using unicode::Encoding;
using unicode::EncodingChoice;
constexpr std::uint16_t kStoreCapacity = 16384;

struct Paragraph {
    std::u32string text;
    std::uint32_t next;
};

// A file source over the bytes, in a folder of its own.
struct FileOf {
    vxtest::TempDir dir;
    FileSrc source;
    explicit FileOf(const std::string& bytes, EncodingChoice choice = EncodingChoice::Detect) {
        const std::string path = dir.file("doc.txt");
        EXPECT_TRUE(vxtest::writeFile(path, bytes));
        EXPECT_EQ(source.open(path.c_str()), kNoProblem);
        source.setEncodingChoice(choice);
    }
};

// Every paragraph from the start, decoded. A UTF-8 text is read as the store reads it: each
// paragraph first as kept bytes, then decoded from the same source; where the bytes were
// taken they must decode to the same text before its first NUL, with the same facts and the
// same position after it, and where they were not the position must not have moved, and the
// decoding that goes on from what the bytes checked must give what decoding it whole gives.
// `keptAsBytes`, when given, receives the number of paragraphs the bytes were taken for.
// `goneOnChecked`, when given, counts the paragraphs decoded on after a checked start.
std::vector<Paragraph> readAllW(TextSrc& source, std::uint16_t capacity = kStoreCapacity,
                                std::size_t* keptAsBytes = nullptr, std::size_t* goneOnChecked = nullptr) {
    std::vector<Paragraph> out;
    std::vector<char32_t> destination(capacity, U'\x7F');
    std::vector<char> bytes(textsrc::kMaxKeptUtf8BytesPerChar * std::size_t(capacity), '\x7F');
    std::vector<char32_t> widened(capacity);
    std::vector<char32_t> goneOn(capacity, U'\x7F');
    const bool utf8 = source.encoding().encoding == Encoding::Utf8;
    if (keptAsBytes != nullptr) *keptAsBytes = 0;
    if (goneOnChecked != nullptr) *goneOnChecked = 0;
    std::uint32_t position = 0;
    std::int16_t endFlag = 0;
    for (int guard = 0; guard < 200000; ++guard) {
        std::int16_t byteEnd = 0;
        bool simple = false;
        ParagraphFacts byteFacts;
        CheckedUtf8Start checked;
        const std::uint32_t byteNext =
            utf8 ? source.readParagraphUtf8Bytes(position, bytes.data(), capacity, byteEnd, &byteFacts, simple,
                                                 &checked)
                 : position;
        std::int16_t goneOnEnd = 0;
        ParagraphFacts goneOnFacts;
        std::uint32_t goneOnNext = 0;
        if (utf8 && !simple) {
            goneOnNext = source.readParagraphW(position, goneOn.data(), capacity, goneOnEnd, &goneOnFacts, &checked);
        }
        ParagraphFacts facts;
        const std::uint32_t next = source.readParagraphW(position, destination.data(), capacity, endFlag, &facts);
        if (simple) {
            EXPECT_EQ(byteEnd, endFlag) << "at " << position;
            if (!endFlag) {
                EXPECT_EQ(byteNext, next) << "at " << position;
                EXPECT_EQ(byteFacts.stored, facts.stored) << "at " << position;
                EXPECT_EQ(byteFacts.beforeNul, facts.beforeNul) << "at " << position;
                EXPECT_EQ(byteFacts.lineEnded, facts.lineEnded) << "at " << position;
                const std::size_t n = textsrc::widenSimpleUtf8(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                               byteFacts.bytesBeforeNul, widened.data());
                EXPECT_EQ(std::u32string(widened.data(), n), std::u32string(destination.data(), facts.beforeNul))
                    << "at " << position;
                if (keptAsBytes != nullptr) ++*keptAsBytes;
            }
        } else {
            EXPECT_EQ(byteNext, position) << "a paragraph that is not kept as bytes moved the reader";
            EXPECT_EQ(byteEnd, 0);
            if (utf8) {
                EXPECT_EQ(goneOnEnd, endFlag) << "at " << position;
                EXPECT_EQ(goneOnNext, next) << "at " << position;
                EXPECT_EQ(goneOnFacts.stored, facts.stored) << "at " << position;
                EXPECT_EQ(goneOnFacts.beforeNul, facts.beforeNul) << "at " << position;
                EXPECT_EQ(goneOnFacts.lineEnded, facts.lineEnded) << "at " << position;
                EXPECT_EQ(std::u32string(goneOn.data(), goneOnFacts.stored),
                          std::u32string(destination.data(), facts.stored))
                    << "at " << position << ", " << checked.chars << " characters checked";
                if (checked.chars > 0 && goneOnChecked != nullptr) ++*goneOnChecked;
            }
        }
        position = next;
        if (endFlag) return out;
        out.push_back({std::u32string(destination.data()), position});
    }
    ADD_FAILURE() << "the reader never reached the end";
    return out;
}

std::vector<std::u32string> textsOf(const std::vector<Paragraph>& paragraphs) {
    std::vector<std::u32string> out;
    for (const Paragraph& p : paragraphs) out.push_back(p.text);
    return out;
}

// One decoded character of a text and the bytes it came from.
struct Decoded {
    char32_t c;
    std::uint32_t end;  // byte position after it
};

std::vector<Decoded> decodeWhole(const std::string& bytes, Encoding encoding, std::size_t from) {
    std::vector<Decoded> out;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t i = from;
    while (i < bytes.size()) {
        unicode::DecodeStep step;
        if (encoding == Encoding::Windows1252) {
            step = {unicode::unicodeFrom1252(p[i]), 1, unicode::StepStatus::Valid};
        } else if (encoding == Encoding::Utf8) {
            step = unicode::decodeUtf8(p + i, bytes.size() - i);
            if (step.status == unicode::StepStatus::Cut) step = {unicode::unicodeFrom1252(p[i]), 1};
        } else {
            const auto order = encoding == Encoding::Utf16BE ? unicode::ByteOrder::BigEndian
                                                              : unicode::ByteOrder::LittleEndian;
            step = unicode::decodeUtf16(p + i, bytes.size() - i, order);
            if (step.status == unicode::StepStatus::Cut) {
                step = {unicode::kReplacementCharacter,
                        std::uint8_t(std::min<std::size_t>(2, bytes.size() - i))};
            }
        }
        i += step.length;
        out.push_back({step.c, std::uint32_t(i)});
    }
    return out;
}

// The paragraph rules stated one character at a time, then NFC where the result still fits. A
// split of a decoded text that falls inside a user-perceived character moves back to where it
// begins, unless the paragraph is that character or it begins with a markup code's letter.
std::vector<Paragraph> referenceParagraphs(const std::string& bytes, Encoding encoding,
                                           std::size_t bom, std::size_t capacity) {
    const std::vector<Decoded> chars = decodeWhole(bytes, encoding, bom);
    std::vector<Paragraph> out;
    const std::size_t limit = capacity - 2;
    std::size_t k = 0;
    while (k < chars.size()) {
        std::u32string paragraph;
        bool lineEnded = false;
        const std::size_t first = k;
        auto take = [&](std::size_t most) {
            paragraph.clear();
            lineEnded = false;
            k = first;
            while (paragraph.size() < most && k < chars.size()) {
                const char32_t c = chars[k++].c;
                if (c == U'\t') {
                    const std::size_t spaces = paragraph.empty() ? 5 : 1;
                    paragraph.append(std::min(spaces, capacity - 1 - paragraph.size()), U' ');
                } else if (c == U'\r' || c == U'\n') {
                    const char32_t partner = c == U'\r' ? U'\n' : U'\r';
                    if (k < chars.size() && chars[k].c == partner) ++k;
                    lineEnded = true;
                    break;
                } else {
                    paragraph += c;
                }
            }
        };
        take(limit);
        if (encoding != Encoding::Windows1252 && !lineEnded && k < chars.size()) {
            const std::size_t cut = unicode::clusterCut(paragraph.data(), paragraph.size(), chars[k].c);
            if (cut > 0 && cut < paragraph.size() && paragraph[cut - 1] != U'\x1B') take(cut);
        }
        if (!lineEnded && k == chars.size()) {
            while (!paragraph.empty() && (paragraph.back() == U'\x1A' || paragraph.back() == 0)) {
                paragraph.pop_back();
            }
            if (paragraph.empty()) break;
        }
        if (encoding != Encoding::Windows1252) {
            std::u32string normalised;
            unicode::appendNfc(paragraph.data(), paragraph.size(), normalised);
            if (normalised.size() <= limit) paragraph = normalised;
        }
        out.push_back({paragraph, k == 0 ? std::uint32_t(bom) : chars[k - 1].end});
    }
    return out;
}

std::string utf8Of(const std::u32string& text) {
    std::string out;
    unicode::appendUtf8(text.data(), text.size(), out);
    return out;
}

std::string utf16Of(const std::u32string& text, bool bigEndian) {
    std::string out;
    auto unit = [&](char16_t u) {
        const char lo = char(u & 0xFF), hi = char(u >> 8);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    for (char32_t c : text) {
        if (c >= 0x10000) {
            unit(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            unit(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            unit(char16_t(c));
        }
    }
    return out;
}

// A trailing run of Ctrl+Z and NUL longer than the room a paragraph has left is dropped whole in
// every encoding, as by the byte reader.
TEST(ReadParagraphW, TrailingEndMarkRunLongerThanAParagraphIsDroppedWhole) {
    constexpr std::size_t kRunChars = 30000;  // past the 16382 split and the read buffer
    constexpr std::uint16_t kSmallCapacity = 8;
    std::u32string run(kRunChars, U'\x1A');
    for (std::size_t i = 0; i < run.size(); i += 3) run[i] = 0;
    const std::u32string texts[] = {U"one\r\n" + run, U"one" + run, run};
    const std::vector<std::u32string> wanted[] = {{U"one"}, {U"one"}, {}};
    for (const std::uint16_t capacity : {kStoreCapacity, kSmallCapacity}) {
        for (std::size_t t = 0; t < std::size(texts); ++t) {
            SCOPED_TRACE(testing::Message() << "capacity " << capacity << ", text " << t);
            std::string narrow;
            for (const char32_t c : texts[t]) narrow += char(c);
            FileOf asUtf8(narrow, EncodingChoice::Utf8);
            EXPECT_EQ(textsOf(readAllW(asUtf8.source, capacity)), wanted[t]);
            FileOf as1252(narrow, EncodingChoice::Windows1252);
            EXPECT_EQ(textsOf(readAllW(as1252.source, capacity)), wanted[t]);
            for (const bool bigEndian : {false, true}) {
                FileOf asUtf16((bigEndian ? "\xFE\xFF" : "\xFF\xFE") + utf16Of(texts[t], bigEndian));
                EXPECT_EQ(textsOf(readAllW(asUtf16.source, capacity)), wanted[t]);
            }
        }
    }
}

// Random characters: letters, every character the reader acts on, controls it does not act
// on, combining marks, and characters of every UTF-8 length; now and then a long line.
std::u32string randomCharacters(std::mt19937& random, std::size_t length) {
    static const char32_t kAlphabet[] = U"abcdefg xyz\t\r\n\r\n\n\x1A\x1B\x01\x0C\u00E9e\u0301\u20AC\u65E5"
                                        U"\u304B\u3099\U0001F600\u0000";
    std::u32string text;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet / sizeof(char32_t) - 2);
    std::uniform_int_distribution<int> longRun(0, 500);
    while (text.size() < length) {
        if (longRun(random) == 0) {
            text.append(std::uniform_int_distribution<std::size_t>(1, 20000)(random), U'\u00E9');
        } else {
            text += kAlphabet[pick(random)];
        }
    }
    text.resize(length);
    return text;
}

void expectReference(const std::string& bytes, Encoding encoding, std::size_t bom,
                     EncodingChoice choice, const std::string& what, bool smallCapacities = true) {
    FileOf file(bytes, choice);
    ASSERT_EQ(file.source.encoding().encoding, encoding) << what;
    for (std::uint16_t capacity : {kStoreCapacity, std::uint16_t(3), std::uint16_t(100)}) {
        if (!smallCapacities && capacity != kStoreCapacity) continue;
        const std::vector<Paragraph> expected = referenceParagraphs(bytes, encoding, bom, capacity);
        const std::vector<Paragraph> got = readAllW(file.source, capacity);
        ASSERT_EQ(got.size(), expected.size()) << what << " capacity " << capacity;
        for (std::size_t i = 0; i < got.size(); ++i) {
            // A paragraph is read as the characters before its first NUL.
            const std::u32string& e = expected[i].text;
            ASSERT_EQ(got[i].text, e.substr(0, e.find(U'\0'))) << what << " capacity " << capacity << " #" << i;
            ASSERT_EQ(got[i].next, expected[i].next) << what << " capacity " << capacity << " #" << i;
        }
    }
}

TEST(ReadParagraphW, Utf8AndUtf16FollowTheCharacterRulesOnRandomTexts) {
    std::mt19937 random(20261222);
    std::uniform_int_distribution<std::size_t> lengthOf(1, 40000);
    for (int round = 0; round < 12; ++round) {
        const std::u32string text = randomCharacters(random, round < 3 ? round + 1 : lengthOf(random));
        std::string utf8 = utf8Of(text);
        // Invalid bytes: a stray Windows-1252 letter, a lone continuation, a cut sequence.
        if (round % 2 == 1 && utf8.size() > 10) {
            utf8.insert(utf8.size() / 3, "\xE9");
            utf8.insert(utf8.size() / 2, "\x80");
            utf8.insert(2 * utf8.size() / 3, "\xE2\x82");
        }
        const std::string what = "round " + std::to_string(round);
        expectReference("\xEF\xBB\xBF" + utf8, Encoding::Utf8, 3, EncodingChoice::Detect,
                        what + " UTF-8");
        expectReference(utf8, Encoding::Utf8, 0, EncodingChoice::Utf8, what + " UTF-8 chosen");
        std::string le = "\xFF\xFE" + utf16Of(text, false);
        std::string be = "\xFE\xFF" + utf16Of(text, true);
        if (round % 3 == 2) {
            le += "\x3D\xD8" "x";  // a lone high surrogate and an odd byte at the very end
            be += "\xD8";
        }
        expectReference(le, Encoding::Utf16LE, 2, EncodingChoice::Detect, what + " UTF-16 LE");
        expectReference(be, Encoding::Utf16BE, 2, EncodingChoice::Detect, what + " UTF-16 BE");
    }
}

TEST(ReadParagraphW, ACharacterCutByTheReadBufferIsDecodedWhole) {
    // Characters of every length straddle the edge of the first buffer fill, and a line end
    // pair is split by the second one.
    for (const std::u32string c : {U"\u00E9", U"\u20AC", U"\U0001F600"}) {
        for (std::size_t shift = 0; shift < 4; ++shift) {
            std::string text(kReadBufferSize - shift, 'a');
            text += utf8Of(c) + "z\r\n";
            text.resize(2 * kReadBufferSize - 1, 'b');
            text += "\r\nlast\r\n";
            expectReference(text, Encoding::Utf8, 0, EncodingChoice::Utf8,
                            "shift " + std::to_string(shift), false);
            std::string utf16 = "\xFF\xFE" + utf16Of(std::u32string(kReadBufferSize / 2 - shift, U'a') + c +
                                                     U"z\r\n", false);
            expectReference(utf16, Encoding::Utf16LE, 2, EncodingChoice::Detect,
                            "UTF-16 shift " + std::to_string(shift), false);
        }
    }
}

TEST(ReadParagraphW, DetectionMarksAndChoicesGiveTheDocumentedParagraphs) {
    struct Case {
        const char* what;
        std::string bytes;
        EncodingChoice choice;
        std::vector<std::u32string> paragraphs;
    };
    const Case cases[] = {
        {"UTF-8 without a mark", "Caf\xC3\xA9\r\n\xCE\xA9\r\n", EncodingChoice::Detect,
         {U"Caf\u00E9", U"\u03A9"}},
        {"Windows-1252", "Caf\xE9\r\n\x80\r\n", EncodingChoice::Detect, {U"Caf\u00E9", U"\u20AC"}},
        {"UTF-8 read as Windows-1252", "Caf\xC3\xA9\r\n", EncodingChoice::Windows1252,
         {U"Caf\u00C3\u00A9"}},
        {"a stray byte later in UTF-8", "\xC3\xA9\r\n" + std::string(70000, 'x') + "\xE9\r\n",
         EncodingChoice::Detect, {U"\u00E9", std::u32string(16382, U'x'),
                                  std::u32string(16382, U'x'), std::u32string(16382, U'x'),
                                  std::u32string(16382, U'x'), std::u32string(4472, U'x') + U"\u00E9"}},
        {"lone UTF-8 mark", "\xEF\xBB\xBF", EncodingChoice::Detect, {}},
        {"lone UTF-16 mark", "\xFF\xFE", EncodingChoice::Detect, {}},
        {"UTF-16 odd length", std::string("\xFF\xFEh\0i\0\r\0\n\0x", 11), EncodingChoice::Detect,
         {U"hi", U"\uFFFD"}},
        {"UTF-16 without a mark, chosen", std::string("h\0\xE9\0\r\0\n\0", 8), EncodingChoice::Utf16,
         {U"h\u00E9"}},
        {"decomposed accents", "Cafe\xCC\x81\r\n", EncodingChoice::Detect, {U"Caf\u00E9"}},
        {"markup codes stay", "\x1B" "E\x1B" "A\xCC\x80x\r\n", EncodingChoice::Utf8,
         {U"\x1B" U"E\x1B" U"A\u0300x"}},
        {"tabs and Ctrl+Z", "\t\xE6\x97\xA5\t\xE6\x9C\xAC\r\n\x1A", EncodingChoice::Utf8,
         {U"     \u65E5 \u672C"}},
    };
    for (const Case& c : cases) {
        FileOf file(c.bytes, c.choice);
        EXPECT_EQ(textsOf(readAllW(file.source)), c.paragraphs) << c.what;
    }
    StringSrc memory;
    ASSERT_EQ(memory.open("\xE2\x82\xAC 5\r\n"), kNoProblem);
    EXPECT_EQ(textsOf(readAllW(memory)), std::vector<std::u32string>{U"\u20AC 5"});
}

// Which UTF-8 paragraphs are kept as bytes: ASCII and the two-byte letters up to U+02FF,
// with TABs, NULs, controls and trailing filler, whole in one read buffer and ended before the
// split. Everything else is decoded (readAllW holds both readings to the same paragraphs).
TEST(ReadParagraphW, Utf8ParagraphsOfLettersBelowTheCombiningMarksAreKeptAsBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t keptAsBytes;
        std::vector<std::u32string> paragraphs;
    };
    // The first paragraph below takes four bytes: a letter after `edge` straddles the edge of
    // the first read buffer, in a paragraph shorter than the split.
    constexpr std::size_t kFirstLine = 12000;
    const std::string edge = std::string(kFirstLine, 'b') + "\r\n" +
                             std::string(kReadBufferSize - 1 - 4 - (kFirstLine + 2), 'a');
    const std::u32string edgeLast(kReadBufferSize - 1 - 4 - (kFirstLine + 2), U'a');
    const std::u32string first(kFirstLine, U'b');
    const Case cases[] = {
        {"Latin, tabs, controls", "\tCaf\xC3\xA9 cr\xC3\xA8me\r\n\xC5\x93\tx\x01\x1B\n\r\xCB\xBF\xC2\x80\r\n", 3,
         {U"     Caf\u00E9 cr\u00E8me", U"\u0153 x\x01\x1B", U"\u02FF\u0080"}},
        {"a NUL and trailing filler", std::string("ab\0\xC3\xA9" "c\r\nlast\x1A\x1A\0", 16), 2, {U"ab", U"last"}},
        {"a combining mark", "Cafe\xCC\x81\r\n\xC3\xA9\r\n", 1, {U"Caf\u00E9", U"\u00E9"}},
        {"three-byte (inert, a singleton), invalid and overlong",
         "\xE2\x82\xAC\r\n\xE2\x84\xA6\r\n\xC3(\r\n\xC0\x80\r\n\x80\r\n\xE0\x82\xAC\r\nok\r\n", 2,
         {U"\u20AC", U"\u03A9", U"\u00C3(", U"\u00C0\u20AC", U"\u20AC", U"\u00E0\u201A\u00AC", U"ok"}},
        {"a letter cut by the read buffer", edge + "\xC3\xA9z\r\nnext\r\n", 2,
         {first, edgeLast + U"\u00E9z", U"next"}},
        {"a line end pair cut by the read buffer", edge + "\r\nnext\r\n", 3, {first, edgeLast, U"next"}},
        {"the split", std::string(16382, 'x') + "\xC3\xA9\r\n", 1, {std::u32string(16382, U'x'), U"\u00E9"}},
    };
    for (const Case& c : cases) {
        FileOf file("\xC3\xA9\r\n" + c.bytes, EncodingChoice::Utf8);
        std::size_t kept = 0;
        std::vector<std::u32string> wanted{U"\u00E9"};
        wanted.insert(wanted.end(), c.paragraphs.begin(), c.paragraphs.end());
        EXPECT_EQ(textsOf(readAllW(file.source, kStoreCapacity, &kept)), wanted) << c.what;
        EXPECT_EQ(kept, c.keptAsBytes + 1) << c.what;
    }
}

// Curly quotes, dashes, the euro sign and other NFC-inert three-byte characters keep a
// paragraph as bytes wherever they stand in it: first, amid, last, on both sides of a line
// end, wholly inside the read buffer up to its last byte, and last before the split. One cut
// by the buffer's edge, or past the split, sends the paragraph to the decoding reader, which
// gives the same characters; one that NFC may change (a singleton, an arrow the slash after it
// composes with) does so too and comes out normalised.
TEST(ReadParagraphW, Utf8ParagraphsOfInertThreeByteCharactersAreKeptAsBytes) {
    struct Case {
        const char* what;
        std::u32string text;  // written as UTF-8 after a first paragraph of "é"
        std::size_t keptAsBytes;
        std::vector<std::u32string> paragraphs;
    };
    const std::string head = "\xC3\xA9\r\n";  // a first paragraph, kept as the others
    constexpr std::size_t kLimit = 16382;       // characters of the longest paragraph
    // Fills the first read buffer to `fromEnd` bytes before its end, less the 'b' line ahead.
    const auto filler = [&](std::size_t fromEnd) {
        constexpr std::size_t kFirstLine = 12000;
        return std::u32string(kFirstLine, U'b') + U"\r\n" +
               std::u32string(kReadBufferSize - head.size() - (kFirstLine + 2) - fromEnd, U'a');
    };
    const std::u32string bs(12000, U'b');
    const auto as = [&](std::size_t fromEnd) { return filler(fromEnd).substr(bs.size() + 2); };
    const std::vector<Case> cases = {
        {"first, amid and last", U"\u2019tis \u201Cl\u2019\u00E9t\u00E9\u201D \u2013 5 \u20AC\u2026\r\n", 1,
         {U"\u2019tis \u201Cl\u2019\u00E9t\u00E9\u201D \u2013 5 \u20AC\u2026"}},
        {"on both sides of line ends, tabs and a NUL", U"a\u2014\r\n\u2022\tb\u2122\n\u6587\0x\r\n", 3,
         {U"a\u2014", U"\u2022 b\u2122", U"\u6587"}},
        {"ending on the read buffer's last byte", filler(3) + U"\u2019z\r\nnext\r\n", 3,
         {bs, as(3) + U"\u2019z", U"next"}},
        {"cut after its first byte by the read buffer", filler(1) + U"\u2019z\r\nnext\r\n", 2,
         {bs, as(1) + U"\u2019z", U"next"}},
        {"cut after its second byte by the read buffer", filler(2) + U"\u201Dz\r\nnext\r\n", 2,
         {bs, as(2) + U"\u201Dz", U"next"}},
        {"the last character below the split", std::u32string(kLimit - 2, U'x') + U"\u20AC\r\n", 1,
         {std::u32string(kLimit - 2, U'x') + U"\u20AC"}},
        {"the character the split falls at", std::u32string(kLimit - 1, U'x') + U"\u20ACy\r\n", 1,
         {std::u32string(kLimit - 1, U'x') + U"\u20AC", U"y"}},
        {"the character after the split", std::u32string(kLimit, U'x') + U"\u20AC\r\n", 1,
         {std::u32string(kLimit, U'x'), U"\u20AC"}},
        {"characters NFC changes", U"\u2000\u2019\r\n\u2190\u0338\r\n\u1100\u1161\u2019\r\nok\u2019\r\n", 1,
         {U"\u2002\u2019", U"\u219A", U"\uAC00\u2019", U"ok\u2019"}},
    };
    for (const Case& c : cases) {
        FileOf file(head + utf8Of(c.text), EncodingChoice::Utf8);
        std::size_t kept = 0;
        std::vector<std::u32string> wanted{U"\u00E9"};
        wanted.insert(wanted.end(), c.paragraphs.begin(), c.paragraphs.end());
        EXPECT_EQ(textsOf(readAllW(file.source, kStoreCapacity, &kept)), wanted) << c.what;
        EXPECT_EQ(kept, c.keptAsBytes + 1) << c.what;
    }
}

// Real text, the sample documents in their languages: a paragraph is kept as bytes exactly
// when every character of it is one the tables keep (the Greek and Russian ones among them);
// with a combining acute after each paragraph's last character, which composes with it, every
// paragraph the bytes reach the acute in is decoded on from there and comes out as the NFC
// of the whole line.
TEST(ReadParagraphW, SampleTextsKeptAsBytesOrDecodedOnFromALateMark) {
    const std::string kAcute = "\xCC\x81";
    for (const char* name : {"many-languages.txt", "shaped-scripts.txt", "reading-on-screen.txt"}) {
        const std::string text = vxtest::readFile(std::string(VX_SOURCE_DIR) + "/samples/" + name);
        ASSERT_FALSE(text.empty()) << name;
        std::string marked;
        std::vector<std::u32string> plainWanted, markedWanted;
        std::size_t keptLines = 0, keptWithText = 0;
        std::size_t from = 0;
        for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
            std::string line = text.substr(from, end - from);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const auto nfcOf = [](const std::string& bytes) {
                std::u32string decoded, normal;
                for (const Decoded& d : decodeWhole(bytes, Encoding::Utf8, 0)) decoded += d.c;
                unicode::appendNfc(decoded.data(), decoded.size(), normal);
                return std::make_pair(decoded, normal);
            };
            const auto [decoded, normal] = nfcOf(line);
            plainWanted.push_back(normal);
            const bool keepable = std::all_of(decoded.begin(), decoded.end(), [](char32_t c) {
                return c < textsrc::kAsciiEnd || unicode::isNfcKeptTwoByte(c) || unicode::isNfcInert(c);
            });
            keptLines += keepable ? 1 : 0;
            keptWithText += keepable && !line.empty() ? 1 : 0;
            marked += line + kAcute + "\n";
            markedWanted.push_back(nfcOf(line + kAcute).second);
        }
        ASSERT_GT(keptWithText, 0u) << name;
        FileOf plain(text, EncodingChoice::Utf8);
        std::size_t kept = 0;
        EXPECT_EQ(textsOf(readAllW(plain.source, kStoreCapacity, &kept)), plainWanted) << name;
        EXPECT_EQ(kept, keptLines) << name;
        FileOf withMarks(marked, EncodingChoice::Utf8);
        std::size_t goneOn = 0;
        EXPECT_EQ(textsOf(readAllW(withMarks.source, kStoreCapacity, &kept, &goneOn)), markedWanted) << name;
        EXPECT_EQ(kept, 0u) << name;
        EXPECT_GE(goneOn, keptWithText) << name;
    }
}

// Random lines of the characters a kept paragraph may hold (Latin, Greek, Cyrillic, Hebrew and
// Arabic letters, inert three-byte characters, controls) mixed with ones it may not (marks
// that compose with the letter before them, singletons, Hangul jamo, four-byte letters,
// invalid bytes), long enough to cross the read buffer's edges and the split: every line read
// as bytes where it is taken, and decoded on from where the bytes stopped otherwise, comes out
// as its NFC (readAllW also holds the decoding that goes on to the one from the start), and
// lines of the first kind are taken.
TEST(ReadParagraphW, Utf8KeptAndDecodedParagraphsAgreeOnRandomMixes) {
    const std::vector<std::string> inside = {
        "a", "b", " ", ",", "\xC3\xA9", "\xC5\x93", "\xE2\x80\x99", "\xE2\x80\x9C", "\xE2\x80\x9D",
        "\xE2\x80\x93", "\xE2\x80\x94", "\xE2\x80\xA6", "\xE2\x82\xAC", "\xE2\x80\xA2", "\xE2\x84\xA2",
        "\xE6\x96\x87", "\xEA\xB0\x81", "\xEE\x80\x80", "\xD0\x96", "\xD0\xBE", "\xD0\xB5", "\xCE\xB1",
        "\xCE\xAC", "\xD7\x90", "\xD8\xA7", "\x1B", "\x01"};
    const std::vector<std::string> outside = {
        "\xCC\x81", "\xE2\x80\x80", "\xE2\x84\xA6", "\xE2\x86\x90\xCC\xB8", "\xEA\xB0\x80\xE1\x86\xA8",
        "\xE1\x84\x80\xE1\x85\xA1", "\xF0\x9F\x98\x80", "\xE2\x80", "\xED\xA0\x80", "\xEF\xBF\xBE",
        "\xE0\x80\xAF", "\xCC\x88", "\xD9\x93", "\xD6\xB4", "\xCD\xBE", "\xCD\xB8", "\xE1\x85\xA1"};
    std::mt19937 random(20261223);
    std::uniform_int_distribution<std::size_t> pickInside(0, inside.size() - 1), pickOutside(0, outside.size() - 1);
    std::uniform_int_distribution<int> lengthOf(0, 900), chance(0, 99);
    std::string doc = "\xC3\xA9\n";
    std::size_t insideLines = 0;
    for (int line = 0; line < 300; ++line) {
        const bool mixed = chance(random) < 40;
        const int length = lengthOf(random) * (chance(random) < 5 ? 20 : 1);
        for (int k = 0; k < length; ++k) {
            doc += mixed && chance(random) < 3 ? outside[pickOutside(random)] : inside[pickInside(random)];
        }
        insideLines += mixed || length == 0 ? 0 : 1;
        doc += chance(random) < 50 ? "\r\n" : "\n";
    }
    std::vector<std::u32string> wanted;
    std::size_t from = 0;
    for (std::size_t end; (end = doc.find('\n', from)) != std::string::npos; from = end + 1) {
        std::string line = doc.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<Decoded> decoded = decodeWhole(line, Encoding::Utf8, 0);
        std::u32string text;
        for (const Decoded& d : decoded) text += d.c;
        for (std::size_t at = 0; at < text.size(); at += kStoreCapacity - 2) {
            std::u32string normal;
            const std::u32string part = text.substr(at, kStoreCapacity - 2);
            unicode::appendNfc(part.data(), part.size(), normal);
            wanted.push_back(normal);
        }
        if (text.empty()) wanted.push_back({});
    }
    FileOf file(doc, EncodingChoice::Utf8);
    std::size_t kept = 0, goneOn = 0;
    const std::vector<std::u32string> got = textsOf(readAllW(file.source, kStoreCapacity, &kept, &goneOn));
    EXPECT_GT(goneOn, 50u);  // mixed lines, most decoded on from a checked start
    ASSERT_EQ(got.size(), wanted.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], wanted[i]) << "paragraph " << i;
    // Only a line cut by a read buffer's edge or longer than the split goes to the decoder.
    EXPECT_GE(kept + 40, insideLines);
    EXPECT_GT(kept, insideLines / 2);
}

TEST(ReadParagraphW, TheSplitCountsCharactersAndTenMegabytesWithoutALineEndLoseNothing) {
    const std::string line = utf8Of(std::u32string(20000, U'\u00E9')) + "\r\n";
    FileOf accents(line);
    std::vector<Paragraph> got = readAllW(accents.source);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text, std::u32string(16382, U'\u00E9'));
    EXPECT_EQ(got[0].next, 16382u * 2) << "the split falls between two characters";
    EXPECT_EQ(got[1].text.size(), 3618u);

    constexpr std::size_t kTenMegabytes = 10u << 20;
    std::string big;
    big.reserve(kTenMegabytes + 4);
    while (big.size() < kTenMegabytes) big += "\xE6\x97\xA5";  // an ideograph, three bytes
    FileOf huge(big);
    got = readAllW(huge.source);
    std::size_t characters = 0;
    for (const Paragraph& p : got) {
        EXPECT_LE(p.text.size(), 16382u);
        EXPECT_EQ(p.text.find_first_not_of(U'\u65E5'), std::u32string::npos);
        characters += p.text.size();
    }
    EXPECT_EQ(characters, big.size() / 3);
    EXPECT_EQ(got.back().next, big.size());
}

TEST(ReadParagraphW, TheSplitKeepsABaseLetterWithItsCombiningMarks) {
    struct Case {
        const char* what;
        std::u32string text;
        std::vector<std::u32string> paragraphs;
    };
    // The limit falls after q and its first mark, the letters before it two bytes each in
    // UTF-8, so that the split lies beyond the first buffer fill.
    const std::u32string cyrillic(16380, U'\u0436');
    const std::u32string dots = U"q\u0323\u0307";  // NFC has no letter for these
    const std::u32string marks(20000, U'\u0301');
    const Case cases[] = {
        {"a base and two marks", cyrillic + dots + U"end", {cyrillic, dots + U"end"}},
        {"one character longer than the limit", U"x" + marks,
         {U"x" + marks.substr(0, 16381), marks.substr(16381)}},
        {"a markup code's letter stays with its escape", cyrillic + U"\x1B" U"A\u0300z",
         {cyrillic + U"\x1B" U"A", U"\u0300z"}},
        // A TAB is no base letter: the split after its blank stays, and the TAB does not move
        // to open the next paragraph (where it would become five blanks).
        {"a mark after a TAB's blank opens the next paragraph", cyrillic + U"x\t\u0301z",
         {cyrillic + U"x ", U"\u0301z"}},
        {"marks after a TAB's blank have no base either", cyrillic + U"\t\u0301\u0302z",
         {cyrillic + U" \u0301", U"\u0302z"}},
    };
    for (const Case& c : cases) {
        for (bool utf16 : {false, true}) {
            const std::string bytes = utf16 ? "\xFF\xFE" + utf16Of(c.text, false) : utf8Of(c.text);
            FileOf file(bytes, utf16 ? EncodingChoice::Detect : EncodingChoice::Utf8);
            const std::vector<Paragraph> got = readAllW(file.source);
            EXPECT_EQ(textsOf(got), c.paragraphs) << c.what << (utf16 ? " UTF-16" : " UTF-8");
            if (got.empty()) continue;
            // The second paragraph starts at the bytes of the first character the first lacks.
            const std::u32string& first = c.paragraphs[0];
            const std::size_t firstBytes = utf16 ? 2 + utf16Of(first, false).size() : utf8Of(first).size();
            EXPECT_EQ(got[0].next, firstBytes) << c.what << (utf16 ? " UTF-16" : " UTF-8");
        }
    }
}

}  // namespace
