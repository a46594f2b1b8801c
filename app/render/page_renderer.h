// The page renderer: one document laid out and drawn exactly as the viewer's client area
// shows it (the same text source, store, markup, layout, type engine and ramp palette), into a
// window of the headless host whose client area is the page. Knows nothing of files on the
// way out or of the command line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "unicode/encoding.h"
#include <vector>

#include "base/error_code.h"
#include "platform/win.h"

// What a page looks like: the viewer's defaults unless the caller says otherwise.
struct PageStyle {
    std::string faceName = "Times New Roman";  // the viewer's face when its settings name none
    int pointSize = 10;                        // 2..24, as the font dialog offers
    COLORREF textColor = RGB(0, 0, 0);
    int widthPx = 600;   // the client area's size
    int heightPx = 800;
    // How the document's bytes are read: detection, or the command line's --encoding.
    unicode::EncodingChoice encoding = unicode::EncodingChoice::Detect;
};

// The point sizes the viewer's font dialog offers.
constexpr int kSmallestPagePoints = 2;
constexpr int kLargestPagePoints = 24;
// A client area larger than this is refused (it would hold a surface of 64 M pixels).
constexpr int kLargestPageSidePx = 8192;

// One page's pixels as the screen shows them: 8-bit RGB, three bytes a pixel, row-major.
struct PagePicture {
    int widthPx = 0;
    int heightPx = 0;
    std::vector<std::uint8_t> rgb;
};

class PageRenderer {
public:
    // Needs a host to be installed (the headless host) for its whole life.
    PageRenderer();
    ~PageRenderer();
    PageRenderer(const PageRenderer&) = delete;
    PageRenderer& operator=(const PageRenderer&) = delete;

    // Makes the font and palette and reads the document at `path`; the first page is current.
    ErrorCode open(const PageStyle& style, const char* path);
    // Draws the current page whole and returns its pixels.
    ErrorCode render(PagePicture& picture);
    // Moves to the next page as the viewer's Page Down does; false when the current page was
    // the last (the view did not move).
    bool nextPage(ErrorCode& error);

private:
    struct Session;
    std::unique_ptr<Session> session_;
};

// Halves a picture `times` times by averaging 2 × 2 blocks (an odd last row or column is
// averaged with itself): the thumbnail's reduction.
PagePicture halved(const PagePicture& picture, int times);
