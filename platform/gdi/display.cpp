// The emulated display's capabilities (GetDeviceCaps): an 8-bit palette device by default, or
// the 16-colour or true-colour device a host may present. Knows nothing of drawing.
#include <cmath>

#include "platform/gdi.h"
#include "platform/gdi/display.h"

namespace gdi {
namespace {

constexpr int kDriverVersion = 0x30A;
constexpr double kMmPerInch = 25.4;
constexpr int kMaxScreenSidePx = 32768;
constexpr double kMaxPixelRatio = 8.0;
constexpr int kPaletteColourResolution = 18;  // 6 bits per gun, as a VGA-class DAC has
constexpr int kFixedColours16 = 16;

}  // namespace

// Asks the host afresh on each call, so a changed screen shows up at the next query. Each field is
// checked on its own: a width of 0 is replaced by the default width while a valid height is kept.
host::ScreenInfo screenInfo() {
    host::ScreenInfo info;
    if (host::Host* h = host::current()) info = h->screen();
    const host::ScreenInfo defaults;
    if (info.widthPx <= 0 || info.widthPx > kMaxScreenSidePx) info.widthPx = defaults.widthPx;
    if (info.heightPx <= 0 || info.heightPx > kMaxScreenSidePx) info.heightPx = defaults.heightPx;
    // NaN compares false with everything, so the two range tests alone would let it through.
    if (!std::isfinite(info.devicePixelRatio) || info.devicePixelRatio <= 0.0 ||
        info.devicePixelRatio > kMaxPixelRatio) {
        info.devicePixelRatio = defaults.devicePixelRatio;
    }
    return info;
}

bool isPaletteDisplay() { return screenInfo().kind == host::DisplayKind::Palette8; }

int monoBit(COLORREF color) {
    // Luminance-like sum against the middle gray: white, light grays and yellows are paper.
    const int sum = GetRValue(color) + GetGValue(color) + GetBValue(color);
    // The threshold is 384: yellow sums to 510 and is paper, pure red sums to 255 and is ink, and
    // mid gray (128 each) lands exactly on 384 and is paper.
    return sum >= 3 * 128 ? 1 : 0;
}

}  // namespace gdi

// The DC is not consulted: the answers describe the screen and are the same for every handle, null
// included.
int GetDeviceCaps(HDC hdc, int index) {
    const host::ScreenInfo screen = gdi::screenInfo();
    const bool palette = screen.kind == host::DisplayKind::Palette8;
    // A ratio of 1.5 gives 144 dots per inch.
    const int dpi = int(std::lround(gdi::kBaseDpi * screen.devicePixelRatio));
    switch (index) {
        case DRIVERVERSION: return gdi::kDriverVersion;
        case TECHNOLOGY: return DT_RASDISPLAY;
        // Physical size follows from pixels and dpi: 1024 pixels at 96 dpi make 270.9 mm, returned
        // as 271.
        case HORZSIZE: return int(std::lround(screen.widthPx * gdi::kMmPerInch / dpi));
        case VERTSIZE: return int(std::lround(screen.heightPx * gdi::kMmPerInch / dpi));
        case HORZRES: return screen.widthPx;
        case VERTRES: return screen.heightPx;
        case BITSPIXEL:
            switch (screen.kind) {
                case host::DisplayKind::Palette8: return 8;
                case host::DisplayKind::Colour16: return 4;
                case host::DisplayKind::TrueColour24: return 24;
            }
            // Reached only if kind holds none of the listed values; the answer is then that of a
            // palette display.
            return 8;
        case PLANES: return 1;
        // A palette display reports its 20 static colours, not the 256 entries that SIZEPALETTE
        // gives; -1 is the Win32 answer for more than 8 bits per pixel.
        case NUMCOLORS:
            switch (screen.kind) {
                case host::DisplayKind::Palette8: return gdi::kStaticColourCount;
                case host::DisplayKind::Colour16: return gdi::kFixedColours16;
                case host::DisplayKind::TrueColour24: return -1;
            }
            return gdi::kStaticColourCount;
        // Programs test RC_PALETTE before trusting SIZEPALETTE, NUMRESERVED and COLORRES, so all
        // four depend on the same flag.
        case RASTERCAPS: return RC_BITBLT | (palette ? RC_PALETTE : 0);
        case LOGPIXELSX:
        case LOGPIXELSY: return dpi;
        case SIZEPALETTE: return palette ? gdi::kSystemPaletteSize : 0;
        case NUMRESERVED: return palette ? gdi::kStaticColourCount : 0;
        case COLORRES: return palette ? gdi::kPaletteColourResolution : 0;
        default: return 0;
    }
}
