// Decoding: Windows-1252 both ways, UTF-8 well-formedness (overlong, surrogate, out of range,
// cut) with the Windows-1252 stand-ins for invalid bytes, UTF-16 in both byte orders with its
// malformed cases, and both streaming decoders fed the same text split at every byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unicode/cp1252.h"
#include "unicode/utf16.h"
#include "unicode/utf8.h"

namespace {

using unicode::ByteOrder;
using unicode::StepStatus;

// Values arrive as int so that character literals and hex numbers can stand in one list. The cast
// keeps the low eight bits, so an entry above 255 would silently become another byte.
std::vector<std::uint8_t> bytesOf(std::initializer_list<int> list) {
    std::vector<std::uint8_t> out;
    for (int b : list) out.push_back(std::uint8_t(b));
    return out;
}

// One decode call and then finish. A sequence still incomplete when the input ends can only be
// judged by finish, so leaving it out would lose the tail of a text such as a, E2, 82.
std::u32string decodeUtf8Whole(const std::vector<std::uint8_t>& bytes) {
    std::u32string out;
    unicode::Utf8Decoder decoder;
    decoder.decode(bytes.data(), bytes.size(), out);
    decoder.finish(out);
    return out;
}

TEST(Windows1252, EveryByteHasACharacterAndComesBack) {
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b) {
        const char32_t c = unicode::unicodeFrom1252(std::uint8_t(b));
        // The round trip covers the unassigned bytes too, so no two bytes may share a character.
        // The result must be wider than a byte, since -1 means that the character has no byte.
        EXPECT_EQ(unicode::windows1252From(c), b) << "byte " << b;
    }
    EXPECT_EQ(unicode::unicodeFrom1252(0x80), U'\u20AC');
    EXPECT_EQ(unicode::unicodeFrom1252(0x9F), U'\u0178');
    EXPECT_EQ(unicode::unicodeFrom1252(0xE9), U'\u00E9');
    EXPECT_EQ(unicode::unicodeFrom1252(0x81), U'\u0081') << "unassigned: its C1 control";
    EXPECT_TRUE(unicode::isUnassignedIn1252(0x8D));
    EXPECT_FALSE(unicode::isUnassignedIn1252(0x8C));
    // Characters the code page lacks, among them the C1 controls that assigned bytes replace.
    for (char32_t c : {U'\u0080', U'\u0099', U'\u0100', U'\u20AD', U'\u3042', U'\U0001F600'}) {
        // Byte 0x80 already gives U+20AC, so taking U+0080 as well would map two characters to one
        // byte. The cast makes the message show a hex number.
        EXPECT_EQ(unicode::windows1252From(c), -1) << std::hex << unsigned(c);
    }
}

// Checks a single step at the front of the bytes. A malformed sequence costs one byte and gives
// that byte's Windows-1252 character, so the caller can resume at the very next byte. Cut is kept
// for input that more bytes could still complete: E0 80 is short as well, but after E0 the second
// byte must be at least A0, so it is already Invalid.
TEST(Utf8Step, WellFormedAndMalformedSequences) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        StepStatus status;
        char32_t c;
        // Bytes taken: the whole sequence when Valid, 1 when Invalid, and the bytes present when
        // Cut, as in 3 for F0 9F 98.
        int length;
    };
    const Case cases[] = {
        {"ASCII", bytesOf({'A'}), StepStatus::Valid, U'A', 1},
        {"two bytes", bytesOf({0xC3, 0xA9}), StepStatus::Valid, U'\u00E9', 2},
        {"lowest two-byte", bytesOf({0xC2, 0x80}), StepStatus::Valid, 0x80, 2},
        {"three bytes", bytesOf({0xE2, 0x82, 0xAC}), StepStatus::Valid, U'\u20AC', 3},
        {"last before surrogates", bytesOf({0xED, 0x9F, 0xBF}), StepStatus::Valid, 0xD7FF, 3},
        {"first after surrogates", bytesOf({0xEE, 0x80, 0x80}), StepStatus::Valid, 0xE000, 3},
        {"four bytes", bytesOf({0xF0, 0x9F, 0x98, 0x80}), StepStatus::Valid, 0x1F600, 4},
        {"last code point", bytesOf({0xF4, 0x8F, 0xBF, 0xBF}), StepStatus::Valid, 0x10FFFF, 4},
        {"overlong C0", bytesOf({0xC0, 0x80}), StepStatus::Invalid, U'\u00C0', 1},
        {"overlong C1", bytesOf({0xC1, 0xBF}), StepStatus::Invalid, U'\u00C1', 1},
        {"overlong three", bytesOf({0xE0, 0x9F, 0xBF}), StepStatus::Invalid, U'\u00E0', 1},
        {"overlong four", bytesOf({0xF0, 0x8F, 0xBF, 0xBF}), StepStatus::Invalid, U'\u00F0', 1},
        {"surrogate", bytesOf({0xED, 0xA0, 0x80}), StepStatus::Invalid, U'\u00ED', 1},
        {"above U+10FFFF", bytesOf({0xF4, 0x90, 0x80, 0x80}), StepStatus::Invalid, U'\u00F4', 1},
        {"F5 lead", bytesOf({0xF5, 0x80, 0x80, 0x80}), StepStatus::Invalid, U'\u00F5', 1},
        {"lone continuation", bytesOf({0x80}), StepStatus::Invalid, U'\u20AC', 1},
        {"unassigned in 1252", bytesOf({0x81}), StepStatus::Invalid, U'\u0081', 1},
        {"bad third byte", bytesOf({0xE2, 0x82, 0x41}), StepStatus::Invalid, U'\u00E2', 1},
        {"cut after lead", bytesOf({0xE2}), StepStatus::Cut, 0, 1},
        {"cut after two", bytesOf({0xF0, 0x9F, 0x98}), StepStatus::Cut, 0, 3},
        {"cut but already overlong", bytesOf({0xE0, 0x80}), StepStatus::Invalid, U'\u00E0', 1},
    };
    for (const Case& c : cases) {
        const unicode::DecodeStep step = unicode::decodeUtf8(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(step.status, c.status) << c.what;
        EXPECT_EQ(step.length, c.length) << c.what;
        // A cut sequence has no character yet, so the 0 in those rows is not compared.
        if (c.status != StepStatus::Cut) {
            EXPECT_EQ(step.c, c.c) << c.what;
        }
    }
}

