// Encoding detection and its overrides, NFC around markup codes, line-break opportunities and
// where a text may be cut between user-perceived characters: each as a table of texts and the
// answer the reader, the store or the view relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unicode/clusters.h"
#include "unicode/encoding.h"
#include "unicode/line_breaks.h"
#include "unicode/normalize.h"
#include "unicode/utf8.h"

namespace {

using unicode::Encoding;
using unicode::EncodingChoice;

// The pointer reaches into the string itself, so the string must stay alive and unchanged while it
// is used. The detector takes unsigned bytes, hence the cast.
const std::uint8_t* bytes(const std::string& s) {
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

TEST(EncodingDetection, MarksThenWellFormedMultiByteUtf8ElseWindows1252) {
    struct Case {
        const char* what;
        std::string head;
        bool goesOn;
        Encoding encoding;
        int bomBytes;
    };
    // The last two rows hold the same bytes and differ in goesOn alone: C3 A9 is a whole letter
    // and E2 82 lacks its third byte, which is forgiven when more text may follow and not when the
    // text ends there.
    const Case cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBFhi", false, Encoding::Utf8, 3},
        {"lone UTF-8 mark", "\xEF\xBB\xBF", false, Encoding::Utf8, 3},
        {"UTF-16 LE mark", "\xFF\xFEh\0", false, Encoding::Utf16LE, 2},
        {"lone UTF-16 LE mark", "\xFF\xFE", false, Encoding::Utf16LE, 2},
        {"UTF-16 BE mark", "\xFE\xFF\0h", false, Encoding::Utf16BE, 2},
        {"half a mark", "\xEF\xBB", false, Encoding::Windows1252, 0},
        {"empty", "", false, Encoding::Windows1252, 0},
        {"ASCII only", "plain text\r\n", false, Encoding::Windows1252, 0},
        {"UTF-8 accents", "Caf\xC3\xA9\r\n", false, Encoding::Utf8, 0},
        {"Windows-1252 accents", "Caf\xE9\r\n", false, Encoding::Windows1252, 0},
        {"valid then a stray byte", "\xC3\xA9 and \xE9", false, Encoding::Windows1252, 0},
        {"overlong", "a\xC0\xAF", false, Encoding::Windows1252, 0},
        {"encoded surrogate", "a\xED\xA0\x80", false, Encoding::Windows1252, 0},
        {"cut at the end of the text", "\xC3\xA9 \xE2\x82", false, Encoding::Windows1252, 0},
        {"cut where the text goes on", "\xC3\xA9 \xE2\x82", true, Encoding::Utf8, 0},
    };
    for (const Case& c : cases) {
        const unicode::DetectedEncoding d =
            unicode::detectEncoding(bytes(c.head), c.head.size(), c.goesOn);
        EXPECT_EQ(d.encoding, c.encoding) << c.what;
        EXPECT_EQ(d.bomBytes, c.bomBytes) << c.what;
    }
}

TEST(EncodingDetection, LooksAtTheFirst64KilobytesOnly) {
    // A euro sign cut by the window's edge, then a stray byte that is not looked at.
    std::string text(unicode::kDetectWindowBytes - 3, 'a');
    // With the head three bytes short of the window, C3 A9 E2 end exactly at its edge. The whole
    // letter C3 A9 is needed for an answer of UTF-8; the cut E2 after it must be forgiven although
    // goesOn is false.
    text += "\xC3\xA9\xE2";
    text += "\x82\xAC\xE9";
    EXPECT_EQ(unicode::detectEncoding(bytes(text), text.size(), false).encoding, Encoding::Utf8);
    std::string late(unicode::kDetectWindowBytes, 'a');
    late += "\xC3\xA9";
    EXPECT_EQ(unicode::detectEncoding(bytes(late), late.size(), false).encoding,
              Encoding::Windows1252)
        << "a multi-byte sequence after the window does not make the text UTF-8";
}

// What the head says decoded a character at a time: UTF-8 when every sequence in it is valid
// (one cut by its end allowed when the text goes on) and one is there.
Encoding encodingByCharacters(const std::uint8_t* head, std::size_t n, bool goesOn) {
    // Set by the first valid sequence and never cleared. Without it pure ASCII would come out as
    // UTF-8, since nothing in it is invalid.
    bool multiByte = false;
    for (std::size_t i = 0; i < n;) {
        if (head[i] < 0x80) {
            ++i;
            continue;
        }
        const unicode::DecodeStep step = unicode::decodeUtf8(head + i, n - i);
        // Has to come before the test for Valid, which would turn a cut sequence into
        // Windows-1252. Leaving the loop keeps what was found so far: C3 A9 20 E2 82 gives UTF-8
        // by its first letter, 61 E2 82 gives Windows-1252.
        if (step.status == unicode::StepStatus::Cut && goesOn) break;
        if (step.status != unicode::StepStatus::Valid) return Encoding::Windows1252;
        multiByte = true;
        i += step.length;
    }
    return multiByte ? Encoding::Utf8 : Encoding::Windows1252;
}

// Each byte that decides the answer, at every place of Latin text (its two-byte letters at
// every place of the vector steps) and with the text cut there: the answer of the decoder.
TEST(EncodingDetection, AgreesWithTheDecoderWhereverTheDecidingByteIs) {
    // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
    // and the b and e of "ber" are such digits.
    const std::string latin = "Caf\xC3\xA9 cr\xC3\xA8me, \xC3\xBC" "ber na\xC3\xAFve ";
    std::string text;
    while (text.size() < 120) text += latin;
    const std::string ascii(120, 'a');
    // Valid sequences of two, three and four bytes stand beside lone lead and continuation bytes,
    // overlong forms, an encoded surrogate and a lead byte beyond U+10FFFF. None begins a byte
    // order mark, which encodingByCharacters knows nothing of.
    const std::vector<std::string> breakers = {"\xE9", "\xC3", "\xA9", "\xC0\xAF", "\xC1\xBF",
                                               "\xED\xA0\x80", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                               "\xF5\x80\x80\x80", "\xDF\xBF", "\xC2", "\xC3\xA9"};
    for (const std::string* base : std::vector<const std::string*>{&text, &ascii}) {
        for (const std::string& breaker : breakers) {
            for (std::size_t at = 0; at + breaker.size() <= 100; ++at) {
                std::string head = *base;
                // Overwrites as many bytes as it puts in, so the length stays. In the Latin text
                // it may hit half a letter: \xE9 at offset 4 leaves the C3 before it without its
                // continuation byte, while \xA9 there changes nothing.
                head.replace(at, breaker.size(), breaker);
                // The text ends after the breaker's first byte, after its last, or at its full
                // length; for a one-byte breaker the first two are the same.
                for (const std::size_t n : {at + 1, at + breaker.size(), head.size()}) {
                    for (const bool goesOn : {false, true}) {
                        EXPECT_EQ(unicode::detectEncoding(bytes(head), n, goesOn).encoding,
                                  encodingByCharacters(bytes(head), n, goesOn))
                            << "byte " << unsigned(std::uint8_t(breaker[0])) << " at " << at << " of " << n;
                    }
                }
            }
        }
    }
}

TEST(EncodingChoice, OverridesDetectionAndTakesTheByteOrderFromAMark) {
    struct Case {
        EncodingChoice choice;
        std::string head;
        Encoding encoding;
        int bomBytes;
    };
    // A named choice holds even against the bytes: Caf\xE9 is not valid UTF-8 but stays Utf8, and
    // EF BB BF under Windows-1252 is text, not a mark. For Utf16 a mark settles the byte order;
    // without one it is little-endian.
    const Case cases[] = {
        {EncodingChoice::Utf8, "Caf\xE9", Encoding::Utf8, 0},
        {EncodingChoice::Utf8, "\xEF\xBB\xBFx", Encoding::Utf8, 3},
        {EncodingChoice::Utf16, "h\0i\0", Encoding::Utf16LE, 0},
        {EncodingChoice::Utf16, "\xFE\xFF\0h", Encoding::Utf16BE, 2},
        {EncodingChoice::Utf16, "\xFF\xFEh\0", Encoding::Utf16LE, 2},
        {EncodingChoice::Windows1252, "\xEF\xBB\xBF\xC3\xA9", Encoding::Windows1252, 0},
        {EncodingChoice::Detect, "\xC3\xA9", Encoding::Utf8, 0},
    };
    for (const Case& c : cases) {
        const unicode::DetectedEncoding d =
            unicode::chooseEncoding(c.choice, bytes(c.head), c.head.size(), false);
        EXPECT_EQ(d.encoding, c.encoding) << c.head;
        EXPECT_EQ(d.bomBytes, c.bomBytes) << c.head;
    }
    EncodingChoice choice = EncodingChoice::Detect;
    EXPECT_TRUE(unicode::parseEncodingName("UTF-8", choice));
    EXPECT_EQ(choice, EncodingChoice::Utf8);
    EXPECT_TRUE(unicode::parseEncodingName("utf-16", choice));
    EXPECT_EQ(choice, EncodingChoice::Utf16);
    EXPECT_TRUE(unicode::parseEncodingName("Windows-1252", choice));
    EXPECT_EQ(choice, EncodingChoice::Windows1252);
    for (const char* bad : {"", "utf8", "latin1", "utf-16le", "utf-8 "}) {
        EXPECT_FALSE(unicode::parseEncodingName(bad, choice)) << bad;
    }
}

std::u32string nfc(const std::u32string& text) {
    std::u32string out;
    EXPECT_TRUE(unicode::appendNfc(text.data(), text.size(), out));
    return out;
}

// ESC and the character after it form a code. After ESC A the mark U+0300 must not join the A into
// U+00C0, which would change the code; after ESC B ordinary text begins, so e and U+0301 compose.
TEST(Nfc, ComposesWhatHasAPrecomposedFormAndLeavesMarkupAlone) {
    struct Case {
        const char* what;
        std::u32string text;
        std::u32string normalised;
    };
    // U+00E9 U+0323 first comes apart into e U+0301 U+0323. The dot below (combining class 220)
    // then goes before the acute (230), e takes the dot as U+1EB9, and the acute stays, since no
    // single character holds both. The jamo compose in two steps, to U+AC00 and then U+AC01.
    // Literals with ESC are split so that A or B is not read as part of the hex escape.
    const Case cases[] = {
        {"combining acute", U"Cafe\u0301", U"Caf\u00E9"},
        {"already composed", U"Caf\u00E9", U"Caf\u00E9"},
        {"marks reordered then composed", U"a\u0323\u0302", U"\u1EAD"},
        {"no precomposed form", U"q\u0301", U"q\u0301"},
        {"kana voiced mark", U"\u304B\u3099", U"\u304C"},
        {"Hangul jamo", U"\u1100\u1161\u11A8", U"\uAC01"},
        {"Tamil vowel sign", U"\u0BC6\u0BBE", U"\u0BCA"},
        {"compatibility ideograph", U"\uF900", U"\u8C48"},
        {"compatibility forms stay", U"\uFB01\u2460", U"\uFB01\u2460"},
        {"markup code letter keeps its mark apart", U"\x1B" U"A\u0300x", U"\x1B" U"A\u0300x"},
        {"text after a code composes", U"\x1B" U"Be\u0301", U"\x1B" U"B\u00E9"},
        {"ESC at the end", U"e\u0301\x1B", U"\u00E9\x1B"},
        {"a control blocks composition", U"e\x01\u0301", U"e\x01\u0301"},
        {"empty", U"", U""},
        {"parts around marks in longer text", U"ab e\u0301 cd a\u0323\u0302 ef",
         U"ab \u00E9 cd \u1EAD ef"},
        {"precomposed letter then a mark ordered before its own", U"x\u00E9\u0323y",
         U"x\u1EB9\u0301y"},
        {"Arabic vowel marks in canonical order", U"\u0623\u064E\u0646\u0651\u064E \u062F",
         U"\u0623\u064E\u0646\u064E\u0651 \u062F"},
        {"Arabic alef and madda compose", U"\u0644\u0627\u0653", U"\u0644\u0622"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nfc(c.text), c.normalised) << c.what;
        // The same asked twice: the kept answers of the stability check change nothing.
        EXPECT_EQ(nfc(c.text), c.normalised) << c.what;
    }
}

TEST(Nfc, StableCharactersAreTheOnesNormalisationNeverTouches) {
    // Stable is weaker than inert: a and U+AC00 belong here although each composes with a fitting
    // character after it. What counts is that the character survives by itself and does not join
    // the one before it.
    for (char32_t c : {U'a', U'\u00E9', U'\u02FF', U'\u3042', U'\u4E00', U'\u0915', U'\uAC00',
                       U'\u3050', U'\u03AC', U'\u1E69'}) {
        EXPECT_TRUE(unicode::isNfcStable(c)) << std::hex << unsigned(c);
    }
    // U+0301, U+3099, U+0BBE, U+1161 and U+11A8 can join the character before them; U+0BBE and the
    // jamo have combining class 0, so that class alone would not tell. The other five decompose
    // and NFC does not put them back.
    for (char32_t c : {U'\u0301', U'\u3099', U'\u0BBE', U'\u1161', U'\u11A8', U'\uF900',
                       U'\u212B', U'\u0344', U'\u0958', U'\u0F73'}) {
        EXPECT_FALSE(unicode::isNfcStable(c)) << std::hex << unsigned(c);
    }
}

std::string breaksOf(const std::u32string& text) {
    std::vector<unicode::BreakAfter> out(text.size());
    unicode::findLineBreaks(text.data(), text.size(), out.data());
    std::string marks;
    for (unicode::BreakAfter b : out) {
        marks += b == unicode::BreakAfter::Must ? '!' : b == unicode::BreakAfter::Allowed ? '/' : '.';
    }
    return marks;
}

TEST(LineBreaks, OpportunitiesAfterSpacesAndHyphensAndBetweenIdeographs) {
    struct Case {
        const char* what;
        std::u32string text;
        std::string marks;  // after each character: ! must, / allowed, . no
    };
    // Mark i speaks of the gap after character i: in "ab cd" the slash is at index 2, after the
    // blank. The end of the text is a must, so each row ends in !. Seven indicators pair up from
    // the left, with breaks after the second, fourth and sixth.
    const Case cases[] = {
        {"words", U"ab cd", "../.!"},
        {"a run of spaces breaks after the last", U"a   b", ".../!"},
        {"hyphen", U"well-known", "..../....!"},
        {"Japanese", U"\u65E5\u672C\u8A9E", "//!"},
        {"no break before a closing mark", U"\u672C\u3002\u8A9E", "./!"},
        {"no break before punctuation", U"hi, you", ".../..!"},
        {"no-break space", U"a\u00A0b", "..!"},
        {"one character", U"x", "!"},
        // The library takes U+FFFF for the end of its text and used to abort on what follows.
        {"a noncharacter inside the text", U"a\uFFFF b", "../!"},
        // Thai writes no spaces between words: the dictionary finds them (the rules alone
        // give no break inside a run of Thai letters).
        {"Thai words", U"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22", ".../..!"},
        {"Thai beside Latin", U"in \u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22 too", "../.../.../..!"},
        {"one Thai letter", U"a \u0E01", "./!"},
        // The library aborted on a regional indicator beside any other character. A flag is
        // two of them and stays whole; two flags may part.
        {"a flag between letters", U"a\U0001F1EB\U0001F1F7b", "/./!"},
        {"three flags and a lone indicator", U"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EF\U0001F1F5\U0001F1FA x",
         "././././!"},
        {"a lone indicator", U"\U0001F1FA", "!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(breaksOf(c.text), c.marks) << c.what;
    }
}

TEST(ClusterCut, MovesBackToTheStartOfTheCharacterTheNextOneContinues) {
    struct Case {
        const char* what;
        std::u32string text;
        char32_t next;
        std::size_t cut;
    };
    // The cut is the length of the text when next begins a character of its own, and 0 when the
    // whole text belongs to the character next continues. Flags depend on the whole run of
    // indicators: after two, a third starts a new flag (cut 3 of 3); after three, a fourth
    // completes the last one (cut 3 of 4). ZWJ joins emoji to emoji, so after a letter it holds
    // nothing back.
    const Case cases[] = {
        {"letters", U"ab", U'c', 2},
        {"a combining mark next", U"ab", U'\u0301', 1},
        {"a second mark next", U"aq\u0323", U'\u0307', 1},
        {"the text is one character", U"x\u0301\u0301", U'\u0301', 0},
        {"a letter after marks", U"aq\u0323", U'b', 3},
        {"a mark after a control", U"a\x1B", U'\u0301', 2},
        {"Hangul jamo", U"a\u1100", U'\u1161', 1},
        {"half a flag", U"a\U0001F1EB", U'\U0001F1F7', 1},
        {"a whole flag, then another", U"a\U0001F1EB\U0001F1F7", U'\U0001F1E9', 3},
        {"two flags and a half", U"a\U0001F1EB\U0001F1F7\U0001F1E9", U'\U0001F1EA', 3},
        {"emoji joined by ZWJ", U"a\U0001F469\u200D", U'\U0001F469', 1},
        {"ZWJ after a letter", U"a\u200D", U'\U0001F469', 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unicode::clusterCut(c.text.data(), c.text.size(), c.next), c.cut) << c.what;
    }
}

}  // namespace
