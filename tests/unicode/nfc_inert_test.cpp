// The tables the UTF-8 byte reader keeps paragraphs by (NFC-inert three-byte characters, kept
// two-byte ones): the same sets as the normaliser's data gives for every code point, and each
// kind of character in them or out of them left alone, or not, by NFC beside its neighbours.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "unicode/nfc_inert.h"
#include "unicode/normalize.h"

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr int kRangesALine = 5;

// A table's ranges over [from, end) as the data gives them, written as nfc_inert.h writes them
// (Hangul syllables left to the rule), so that a table out of date can be replaced from the
// failure.
std::string rangesFromData(char32_t from, char32_t end, bool (*byData)(char32_t)) {
    std::string out;
    int onLine = 0;
    char32_t first = 0;
    bool open = false;
    for (char32_t c = from; c <= end; ++c) {
        const bool hangul = c >= unicode::kHangulSyllableFirst && c <= unicode::kHangulSyllableLast;
        const bool in = c < end && !hangul && byData(c);
        if (in && !open) first = c;
        if (!in && open) {
            char range[32];
            std::snprintf(range, sizeof range, "{0x%04X, 0x%04X},", unsigned(first), unsigned(c - 1));
            out += onLine == 0 ? "    " : " ";
            out += range;
            if (++onLine == kRangesALine) {
                out += '\n';
                onLine = 0;
            }
        }
        open = in;
    }
    return out + '\n';
}

bool inThreeByteTable(char32_t c) { return unicode::isNfcInert(c); }
bool inTwoByteTable(char32_t c) { return unicode::isNfcKeptTwoByte(c); }

// Each table against the normaliser's data for every code point (the two-byte table's ranges
// printed from U+0300, where its own begin).
TEST(NfcInert, TablesAreTheNormalisersDataForEveryCodePoint) {
    struct Table {
        const char* name;
        bool (*table)(char32_t);
        bool (*byData)(char32_t);
        char32_t rangesFrom, rangesEnd;
    };
    const Table tables[] = {
        {"three-byte", inThreeByteTable, unicode::isNfcInertByData, 0, unicode::kInertRangeEnd},
        {"two-byte", inTwoByteTable, unicode::isNfcKeptTwoByteByData, unicode::kTwoByteKeptFrom,
         unicode::kTwoByteEnd},
    };
    for (const Table& t : tables) {
        std::vector<char32_t> wrong;
        for (char32_t c = 0; c <= kLastCodePoint; ++c) {
            if (t.table(c) != t.byData(c)) wrong.push_back(c);
        }
        if (!wrong.empty()) {
            ADD_FAILURE() << t.name << ": " << wrong.size() << " code points disagree, the first U+"
                          << std::hex << unsigned(wrong.front()) << "; the ranges by the data:\n"
                          << rangesFromData(t.rangesFrom, t.rangesEnd, t.byData);
        }
    }
}

std::u32string nfc(const std::u32string& text) {
    std::u32string out;
    EXPECT_TRUE(unicode::appendNfc(text.data(), text.size(), out));
    return out;
}

