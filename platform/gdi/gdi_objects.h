// The GDI objects behind the handles of win_types.h: fonts, bitmaps, brushes, pens, palettes
// and device contexts, with the bookkeeping that keeps a handle from being used after its
// object is gone. Internal to gdi/; nothing outside the folder sees these layouts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/internal/surface.h"
#include "platform/win_types.h"

namespace gdi {
class FontInstance;
}

// Code outside gdi/ sees the handle types as incomplete and converts them to HGDIOBJ and back
// with reinterpret_cast; that is sound because every object type below has GdiObject as its
// one non-virtual base, which therefore lies at the object's own address.
struct GdiObject {
    enum class Kind { Font, Bitmap, Brush, Pen, Palette };

    GdiObject(Kind kind, bool stock);
    virtual ~GdiObject();
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    const Kind kind;
    const bool stock;  // stock objects live for the whole process and are never deleted
    int holds = 0;     // device-context states (current and saved) that have it selected
};

// A bitmap of 1 or 8 bits per pixel. Rows are whole 16-bit words; 1 bpp has the most
// significant bit leftmost with 1 = paper (white) and 0 = ink (black); 8 bpp holds one
// physical palette index per byte.
struct BitmapObject : GdiObject {
    BitmapObject(int widthPx, int heightPx, int bitsPerPixel, bool stock = false);

    int widthPx;
    int heightPx;
    int bitsPerPixel;  // 1 or 8
    int bytesPerRow;
    std::vector<std::uint8_t> bits;  // bytesPerRow × heightPx
};

struct BrushObject : GdiObject {
    BrushObject(COLORREF color, bool hollow, bool stock);
    COLORREF color;
    bool hollow;  // NULL_BRUSH: fills nothing
};

struct PenObject : GdiObject {
    PenObject(COLORREF color, bool hollow, bool stock);
    COLORREF color;
    bool hollow;  // NULL_PEN: draws no outline
};

// A logical palette and, once realised, where each of its entries lives in the system
// palette. Destroying it gives back the system entries it holds.
struct PaletteObject : GdiObject {
    PaletteObject(std::vector<PALETTEENTRY> entries, bool stock);
    ~PaletteObject() override;

    std::vector<PALETTEENTRY> entries;
    std::vector<std::uint8_t> systemIndex;  // per entry, valid once `realized`
    bool realized = false;
};

// A logical font. The face is found and opened when the font is first used for metrics or
// text (stock fonts cost nothing until then); fonts asking for the same face at the same size
// share one instance and so one set of cached advances and glyphs.
struct FontObject : GdiObject {
    FontObject(const LOGFONT& logFont, bool stock);
    ~FontObject() override;

    LOGFONT logFont;
    std::shared_ptr<gdi::FontInstance> instance;  // null until resolved or when it failed
    bool resolved = false;
};

namespace gdi {

// What a device context has selected and how it draws; SaveDC pushes a copy.
struct DcState {
    HFONT font = nullptr;
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;
    HBITMAP bitmap = nullptr;  // memory DCs only
    HPALETTE palette = nullptr;
    bool paletteBackground = false;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
};

}  // namespace gdi

struct DeviceContext {
    enum class Kind {
        Memory,  // draws into its selected bitmap
        Surface  // draws onto a window surface (or nowhere, for the screen DC)
    };

    explicit DeviceContext(Kind kind);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    const Kind kind;
    gdi::Surface* surface = nullptr;  // Surface kind; null: the screen DC, which draws nothing
    HWND owner = nullptr;
    bool hasClip = false;
    gdi::Region clip;        // device coordinates; meaningful when hasClip
    RECT drawn{0, 0, 0, 0};  // union of what was drawn onto the surface
    // SetBoundsRect: while `accumulateBounds`, every drawing call adds what it may have
    // changed to `bounds` (device coordinates; empty when nothing was).
    bool accumulateBounds = false;
    RECT bounds{0, 0, 0, 0};
    gdi::DcState state;
    std::vector<gdi::DcState> saved;
};

namespace gdi {

// Live-handle registry: a handle that is not (or no longer) registered is refused by the calls
// that select or delete it, instead of being followed into freed memory.
bool isLiveObject(const GdiObject* object);
bool isLiveDC(const DeviceContext* dc);

// The font a DC draws with (its selected one, else the stock SYSTEM_FONT), resolved; null when
// no face can be opened.
FontInstance* fontOf(HDC hdc);

// Adds one hold to / drops one hold from every object of a state.
void holdState(const DcState& state);
void releaseState(const DcState& state);

// The stock objects (created on first use, alive until the process ends).
HGDIOBJ stockObject(int which);

}  // namespace gdi
