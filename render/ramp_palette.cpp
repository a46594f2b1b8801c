// The ramp palette: interpolates 17 colours from the background to the text colour in linear
// light, realises them in the system palette and maps each gray level to the nearest system
// entry. A display without an 8-bit palette ends the program with a message.
#include "render/ramp_palette.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"

namespace {

// What the display check asks of the device.
constexpr int kMinDriverVersion = 0x300;
constexpr int kMinBitsPerPixel = 8;
constexpr int kMinPaletteSize = 32;
// The logical palette's version and the system palette's size.
constexpr WORD kPaletteVersion = 0x300;
constexpr UINT kSystemPaletteEntries = 256;
// Bytes of the LOGPALETTE block: four bytes per entry plus its header, with room to spare.
constexpr DWORD kLogPaletteHeaderBytes = 8;
constexpr std::int32_t kNoDistance = 0x7FFFFFFF;

constexpr const char* kDisplayProblemText = "Vellumix Requires Super-VGA (8 bit) Video";
constexpr const char* kDisplayProblemCaption = "Configuration Problem";

// The integer part of v, read as a 16-bit signed number and limited to a colour channel.
int clampChannel(double v) {
    if (!std::isfinite(v)) return 0;
    double t = std::trunc(v);
    if (t > 1e15) t = 1e15;
    if (t < -1e15) t = -1e15;
    const auto asShort = static_cast<std::int16_t>(static_cast<std::int64_t>(t));
    if (asShort < 0) return 0;
    if (asShort > 255) return 255;
    return asShort;
}

}  // namespace

std::uint8_t nearestSystemIndex(const PALETTEENTRY* system, UINT count, const PALETTEENTRY& want) {
    std::int32_t best = kNoDistance;
    std::uint8_t bestIndex = 0;
    for (UINT k = 0; k < count && k < kSystemPaletteEntries; ++k) {
        const std::int32_t dr = std::int32_t(want.peRed) - system[k].peRed;
        const std::int32_t dg = std::int32_t(want.peGreen) - system[k].peGreen;
        const std::int32_t db = std::int32_t(want.peBlue) - system[k].peBlue;
        const std::int32_t distance = dr * dr + dg * dg + db * db;
        // Strictly smaller only: the lowest index wins a tie.
        if (distance < best) {
            best = distance;
            bestIndex = static_cast<std::uint8_t>(k);
        }
    }
    return bestIndex;
}

RGBTriple RGBTriple::fromColorRef(COLORREF color) {
    return RGBTriple{GetRValue(color), GetGValue(color), GetBValue(color)};
}

COLORREF RGBTriple::toColorRef() const { return RGB(red, green, blue); }

RampPalette::RampPalette()
    : highlightText(RGBTriple::fromColorRef(GetSysColor(COLOR_HIGHLIGHTTEXT))),
      highlightBackground(RGBTriple::fromColorRef(GetSysColor(COLOR_HIGHLIGHT))) {}

RampPalette::~RampPalette() {
    delete[] translation;
    if (hPalette != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(hPalette));
}

// Stores a colour in one of the two ends of the ramp; a different colour makes it dirty.
RGBTriple* RampPalette::storeColour(RGBTriple& slot, RGBTriple color) {
    if (color.red != slot.red || color.green != slot.green || color.blue != slot.blue) dirty = 1;
    slot = color;
    return &slot;
}

RGBTriple* RampPalette::setForeground(RGBTriple color) { return storeColour(foreground, color); }

RGBTriple* RampPalette::setBackground(RGBTriple color) { return storeColour(background, color); }

void RampPalette::setHighlight(RGBTriple text, RGBTriple background) {
    storeColour(highlightText, text);
    storeColour(highlightBackground, background);
}

void RampPalette::setGamma(double value) {
    if (value != gamma) dirty = 1;
    gamma = value;
}

BOOL RampPalette::isPaletteDevice(HDC hdc) {
    if (GetDeviceCaps(hdc, DRIVERVERSION) < kMinDriverVersion) return FALSE;
    if (GetDeviceCaps(hdc, TECHNOLOGY) != DT_RASDISPLAY) return FALSE;
    if ((GetDeviceCaps(hdc, RASTERCAPS) & RC_PALETTE) == 0) return FALSE;
    const auto depth =
        static_cast<std::int16_t>(GetDeviceCaps(hdc, BITSPIXEL) * GetDeviceCaps(hdc, PLANES));
    if (depth < kMinBitsPerPixel) return FALSE;
    if (GetDeviceCaps(hdc, SIZEPALETTE) < kMinPaletteSize) return FALSE;
    return TRUE;
}

void RampPalette::fillRamp(LOGPALETTE* logPalette, RGBTriple fg, RGBTriple bg) {
    fillEntries(logPalette->palPalEntry, logPalette->palNumEntries, fg, bg);
}

