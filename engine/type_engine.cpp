// The engine object: the eight fonts made from the font choice as they are first needed, the average
// character width, raster sizing, the palette it holds and its release in order.
#include "engine/type_engine.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/units.h"
#include "engine/raster_size.h"
#include "platform/gdi.h"
#include "render/memory_dc.h"

namespace {

constexpr LONG kWeightNormal = 400;
constexpr LONG kWeightBold = 700;
constexpr std::int16_t kPlainScale = 1;
// The sample whose extent gives the average character width.
constexpr const char kWidthSample[] = "Many The Time We've Been";
constexpr int kWidthSampleLength = 24;
static_assert(sizeof(kWidthSample) - 1 == kWidthSampleLength);
constexpr int kTenths = 10;

// The header and two-colour table of the mono raster's DIB section: BITMAPINFO holds the
// table's first entry, black (ink, 0 bits); the second, white (paper, 1 bits), follows it.
struct MonoDibInfo {
    BITMAPINFO info;
    RGBQUAD paper;
};
static_assert(offsetof(MonoDibInfo, paper) == sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD),
              "the colour table's two entries lie together after the header");
constexpr DWORD kMonoColours = 2;
constexpr BYTE kFullIntensity = 255;
constexpr std::int32_t kDibRowBits = 32, kDibRowBytes = 4;  // rows of whole 32-bit words
constexpr std::uint8_t kPaperByte = 0xFF;

}  // namespace

TypeEngine::TypeEngine(const CHOOSEFONT& choice, std::int16_t mixed, ErrorCode& error) {
    mixedStyles_ = mixed ? 1 : 0;
    fontChoice_ = choice;
    if (choice.lpLogFont != nullptr) logFont_ = *choice.lpLogFont;
    fontChoice_.lpLogFont = &logFont_;
    defaultStyle_ = styleFromChoice(logFont_);
    if (choice.lpLogFont == nullptr) {
        error = kNullPointer;
        return;
    }
    error = buildFonts(choice.hDC);
}

TypeEngine::~TypeEngine() {
    delete detachPalette();
    // The mono raster's bits go with its bitmap.
    if (monoBitmap_ != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(monoBitmap_));
    delete[] grayRaster_;
    // The fonts, with their glyphs, advances and handles, go with the members.
}

std::int16_t TypeEngine::styleFromChoice(const LOGFONT& font) {
    const bool italic = font.lfItalic != 0;
    if (font.lfWeight == kWeightNormal && italic) return 2;
    if (font.lfWeight == kWeightBold && !italic) return 1;
    if (font.lfWeight == kWeightBold && italic) return 3;
    return 0;
}

void TypeEngine::applyStyle(LOGFONT& font, int style) {
    font.lfWeight = (style & 1) ? kWeightBold : kWeightNormal;
    font.lfItalic = (style & 2) ? 1 : 0;
}

ErrorCode TypeEngine::ensureFont(int index) const {
    index &= kFontCount - 1;
    const std::uint8_t bit = std::uint8_t(1U << index);
    if (fontsMade_ & bit) return fontErrors_[index];
    fontsMade_ |= bit;
    // Each font from the chosen record in its own style, so that every style keeps its own
    // face match; the engine's copy of the choice stays as chosen.
    LOGFONT styled = logFont_;
    applyStyle(styled, index % kStyleCount);
    const bool antialiased = index < kPlainFontOffset;
    fontErrors_[index] =
        fonts_[index].makeFont(styled, antialiased ? std::int16_t(units::kSubPerPx) : kPlainScale,
                               antialiased ? FontRec::kAntialiased : FontRec::kPlain);
    if (antialiased) rastersStale_ = true;
    return fontErrors_[index];
}

ErrorCode TypeEngine::useFont(int index) {
    const ErrorCode error = ensureFont(index);
    if (error != kNoProblem) return error;
    return rastersStale_ ? fitRasters() : kNoProblem;
}

ErrorCode TypeEngine::makeAllFonts() const {
    ErrorCode first = kNoProblem;
    for (int index = 0; index < kFontCount; ++index) {
        const ErrorCode error = ensureFont(index);
        if (first == kNoProblem) first = error;
    }
    return first;
}

ErrorCode TypeEngine::buildFonts(HDC hdc) {
    // What the first page needs: the default style's antialiased font, or all four antialiased
    // fonts for a document with markup (sized by the bold italic one), in font order.
    rasterFont_ = static_cast<std::int16_t>(sizingFont());
    for (int index = 0; index < kStyleCount; ++index) {
        if (!mixedStyles_ && index != rasterFont_) continue;
        if (ErrorCode error = ensureFont(index); error != kNoProblem) return error;
    }

    // The average width is measured in the choice's DC; without one, in a screen memory DC.
    const FontRec& sizing = fonts_[sizingFont()];
    HDC measureDc = hdc;
    HDC ownDc = nullptr;
    if (measureDc == nullptr) measureDc = ownDc = makeMemoryDC(nullptr);
    SIZE extent{0, 0};
    if (measureDc != nullptr) {
        SelectObject(measureDc, reinterpret_cast<HGDIOBJ>(sizing.hFont));
        GetTextExtentPoint(measureDc, kWidthSample, kWidthSampleLength, &extent);
        SelectObject(measureDc, GetStockObject(SYSTEM_FONT));
    }
    if (ownDc != nullptr) DeleteDC(ownDc);
    avgCharWidth10_ = avgWidthFromSample(extent.cx);
    return fitRasters();
}

