// Colour mapping of a composed line: every gray byte becomes the physical palette index of its
// level. Levels that two overlapping glyphs ORed above 16 show as full ink (level 16), so the
// 17-entry table is never read past its end, whatever the bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// The gray levels 0..16 a table maps.
constexpr int kGrayLevels = 17;
constexpr std::uint8_t kFullInk = 16;

// Replaces each of the count bytes b of buffer by table[min(b, 16)]; table has 17 entries.
void translateBytes(std::uint8_t* buffer, std::size_t count, const std::uint8_t* table);
// The same from source into destination (count bytes each; the same bytes, or apart).
void translateBytesTo(std::uint8_t* destination, const std::uint8_t* source, std::size_t count,
                      const std::uint8_t* table);

// The portable form of the same, used where the processor lacks a byte shuffle.
void translateBytesScalar(std::uint8_t* destination, const std::uint8_t* source,
                          std::size_t count, const std::uint8_t* table);
