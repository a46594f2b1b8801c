// Device contexts and object selection: memory DCs, window-surface DCs, stock objects,
// SelectObject/DeleteObject with the live-handle registry, SaveDC/RestoreDC and the state
// setters. Knows nothing of how pixels or glyphs are drawn.
#include <cstdio>
#include <unordered_set>

#include "platform/gdi.h"
#include "platform/gdi/display.h"
#include "platform/gdi/font_instance.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/target.h"

namespace gdi {
PaletteObject* makeDefaultPalette();

namespace {

// The registry holds handles in disguise (bits flipped), so that it does not keep a leaked
// object reachable in a leak checker's eyes: a program that forgets DeleteObject still hears
// of it. Never destroyed: objects may be deleted from other static destructors at exit.
using HandleSet = std::unordered_set<std::uintptr_t>;
std::uintptr_t disguised(const void* p) { return ~reinterpret_cast<std::uintptr_t>(p); }
HandleSet& liveObjects() {
    static auto* set = new HandleSet;
    return *set;
}
HandleSet& liveDCs() {
    static auto* set = new HandleSet;
    return *set;
}
// The DC last found live, disguised as in the registry (0: none; no DC disguises to 0). Glyph
// generation validates the same DC for every glyph it draws; the entry is dropped when that
// DC is destroyed, so a later DC at the same address is looked up afresh.
std::uintptr_t lastLiveDC = 0;

constexpr BYTE kLightGray = 192, kMidGray = 128, kDarkGray = 64;
constexpr int kStockCount = DEFAULT_PALETTE + 1;
constexpr LONG kSystemFontCellPx = 16;  // positive lfHeight: the cell height

struct StockObjects {
    HGDIOBJ objects[kStockCount] = {};
    HBITMAP defaultBitmap = nullptr;  // the 1 × 1 bitmap of a fresh memory DC

    StockObjects() {
        objects[WHITE_BRUSH] = new BrushObject(RGB(255, 255, 255), false, true);
        objects[LTGRAY_BRUSH] = new BrushObject(RGB(kLightGray, kLightGray, kLightGray), false, true);
        objects[GRAY_BRUSH] = new BrushObject(RGB(kMidGray, kMidGray, kMidGray), false, true);
        objects[DKGRAY_BRUSH] = new BrushObject(RGB(kDarkGray, kDarkGray, kDarkGray), false, true);
        objects[BLACK_BRUSH] = new BrushObject(RGB(0, 0, 0), false, true);
        objects[NULL_BRUSH] = new BrushObject(RGB(0, 0, 0), true, true);
        objects[WHITE_PEN] = new PenObject(RGB(255, 255, 255), false, true);
        objects[BLACK_PEN] = new PenObject(RGB(0, 0, 0), false, true);
        objects[NULL_PEN] = new PenObject(RGB(0, 0, 0), true, true);
        LOGFONT system{};
        system.lfHeight = kSystemFontCellPx;
        system.lfWeight = FW_NORMAL;
        system.lfCharSet = ANSI_CHARSET;
        std::snprintf(system.lfFaceName, sizeof system.lfFaceName, "%s", "Sans");
        objects[SYSTEM_FONT] = new FontObject(system, true);
        objects[DEFAULT_PALETTE] = makeDefaultPalette();
        defaultBitmap = new BitmapObject(1, 1, 1, true);
    }
};

StockObjects& stock() {
    static auto* s = new StockObjects;  // reachable for the whole process
    return *s;
}

void hold(GdiObject* o) {
    if (o) o->holds++;
}
void release(GdiObject* o) {
    if (o) o->holds--;
}

DcState freshState(DeviceContext::Kind kind) {
    DcState s;
    s.font = static_cast<HFONT>(stockObject(SYSTEM_FONT));
    s.brush = static_cast<HBRUSH>(stockObject(WHITE_BRUSH));
    s.pen = static_cast<HPEN>(stockObject(BLACK_PEN));
    s.palette = static_cast<HPALETTE>(stockObject(DEFAULT_PALETTE));
    if (kind == DeviceContext::Kind::Memory) s.bitmap = stock().defaultBitmap;
    return s;
}

}  // namespace

bool isLiveObject(const GdiObject* object) {
    return object && liveObjects().count(disguised(object));
}
bool isLiveDC(const DeviceContext* dc) {
    if (!dc) return false;
    const std::uintptr_t key = disguised(dc);
    if (key == lastLiveDC) return true;
    if (!liveDCs().count(key)) return false;
    lastLiveDC = key;
    return true;
}

void holdState(const DcState& s) {
    hold(s.font);
    hold(s.brush);
    hold(s.pen);
    hold(s.bitmap);
    hold(s.palette);
}
void releaseState(const DcState& s) {
    release(s.font);
    release(s.brush);
    release(s.pen);
    release(s.bitmap);
    release(s.palette);
}

HGDIOBJ stockObject(int which) {
    if (which < 0 || which >= kStockCount) return nullptr;
    return stock().objects[which];
}

FontInstance* fontOf(HDC hdc) {
    HFONT font = hdc && hdc->state.font ? hdc->state.font
                                        : static_cast<HFONT>(stockObject(SYSTEM_FONT));
    return resolveFont(font);
}

HDC createSurfaceDC(Surface* surface, const Region* clip, HWND owner) {
    auto* dc = new DeviceContext(DeviceContext::Kind::Surface);
    dc->surface = surface;
    dc->owner = owner;
    if (clip) {
        dc->hasClip = true;
        dc->clip = *clip;
    }
    return dc;
}

RECT deleteSurfaceDC(HDC hdc) {
    RECT drawn{0, 0, 0, 0};
    if (!isLiveDC(hdc) || hdc->kind != DeviceContext::Kind::Surface) return drawn;
    drawn = hdc->drawn;
    delete hdc;
    return drawn;
}

HWND windowOfDC(HDC hdc) { return hdc ? hdc->owner : nullptr; }

}  // namespace gdi

