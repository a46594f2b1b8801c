// A window of the headless screen with an engine ready to paint into it: the fixture of the
// engine tests that draw lines (antialiased, plain and shaped) onto a real window's surface.
#pragma once

#include <cstdint>
#include <memory>

#include "engine_fixture.h"
#include "render/ramp_palette.h"

namespace enginetest {

class WindowEngineTest : public EngineTest {
protected:
    // A shown window whose client area is widthPx x heightPx, an engine for font (with
    // mixedStyles as the view passes it) whose palette draws text in textColour, ready to
    // paint, and a DC of the window. A failure is a test failure; the members stay null.
    void openWindow(int widthPx, int heightPx, const LOGFONT& font, std::int16_t mixedStyles = 0,
                    RGBTriple textColour = RGBTriple{0, 0, 0});
    void TearDown() override;

    HWND hwnd = nullptr;
    HDC hdc = nullptr;
    std::unique_ptr<TypeEngine> engine;
};

}  // namespace enginetest
