// Measurement of one run of text of one font against an available width, by adding up the
// font's cached advance widths. Works in the font's own units (subpixels for an antialiased
// font, screen pixels for a plain one); knows nothing of device contexts.
#pragma once

#include <algorithm>
#include <cstdint>

// The advance widths of one font by character code. A code outside the font's range (a
// control character) has no advance: it measures 0, and no lookup ever leaves the table.
constexpr int kCodeCount = 256;
struct AdvanceTable {
    std::int32_t byCode[kCodeCount] = {};
    // Set by fillAdvanceTable when no entry is negative, which lets measureRun test the limit
    // once per block of characters instead of once per character.
    bool nonNegative = false;

    std::int32_t of(std::uint8_t code) const { return byCode[code]; }
};

// Fills table from the count = lastChar - firstChar + 1 advances of the codes firstChar..
// lastChar (clipped to 0..255); every other code gets 0.
void fillAdvanceTable(AdvanceTable& table, const std::int32_t* advances, std::int32_t firstChar,
                      std::int32_t lastChar);

// How many of the n characters of text fit `available` units, writing positions[i] (the x of
// character i from the run's start) up to the first character that crosses the limit, or for
// all n when they all fit.
//
// The count is deliberately one short of the characters before the crossing one: when the end
// of character i reaches available - 1, the count is i - 1, not i, so a line always keeps a
// little room at its right. The first character is never tested, so one character counts 1.
int measureRun(const AdvanceTable& table, const char* text, int n, std::int32_t available,
               std::int32_t* positions);

// The same rule over any characters, with advanceOf(c) the advance of character c. When
// `nonNegative` promises that no advance is negative, the limit is tested once per block of
// characters instead of once per character.
template <typename Char, typename AdvanceOf>
int measureRunOf(const Char* text, int n, std::int32_t available, std::int32_t* positions,
                 bool nonNegative, AdvanceOf advanceOf) {
    // Characters measured between two tests of the limit.
    constexpr int kBlockChars = 8;
    if (n < 1) return 0;
    positions[0] = 0;
    std::int64_t x = advanceOf(text[0]);
    int i = 1;
    if (nonNegative) {
        // No advance is negative, so x only grows: when the end of a block of characters stays
        // below the limit, no character inside it crosses, and the block needs no test. The
        // block that holds the crossing is left to the loop below, character by character.
        for (; i + kBlockChars <= n; i += kBlockChars) {
            std::int32_t advance[kBlockChars];
            std::int64_t end = x;
#pragma GCC unroll 8
            for (int k = 0; k < kBlockChars; ++k) {
                advance[k] = advanceOf(text[i + k]);
                end += advance[k];
            }
            if (end + 1 >= available) break;
#pragma GCC unroll 8
            for (int k = 0; k < kBlockChars; ++k) {
                positions[i + k] = static_cast<std::int32_t>(x);
                x += advance[k];
            }
        }
    }
    for (; i < n; ++i) {
        positions[i] = static_cast<std::int32_t>(x);
        x += advanceOf(text[i]);
        if (x + 1 >= available) return i - 1;
    }
    return n;
}

// Characters fitCountOf takes at once when no advance is negative.
constexpr int kFitBlockChars = 8;

// The sum of the advances of the kFitBlockChars characters at block, summed as a tree of pairs
// so that the lookups need not wait on each other's additions.
template <typename Char, typename AdvanceOf>
std::int64_t blockAdvanceSum(const Char* block, AdvanceOf advanceOf) {
    std::int64_t pairs[kFitBlockChars / 2];
#pragma GCC unroll 4
    for (int k = 0; k < kFitBlockChars / 2; ++k)
        pairs[k] = std::int64_t(advanceOf(block[2 * k])) + advanceOf(block[2 * k + 1]);
    return (pairs[0] + pairs[1]) + (pairs[2] + pairs[3]);
}

// measureRunOf's count without positions, cut before the first character after the first
// that starts at cutFrom or beyond: the count of a line broken for counting alone, which keeps
// no positions.
//
// With `nonNegative`, a block of kFitBlockChars characters whose end lies below both limits is
// taken whole; a block that reaches either goes character by character. sumBlock(block, sum)
// is the block step: it sets sum to the advances of the kFitBlockChars characters at block and
// returns true, or returns false for a block it cannot sum quickly (a caller's fast step may
// hold only for some characters), which then also goes character by character, with advanceOf
// answering every character. Either way the count is the same.
template <typename Char, typename AdvanceOf, typename SumBlock>
int fitCountOf(const Char* text, int n, std::int32_t available, std::int32_t cutFrom,
               bool nonNegative, AdvanceOf advanceOf, SumBlock sumBlock) {
    if (n < 1) return 0;
    std::int64_t x = advanceOf(text[0]);
    // Positions only grow, so no character of a block starts beyond the block's end.
    const std::int64_t blockLimit = std::min<std::int64_t>(cutFrom, std::int64_t(available) - 1);
    // Without the promise every character is tested: one stretch to the end.
    const int stepChars = nonNegative ? kFitBlockChars : n;
    int i = 1;
    while (i < n) {
        if (nonNegative && i + kFitBlockChars <= n) {
            std::int64_t sum = 0;
            if (sumBlock(text + i, sum) && x + sum < blockLimit) {
                x += sum;
                i += kFitBlockChars;
                continue;
            }
        }
        const int stretchEnd = std::min(i + stepChars, n);
        for (; i < stretchEnd; ++i) {
            // Character i starts at x: past cutFrom it is the first one cut, unless its own end
            // crosses the limit, which stops the count one short of it.
            const bool cut = x >= cutFrom;
            x += advanceOf(text[i]);
            if (x + 1 >= available) return i - 1;
            if (cut) return i;
        }
    }
    return n;
}

// fitCountOf with every block summed by advanceOf.
template <typename Char, typename AdvanceOf>
int fitCountOf(const Char* text, int n, std::int32_t available, std::int32_t cutFrom,
               bool nonNegative, AdvanceOf advanceOf) {
    return fitCountOf(text, n, available, cutFrom, nonNegative, advanceOf,
                      [advanceOf](const Char* block, std::int64_t& sum) {
                          sum = blockAdvanceSum(block, advanceOf);
                          return true;
                      });
}

// The length of the run of equal bytes that starts at bytes[start]: how many of bytes[start],
// bytes[start + 1], ... before index end equal bytes[start] (at least 1; start < end).
int equalRunLength(const std::uint8_t* bytes, int start, int end);

// Positions for the view's 16-bit arrays: out[k] = in[k] converted from subpixels to screen
// pixels (toScreen) or taken as they are, saturated to the 16-bit range, for k < n.
void storePositions(const std::int32_t* in, std::int16_t* out, int n, bool toScreen);
