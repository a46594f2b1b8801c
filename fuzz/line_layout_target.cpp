// Fuzz target: line fitting and layout. A document (plain or with markup) is laid out by the
// view in one of a few real faces at sizes from 2 points up and window widths from 1 to 20000
// pixels; for each paragraph the lines found one by one must join up to the whole paragraph,
// each taking at least one character, and linesIn, lineStart and lineOf must agree with them.
#include <algorithm>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/type_engine.h"
#include "fuzz/font_choice.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/pending_mends.h"
#include "fuzz/targets.h"
#include "platform/win.h"
#include "store/markup.h"
#include "store/text_container.h"
#include "textsrc/string_src.h"
#include "view/aa_browse.h"

namespace vxfuzz {
namespace {

// Faces from the packages the project installs.
constexpr const char* kFaces[] = {"Liberation Serif", "Liberation Sans", "Liberation Mono",
                                  "DejaVu Sans", "DejaVu Serif"};
// Point sizes: every size the font dialog offers up to 24, and a few beyond.
constexpr int kPointSizes[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                               18, 19, 20, 21, 22, 23, 24, 28, 36, 48, 72, 96, 144};
constexpr int kMaxWindowWidthPx = 20000;
constexpr int kWindowHeightPx = 400;
// Enough text for many lines at small widths, little enough that every check stays fast.
constexpr std::size_t kMaxTextBytes = 1200;
constexpr int kMaxParagraphsChecked = 12;
// Views (each with its engine and glyph cache) kept for later inputs in the same font.
constexpr std::size_t kViewsKept = 8;

using FontKey = std::tuple<int, int, int>;  // face, point size, style

struct ViewCache {
    std::map<FontKey, std::unique_ptr<aaBrowse>> views;
    std::list<FontKey> order;  // least recently used first
};

ViewCache& cache() {
    static auto* views = new ViewCache;
    return *views;
}

// The view for a font, made on first use; null when the engine refuses the font (a size too
// big for the rasters is refused with "Font Too Big", which is no finding).
aaBrowse* viewFor(const FontKey& key) {
    ViewCache& c = cache();
    c.order.remove(key);
    c.order.push_back(key);
    if (auto it = c.views.find(key); it != c.views.end()) return it->second.get();
    if (c.views.size() >= kViewsKept) {
        c.views.erase(c.order.front());
        c.order.pop_front();
    }
    const auto [face, points, style] = key;
    ErrorCode error = kNoProblem;
    auto view = viewInFont(
        fontOf(kFaces[face], points, (style & 1) ? FW_BOLD : FW_NORMAL, (style & 2) != 0), error);
    if (error != kNoProblem) {
        expect(error == kFontTooBig, "%s %d pt style %d: setFont gives %d", kFaces[face], points,
               style, int(error));
        view.reset();
    }
    return (c.views[key] = std::move(view)).get();
}

// The lines of paragraph p found one by one from its start.
struct Walk {
    std::vector<std::int16_t> starts{0};  // starts[k]: line k; the last entry is where it ended
    bool stoppedEarly = false;            // a line took no character before the end
};

Walk walkLines(aaBrowse& view, std::int16_t p, std::int16_t length, const char* where) {
    Walk walk;
    while (walk.starts.back() < length) {
        const std::int16_t start = walk.starts.back();
        const std::int16_t w = view.lineLength(p, start);
        if (!expect(w >= 0, "%s: paragraph %d: measuring the line at %d failed", where, p, start)) {
            walk.stoppedEarly = true;
            break;
        }
        if (!expect(w <= length - start, "%s: paragraph %d: a line of %d at %d passes the end %d",
                    where, p, w, start, length)) {
            break;
        }
        if (w == 0) {
            walk.stoppedEarly = true;
            expect(!kEveryLineTakesACharacterMended,
                   "%s: paragraph %d: no character fits the line at %d of %d; the rest is never "
                   "shown", where, p, start, length);
            break;
        }
        walk.starts.push_back(std::int16_t(start + w));
    }
    return walk;
}

// The line lineOf must give for an offset: the one holding it, or the count of lines found when
// the offset lies past where they ended.
std::int16_t lineHolding(const Walk& walk, std::int16_t offset) {
    const std::size_t lines = walk.starts.size() - 1;
    for (std::size_t k = 0; k < lines; ++k) {
        if (offset < walk.starts[k + 1]) return std::int16_t(k);
    }
    return std::int16_t(lines);
}

void checkParagraph(aaBrowse& view, std::int16_t p, std::uint16_t probe, const char* where) {
    const std::int16_t length = std::int16_t(view.store()->paragraphs()[p].length);
    const Walk walk = walkLines(view, p, length, where);
    const std::int16_t lines = std::int16_t(walk.starts.size() - 1);
    const std::int16_t n = view.linesIn(p);
    expect(n == std::max<std::int16_t>(lines, 1), "%s: paragraph %d: linesIn %d, %d lines found",
           where, p, n, lines);
    if (length > 0 && !walk.stoppedEarly) {
        expect(walk.starts.back() == length, "%s: paragraph %d: the lines end at %d of %d", where, p,
               walk.starts.back(), length);
    }
    const std::int16_t ks[] = {0, 1, std::int16_t(lines / 2), std::int16_t(lines - 1), lines,
                               std::int16_t(lines + 1), std::int16_t(probe % (lines + 1))};
    for (std::int16_t k : ks) {
        if (k < 0) continue;
        const std::int16_t want = walk.starts[std::min<std::size_t>(k, lines)];
        const std::int16_t got = view.lineStart(p, k);
        expect(got == want, "%s: paragraph %d: lineStart(%d) %d, not %d", where, p, k, got, want);
    }
    if (length < 1) return;
    std::vector<std::int16_t> offsets = {0, 1, std::int16_t(length / 2), std::int16_t(length - 1),
                                         std::int16_t(probe % length)};
    for (std::int16_t k = 1; k <= std::min<std::int16_t>(lines, 3); ++k) {
        offsets.push_back(std::int16_t(walk.starts[k] - 1));
        offsets.push_back(walk.starts[k]);
    }
    for (std::int16_t offset : offsets) {
        if (offset < 0 || offset >= length) continue;
        const std::int16_t want = lineHolding(walk, offset);
        const std::int16_t got = view.lineOf(p, offset);
        expect(got == want, "%s: paragraph %d: lineOf(%d) %d, not %d", where, p, offset, got, want);
    }
}

}  // namespace

void lineLayout(const std::uint8_t* data, std::size_t size) {
    environment();
    InputReader in(data, size);
    const int face = in.byte() % int(std::size(kFaces));
    const int points = kPointSizes[in.byte() % std::size(kPointSizes)];
    const int style = in.byte() % kStyleCount;
    const int widthPx = 1 + in.word() % kMaxWindowWidthPx;
    const std::uint16_t probe = in.word();
    std::string text(in.rest().substr(0, kMaxTextBytes));
    text = text.substr(0, text.find('\0'));

    aaBrowse* view = viewFor(FontKey{face, points, style});
    if (view == nullptr) return;
    char where[128];
    std::snprintf(where, sizeof where, "%s %d pt style %d, %d px", kFaces[face], points, style,
                  widthPx);

    resetMarkupState();
    auto* source = new StringSrc;
    if (source->open(text.c_str()) != kNoProblem) {
        delete source;
        return;
    }
    expect(view->setClientRect(RECT{0, 0, widthPx, kWindowHeightPx}) == kNoProblem,
           "%s: setClientRect", where);
    const ErrorCode loaded = view->setTextSource(source);
    // A text without a paragraph is an empty store, reported as New Failed by the view.
    if (!view->store() || view->store()->count() < 1) {
        expect(loaded == kNewFailed, "%s: an empty document gives %d", where, int(loaded));
        resetMarkupState();
        return;
    }
    expect(loaded == kNoProblem, "%s: setTextSource gives %d", where, int(loaded));
    const int checked = std::min<int>(view->store()->count(), kMaxParagraphsChecked);
    for (int p = 0; p < checked; ++p) checkParagraph(*view, std::int16_t(p), probe, where);
    resetMarkupState();
}

}  // namespace vxfuzz
