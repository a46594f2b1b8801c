// Pictures of surfaces: a surface's palette indices seen through the current system palette,
// handed out as RGB bytes or written as an RGB PNG with libpng's simplified interface (no
// setjmp in our code).
#include <png.h>

#include <cstdint>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "platform/internal/host_bridge.h"

namespace host {
namespace {

constexpr int kBytesPerRgbPixel = 3;
constexpr COLORREF kNoColour = 0xFFFFFFFF;

bool wellFormed(const gdi::Surface& s) {
    return s.width > 0 && s.height > 0 &&
           s.pixels.size() >= std::size_t(s.width) * std::size_t(s.height);
}

// The surface's pixels through the current system palette; the surface is well formed.
std::vector<std::uint8_t> rgbOf(const gdi::Surface& surface) {
    const PALETTEENTRY* palette = gdi::systemPalette();
    const std::size_t count = std::size_t(surface.width) * std::size_t(surface.height);
    std::vector<std::uint8_t> rgb(count * kBytesPerRgbPixel);
    for (std::size_t i = 0; i < count; ++i) {
        const PALETTEENTRY& e = palette[surface.pixels[i]];
        rgb[i * kBytesPerRgbPixel + 0] = e.peRed;
        rgb[i * kBytesPerRgbPixel + 1] = e.peGreen;
        rgb[i * kBytesPerRgbPixel + 2] = e.peBlue;
    }
    return rgb;
}

}  // namespace

bool HeadlessHost::writePng(const gdi::Surface& surface, const std::string& path) {
    if (!wellFormed(surface) || path.empty()) return false;
    const std::vector<std::uint8_t> rgb = rgbOf(surface);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(surface.width);
    image.height = png_uint_32(surface.height);
    image.format = PNG_FORMAT_RGB;
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(),
                                           png_int_32(surface.width * kBytesPerRgbPixel), nullptr);
    png_image_free(&image);
    return ok != 0;
}

COLORREF HeadlessHost::colourAt(const gdi::Surface& surface, int x, int y) {
    if (!wellFormed(surface) || x < 0 || y < 0 || x >= surface.width || y >= surface.height) {
        return kNoColour;
    }
    const PALETTEENTRY& e =
        gdi::systemPalette()[surface.pixels[std::size_t(y) * std::size_t(surface.width) + x]];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

bool HeadlessHost::clientRgb(HWND hwnd, int& widthPx, int& heightPx,
                             std::vector<std::uint8_t>& rgb) {
    const gdi::Surface* surface = user::surfaceOf(hwnd);
    if (!surface || !wellFormed(*surface)) return false;
    widthPx = surface->width;
    heightPx = surface->height;
    rgb = rgbOf(*surface);
    return true;
}

}  // namespace host
