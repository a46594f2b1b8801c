// The pure render stages: unit conversions, OR composition, gray-level translation, the
// plain-run list and run measurement over an advance table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "base/units.h"
#include "render/measure_run.h"
#include "render/or_block.h"
#include "render/plain_runs.h"
#include "render/translate_bytes.h"

namespace {

TEST(Units, QuarterPixelsRoundHalfUpAndThePitchRoundsUp) {
    struct Case {
        int sub, px, pxUp;
    };
    for (const Case c : {Case{38, 10, 10}, Case{37, 9, 10}, Case{2, 1, 1}, Case{1, 0, 1},
                         Case{0, 0, 0}, Case{-12, -3, -3}, Case{-20, -5, -5}, Case{-10, -2, -2}, Case{75, 19, 19},
                         Case{76, 19, 19}, Case{77, 19, 20}}) {
        EXPECT_EQ(units::subToPx(c.sub), c.px) << c.sub;
        EXPECT_EQ(units::subToPxUp(c.sub), c.pxUp) << c.sub;
    }
}

TEST(OrBlock, OrsRowsAtTheDestinationStrideAndKeepsEveryOtherByte) {
    std::vector<std::uint8_t> dest(6 * 4, 0);
    dest[1 * 6 + 2] = 0x01;  // ink already there survives the OR
    const std::uint8_t src[3 * 2] = {16, 2, 4, 8, 16, 1};
    orBlock(dest.data() + 1 * 6 + 1, 6, src, 3, 3, 2);
    const std::vector<std::uint8_t> want = {0, 0, 0,  0, 0, 0,  //
                                            0, 16, 3, 4, 0, 0,  //
                                            0, 8, 16, 1, 0, 0,  //
                                            0, 0, 0,  0, 0, 0};
    EXPECT_EQ(dest, want);

    std::vector<std::uint8_t> untouched(dest);
    orBlock(dest.data(), 6, src, 3, 0, 2);
    orBlock(dest.data(), 6, src, 3, 3, 0);
    EXPECT_EQ(dest, untouched);
}

TEST(OrBlock, StridedSourceTakesATrimmedPartOfAWiderImage) {
    std::vector<std::uint8_t> dest(4, 0);
    const std::uint8_t image[2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8};
    orBlock(dest.data(), 2, image + 1, 4, 2, 2);  // columns 1..2 of both rows
    EXPECT_EQ(dest, (std::vector<std::uint8_t>{2, 3, 6, 7}));
}

TEST(OrBlock, EveryBlockWidthMatchesAByteByByteOr) {
    // Widths around the word sizes the composition takes whole, with odd strides so that no
    // row is aligned; the bytes between and around the block must stay as they were.
    constexpr int kRows = 5, kPad = 3;
    for (int width = 1; width <= 40; ++width) {
        const int destStride = width + 7, sourceStride = width + (width % 3);
        std::vector<std::uint8_t> source(std::size_t(sourceStride) * kRows);
        for (std::size_t i = 0; i < source.size(); ++i) source[i] = std::uint8_t(1u << (i % 5));
        std::vector<std::uint8_t> dest(std::size_t(destStride) * kRows + 2 * kPad);
        for (std::size_t i = 0; i < dest.size(); ++i) dest[i] = std::uint8_t((i * 37) & 0x0F);
        std::vector<std::uint8_t> want(dest), placed(dest);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < width; ++c)
                want[kPad + std::size_t(r) * destStride + c] |= source[std::size_t(r) * sourceStride + c];
        orBlock(dest.data() + kPad, destStride, source.data(), sourceStride, width, kRows);
        EXPECT_EQ(dest, want) << "width " << width;
        // The same block placed by its column in a line's blocks.
        const GrayBlock block{source.data(), sourceStride, kPad, 0, width, kRows};
        orBlocks(placed.data(), destStride, &block, 1);
        EXPECT_EQ(placed, want) << "width " << width << " placed";
    }
}