// Characters in the table stay as they are between any neighbours that are themselves in the
// set a kept paragraph may hold; those out of it are out for the reason given, which NFC
// shows on a neighbour that composes with them or on the character alone.
TEST(NfcInert, EachKindOfCharacterInOrOutAsNfcTreatsIt) {
    struct Case {
        const char* what;
        char32_t c;
        bool inert;
        std::u32string changesUnderNfc;  // empty for an inert character
    };
    const std::vector<Case> cases = {
        {"right single quote", U'\u2019', true, {}},
        {"left double quote", U'\u201C', true, {}},
        {"en dash", U'\u2013', true, {}},
        {"ellipsis (a compatibility decomposition only)", U'\u2026', true, {}},
        {"euro sign", U'\u20AC', true, {}},
        {"trade mark sign", U'\u2122', true, {}},
        {"bullet", U'\u2022', true, {}},
        {"ideograph", U'\u6587', true, {}},
        {"private use", U'\uE000', true, {}},
        {"Hangul LVT syllable", U'\uAC01', true, {}},
        {"en quad (a singleton)", U'\u2000', false, U"\u2000"},
        {"ohm sign (a singleton)", U'\u2126', false, U"\u2126"},
        {"leftwards arrow (composes with the slash after it)", U'\u2190', false, U"\u2190\u0338"},
        {"Hangul LV syllable (composes with a trailing jamo)", U'\uAC00', false, U"\uAC00\u11A8"},
        {"Bengali vowel sign AA (second of a composition)", U'\u09BE', false, U"\u09C7\u09BE"},
        {"Devanagari nukta (combining class 7)", U'\u093C', false, U"a\u0301\u093C"},
        {"noncharacter (unassigned)", U'\uFFFE', false, {}},
        {"combining acute (below the three-byte range)", U'\u0301', false, U"e\u0301"},
        {"astral letter (four bytes)", U'\U0001F600', false, {}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(unicode::isNfcInert(k.c), k.inert) << k.what;
        EXPECT_EQ(unicode::isNfcInertByData(k.c), k.inert) << k.what;
        if (k.inert) {
            const std::u32string around = std::u32string(U"a\u00E9") + k.c + U"\u2019" + k.c + U"z";
            EXPECT_EQ(nfc(around), around) << k.what;
        } else if (!k.changesUnderNfc.empty()) {
            EXPECT_NE(nfc(k.changesUnderNfc), k.changesUnderNfc) << k.what;
        }
    }
}

// The two-byte set: letters of Greek, Cyrillic, Armenian, Hebrew and Arabic, those that take
// a mark after them included, stay as they are beside each other and beside any other kept
// character; the marks they would compose with, singletons and unassigned code points are out.
TEST(NfcInert, TwoByteLettersKeptAndMarksLeftOut) {
    struct Case {
        const char* what;
        char32_t c;
        bool kept;
        std::u32string changesUnderNfc;  // empty for a kept character
    };
    const std::vector<Case> cases = {
        {"Cyrillic o (composes with a diaeresis after it)", U'о', true, {}},
        {"Cyrillic ya", U'я', true, {}},
        {"Greek alpha (composes with an acute after it)", U'α', true, {}},
        {"Greek alpha with tonos", U'ά', true, {}},
        {"Armenian ayb", U'ա', true, {}},
        {"Hebrew alef", U'א', true, {}},
        {"Arabic alef (composes with a madda after it)", U'ا', true, {}},
        {"Syriac alaph", U'ܐ', true, {}},
        {"Latin e with acute (below U+0300)", U'é', true, {}},
        {"combining diaeresis (combining class 230)", U'̈', false, U"ӧ"},
        {"Arabic madda above", U'ٓ', false, U"آ"},
        {"Hebrew point hiriq", U'ִ', false, U"יְִ"},
        {"Greek numeral sign (a singleton)", U'ʹ', false, U"ʹ"},
        {"Greek question mark (a singleton)", U';', false, U";"},
        {"unassigned", U'͸', false, {}},
        {"ASCII (the scans' own)", U'a', false, {}},
        {"three-byte quote (the other table's)", U'’', false, {}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(unicode::isNfcKeptTwoByte(k.c), k.kept) << k.what;
        EXPECT_EQ(unicode::isNfcKeptTwoByteByData(k.c), k.kept) << k.what;
        if (k.kept) {
            const std::u32string around =
                std::u32string(U"e\u043E") + k.c + U"\u2019" + k.c + U"\u03B1" + k.c + U"\uAC01z";
            EXPECT_EQ(nfc(around), around) << k.what;
        } else if (!k.changesUnderNfc.empty()) {
            EXPECT_NE(nfc(k.changesUnderNfc), k.changesUnderNfc) << k.what;
        }
    }
}

}  // namespace
