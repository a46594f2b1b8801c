// The 17-colour ramp from the background colour to the text colour: its logical palette, the
// translation of gray levels 0..16 to physical indices of the system palette, and the display
// check that ends the program on a display without an 8-bit palette. Knows nothing of fonts.
#pragma once

#include <cstdint>

#include "base/error_code.h"
#include "platform/win_types.h"

// One colour as three bytes, red first.
struct RGBTriple {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    // A COLORREF holds red in its lowest byte, then green, then blue.
    static RGBTriple fromColorRef(COLORREF color);
    COLORREF toColorRef() const;
};

// The index of the system entry nearest to want by squared RGB distance; the lowest index wins
// a tie, and no entries at all give index 0.
std::uint8_t nearestSystemIndex(const PALETTEENTRY* system, UINT count, const PALETTEENTRY& want);

class RampPalette {
public:
    // Gray levels 0..16: level 0 is the background, level 16 the text colour.
    static constexpr std::int16_t kRampEntries = 17;

    RampPalette();
    ~RampPalette();
    RampPalette(const RampPalette&) = delete;
    RampPalette& operator=(const RampPalette&) = delete;

    // Each setter marks the palette dirty only when the value really changes.
    RGBTriple* setForeground(RGBTriple color);
    RGBTriple* setBackground(RGBTriple color);
    void setGamma(double value);

    // The display check: an 8-bit (or deeper) raster display with a hardware palette.
    BOOL isPaletteDevice(HDC hdc);
    // Fills palPalEntry[0 .. palNumEntries - 1] with the ramp from bg to fg under `gamma`.
    void fillRamp(LOGPALETTE* logPalette, RGBTriple fg, RGBTriple bg);
    // Makes the palette, realises it in hdc and computes `translation`; 0 at once when clean.
    ErrorCode build(HDC hdc);
    // Copies `entryCount` bytes of the translation into table (room for 17) and returns how
    // many were copied. A failed build ends the program (see the display check).
    std::int16_t copyTranslation(HDC hdc, std::uint8_t* table);
    // The logical palette, built first when dirty (a failed build ends the program).
    HPALETTE realizedPalette(HDC hdc);

    std::int16_t entryCount = kRampEntries;
    std::uint8_t* translation = nullptr;  // gray level -> system palette index
    HPALETTE hPalette = nullptr;
    RGBTriple foreground{0, 0, 0};
    RGBTriple background{255, 255, 255};
    double gamma = 1.0;
    std::int16_t dirty = 1;

private:
    RGBTriple* storeColour(RGBTriple& slot, RGBTriple color);
    // Shows the configuration problem and ends the program with status 0.
    [[noreturn]] void failDisplay();
};