// ---- Object constructors -------------------------------------------------------------------

GdiObject::GdiObject(Kind kind, bool stock) : kind(kind), stock(stock) {
    gdi::liveObjects().insert(gdi::disguised(this));
}
GdiObject::~GdiObject() { gdi::liveObjects().erase(gdi::disguised(this)); }

BitmapObject::BitmapObject(int widthPx, int heightPx, int bitsPerPixel, bool stock)
    : GdiObject(Kind::Bitmap, stock),
      widthPx(widthPx),
      heightPx(heightPx),
      bitsPerPixel(bitsPerPixel),
      // Whole 16-bit words per row for both depths.
      bytesPerRow(bitsPerPixel == 1 ? ((widthPx + 15) / 16) * 2 : (widthPx + 1) & ~1),
      bits(std::size_t(bytesPerRow) * std::size_t(heightPx), 0) {}

BrushObject::BrushObject(COLORREF color, bool hollow, bool stock)
    : GdiObject(Kind::Brush, stock), color(color), hollow(hollow) {}

PenObject::PenObject(COLORREF color, bool hollow, bool stock)
    : GdiObject(Kind::Pen, stock), color(color), hollow(hollow) {}

PaletteObject::PaletteObject(std::vector<PALETTEENTRY> entries, bool stock)
    : GdiObject(Kind::Palette, stock), entries(std::move(entries)) {}

DeviceContext::DeviceContext(Kind kind) : kind(kind), state(gdi::freshState(kind)) {
    gdi::holdState(state);
    gdi::liveDCs().insert(gdi::disguised(this));
}

DeviceContext::~DeviceContext() {
    gdi::releaseState(state);
    for (const gdi::DcState& s : saved) gdi::releaseState(s);
    gdi::liveDCs().erase(gdi::disguised(this));
    if (gdi::lastLiveDC == gdi::disguised(this)) gdi::lastLiveDC = 0;
}

// ---- Win32-shaped calls --------------------------------------------------------------------

HGDIOBJ GetStockObject(int which) { return gdi::stockObject(which); }

HDC CreateCompatibleDC(HDC reference) {
    return new DeviceContext(DeviceContext::Kind::Memory);
}

BOOL DeleteDC(HDC hdc) {
    // A window DC belongs to user/, which releases it through deleteSurfaceDC.
    if (!gdi::isLiveDC(hdc) || hdc->kind != DeviceContext::Kind::Memory) return FALSE;
    delete hdc;
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    if (!gdi::isLiveDC(hdc) || !gdi::isLiveObject(object)) return nullptr;
    gdi::DcState& s = hdc->state;
    GdiObject* previous = nullptr;
    auto swap = [&](auto*& slot, auto* next) {
        previous = slot;
        slot = next;
        next->holds++;
        if (previous) previous->holds--;
    };
    switch (object->kind) {
        case GdiObject::Kind::Font: swap(s.font, static_cast<HFONT>(object)); break;
        case GdiObject::Kind::Brush: swap(s.brush, static_cast<HBRUSH>(object)); break;
        case GdiObject::Kind::Pen: swap(s.pen, static_cast<HPEN>(object)); break;
        case GdiObject::Kind::Bitmap:
            // Only memory DCs draw into bitmaps.
            if (hdc->kind != DeviceContext::Kind::Memory) return nullptr;
            swap(s.bitmap, static_cast<HBITMAP>(object));
            break;
        case GdiObject::Kind::Palette: return nullptr;  // palettes go through SelectPalette
    }
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!gdi::isLiveObject(object)) return FALSE;
    if (object->stock) return TRUE;  // stock objects are never deleted; asking is harmless
    // An object still selected into a DC (or a saved state) stays; deleting it would leave
    // the DC drawing with freed memory.
    if (object->holds > 0) return FALSE;
    delete object;
    return TRUE;
}

int SaveDC(HDC hdc) {
    if (!gdi::isLiveDC(hdc)) return 0;
    hdc->saved.push_back(hdc->state);
    gdi::holdState(hdc->state);
    return int(hdc->saved.size());
}

