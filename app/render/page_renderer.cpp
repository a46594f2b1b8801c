// The page renderer (see page_renderer.h). The steps mirror the viewer's own: the font record
// is made as the viewer makes it from its settings, the first engine before the document, the
// ramp palette from the text colour on white, and every page erased white and shown whole.
#include "app/render/page_renderer.h"

#include <cstring>
#include <new>

#include "engine/type_engine.h"
#include "hosts/headless/headless_host.h"
#include "render/ramp_palette.h"
#include "store/text_container.h"
#include "textsrc/file_src.h"
#include "view/aa_browse.h"

namespace {

// Draws the pages of a text document into a window of the headless host and reads them back as RGB
// pixels. open() builds a Session with window, font, palette and document, and keeps it only when
// each step has succeeded. render() then paints the page the view stands on, and nextPage() moves
// the view on; both report kNullPointer without a session. halved() works on a finished picture
// alone and needs no session.
constexpr const char kPageClassName[] = "VellumixPage";
constexpr int kPointsPerInch = 72;
constexpr DWORD kChooseFontSize = 46;
// The viewer's font dialog record: scalable TrueType screen fonts of the ANSI character set.
constexpr DWORD kFontDialogFlags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ANSIONLY |
                                   CF_NOSIMULATIONS | CF_LIMITSIZE | CF_SCALABLEONLY | CF_TTONLY;
constexpr double kLinearGamma = 1.0;
constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr int kBytesPerRgbPixel = 3;
constexpr int kBlockSide = 2;

// Does no painting of its own: render() draws straight into the window's device context.
LRESULT pageWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The negative height asks for the size of the characters themselves, not of the line cell. At 96
// pixels per inch, 10 points give 10 * 96 / 72 = 13.3, which MulDiv rounds to 13, so lfHeight is
// -13.
LOGFONT fontRecord(const PageStyle& style, HDC screen) {
    LOGFONT font{};
    font.lfHeight = -MulDiv(style.pointSize, GetDeviceCaps(screen, LOGPIXELSY), kPointsPerInch);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = ANSI_CHARSET;
    font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = PROOF_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_DONTCARE;
    // A face name longer than a LOGFONT holds is cut to fit, as the viewer's settings are.
    const std::size_t length = std::min<std::size_t>(style.faceName.size(), LF_FACESIZE - 1);
    // The record starts zeroed and its last character is not written, so the name stays
    // null-terminated.
    std::memcpy(font.lfFaceName, style.faceName.data(), length);
    return font;
}

}  // namespace

// What must live as long as the document is open. open() can fail halfway, so the destructor has
// to cope with a session that has no window yet.
struct PageRenderer::Session {
    HINSTANCE instance = nullptr;
    HWND hwnd = nullptr;
    aaBrowse view;
    LOGFONT font{};

    ~Session() {
        // The font's GDI objects and palette go while the window they were made for lives.
        view.releaseFont();
        // The window goes before its class, because a class cannot be unregistered while a window
        // of it exists. `view` itself is destroyed after this body has run, when the window is
        // already gone.
        if (hwnd) DestroyWindow(hwnd);
        UnregisterClass(kPageClassName, instance);
    }
};

PageRenderer::PageRenderer() = default;
PageRenderer::~PageRenderer() = default;

// Parameters out of range leave an earlier session in place; a later failure leaves none.
ErrorCode PageRenderer::open(const PageStyle& style, const char* path) {
    if (style.pointSize < kSmallestPagePoints || style.pointSize > kLargestPagePoints ||
        style.widthPx < 1 || style.heightPx < 1 || style.widthPx > kLargestPageSidePx ||
        style.heightPx > kLargestPageSidePx)
        return kBadParam;
    // The old session must go first: it holds the window class name, and registering that name a
    // second time would fail.
    session_.reset();
    // Held locally until the end, so an early return destroys it and takes the window and class
    // down with it.
    auto session = std::make_unique<Session>();

    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = pageWindowProc;
    windowClass.lpszClassName = kPageClassName;
    if (!RegisterClass(&windowClass)) return kBadParam;
    // A frameless window: its client area is the page.
    session->hwnd = CreateWindow(kPageClassName, "", WS_POPUP, 0, 0, style.widthPx,
                                 style.heightPx, nullptr, nullptr, session->instance, nullptr);
    if (!session->hwnd) return kNullHandle;
    host::HeadlessHost::resizeClient(session->hwnd, style.widthPx, style.heightPx);
    ShowWindow(session->hwnd, SW_SHOWNORMAL);

    HWND hwnd = session->hwnd;
    HDC hdc = GetDC(hwnd);
    session->font = fontRecord(style, hdc);
    CHOOSEFONT dialog{};
    dialog.lStructSize = kChooseFontSize;
    dialog.hwndOwner = hwnd;
    dialog.hDC = hdc;
    // Points at the record inside the session, not at a local, so it stays valid as long as the
    // view does.
    dialog.lpLogFont = &session->font;
    dialog.Flags = kFontDialogFlags;
    dialog.nFontType = SCREEN_FONTTYPE;
    dialog.nSizeMin = kSmallestPagePoints;
    dialog.nSizeMax = kLargestPagePoints;
    // Must succeed before engine() is used below. The device context is released before the result
    // is checked, so a failure does not leak it.
    ErrorCode made = session->view.setFont(dialog);
    ReleaseDC(hwnd, hdc);
    if (made != kNoProblem) return made;

    auto* palette = new (std::nothrow) RampPalette();
    if (!palette) return kNewFailed;
    palette->setForeground(RGBTriple::fromColorRef(style.textColor));
    palette->setBackground(RGBTriple::fromColorRef(kBackground));
    palette->setGamma(kLinearGamma);
    // The palette is deleted here only if attaching fails; after that this function no longer owns
    // it.
    if (ErrorCode code = session->view.engine()->attachPalette(palette); code != kNoProblem) {
        delete palette;
        return code;
    }

    auto* source = new (std::nothrow) FileSrc();
    if (!source) return kNewFailed;
    // Until setTextSource() receives it, the source is this function's to delete.
    if (ErrorCode code = source->open(path); code != kNoProblem) {
        delete source;
        return code;
    }
    source->setEncodingChoice(style.encoding);
    if (ErrorCode code = session->view.setTextSource(source); code != kNoProblem) return code;
    RECT client{};
    GetClientRect(hwnd, &client);
    session->view.setClientRect(client);
    if (ErrorCode code = session->view.reDraw(hwnd); code != kNoProblem) return code;
    session_ = std::move(session);
    return kNoProblem;
}

