// The system palette of the emulated 8-bit display and the logical palettes realised into it:
// 20 static colours, 236 free entries that foreground palettes claim, the nearest-colour
// search used by every drawing call. Knows nothing of windows beyond the change hook.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/gdi.h"
#include "platform/gdi/display.h"
#include "platform/gdi/gdi_objects.h"

namespace gdi {
namespace {

// Marks a static entry in the owner table (no palette object lives at this address).
const PaletteObject* const kStaticOwner = reinterpret_cast<const PaletteObject*>(1);

struct StaticColour {
    int index;
    BYTE r, g, b;
};
// Row order matters: makeDefaultPalette uses a row's position as the logical index and its first
// field as the system index, so logical entry 10 is system entry 246.
constexpr std::array<StaticColour, kStaticColourCount> kStaticColours{{
    {0, 0, 0, 0},         {1, 128, 0, 0},       {2, 0, 128, 0},       {3, 128, 128, 0},
    {4, 0, 0, 128},       {5, 128, 0, 128},     {6, 0, 128, 128},     {7, 192, 192, 192},
    {8, 192, 220, 192},   {9, 166, 202, 240},   {246, 255, 251, 240}, {247, 160, 160, 164},
    {248, 128, 128, 128}, {249, 255, 0, 0},     {250, 0, 255, 0},     {251, 255, 255, 0},
    {252, 0, 0, 255},     {253, 255, 0, 255},   {254, 0, 255, 255},   {255, 255, 255, 255},
}};

// The 16 fixed colours of the 16-colour display, as indices of the static colours.
constexpr std::array<std::uint8_t, 16> kFixed16Indices{0,   1,   2,   3,   4,   5,   6,   7,
                                                       248, 249, 250, 251, 252, 253, 254, 255};

// The two tables run in parallel. An entry without an owner is free to claim but keeps its last
// colour, so a search must check the owner before it trusts the colour.
struct SystemPaletteState {
    std::array<PALETTEENTRY, kSystemPaletteSize> entries{};
    std::array<const PaletteObject*, kSystemPaletteSize> owner{};  // null: free
    std::function<void(HWND)> hook;
    // One-entry memo of nearestIndex, invalidated by any change of the palette or display.
    unsigned generation = 1;
    // Starts behind generation, so the first lookup can't match the memo by accident.
    unsigned memoGeneration = 0;
    host::DisplayKind memoKind = host::DisplayKind::Palette8;
    COLORREF memoColour = 0;
    std::uint8_t memoIndex = 0;

    SystemPaletteState() { reset(); }

