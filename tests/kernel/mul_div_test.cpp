// MulDiv: 64-bit intermediate, rounding to nearest with halves away from zero, -1 on overflow
// or division by zero.
#include <gtest/gtest.h>

#include <climits>

#include "platform/kernel.h"

namespace {

TEST(MulDiv, RoundsHalvesAwayFromZeroAndRefusesOverflow) {
    struct Case {
        int a, b, c, result;
    };
    const Case cases[] = {
        {10, 3, 4, 8},     {-10, 3, 4, -8},  {10, -3, -4, 8},  {10, 3, -4, -8},
        {5, 5, 2, 13},     {7, 1, 3, 2},     {8, 1, 3, 3},     {-7, 1, 3, -2},
        {96, 10, 72, 13},  {0, 5, 7, 0},     {1, 1, 0, -1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {INT_MAX, 2, 1, -1},
        {INT_MIN, 1, 1, INT_MIN},             {INT_MIN, -1, 1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << " * " << c.b << " / " << c.c;
    }
}

}  // namespace