std::int16_t TypeEngine::avgWidthFromSample(std::int32_t sampleExtentSub) {
    const std::int64_t avg = std::int64_t(sampleExtentSub) * kTenths / kWidthSampleLength;
    // Layout divides by this width: it is never below one tenth of a pixel.
    return static_cast<std::int16_t>(
        std::clamp<std::int64_t>(units::subToPx(static_cast<std::int32_t>(avg)), 1, 32767));
}

ErrorCode TypeEngine::fitRasters() {
    rastersStale_ = false;
    // The box of the font that sized them at construction, made then, whatever the flag
    // says now.
    RasterSize size = rasterSizeForBox(fonts_[rasterFont_].box);
    // Every antialiased font's cell must fit the rasters, so that no glyph of any style in
    // use is cut, whichever font sized them. A style made later can only grow them.
    for (int index = 0; index < kStyleCount; ++index) {
        if (fontMade(index))
            size = growToCell(size, fonts_[index].cellWidth, fonts_[index].cellHeight);
    }
    if (!rasterSizeAllowed(size)) return kFontTooBig;
    if (monoBitmap_ != nullptr && grayRaster_ != nullptr && size.widthSub == rasterSize_.widthSub &&
        size.heightSub == rasterSize_.heightSub && size.grayPitch == rasterSize_.grayPitch &&
        size.grayRows == rasterSize_.grayRows)
        return kNoProblem;
    rasterSize_ = size;

    if (monoBitmap_ != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(monoBitmap_));
    monoBitmap_ = nullptr;
    monoBits_ = nullptr;
    // A 1-bit DIB section, black ink on white paper: the platform draws glyphs straight into
    // the bits the reduction reads.
    MonoDibInfo dib{};
    BITMAPINFOHEADER& header = dib.info.bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = size.widthSub;
    header.biHeight = -size.heightSub;  // top-down
    header.biPlanes = 1;
    header.biBitCount = 1;
    header.biCompression = BI_RGB;
    header.biClrUsed = kMonoColours;
    dib.paper = RGBQUAD{kFullIntensity, kFullIntensity, kFullIntensity, 0};
    void* bits = nullptr;
    monoBitmap_ = CreateDIBSection(nullptr, &dib.info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (monoBitmap_ == nullptr || bits == nullptr) return kNullPointer;
    monoBits_ = static_cast<std::uint8_t*>(bits);
    monoRowBytes_ = (size.widthSub + kDibRowBits - 1) / kDibRowBits * kDibRowBytes;
    monoRows_ = size.heightSub;
    monoCols_ = size.widthSub;
    monoSize_ = static_cast<std::uint32_t>(std::int64_t(monoRowBytes_) * monoRows_);
    // A fresh section is all 0, ink: the whole raster becomes paper once, and from then on
    // only the rows a glyph inked.
    std::memset(monoBits_, kPaperByte, monoSize_);
    monoInk_ = RECT{0, 0, 0, 0};
    grayPitch_ = static_cast<std::int16_t>(size.grayPitch);
    grayRows_ = static_cast<std::int16_t>(size.grayRows);
    graySize_ = static_cast<std::int32_t>(size.grayBytes());
    delete[] grayRaster_;
    grayRaster_ = new (std::nothrow) std::uint8_t[graySize_];
    if (grayRaster_ == nullptr) return kNewFailed;
    std::memset(grayRaster_, 0, std::size_t(graySize_));
    return kNoProblem;
}

ErrorCode TypeEngine::setMixedStyles(std::int16_t flag) {
    const std::int16_t value = flag ? 1 : 0;
    if (value != mixedStyles_) mixedStyles_ = value;
    // A page with markup may use any style, each cut into the line by the rasters' rows.
    return mixedStyles_ ? useStyleFonts() : kNoProblem;
}

ErrorCode TypeEngine::useStyleFonts() {
    for (int index = 0; index < kStyleCount; ++index)
        if (ErrorCode error = ensureFont(index); error != kNoProblem) return error;
    return rastersStale_ ? fitRasters() : kNoProblem;
}

ErrorCode TypeEngine::attachPalette(RampPalette* newPalette) {
    if (palette_ != nullptr) return kNeedToRelease;
    palette_ = newPalette;
    return kNoProblem;
}

RampPalette* TypeEngine::detachPalette() {
    RampPalette* held = palette_;
    palette_ = nullptr;
    return held;
}

ErrorCode TypeEngine::getReadyToPaint(HDC hdc) {
    if (palette_ == nullptr) return kNullPointer;
    if (palette_->copyTranslation(hdc, grayToIndex_) == 0) return kNullPointer;
    palette_->copyHighlightTranslation(hdc, selectedToIndex_);
    return kNoProblem;
}