    // Palette objects keep their old mappings across a reset. That works because mappingHolds
    // compares owner and colour again at the next realisation.
    void reset() {
        for (int i = 0; i < kSystemPaletteSize; ++i) {
            entries[i] = PALETTEENTRY{0, 0, 0, 0};
            owner[i] = nullptr;
        }
        for (const StaticColour& s : kStaticColours) {
            entries[s.index] = PALETTEENTRY{s.r, s.g, s.b, 0};
            owner[s.index] = kStaticOwner;
        }
        ++generation;
    }
};

SystemPaletteState& sys() {
    // Never destroyed: palettes may be released by other objects' destructors at exit.
    static SystemPaletteState* state = new SystemPaletteState;
    return *state;
}

bool sameColour(const PALETTEENTRY& a, const PALETTEENTRY& b) {
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

long distance2(const PALETTEENTRY& a, BYTE r, BYTE g, BYTE b) {
    const long dr = long(a.peRed) - r, dg = long(a.peGreen) - g, db = long(a.peBlue) - b;
    return dr * dr + dg * dg + db * db;
}

// Nearest entry in use (static or claimed); lowest index on ties.
int nearestUsed(BYTE r, BYTE g, BYTE b) {
    SystemPaletteState& s = sys();
    long best = -1;
    int bestIndex = 0;
    for (int i = 0; i < kSystemPaletteSize; ++i) {
        if (!s.owner[i]) continue;
        const long d = distance2(s.entries[i], r, g, b);
        if (best < 0 || d < best) {
            best = d;
            bestIndex = i;
            if (d == 0) break;
        }
    }
    return bestIndex;
}

// Returns a system palette index, not a number from 0 to 15. RGB(160, 160, 164) is static entry
// 247, which is not among the sixteen, so the result is 7 (squared distance 2832) rather than 248
// (3344).
int nearestFixed16(BYTE r, BYTE g, BYTE b) {
    SystemPaletteState& s = sys();
    long best = -1;
    int bestIndex = 0;
    for (std::uint8_t i : kFixed16Indices) {
        const long d = distance2(s.entries[i], r, g, b);
        if (best < 0 || d < best) {
            best = d;
            bestIndex = i;
        }
    }
    return bestIndex;
}

// Gives the lowest index in use that shows exactly this colour, or -1. A non-null heldBy also
// rules out the static entries, since their owner is the marker.
int findExact(const PALETTEENTRY& e, bool staticOnly, const PaletteObject* heldBy) {
    SystemPaletteState& s = sys();
    for (int i = 0; i < kSystemPaletteSize; ++i) {
        const PaletteObject* o = s.owner[i];
        if (!o) continue;
        if (staticOnly && o != kStaticOwner) continue;
        if (heldBy && o != heldBy) continue;
        if (sameColour(s.entries[i], e)) return i;
    }
    return -1;
}

int findFree() {
    SystemPaletteState& s = sys();
    for (int i = kLowStaticEnd; i < kHighStaticStart; ++i) {
        if (!s.owner[i]) return i;
    }
    return -1;
}

// A foreground palette may take back an entry another palette holds.
int findOthers(const PaletteObject* self) {
    SystemPaletteState& s = sys();
    for (int i = kLowStaticEnd; i < kHighStaticStart; ++i) {
        // Skipping its own entries keeps a large palette from evicting colours it has just placed.
        // Once it holds the whole range the result is -1 and the caller settles for the nearest
        // colour.
        if (s.owner[i] && s.owner[i] != self) return i;
    }
    return -1;
}

constexpr BYTE kNoCollapseFlags = PC_NOCOLLAPSE | PC_RESERVED;

// Whether a logical entry's earlier mapping still shows its colour.
bool mappingHolds(const PaletteObject* pal, std::size_t i, bool foreground) {
    // RealizePalette has already resized systemIndex, so on a first realisation it is the realized
    // flag that rejects the zero-filled slots.
    if (!pal->realized || i >= pal->systemIndex.size()) return false;
    SystemPaletteState& s = sys();
    const int j = pal->systemIndex[i];
    const PALETTEENTRY& e = pal->entries[i];
    // A free entry fails even if the colour still matches, because another palette could claim it
    // at any time.
    if (!s.owner[j] || !sameColour(s.entries[j], e)) return false;
    if (s.owner[j] == pal) return true;
    if (e.peFlags & kNoCollapseFlags) return false;
    // A background palette may go on sharing an entry that another palette owns; a foreground one
    // may share only static entries and otherwise looks for one of its own.
    return s.owner[j] == kStaticOwner || !foreground;
}

// The previous owner is not told: its systemIndex still points here until its next realisation
// finds the mapping broken. The generation is not raised here either; RealizePalette does that
// once, after all claims.
void claim(int j, const PaletteObject* pal, const PALETTEENTRY& e) {
    SystemPaletteState& s = sys();
    s.entries[j] = PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, 0};
    s.owner[j] = pal;
}

int realizeEntry(const PaletteObject* pal, const PALETTEENTRY& e, bool foreground) {
    if (e.peFlags & PC_EXPLICIT) return e.peRed;  // the entry names a system index itself
    const bool collapse = !(e.peFlags & kNoCollapseFlags);
    if (collapse) {
        if (foreground) {
            // Static entries are tried first, so pure red lands on 249 and uses up no free entry.
            // The second search lets equal colours within one palette share a single claim.
            int j = findExact(e, true, nullptr);
            if (j < 0) j = findExact(e, false, pal);
            if (j >= 0) return j;
        } else {
            const int j = findExact(e, false, nullptr);
            if (j >= 0) return j;
        }
    }
    int j = findFree();
    if (j < 0 && foreground) j = findOthers(pal);
    // The entry found here is borrowed, not claimed. If its colour is only close, mappingHolds
    // rejects it next time and the search for a real place is repeated.
    if (j < 0) return nearestUsed(e.peRed, e.peGreen, e.peBlue);
    claim(j, pal, e);
    return j;
}

}  // namespace

std::uint8_t nearestIndex(COLORREF color) {
    SystemPaletteState& s = sys();
    const host::DisplayKind kind = screenInfo().kind;
    color &= gdi::kRgbMask;
    // The display kind is compared separately because a change of display need not raise the
    // generation.
    if (s.memoGeneration == s.generation && s.memoKind == kind && s.memoColour == color) {
        return s.memoIndex;
    }
    const BYTE r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    const int index = kind == host::DisplayKind::Colour16 ? nearestFixed16(r, g, b)
                                                          : nearestUsed(r, g, b);
    s.memoGeneration = s.generation;
    s.memoKind = kind;
    s.memoColour = color;
    s.memoIndex = std::uint8_t(index);
    return s.memoIndex;
}

COLORREF indexColour(std::uint8_t index) {
    const PALETTEENTRY& e = sys().entries[index];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

// The pointer stays valid for the life of the process, and later realisations change the colours
// behind it in place.
const PALETTEENTRY* systemPalette() { return sys().entries.data(); }

void setPaletteChangedHook(std::function<void(HWND realizer)> hook) {
    sys().hook = std::move(hook);
}

void resetSystemPalette() { sys().reset(); }

// The default palette holds the 20 static colours, which are always in place.
PaletteObject* makeDefaultPalette() {
    std::vector<PALETTEENTRY> entries;
    for (const StaticColour& c : kStaticColours) entries.push_back({c.r, c.g, c.b, 0});
    auto* pal = new PaletteObject(std::move(entries), true);
    for (std::size_t i = 0; i < kStaticColours.size(); ++i) {
        pal->systemIndex.push_back(std::uint8_t(kStaticColours[i].index));
    }
    pal->realized = true;
    return pal;
}

// Needed before a palette's memory goes away: owners are compared by address, so a new palette at
// the same address would seem to own the old entries.
void releasePaletteEntries(const PaletteObject* pal) {
    SystemPaletteState& s = sys();
    bool any = false;
    for (int i = 0; i < kSystemPaletteSize; ++i) {
        if (s.owner[i] == pal) {
            s.owner[i] = nullptr;  // the colour stays on screen until someone claims the entry
            any = true;
        }
    }
    // Freed entries drop out of nearestUsed, so a remembered index may no longer be a valid
    // answer.
    if (any) ++s.generation;
}

}  // namespace gdi

PaletteObject::~PaletteObject() { gdi::releasePaletteEntries(this); }

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    constexpr WORD kPaletteVersion = 0x300;
    if (!palette || palette->palVersion != kPaletteVersion || palette->palNumEntries == 0) {
        return nullptr;
    }
    const PALETTEENTRY* first = palette->palPalEntry;
    // Copies palNumEntries entries starting at palPalEntry, so the caller must supply that many in
    // one block. No system entry is claimed until RealizePalette.
    std::vector<PALETTEENTRY> entries(first, first + palette->palNumEntries);
    return new PaletteObject(std::move(entries), false);
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground) {
    if (!gdi::isLiveDC(hdc) || !gdi::isLiveObject(palette) ||
        palette->kind != GdiObject::Kind::Palette) {
        return nullptr;
    }
    HPALETTE previous = hdc->state.palette;
    // Counting up before down keeps the count from dipping when the same palette is selected
    // again.
    palette->holds++;
    if (previous) previous->holds--;
    hdc->state.palette = palette;
    hdc->state.paletteBackground = forceBackground != FALSE;
    return previous;
}