void RampPalette::fillEntries(PALETTEENTRY* entries, int n, RGBTriple fg, RGBTriple bg) const {
    if (n < 1) return;
    const int m = n - 1;
    const double g = gamma;
    // Channels go to linear light as 255 * (c / 255)^g and come back as 255 * (v / 255)^(1/g).
    const double toLinear = 1.0 / std::pow(255.0, g - 1.0);
    const double fromLinear = 255.0 / std::pow(255.0, 1.0 / g);
    const std::uint8_t fgc[3] = {fg.red, fg.green, fg.blue};
    const std::uint8_t bgc[3] = {bg.red, bg.green, bg.blue};
    int linFg[3], linBg[3];
    for (int c = 0; c < 3; ++c) {
        linFg[c] = clampChannel(toLinear * std::pow(double(fgc[c]), g));
        linBg[c] = clampChannel(toLinear * std::pow(double(bgc[c]), g));
    }
    for (int i = 1; i + 1 < n; ++i) {
        std::uint8_t out[3];
        for (int c = 0; c < 3; ++c) {
            const std::int32_t mixed = linFg[c] * i + linBg[c] * (m - i);
            const double v = double(mixed) / double(m);
            out[c] = static_cast<std::uint8_t>(clampChannel(fromLinear * std::pow(v, 1.0 / g)));
        }
        entries[i] = PALETTEENTRY{out[0], out[1], out[2], 0};
    }
    // The ends are the two colours exactly, whatever the rounding in between.
    entries[0] = PALETTEENTRY{bg.red, bg.green, bg.blue, 0};
    if (n > 1) entries[n - 1] = PALETTEENTRY{fg.red, fg.green, fg.blue, 0};
}

ErrorCode RampPalette::build(HDC hdc) {
    if (!dirty) return kNoProblem;
    if (hPalette != nullptr) {
        DeleteObject(reinterpret_cast<HGDIOBJ>(hPalette));
        hPalette = nullptr;
    }
    if (entryCount < 1) return kBadParam;
    if (translation == nullptr) {
        translation = new (std::nothrow) std::uint8_t[entryCount];
        if (translation == nullptr) return kNewFailed;
    }
    if (!isPaletteDevice(hdc)) return kNotPaletteDevice;

    // Room for both ramps: entryCount entries of the text's, then kRampEntries of the
    // selection's.
    const int paletteEntries = entryCount + kRampEntries;
    const DWORD blockBytes =
        DWORD(paletteEntries) * sizeof(PALETTEENTRY) + kLogPaletteHeaderBytes;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, blockBytes);
    if (block == nullptr) return kAllocationFailed;
    auto* logPalette = static_cast<LOGPALETTE*>(GlobalLock(block));
    if (logPalette == nullptr) {
        GlobalFree(block);
        return kAllocationFailed;
    }
    logPalette->palVersion = kPaletteVersion;
    logPalette->palNumEntries = static_cast<WORD>(entryCount);
    fillRamp(logPalette, foreground, background);
    fillEntries(logPalette->palPalEntry + entryCount, kRampEntries, highlightText,
                highlightBackground);
    logPalette->palNumEntries = static_cast<WORD>(paletteEntries);

    hPalette = CreatePalette(logPalette);
    if (hPalette == nullptr) {
        GlobalUnlock(block);
        GlobalFree(block);
        return kNullPointer;
    }
    HPALETTE previous = SelectPalette(hdc, hPalette, FALSE);
    RealizePalette(hdc);
    SelectPalette(hdc, previous, FALSE);

    PALETTEENTRY system[kSystemPaletteEntries] = {};
    UINT systemCount = GetSystemPaletteEntries(hdc, 0, kSystemPaletteEntries, system);
    if (systemCount > kSystemPaletteEntries) systemCount = kSystemPaletteEntries;
    for (int j = 0; j < entryCount; ++j)
        translation[j] = nearestSystemIndex(system, systemCount, logPalette->palPalEntry[j]);
    for (int j = 0; j < kRampEntries; ++j)
        highlightTranslation[j] =
            nearestSystemIndex(system, systemCount, logPalette->palPalEntry[entryCount + j]);
    GlobalUnlock(block);
    GlobalFree(block);
    dirty = 0;
    return kNoProblem;
}

void RampPalette::failDisplay() {
    MessageBox(nullptr, kDisplayProblemText, kDisplayProblemCaption, MB_OK | MB_TASKMODAL);
    std::exit(0);
}

std::int16_t RampPalette::copyTranslation(HDC hdc, std::uint8_t* table) {
    if (dirty && build(hdc) != kNoProblem) failDisplay();
    if (entryCount == 0 || translation == nullptr || table == nullptr) return 0;
    std::memcpy(table, translation, std::size_t(entryCount));
    return entryCount;
}

std::int16_t RampPalette::copyHighlightTranslation(HDC hdc, std::uint8_t* table) {
    if (dirty && build(hdc) != kNoProblem) failDisplay();
    if (table == nullptr) return 0;
    std::memcpy(table, highlightTranslation, sizeof highlightTranslation);
    return kRampEntries;
}

HPALETTE RampPalette::realizedPalette(HDC hdc) {
    if (dirty && build(hdc) != kNoProblem) failDisplay();
    return hPalette;
}