BOOL RestoreDC(HDC hdc, int level) {
    if (!gdi::isLiveDC(hdc)) return FALSE;
    const int depth = int(hdc->saved.size());
    const int target = level < 0 ? depth + 1 + level : level;
    if (target < 1 || target > depth) return FALSE;
    // Restoring level n brings back the state saved by the n-th SaveDC and discards it and
    // every later one.
    gdi::releaseState(hdc->state);
    hdc->state = hdc->saved[target - 1];
    for (int i = target; i < depth; ++i) gdi::releaseState(hdc->saved[i]);
    hdc->saved.resize(target - 1);
    return TRUE;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    if (!hdc) return 0;
    COLORREF previous = hdc->state.textColor;
    hdc->state.textColor = color & gdi::kRgbMask;
    return previous;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    if (!hdc) return 0;
    COLORREF previous = hdc->state.bkColor;
    hdc->state.bkColor = color & gdi::kRgbMask;
    return previous;
}

int SetBkMode(HDC hdc, int mode) {
    if (!hdc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int previous = hdc->state.bkMode;
    hdc->state.bkMode = mode;
    return previous;
}

int SetROP2(HDC hdc, int mode) {
    constexpr int kFirstRop2 = 1, kLastRop2 = 16;
    if (!hdc || mode < kFirstRop2 || mode > kLastRop2) return 0;
    int previous = hdc->state.rop2;
    hdc->state.rop2 = mode;
    return previous;
}

int SetMapMode(HDC hdc, int mode) {
    // Only MM_TEXT (one logical unit = one pixel, y down) exists on this display.
    if (!hdc || mode != MM_TEXT) return 0;
    int previous = hdc->state.mapMode;
    hdc->state.mapMode = mode;
    return previous;
}

BOOL SetWindowOrg(HDC hdc, int x, int y) {
    if (!hdc) return FALSE;
    hdc->state.windowOrg = POINT{x, y};
    return TRUE;
}

BOOL SetViewportOrg(HDC hdc, int x, int y) {
    if (!hdc) return FALSE;
    hdc->state.viewportOrg = POINT{x, y};
    return TRUE;
}

UINT SetBoundsRect(HDC hdc, const RECT* rect, UINT flags) {
    if (!gdi::isLiveDC(hdc)) return 0;
    RECT& bounds = hdc->bounds;
    const bool held = bounds.left < bounds.right && bounds.top < bounds.bottom;
    const UINT before = (held ? DCB_SET : DCB_RESET) |
                        (hdc->accumulateBounds ? DCB_ENABLE : DCB_DISABLE);
    if (flags & DCB_RESET) bounds = RECT{0, 0, 0, 0};
    if ((flags & DCB_ACCUMULATE) && rect && rect->left < rect->right && rect->top < rect->bottom) {
        const RECT device{LONG(gdi::deviceX(hdc, rect->left)), LONG(gdi::deviceY(hdc, rect->top)),
                          LONG(gdi::deviceX(hdc, rect->right)),
                          LONG(gdi::deviceY(hdc, rect->bottom))};
        gdi::unionInto(bounds, device);
    }
    if (flags & DCB_ENABLE) hdc->accumulateBounds = true;
    if (flags & DCB_DISABLE) hdc->accumulateBounds = false;
    return before;
}

UINT GetBoundsRect(HDC hdc, RECT* rect, UINT flags) {
    if (!gdi::isLiveDC(hdc) || !rect) return 0;
    RECT& bounds = hdc->bounds;
    if (bounds.left >= bounds.right || bounds.top >= bounds.bottom) {
        *rect = RECT{0, 0, 0, 0};
        return DCB_RESET;
    }
    // Device to logical: the inverse of deviceX and deviceY.
    const LONG dx = hdc->state.windowOrg.x - hdc->state.viewportOrg.x;
    const LONG dy = hdc->state.windowOrg.y - hdc->state.viewportOrg.y;
    *rect = RECT{bounds.left + dx, bounds.top + dy, bounds.right + dx, bounds.bottom + dy};
    if (flags & DCB_RESET) bounds = RECT{0, 0, 0, 0};
    return DCB_SET;
}

HGDIOBJ SelectObject(HDC hdc, HFONT font) { return SelectObject(hdc, static_cast<HGDIOBJ>(font)); }
HGDIOBJ SelectObject(HDC hdc, HBITMAP bitmap) {
    return SelectObject(hdc, static_cast<HGDIOBJ>(bitmap));
}
HGDIOBJ SelectObject(HDC hdc, HBRUSH brush) {
    return SelectObject(hdc, static_cast<HGDIOBJ>(brush));
}
HGDIOBJ SelectObject(HDC hdc, HPEN pen) { return SelectObject(hdc, static_cast<HGDIOBJ>(pen)); }
BOOL DeleteObject(HFONT font) { return DeleteObject(static_cast<HGDIOBJ>(font)); }
BOOL DeleteObject(HBITMAP bitmap) { return DeleteObject(static_cast<HGDIOBJ>(bitmap)); }
BOOL DeleteObject(HBRUSH brush) { return DeleteObject(static_cast<HGDIOBJ>(brush)); }
BOOL DeleteObject(HPEN pen) { return DeleteObject(static_cast<HGDIOBJ>(pen)); }
BOOL DeleteObject(HPALETTE palette) { return DeleteObject(static_cast<HGDIOBJ>(palette)); }
