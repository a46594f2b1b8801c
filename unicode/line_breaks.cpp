// Line breaks through libunibreak, whose per-character answers are these same three values,
// and between the words of Thai, which writes no spaces between them and which the rules leave
// to a dictionary: libthai's word segmentation.
#include "unicode/line_breaks.h"

#include <linebreak.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace unicode {

namespace {

constexpr char32_t kThaiFirst = 0x0E00;
constexpr char32_t kThaiLast = 0x0E7F;

bool isThai(char32_t c) { return c >= kThaiFirst && c <= kThaiLast; }

// Allows a break between two Thai words of a run where the rules forbade one: the rules give
// Thai letters the class "complex context", no break between them, and leave the words to a
// dictionary. Breaks the rules already allow or forbid for other reasons stay as they are.
void addThaiWordBreaks(const char32_t* text, std::size_t n, BreakAfter* out) {
    // The dictionary is loaded once for the process (a few milliseconds, on the first Thai
    // text); the segmenter keeps state while it works, so one caller at a time uses it.
    static std::mutex segmenterInUse;
    static ThBrk* const segmenter = th_brk_new(nullptr);
    if (segmenter == nullptr) return;  // no dictionary installed: the rules' breaks only
    std::vector<thwchar_t> run;
    std::vector<int> positions;
    std::size_t i = 0;
    while (i < n) {
        if (!isThai(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < n && isThai(text[i])) ++i;
        const std::size_t length = i - start;
        if (length < 2) continue;
        run.assign(text + start, text + i);
        run.push_back(0);  // the segmenter reads a terminated string
        positions.resize(length);
        int found = 0;
        {
            std::lock_guard<std::mutex> lock(segmenterInUse);
            found = th_brk_wc_find_breaks(segmenter, run.data(), positions.data(), positions.size());
        }
        for (int k = 0; k < found; ++k) {
            // A position is a break before that character of the run, so after the one before.
            const int before = positions[std::size_t(k)];
            if (before <= 0 || std::size_t(before) >= length) continue;
            BreakAfter& after = out[start + std::size_t(before) - 1];
            if (after == BreakAfter::No) after = BreakAfter::Allowed;
        }
    }
}

}  // namespace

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
    } else {
        set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(text), n, nullptr,
                             reinterpret_cast<char*>(out));
    }
    if (std::any_of(text, text + n, isThai)) addThaiWordBreaks(text, n, out);
}

}  // namespace unicode