TEST(Utf8Decoder, InvalidBytesBecomeTheirWindows1252CharactersAndNothingIsLost) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::u32string text;
    };
    // In the surrogate row, ED is rejected alone, then A0 and BD fail as lone continuation bytes,
    // so six bytes give six characters. The NUL row passes a length of 3 because a string built
    // from the bare literal would stop at the zero.
    const Case cases[] = {
        {"mixed", bytesOf({'C', 'a', 'f', 0xC3, 0xA9, ' ', 0xE9, '!'}), U"Caf\u00E9 \u00E9!"},
        {"truncated at the end", bytesOf({'a', 0xE2, 0x82}), U"a\u00E2\u201A"},
        {"truncated before ASCII", bytesOf({0xE2, 0x82, 'b'}), U"\u00E2\u201Ab"},
        {"encoded surrogate pair", bytesOf({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}),
         U"\u00ED\u00A0\u00BD\u00ED\u00B8\u20AC"},
        {"overlong slash", bytesOf({0xC0, 0xAF}), U"\u00C0\u00AF"},
        {"NUL stays", bytesOf({'a', 0, 0xC3, 0xA9}), std::u32string(U"a\0\u00E9", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeUtf8Whole(c.bytes), c.text) << c.what;
    }
}

TEST(Utf8Decoder, ASequenceCutByABlockEdgeIsDecodedWhole) {
    // Every character length, valid and invalid neighbours, split at every pair of places.
    const std::vector<std::uint8_t> text =
        bytesOf({'x', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80, 0xE2, 0x82, 'y',
                 0xF0, 0x9F, 0x98});
    const std::u32string whole = decodeUtf8Whole(text);
    // Pinning the unsplit result first keeps the loops below from merely comparing two equally
    // wrong answers. The last three characters come from the unfinished F0 9F 98.
    EXPECT_EQ(whole, U"x\u00E9\u20AC\U0001F600\u00E2\u201Ay\u00F0\u0178\u02DC");
    for (std::size_t a = 0; a <= text.size(); ++a) {
        // Starting b at a includes empty blocks. With a = 7 and b = 8 the four-byte character
        // arrives as F0, then 9F, then 98 80, so the decoder must carry bytes across more than one
        // call.
        for (std::size_t b = a; b <= text.size(); ++b) {
            std::u32string out;
            // Each split needs a fresh decoder because pending bytes live in it between calls.
            unicode::Utf8Decoder decoder;
            decoder.decode(text.data(), a, out);
            decoder.decode(text.data() + a, b - a, out);
            decoder.decode(text.data() + b, text.size() - b, out);
            decoder.finish(out);
            EXPECT_EQ(out, whole) << "split at " << a << " and " << b;
        }
    }
}

