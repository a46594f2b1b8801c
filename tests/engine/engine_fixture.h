// Fixtures of the type engine tests: a headless screen, engines made from a real font choice,
// paragraph stores from text in memory, FreeType's own monochrome image of a glyph to hold the
// engine's gray glyphs against, and a grayscale PNG writer for pictures a person looks at.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/type_engine.h"
#include "platform/gdi.h"
#include "hosts/headless/headless_host.h"
#include "store/text_container.h"

namespace enginetest {

// The logical font the font dialog gives for a face at a point size on the 96-dpi screen.
LOGFONT chosenFont(const char* face, int points, LONG weight = FW_NORMAL, bool italic = false);

// An engine for a font choice whose DC is a screen memory DC (released after construction).
std::unique_ptr<TypeEngine> makeEngine(const LOGFONT& font, std::int16_t mixedStyles,
                                       ErrorCode& error);

// A paragraph store over text; markup documents begin with ESC E ESC A ESC N so that the
// process-wide markup state starts from the same place in every test.
std::unique_ptr<TextContainer> storeOf(const std::string& text);
std::string markupDocument(const std::string& body);

// Ink subpixels of FreeType's hinted monochrome image of code in font (at the font's own
// size), rendered here straight from the face file the platform opened for it. -1 when the
// platform simulates the style (FreeType alone would not draw the same image).
long freetypeInk(HFONT font, std::uint8_t code);

// Sum of the gray levels of a glyph, and its largest level.
long graySum(const GlyphRec& glyph);
int grayMax(const GlyphRec& glyph);

// The folder for pictures a person may look at: $VX_TEST_OUTPUT_DIR, else the build's.
std::string outputDir();

// Writes an 8-bit grayscale image (0 black .. 255 white) as PNG; false on failure.
bool writeGrayPng(const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& pixels);

// A test with a headless 8-bit screen for its whole run.
class EngineTest : public ::testing::Test {
protected:
    host::HeadlessHost host;
};

}  // namespace enginetest