UINT RealizePalette(HDC hdc) {
    if (!hdc || !hdc->state.palette || hdc->state.palette->stock) return 0;
    if (!gdi::isPaletteDisplay()) return 0;
    PaletteObject* pal = hdc->state.palette;
    const bool foreground = !hdc->state.paletteBackground;
    gdi::SystemPaletteState& s = gdi::sys();
    // Copies, not references: the loop below changes the live tables, and the difference is the
    // result.
    const auto beforeEntries = s.entries;
    const auto beforeOwner = s.owner;

    pal->systemIndex.resize(pal->entries.size());
    for (std::size_t i = 0; i < pal->entries.size(); ++i) {
        if (gdi::mappingHolds(pal, i, foreground)) continue;
        pal->systemIndex[i] = std::uint8_t(gdi::realizeEntry(pal, pal->entries[i], foreground));
    }
    pal->realized = true;

    UINT changed = 0;
    for (int i = 0; i < gdi::kSystemPaletteSize; ++i) {
        // Counts system entries, not logical ones. On a freshly reset palette, logical entries of
        // black, (10, 20, 30) and (10, 20, 30) again give 1: black is static and the last two
        // share one claim. A new owner with the same colour counts too.
        if (!gdi::sameColour(beforeEntries[i], s.entries[i]) || beforeOwner[i] != s.owner[i]) {
            ++changed;
        }
    }
    if (changed > 0) {
        // Raised before the hook runs, so that drawing done from the hook doesn't get a remembered
        // index from the old palette.
        ++s.generation;
        if (s.hook) s.hook(gdi::windowOfDC(hdc));
    }
    return changed;
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries) {
    if (!gdi::isPaletteDisplay()) return 0;
    const UINT size = gdi::kSystemPaletteSize;
    if (!entries) return size;
    if (start >= size) return 0;
    // The check on start above keeps this subtraction from wrapping. With start 250 and count 20,
    // six entries are copied.
    const UINT n = std::min(count, size - start);
    std::memcpy(entries, gdi::sys().entries.data() + start, n * sizeof(PALETTEENTRY));
    return n;
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
    color &= gdi::kRgbMask;
    // True colour shows the value as it is; other displays answer with the colour of the entry
    // that drawing would pick.
    if (gdi::screenInfo().kind == host::DisplayKind::TrueColour24) return color;
    return gdi::indexColour(gdi::nearestIndex(color));
}
