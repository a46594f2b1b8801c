// Line breaks through libunibreak, whose per-character answers are these same three values.
#include "unicode/line_breaks.h"

#include <linebreak.h>

#include <algorithm>
#include <string>

namespace unicode {

static_assert(int(BreakAfter::Must) == LINEBREAK_MUSTBREAK);
static_assert(int(BreakAfter::Allowed) == LINEBREAK_ALLOWBREAK);
static_assert(int(BreakAfter::No) == LINEBREAK_NOBREAK);
static_assert(sizeof(char32_t) == sizeof(utf32_t));

void findLineBreaks(const char32_t* text, std::size_t n, BreakAfter* out) {
    if (n == 0) return;
    // The library's tables are set up once for the process.
    static const bool initialised = [] {
        init_linebreak();
        return true;
    }();
    (void)initialised;
    // The library reads U+FFFF as the end of its text and then fails an assertion on a text
    // that goes on. The noncharacter breaks as U+FFFD does (both are ordinary letters to the
    // rules), so a text holding it is handed over with that character in its place.
    constexpr char32_t kLibraryEnd = 0xFFFF;
    constexpr char32_t kReplacement = 0xFFFD;
    if (std::find(text, text + n, kLibraryEnd) != text + n) {
        std::u32string copy(text, n);
        std::replace(copy.begin(), copy.end(), kLibraryEnd, kReplacement);
        set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(copy.data()), n, nullptr,
                             reinterpret_cast<char*>(out));
        return;
    }
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(text), n, nullptr,
                         reinterpret_cast<char*>(out));
}

}  // namespace unicode
