// MulDiv: a × b / c with a 64-bit intermediate, rounded to nearest with halves away from zero.
#include <cstdint>
#include <cstdlib>

#include "platform/kernel.h"

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const std::int64_t product = std::int64_t(a) * std::int64_t(b);
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    // |remainder| ≥ |c| / 2 rounds away from zero; the sign of the exact result decides which
    // way that is.
    if (2 * std::llabs(remainder) >= std::llabs(std::int64_t(c))) {
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    }
    if (quotient > INT32_MAX || quotient < INT32_MIN) return -1;
    return int(quotient);
}
