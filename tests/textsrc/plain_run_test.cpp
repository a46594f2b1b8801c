// The widening of plain runs: the block-at-a-time path the reader uses must find the same run
// and store the same characters as the one-unit-at-a-time statement, on random bytes rich in
// every unit a run stops at or treats apart (stops, controls that are no stop, the bytes of the
// code page's table, UTF-8 lead bytes, surrogates, units above U+02FF), from every alignment of
// source and destination, and must write nothing outside the destination it was given (and,
// for Windows-1252, only characters some byte stands for).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "textsrc/plain_run.h"
#include "unicode/utf8.h"

namespace {

constexpr char32_t kSentinel = 0xDEADBEEF;
constexpr std::size_t kGuard = 64;  // sentinel characters before and after the destination

// Bytes mostly plain ASCII, with `rare` one in so often drawn from the bytes that matter.
std::vector<std::uint8_t> randomBytes(std::mt19937& random, std::size_t n, int rare) {
    static const std::uint8_t kSpecial[] = {0,    9,    10,   13,   1,    8,    11,   12,   14,  26,
                                            27,   0x7F, 0x80, 0x81, 0x9F, 0xA0, 0xC3, 0xE3, 0xFF, 0x03,
                                            0xD8, 0xDB, 0xDC, 0xDF, 0x30, 0x02};
    std::uniform_int_distribution<int> pick(0, rare - 1);
    std::uniform_int_distribution<int> ascii(' ', '~');
    std::uniform_int_distribution<std::size_t> special(0, std::size(kSpecial) - 1);
    std::vector<std::uint8_t> out(n);
    for (auto& b : out) b = pick(random) == 0 ? kSpecial[special(random)] : std::uint8_t(ascii(random));
    return out;
}

enum class Kind { Windows1252, Ascii, Utf16LE, Utf16BE };

struct Widened {
    std::size_t run = 0;
    bool beyondLatin = false;
};

Widened widen(Kind kind, bool vector, const std::uint8_t* p, std::size_t n, char32_t* out) {
    Widened w;
    switch (kind) {
        case Kind::Windows1252:
            w.run = vector ? textsrc::widenRun1252(p, n, out) : textsrc::portable::widenRun1252(p, n, out);
            break;
        case Kind::Ascii:
            w.run = vector ? textsrc::widenAsciiRun(p, n, out) : textsrc::portable::widenAsciiRun(p, n, out);
            break;
        case Kind::Utf16LE:
        case Kind::Utf16BE: {
            const bool big = kind == Kind::Utf16BE;
            w.run = vector ? textsrc::widenUtf16Run(p, n, big, out, w.beyondLatin)
                           : textsrc::portable::widenUtf16Run(p, n, big, out, w.beyondLatin);
            break;
        }
    }
    return w;
}

TEST(PlainRun, BlockPathMatchesTheOneByOneRulesOnRandomBytes) {
    std::mt19937 random(20261222);
    std::uniform_int_distribution<std::size_t> lengthOf(0, 300);
    for (const Kind kind : {Kind::Windows1252, Kind::Ascii, Kind::Utf16LE, Kind::Utf16BE}) {
        const std::size_t unitBytes = kind == Kind::Utf16LE || kind == Kind::Utf16BE ? 2 : 1;
        for (int round = 0; round < 3000; ++round) {
            // From runs that stop at once to runs longer than many blocks.
            const int rare = 2 + round % 400;
            const std::size_t n = lengthOf(random);
            const std::size_t from = std::size_t(round) % 16;       // source alignment
            const std::size_t placed = std::size_t(round / 16) % 4;  // destination alignment
            const std::vector<std::uint8_t> bytes = randomBytes(random, from + n * unitBytes, rare);
            std::vector<char32_t> want(n + 1), got(kGuard + placed + n + kGuard, kSentinel);
            char32_t* out = got.data() + kGuard + placed;
            const Widened expected = widen(kind, false, bytes.data() + from, n, want.data());
            const Widened actual = widen(kind, true, bytes.data() + from, n, out);
            ASSERT_EQ(actual.run, expected.run) << "kind " << int(kind) << " round " << round;
            ASSERT_EQ(actual.beyondLatin, expected.beyondLatin) << "kind " << int(kind) << " round " << round;
            for (std::size_t k = 0; k < expected.run; ++k) {
                ASSERT_EQ(out[k], want[k]) << "kind " << int(kind) << " round " << round << " at " << k;
            }
            // What a Windows-1252 widening leaves past the run is still a character some byte
            // stands for: the reader's destination never holds a character no byte gives.
            for (std::size_t k = 0; kind == Kind::Windows1252 && k < n; ++k) {
                ASSERT_TRUE(out[k] == kSentinel || cp1252::fromUnicode(out[k]) >= 0) << "round " << round;
            }
            for (std::size_t k = 0; k < kGuard + placed; ++k) ASSERT_EQ(got[k], kSentinel) << "before, round " << round;
            for (std::size_t k = kGuard + placed + n; k < got.size(); ++k) {
                ASSERT_EQ(got[k], kSentinel) << "past the destination, round " << round;
            }
        }
    }
}

// Bytes for the UTF-8 byte runs: ASCII, stops, the leads C2..CB with and without their
// continuation, the leads CC..DF of the letters and marks the kept set holds or not, leads
// that are no part of a run (C0, C1), stray continuations, three-byte characters in the inert
// set and out of it, whole and cut.
std::vector<std::uint8_t> randomUtf8Bytes(std::mt19937& random, std::size_t n, int rare) {
    static const std::uint8_t kSpecial[] = {0, 9, 10, 13, 26, 27, 0x7F, 0x80, 0xBF, 0xC0, 0xC1,
                                            0xCC, 0xE3, 0xF0, 0xFF};
    std::uniform_int_distribution<int> pick(0, rare - 1);
    std::uniform_int_distribution<int> ascii(' ', '~');
    std::uniform_int_distribution<int> lead(textsrc::kSimpleLeadFirst, textsrc::kSimpleLeadLast);
    std::uniform_int_distribution<int> laterLead(textsrc::kSimpleLeadLast + 1, 0xDF);
    std::uniform_int_distribution<int> continuation(0x80, 0xBF);
    std::uniform_int_distribution<std::size_t> special(0, std::size(kSpecial) - 1);
    std::vector<std::uint8_t> out;
    while (out.size() < n) {
        const int what = pick(random);
        if (what == 0) {
            out.push_back(kSpecial[special(random)]);
        } else if (what <= 3) {
            // Mostly whole letters, the lead now and then alone.
            out.push_back(std::uint8_t(what == 2 ? laterLead(random) : lead(random)));
            if (what != 3 || pick(random) != 0) out.push_back(std::uint8_t(continuation(random)));
        } else if (what <= 5) {
            // Curly quotes and dashes (inert), U+2000..U+2002 (singletons among them), the
            // rest of the range by chance; now and then cut after one or two bytes.
            const std::uint8_t third =
                what == 4 ? std::uint8_t(0x80 | (out.size() % 0x20)) : std::uint8_t(continuation(random));
            const std::uint8_t sequence[] = {std::uint8_t(what == 4 ? 0xE2 : 0xE0 + pick(random) % 16),
                                             std::uint8_t(what == 4 ? 0x80 : continuation(random)), third};
            const std::size_t keep = pick(random) == 0 ? 1 + out.size() % 2 : 3;
            out.insert(out.end(), sequence, sequence + keep);
        } else {
            out.push_back(std::uint8_t(ascii(random)));
        }
    }
    out.resize(n);
    return out;
}

using Utf8Run = std::size_t (*)(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t&);
struct Utf8RunForm {
    const char* name;
    Utf8Run run;
};

// Every vector form of the UTF-8 byte run this processor can execute, and the one the reader
// calls.
std::vector<Utf8RunForm> utf8RunForms() {
    std::vector<Utf8RunForm> forms{{"chosen", textsrc::copySimpleUtf8Run}};
#if defined(__SSE2__)
    forms.push_back({"sse2", textsrc::sse2::copySimpleUtf8Run});
    if (textsrc::haveAvx2()) forms.push_back({"avx2", textsrc::avx2::copySimpleUtf8Run});
#endif
    return forms;
}

// Runs `form` on the n bytes at p into a destination between sentinels and checks it against
// the one-by-one rules: the same bytes taken, the same characters counted, nothing written
// outside the destination. Returns the run's length.
std::size_t checkUtf8Run(const Utf8RunForm& form, const std::uint8_t* p, std::size_t n, std::size_t placed,
                         std::size_t& wantChars, const std::string& where) {
    constexpr std::uint8_t kByteSentinel = 0xEE;
    std::vector<std::uint8_t> want(n + 1), got(kGuard + placed + n + kGuard, kByteSentinel);
    std::uint8_t* out = got.data() + kGuard + placed;
    std::size_t gotChars = 0;
    const std::size_t expected = textsrc::portable::copySimpleUtf8Run(p, n, want.data(), wantChars);
    const std::size_t actual = form.run(p, n, out, gotChars);
    EXPECT_EQ(actual, expected) << form.name << ", " << where;
    EXPECT_EQ(gotChars, wantChars) << form.name << ", " << where;
    EXPECT_TRUE(std::equal(out, out + std::min(actual, expected), p)) << form.name << ", " << where;
    for (std::size_t k = 0; k < kGuard + placed; ++k) {
        if (got[k] != kByteSentinel) ADD_FAILURE() << form.name << " wrote before its destination, " << where;
    }
    for (std::size_t k = kGuard + placed + n; k < got.size(); ++k) {
        if (got[k] != kByteSentinel) ADD_FAILURE() << form.name << " wrote past its destination, " << where;
    }
    return expected;
}

// The UTF-8 byte run: every vector form takes the same bytes (a lead whose continuation is in
// the next block or step included), counts the same characters and writes inside its
// destination only; the bytes it took decode, block path and one by one, to what the UTF-8
// decoder gives.
TEST(PlainRun, Utf8ByteRunMatchesTheOneByOneRulesAtEveryAlignment) {
    std::mt19937 random(20261223);
    std::uniform_int_distribution<std::size_t> lengthOf(0, 300);
    const std::vector<Utf8RunForm> forms = utf8RunForms();
    for (int round = 0; round < 4000; ++round) {
        const int rare = 4 + round % 200;
        const std::size_t n = lengthOf(random);
        const std::size_t from = std::size_t(round) % 64;
        const std::size_t placed = std::size_t(round / 64) % 16;
        const std::vector<std::uint8_t> bytes = randomUtf8Bytes(random, from + n, rare);
        const std::uint8_t* p = bytes.data() + from;
        std::size_t wantChars = 0;
        std::size_t expected = 0;
        for (const Utf8RunForm& form : forms) {
            expected = checkUtf8Run(form, p, n, placed, wantChars, "round " + std::to_string(round));
        }
        if (HasFailure()) return;
        // The run ends at a stop, a byte no run takes, a lead without its continuation, or n.
        if (expected < n) {
            const std::uint8_t b = p[expected];
            ASSERT_TRUE(textsrc::stopsRun(b) || b >= textsrc::kAsciiEnd) << "round " << round;
            const unicode::DecodeStep next = unicode::decodeUtf8(p + expected, n - expected);
            const bool takeable = next.status == unicode::StepStatus::Valid && b >= textsrc::kAsciiEnd &&
                                  (unicode::isNfcKeptTwoByte(next.c) || unicode::isNfcInert(next.c));
            ASSERT_FALSE(takeable) << "round " << round << ": stopped before U+" << std::hex << unsigned(next.c);
        }

        std::vector<char32_t> reference;
        for (std::size_t k = 0; k < expected;) {
            const unicode::DecodeStep step = unicode::decodeUtf8(p + k, expected - k);
            ASSERT_EQ(step.status, unicode::StepStatus::Valid) << "round " << round << " at " << k;
            ASSERT_TRUE(step.c < textsrc::kAsciiEnd || unicode::isNfcKeptTwoByte(step.c) || unicode::isNfcInert(step.c))
                << "round " << round;
            reference.push_back(step.c);
            k += step.length;
        }
        ASSERT_EQ(reference.size(), wantChars) << "round " << round;
        std::vector<char32_t> wide(kGuard + placed + expected + kGuard, kSentinel);
        char32_t* wideOut = wide.data() + kGuard + placed;
        std::vector<char32_t> oneByOne(expected + 1);
        ASSERT_EQ(textsrc::widenSimpleUtf8(p, expected, wideOut), wantChars) << "round " << round;
        ASSERT_EQ(textsrc::portable::widenSimpleUtf8(p, expected, oneByOne.data()), wantChars);
        ASSERT_TRUE(std::equal(reference.begin(), reference.end(), wideOut)) << "round " << round;
        ASSERT_TRUE(std::equal(reference.begin(), reference.end(), oneByOne.begin())) << "round " << round;
        for (std::size_t k = 0; k < kGuard + placed; ++k) ASSERT_EQ(wide[k], kSentinel) << "round " << round;
        for (std::size_t k = kGuard + placed + wantChars; k < wide.size(); ++k) {
            ASSERT_EQ(wide[k], kSentinel) << "round " << round;
        }
    }
}

// Each byte a run ends at (or goes on past), put at every place of Latin text whose two-byte
// letters fall across every block and step edge, and the text cut at, just after and well past
// that place: every form ends where the one-by-one rules do.
TEST(PlainRun, Utf8ByteRunEndsWhereTheRulesSayAtEveryPlace) {
    struct Breaker {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Breaker breakers[] = {
        {"a lead without its continuation", {0xC3, 'a'}},
        {"two leads", {0xC3, 0xC3}},
        {"a stray continuation", {0xA9}},
        {"a lead beyond U+02FF", {0xCC}},
        {"an overlong lead", {0xC1}},
        {"a three-byte lead", {0xE3}},
        {"a carriage return", {13}},
        {"a line feed", {10}},
        {"a tab", {9}},
        {"a NUL", {0}},
        {"a control that is no stop", {1}},
        {"a lead and its continuation", {0xC3, 0xA9}},
        {"an inert three-byte character", {0xE2, 0x80, 0x99}},
        {"a three-byte character NFC changes", {0xE2, 0x80, 0x80}},
        {"a three-byte lead before a two-byte letter", {0xE2, 0xC3, 0xA9}},
        {"a surrogate", {0xED, 0xA0, 0x80}},
        {"an overlong three-byte form", {0xE0, 0x82, 0xAC}},
    };
    // "D\u00E9j\u00E0 vu, \u00E7a " is 15 bytes: its leads fall on every place of a block in turn.
    const std::string latin = "D\xC3\xA9j\xC3\xA0 vu, \xC3\xA7" "a ";
    std::vector<std::uint8_t> text;
    while (text.size() < 260) text.insert(text.end(), latin.begin(), latin.end());
    const std::vector<Utf8RunForm> forms = utf8RunForms();
    constexpr std::size_t kPlaces = 200;
    for (const Breaker& breaker : breakers) {
        for (std::size_t at = 0; at < kPlaces; ++at) {
            std::vector<std::uint8_t> bytes = text;
            std::copy(breaker.bytes.begin(), breaker.bytes.end(), bytes.begin() + std::ptrdiff_t(at));
            for (const std::size_t n : {at, at + 1, at + 2, at + breaker.bytes.size(), kPlaces + 50}) {
                for (const Utf8RunForm& form : forms) {
                    std::size_t chars = 0;
                    checkUtf8Run(form, bytes.data(), n, at % 16, chars,
                                 std::string(breaker.what) + " at " + std::to_string(at) + " of " +
                                     std::to_string(n));
                }
            }
            if (HasFailure()) return;
        }
    }
}

}  // namespace
