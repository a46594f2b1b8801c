// Line breaks through libunibreak, whose per-character answers are these same three values.
#include "unicode/line_breaks.h"

#include <linebreak.h>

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
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(text), n, nullptr,
                         reinterpret_cast<char*>(out));
}

}  // namespace unicode
