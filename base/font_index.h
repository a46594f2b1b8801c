// The engine's eight fonts as the store's attribute bytes and the engine both number them: the
// four type styles (normal, bold, italic, bold italic) antialiased, then the same four as plain
// TrueType. Shared by the markup parser, the engine and the view; knows nothing of fonts.
#pragma once

#include <cstdint>

// One attribute byte of a paragraph: the index of the font its character is drawn in.
using FontIndex = std::uint8_t;

// Styles of the one chosen face, and fonts made from it: each style antialiased and plain.
constexpr int kStyleCount = 4;
constexpr int kFontCount = 8;
// Added to a style to name its plain TrueType font: fonts kPlainFontOffset and up are plain.
constexpr int kPlainFontOffset = 4;
static_assert(kFontCount == kStyleCount + kPlainFontOffset);
// kFontCount and kStyleCount are powers of two: an index is masked into range, never tested.
static_assert((kFontCount & (kFontCount - 1)) == 0 && (kStyleCount & (kStyleCount - 1)) == 0);

constexpr bool isPlainFont(int font) { return font >= kPlainFontOffset && font < kFontCount; }
constexpr bool isAntialiasedFont(int font) { return font >= 0 && font < kPlainFontOffset; }