TEST(Utf8, EncodesEveryLengthAndRefusesSurrogates) {
    const std::u32string text = U"A\u00E9\u20AC\U0001F600\U0010FFFF";
    std::string utf8;
    unicode::appendUtf8(text.data(), text.size(), utf8);
    // The five characters take 1, 2, 3, 4 and 4 bytes, 14 in all.
    EXPECT_EQ(utf8, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
    EXPECT_TRUE(unicode::isValidUtf8(reinterpret_cast<const std::uint8_t*>(utf8.data()),
                                     utf8.size()));
    char out[unicode::kMaxUtf8Bytes];
    // Refusing means writing U+FFFD, three bytes, and not returning zero. The same length is
    // expected for a value above U+10FFFF.
    EXPECT_EQ(unicode::encodeUtf8(0xD800, out), 3);
    EXPECT_EQ(std::string(out, 3), "\xEF\xBF\xBD") << "a surrogate has no UTF-8 form";
    EXPECT_EQ(unicode::encodeUtf8(0x110000, out), 3);
    // A sequence cut at the end counts as invalid here, whereas decodeUtf8 reports it as Cut.
    EXPECT_FALSE(unicode::isValidUtf8(reinterpret_cast<const std::uint8_t*>("a\xE2\x82"), 3));
}

// The byte order is fixed when the decoder is built. As with UTF-8, finish settles what is left
// over, here a lone high surrogate or an odd byte.
std::u32string decodeUtf16Whole(const std::vector<std::uint8_t>& bytes, ByteOrder order) {
    std::u32string out;
    unicode::Utf16Decoder decoder(order);
    decoder.decode(bytes.data(), bytes.size(), out);
    decoder.finish(out);
    return out;
}

TEST(Utf16Decoder, BothByteOrdersPairsAndDocumentedResultsForMalformedText) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> littleEndian;  // the big-endian form swaps each pair
        std::u32string text;
    };
    // In the high high low row the first D83D becomes U+FFFD and the second still pairs: 0x10000 +
    // 0x3D * 0x400 + 0x200 = 0x1F600. A high surrogate followed by an odd byte gives two U+FFFD,
    // one for each.
    const Case cases[] = {
        {"BMP", bytesOf({'H', 0, 0xE9, 0, 0x42, 0x30}), U"H\u00E9\u3042"},
        {"pair", bytesOf({0x3D, 0xD8, 0x00, 0xDE, 'a', 0}), U"\U0001F600a"},
        {"lone high then letter", bytesOf({0x3D, 0xD8, 'a', 0}), U"\uFFFDa"},
        {"lone low", bytesOf({0x00, 0xDE, 'a', 0}), U"\uFFFDa"},
        {"high high low", bytesOf({0x3D, 0xD8, 0x3D, 0xD8, 0x00, 0xDE}), U"\uFFFD\U0001F600"},
        {"lone high at the end", bytesOf({'a', 0, 0x3D, 0xD8}), U"a\uFFFD"},
        {"odd length", bytesOf({'a', 0, 'b'}), U"a\uFFFD"},
        {"high then odd byte", bytesOf({0x3D, 0xD8, 'b'}), U"\uFFFD\uFFFD"},
        {"NUL stays", bytesOf({0, 0, 'z', 0}), std::u32string(U"\0z", 2)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeUtf16Whole(c.littleEndian, ByteOrder::LittleEndian), c.text) << c.what;
        std::vector<std::uint8_t> big = c.littleEndian;
        // The bound i + 1 leaves an odd last byte where it is, so 3D D8 62 becomes D8 3D 62 and
        // the same text is expected in both orders.
        for (std::size_t i = 0; i + 1 < big.size(); i += 2) std::swap(big[i], big[i + 1]);
        EXPECT_EQ(decodeUtf16Whole(big, ByteOrder::BigEndian), c.text) << c.what << " (BE)";
    }
}

TEST(Utf16Decoder, APairCutByABlockEdgeIsDecodedWhole) {
    const std::vector<std::uint8_t> text =
        bytesOf({'x', 0, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xDE, 0x3D, 0xD8, 'y', 0, 'z'});
    const std::u32string whole = decodeUtf16Whole(text, ByteOrder::LittleEndian);
    // After the pair come a lone low surrogate, a lone high one before y, and the odd byte z, each
    // giving one U+FFFD.
    EXPECT_EQ(whole, U"x\U0001F600\uFFFD\uFFFDy\uFFFD");
    for (std::size_t a = 0; a <= text.size(); ++a) {
        // With a = 3 and b = 5 the pair arrives as 3D, then D8 00, then DE, so the decoder must
        // hold a high surrogate and half a code unit at the same time.
        for (std::size_t b = a; b <= text.size(); ++b) {
            std::u32string out;
            unicode::Utf16Decoder decoder(ByteOrder::LittleEndian);
            decoder.decode(text.data(), a, out);
            decoder.decode(text.data() + a, b - a, out);
            decoder.decode(text.data() + b, text.size() - b, out);
            // Called once, after the last block. Calling it between blocks would turn a pair that
            // is merely split into replacement characters.
            decoder.finish(out);
            EXPECT_EQ(out, whole) << "split at " << a << " and " << b;
        }
    }
}

}  // namespace
