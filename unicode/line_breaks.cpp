// Line breaks through libunibreak, whose per-character answers are these same three values,
// and between the words of Thai, which writes no spaces between them and which the rules leave
// to a dictionary: libthai's word segmentation.
#include "unicode/line_breaks.h"

#include <linebreak.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace unicode {

namespace {

constexpr char32_t kThaiFirst = 0x0E00;
constexpr char32_t kThaiLast = 0x0E7F;

bool isThai(char32_t c) { return c >= kThaiFirst && c <= kThaiLast; }

constexpr char32_t kLibraryEnd = 0xFFFF;
constexpr char32_t kReplacement = 0xFFFD;

// The regional indicators, two of which spell a flag.
constexpr char32_t kRegionalFirst = 0x1F1E6;
constexpr char32_t kRegionalLast = 0x1F1FF;
constexpr char32_t kRegionalStandIn = 0x4E00;  // a CJK ideograph: a break allowed on both sides

bool isRegionalIndicator(char32_t c) { return c >= kRegionalFirst && c <= kRegionalLast; }

// No break inside a flag: in each run of regional indicators, the first and second, third and
// fourth and so on stay together; between two flags a break stays allowed.
void keepFlagPairsTogether(const char32_t* text, std::size_t n, BreakAfter* out) {
    for (std::size_t i = 0; i < n;) {
        if (!isRegionalIndicator(text[i])) {
            ++i;
            continue;
        }
        for (; i + 1 < n && isRegionalIndicator(text[i]) && isRegionalIndicator(text[i + 1]); i += 2) {
            out[i] = BreakAfter::No;
        }
        ++i;
    }
}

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
    // Characters the library cannot be handed as they are; a text holding one is handed over
    // as a copy with a character that breaks as it does in its place. The library reads U+FFFF
    // as the end of its text and then fails an assertion on a text that goes on: the
    // noncharacter breaks as U+FFFD does (both are ordinary letters to the rules). It knows the
    // regional indicators' class but not its rules, and fails an assertion on one beside any
    // other character: an ideograph breaks as they do beside other characters (but for a
    // currency sign or a percent sign next to it, which holds to an ideograph), and the pairs
    // that spell a flag are put right after.
    const bool libraryEnd = std::find(text, text + n, kLibraryEnd) != text + n;
    const bool regional = std::any_of(text, text + n, isRegionalIndicator);
    std::vector<char32_t> copy;
    if (libraryEnd || regional) {
        copy.assign(text, text + n);
        std::replace(copy.begin(), copy.end(), kLibraryEnd, kReplacement);
        std::replace_if(copy.begin(), copy.end(), isRegionalIndicator, kRegionalStandIn);
    }
    const char32_t* handed = copy.empty() ? text : copy.data();
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(handed), n, nullptr, reinterpret_cast<char*>(out));
    if (regional) keepFlagPairsTogether(text, n, out);
    if (std::any_of(text, text + n, isThai)) addThaiWordBreaks(text, n, out);
}

std::size_t lineBreakContext(const char32_t* text, std::size_t count, std::size_t n) {
    std::size_t end = std::min(count + 1, n);
    while (end > 0 && end < n && isThai(text[end - 1]) && isThai(text[end])) ++end;
    return end;
}

}  // namespace unicode