// A table whose entries are easy to tell apart: level L -> 100 + L.
std::vector<std::uint8_t> levelTable() {
    std::vector<std::uint8_t> t(kGrayLevels);
    for (int i = 0; i < kGrayLevels; ++i) t[i] = std::uint8_t(100 + i);
    return t;
}

TEST(TranslateBytes, MapsLevelsAndShowsAnythingAboveSixteenAsFullInk) {
    const std::vector<std::uint8_t> table = levelTable();
    // Every byte value, at lengths that exercise the 32- and 16-byte steps and the tail; the
    // table is sized exactly, so the sanitizers catch a read past its 17 entries.
    for (std::size_t length : {std::size_t(0), std::size_t(1), std::size_t(15), std::size_t(16),
                               std::size_t(17), std::size_t(31), std::size_t(32), std::size_t(33),
                               std::size_t(49), std::size_t(256), std::size_t(1000)}) {
        std::vector<std::uint8_t> fast(length), slow(length);
        for (std::size_t i = 0; i < length; ++i) fast[i] = slow[i] = std::uint8_t(i * 7);
        std::vector<std::uint8_t> original(fast);
        translateBytes(fast.data(), length, table.data());
        translateBytesScalar(slow.data(), slow.data(), length, table.data());
        EXPECT_EQ(fast, slow) << length;
        // Into another buffer: the same bytes, the source untouched.
        std::vector<std::uint8_t> source(original), copied(length);
        translateBytesTo(copied.data(), source.data(), length, table.data());
        EXPECT_EQ(copied, fast) << length;
        EXPECT_EQ(source, original) << length;
        for (std::size_t i = 0; i < length; ++i) {
            const int level = original[i] > kFullInk ? kFullInk : original[i];
            ASSERT_EQ(fast[i], 100 + level) << "byte " << int(original[i]);
        }
    }
}

TEST(PlainRuns, StoredTwoPixelsUpReadInOrderAndDroppedBeyondTwoHundred) {
    PlainRun runs[kMaxPlainRuns] = {};
    std::int16_t count = 0, cursor = 0;
    int x = -1, y = -1, start = -1, font = -1, length = -1;
    EXPECT_EQ(nextPlainRun(runs, count, cursor, x, y, start, font, length), 0);
    EXPECT_EQ(x, -1);  // nothing to read: no output

    addPlainRun(runs, count, cursor, 30, 50, 0, 4, 2);
    addPlainRun(runs, count, cursor, 44, 50, 2, 5, 1);
    EXPECT_EQ(nextPlainRun(runs, count, cursor, x, y, start, font, length), 1);
    EXPECT_EQ((std::vector<int>{x, y, start, font, length}), (std::vector<int>{30, 48, 0, 4, 2}));
    EXPECT_EQ(nextPlainRun(runs, count, cursor, x, y, start, font, length), 0);
    EXPECT_EQ((std::vector<int>{x, y, start, font, length}), (std::vector<int>{44, 48, 2, 5, 1}));
    // Past the end the cursor goes back to the first run.
    EXPECT_EQ(nextPlainRun(runs, count, cursor, x, y, start, font, length), 0);
    EXPECT_EQ(cursor, 0);

    for (int i = count; i < kMaxPlainRuns + 5; ++i) addPlainRun(runs, count, cursor, i, 0, i, 4, 1);
    EXPECT_EQ(count, kMaxPlainRuns);
    EXPECT_EQ(runs[kMaxPlainRuns - 1].x, kMaxPlainRuns - 1);
}