// Paints without turning the page. `picture` is left untouched unless the painting succeeded.
ErrorCode PageRenderer::render(PagePicture& picture) {
    if (!session_) return kNullPointer;
    HWND hwnd = session_->hwnd;
    aaBrowse& view = session_->view;
    HDC hdc = GetDC(hwnd);
    ErrorCode code = view.engine()->getReadyToPaint(hdc);
    if (code == kNoProblem) {
        RECT client{};
        GetClientRect(hwnd, &client);
        // Rectangle() fills with the brush and outlines with the pen, so both must be white or the
        // page would get a frame. Stock objects need no deleting, but the old ones are put back
        // before the context is released.
        HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(WHITE_BRUSH));
        HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(WHITE_PEN));
        Rectangle(hdc, client.left, client.top, client.right, client.bottom);
        SelectObject(hdc, oldBrush);
        SelectObject(hdc, oldPen);
        SetBkColor(hdc, kBackground);
        view.setClientRect(client);
        view.resetDrawRange();
        code = view.show(hdc);
    }
    ReleaseDC(hwnd, hdc);
    // Marks the window as painted, so no paint request stays pending; this happens after a failed
    // drawing too.
    ValidateRect(hwnd, nullptr);
    if (code != kNoProblem) return code;

    if (!host::HeadlessHost::clientRgb(hwnd, picture.widthPx, picture.heightPx, picture.rgb))
        return kNullPointer;
    return kNoProblem;
}

// The end of the document shows as a page turn that leaves the top position where it was. False
// therefore means either the last page or a failure, and callers must look at `error` to tell them
// apart.
bool PageRenderer::nextPage(ErrorCode& error) {
    error = kNoProblem;
    if (!session_) {
        error = kNullPointer;
        return false;
    }
    aaBrowse& view = session_->view;
    const std::int16_t paragraph = view.topParagraph(), offset = view.topChar();
    error = view.pageDown(session_->hwnd);
    ValidateRect(session_->hwnd, nullptr);
    if (error != kNoProblem) return false;
    return view.topParagraph() != paragraph || view.topChar() != offset;
}

// Each step averages blocks of 2 by 2 pixels, so 384 by 512 becomes 192 by 256. It stops early
// once a side is down to one pixel; with `times` 0 the result is a plain copy.
PagePicture halved(const PagePicture& picture, int times) {
    PagePicture result = picture;
    for (int step = 0; step < times && result.widthPx > 1 && result.heightPx > 1; ++step) {
        PagePicture half;
        // Rounds up so that an odd last column or row is kept: 5 pixels become 3.
        half.widthPx = (result.widthPx + 1) / kBlockSide;
        half.heightPx = (result.heightPx + 1) / kBlockSide;
        half.rgb.resize(std::size_t(half.widthPx) * std::size_t(half.heightPx) * kBytesPerRgbPixel);
        for (int y = 0; y < half.heightPx; ++y) {
            for (int x = 0; x < half.widthPx; ++x) {
                for (int c = 0; c < kBytesPerRgbPixel; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < kBlockSide; ++dy) {
                        for (int dx = 0; dx < kBlockSide; ++dx) {
                            // At an odd edge the last pixel is used twice. With width 5 and x = 2,
                            // the columns are 4 and min(5, 4) = 4, which keeps the read inside the
                            // picture.
                            const int sx = std::min(x * kBlockSide + dx, result.widthPx - 1);
                            const int sy = std::min(y * kBlockSide + dy, result.heightPx - 1);
                            sum += result.rgb[(std::size_t(sy) * std::size_t(result.widthPx) +
                                               std::size_t(sx)) * kBytesPerRgbPixel + c];
                        }
                    }
                    // Adding half the area rounds to the nearest value: a sum of 10 gives (10 + 2)
                    // / 4 = 3. The largest sum, 4 * 255 = 1020, gives 255 and still fits a byte.
                    const int blockArea = kBlockSide * kBlockSide;
                    half.rgb[(std::size_t(y) * std::size_t(half.widthPx) + std::size_t(x)) *
                                 kBytesPerRgbPixel + c] =
                        std::uint8_t((sum + blockArea / 2) / blockArea);
                }
            }
        }
        result = std::move(half);
    }
    return result;
}
