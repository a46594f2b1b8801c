// The fuzz targets: one entry point per parser or raster stage, each checking its results
// against a small model of the rules. The libFuzzer programs and the regression replayer both
// call these same functions, so a kept input replays exactly what the fuzzer ran.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vxfuzz {

using TargetBody = void (*)(const std::uint8_t* data, std::size_t size);

// Bytes in, read through the file source (a memory file) and the memory source.
void textSources(const std::uint8_t* data, std::size_t size);
// Documents loaded into the paragraph store, with the skip text and the inline markup.
void paragraphStore(const std::uint8_t* data, std::size_t size);
// Line fitting and layout of a document in real fonts at a given window width.
void lineLayout(const std::uint8_t* data, std::size_t size);
// The settings (profile) reader and writer over any file content and any key.
void profileFile(const std::uint8_t* data, std::size_t size);
// The 4 x 4 reduction, ink box and glyph crop over any mono raster.
void grayReduce(const std::uint8_t* data, std::size_t size);
// A TrueType face made from the input's bytes, opened by name and drawn by the engine.
void fontFile(const std::uint8_t* data, std::size_t size);
// One paragraph itemised, levelled, shaped, fitted and reordered in a face that shapes.
void shapedText(const std::uint8_t* data, std::size_t size);

struct Target {
    const char* name;  // the folder name under fuzz/corpus/ and fuzz/regressions/
    TargetBody body;
};

inline constexpr Target kTargets[] = {
    {"text_sources", textSources}, {"paragraph_store", paragraphStore},
    {"line_layout", lineLayout},   {"profile", profileFile},
    {"gray_reduce", grayReduce},   {"font_file", fontFile},
    {"shaped_text", shapedText},
};

}  // namespace vxfuzz