TEST(MeasureRun, CountsOneShortOfTheCrossingCharacter) {
    const std::int32_t advances[4] = {100, 100, 100, 100};  // codes 'a'..'d'
    AdvanceTable table;
    fillAdvanceTable(table, advances, 'a', 'd');
    struct Case {
        const char* text;
        std::int32_t available;
        int count;
        std::vector<std::int32_t> positions;  // those written
    };
    const Case cases[] = {
        // x reaches 400 at character 3: 401 >= 400, so 2, not 3.
        {"abcd", 400, 2, {0, 100, 200, 300}},
        {"abcd", 399, 2, {0, 100, 200, 300}},
        {"abcd", 402, 4, {0, 100, 200, 300}},  // all fit
        {"abcd", 150, 0, {0, 100}},             // the second character crosses: 0
        {"a", 1, 1, {0}},                       // one character always counts
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> positions(8, -7);
        const int n = int(std::strlen(c.text));
        EXPECT_EQ(measureRun(table, c.text, n, c.available, positions.data()), c.count)
            << c.text << " in " << c.available;
        for (std::size_t k = 0; k < c.positions.size(); ++k) EXPECT_EQ(positions[k], c.positions[k]);
    }
}

TEST(MeasureRun, LongRunsCountTheSameAtEveryLimit) {
    // The rule of the count, character by character: the end of character i reaching
    // available - 1 gives i - 1. Long runs are measured a block at a time; the crossing may
    // fall on any character of a block, or on none.
    auto reference = [](const std::vector<std::int32_t>& adv, const std::string& text,
                        std::int32_t available, std::vector<std::int32_t>& positions) {
        positions[0] = 0;
        std::int64_t x = adv[std::uint8_t(text[0]) - 'a'];
        for (std::size_t i = 1; i < text.size(); ++i) {
            positions[i] = std::int32_t(x);
            x += adv[std::uint8_t(text[i]) - 'a'];
            if (x + 1 >= available) return int(i) - 1;
        }
        return int(text.size());
    };
    // The second table holds a negative advance (a font whose metrics say so), which the
    // block measure must not skip over.
    for (const std::vector<std::int32_t>& adv :
         {std::vector<std::int32_t>{7, 0, 13, 4, 31, 1}, std::vector<std::int32_t>{7, -5, 13, 4, 31, 1}}) {
        AdvanceTable table;
        fillAdvanceTable(table, adv.data(), 'a', 'f');
        for (int length = 1; length <= 41; ++length) {
            std::string text;
            for (int i = 0; i < length; ++i) text += char('a' + (i * 5 + i / 3) % 6);
            for (std::int32_t available = -1; available < 12 * length + 4; ++available) {
                std::vector<std::int32_t> want(length, -9), got(length, -9);
                const int count = reference(adv, text, available, want);
                ASSERT_EQ(measureRun(table, text.c_str(), length, available, got.data()), count)
                    << text << " in " << available;
                // Positions are written up to the crossing character, and those must agree.
                const int written = count == length ? length : count + 2;
                for (int k = 0; k < written && k < length; ++k)
                    ASSERT_EQ(got[k], want[k]) << text << " in " << available << " at " << k;
            }
        }
    }
}

