// What gdi/ offers user/ and the hosts beyond the Win32-shaped calls: the 8-bit window
// surfaces, update regions, window device contexts, the system palette and the face list.
// Program code (shell, view, engine, ...) never includes this.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/internal/host.h"
#include "platform/win_types.h"

namespace gdi {

// The pixels of one window's client area: palette indices, one byte per pixel, row-major,
// `width` bytes per row. What is here is what the screen shows (through the system palette).
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    void resize(int w, int h);  // keeps the overlapping pixels, new ones index 255 (white)
};

// A set of rectangles (client coordinates) for update regions and clipping. Rectangles may
// overlap; every operation clips to what it is given.
class Region {
public:
    bool empty() const { return rects_.empty(); }
    void clear() { rects_.clear(); }
    void add(const RECT& r);             // ignores empty rectangles
    void intersect(const RECT& r);       // keeps only what lies inside r
    void subtract(const RECT& r);        // removes r (splits rectangles as needed)
    void offset(int dx, int dy);
    RECT bounds() const;                 // (0,0,0,0) when empty
    bool contains(int x, int y) const;
    const std::vector<RECT>& rects() const { return rects_; }

private:
    std::vector<RECT> rects_;
};

// A device context drawing onto a window surface. `clip` null: the whole surface; otherwise
// drawing is limited to the region (copied). `owner` is the window (for palette messages).
HDC createSurfaceDC(Surface* surface, const Region* clip, HWND owner);
// Releases a DC made by createSurfaceDC; returns the rectangle it drew into (client
// coordinates, empty when nothing was drawn) so that user/ can tell the host.
RECT deleteSurfaceDC(HDC hdc);
// The window a DC draws for (null for memory DCs and the screen DC).
HWND windowOfDC(HDC hdc);

// The 256 entries of the system palette; changes with every RealizePalette that claims
// entries. On a true-colour or 16-colour display it still exists (what the host draws with).
const PALETTEENTRY* systemPalette();
// Called after RealizePalette changed entries, with the window whose DC realised (may be null);
// user/ installs it to send WM_PALETTECHANGED to every window and tell the host.
void setPaletteChangedHook(std::function<void(HWND realizer)> hook);

// Restores the system palette to its start (static colours, free entries black) — for tests.
void resetSystemPalette();

// The faces CHOOSEFONT may offer for its flags (scalable TrueType, Windows-1252 coverage,
// styles that exist), from the platform's font enumeration; sorted by family.
std::vector<host::FontFace> enumerateFaces(DWORD chooseFontFlags);

}  // namespace gdi
