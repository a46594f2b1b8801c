// Case folding through utf8proc's folding of one code point.
#include "unicode/case_fold.h"

#include <utf8proc.h>

namespace unicode {

namespace {

// Room for the longest folding of one character (three code points in Unicode's data).
constexpr utf8proc_ssize_t kFoldRoom = 4;
constexpr char32_t kLastCodePoint = 0x10FFFF;

}  // namespace

char32_t foldCaseSimple(char32_t c) {
    if (c > kLastCodePoint) return c;
    utf8proc_int32_t folded[kFoldRoom] = {};
    int boundClass = 0;
    const utf8proc_ssize_t n = utf8proc_decompose_char(utf8proc_int32_t(c), folded, kFoldRoom,
                                                       UTF8PROC_CASEFOLD, &boundClass);
    if (n == 1) return char32_t(folded[0]);
    return char32_t(utf8proc_tolower(utf8proc_int32_t(c)));
}

}  // namespace unicode