TEST(FitCount, EqualsTheMeasuredCountCutAtTheFirstCharacterStartingPastTheCut) {
    // The count a line broken for counting gets must be the count of the full measurement
    // (positions kept) cut before the first character after the first whose position reaches
    // cutFrom, at every limit and cut, with the crossing and the cut falling anywhere in or
    // between the blocks.
    for (const std::vector<std::int32_t>& adv :
         {std::vector<std::int32_t>{7, 0, 13, 4, 31, 1}, std::vector<std::int32_t>{7, -5, 13, 4, 31, 1}}) {
        AdvanceTable table;
        fillAdvanceTable(table, adv.data(), 'a', 'f');
        auto advanceOf = [&table](char c) { return table.of(std::uint8_t(c)); };
        for (int length = 1; length <= 41; ++length) {
            std::string text;
            for (int i = 0; i < length; ++i) text += char('a' + (i * 7 + i / 4) % 6);
            std::vector<std::int32_t> positions(length);
            for (std::int32_t available = -1; available < 12 * length + 4; available += 3) {
                const int measured = measureRunOf(text.c_str(), length, available, positions.data(),
                                                  table.nonNegative, advanceOf);
                for (std::int32_t cutFrom = available - 9; cutFrom <= available + 2; ++cutFrom) {
                    int want = measured;
                    for (int k = 1; k < measured; ++k) {
                        if (positions[k] >= cutFrom) {
                            want = k;
                            break;
                        }
                    }
                    ASSERT_EQ(fitCountOf(text.c_str(), length, available, cutFrom,
                                         table.nonNegative, advanceOf),
                              want)
                        << text << " in " << available << " cut from " << cutFrom;
                    // A caller's block step that declines some blocks (those starting with
                    // 'c') leaves them to the rule character by character, and the blocks
                    // after them are taken whole again: the count stays the same.
                    const auto sumUnlessC = [&advanceOf](const char* block, std::int64_t& sum) {
                        if (block[0] == 'c') return false;
                        sum = blockAdvanceSum(block, advanceOf);
                        return true;
                    };
                    ASSERT_EQ(fitCountOf(text.c_str(), length, available, cutFrom,
                                         table.nonNegative, advanceOf, sumUnlessC),
                              want)
                        << text << " in " << available << " cut from " << cutFrom
                        << " with blocks declined";
                }
            }
        }
    }
}

TEST(EqualRunLength, StopsAtTheFirstDifferentByteOrTheEnd) {
    // Runs shorter and longer than a word, ending inside, at and past a word's edge, and a
    // buffer of exactly `end` bytes so that the sanitizers catch a read past it.
    for (int runLength = 1; runLength <= 20; ++runLength) {
        for (int tail = 0; tail <= 10; ++tail) {
            std::vector<std::uint8_t> bytes(std::size_t(3 + runLength + tail), 7);
            bytes[0] = bytes[1] = bytes[2] = 4;
            if (tail > 0) bytes[std::size_t(3 + runLength)] = 5;
            const int end = int(bytes.size());
            EXPECT_EQ(equalRunLength(bytes.data(), 3, end), runLength)
                << runLength << " " << tail;
            EXPECT_EQ(equalRunLength(bytes.data(), 0, end), 3);
            EXPECT_EQ(equalRunLength(bytes.data(), end - 1, end), 1);
        }
    }
}

TEST(MeasureRun, CodesOutsideTheRangeMeasureZeroWithoutReadingOutsideTheAdvances) {
    // An exactly sized list of advances: a read outside it is caught by the sanitizers.
    std::vector<std::int32_t> advances = {10, 20};  // codes 'A', 'B'
    AdvanceTable table;
    fillAdvanceTable(table, advances.data(), 'A', 'B');
    EXPECT_EQ(table.of('@'), 0);
    EXPECT_EQ(table.of('C'), 0);
    const char text[] = "A\x01" "B\xff" "A";
    std::vector<std::int32_t> positions(5);
    EXPECT_EQ(measureRun(table, text, 5, 1000, positions.data()), 5);
    EXPECT_EQ(positions, (std::vector<std::int32_t>{0, 10, 10, 30, 30}));
}

}  // namespace

namespace {

TEST(StorePositions, ConvertsOrCopiesAndSaturatesToSixteenBits) {
    const std::vector<std::int32_t> in = {0, 1, 2, 37, 38, -12, -20, 131071, 200000, -200000,
                                          40000, -40000, 99, 100, 101};
    std::vector<std::int16_t> screen(in.size()), copied(in.size());
    storePositions(in.data(), screen.data(), int(in.size()), true);
    storePositions(in.data(), copied.data(), int(in.size()), false);
    for (std::size_t k = 0; k < in.size(); ++k) {
        const std::int32_t px = std::clamp(units::subToPx(in[k]), -32768, 32767);
        EXPECT_EQ(screen[k], px) << in[k];
        EXPECT_EQ(copied[k], std::clamp(in[k], -32768, 32767)) << in[k];
    }
}

}  // namespace
