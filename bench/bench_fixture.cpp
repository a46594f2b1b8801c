// The benchmarks' shared rig: window, engine, view and documents on the headless host.
#include "bench_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "render/ramp_palette.h"
#include "textsrc/file_src.h"
#include "view/aa_browse.h"

namespace bench {

namespace {

// Builds what a view benchmark needs, in layers: a temporary folder that also serves as the
// configuration home, a window with an exact client area, then a view given its font, palette and
// document. Set-up of the folder and window aborts on failure, while the view steps answer false.
// The first-page rig runs those view steps in a row for a new view and then paints it, and a
// repaint uses the same view again.
constexpr const char* kWindowClass = "VxBench";
constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;
// The frame around the client area before the window is sized to the page.
constexpr int kFrameWidthPx = 40;
constexpr int kFrameHeightPx = 80;

LRESULT benchWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

LOGFONT fontOfPixels(const char* face, int heightPx) {
    LOGFONT lf{};
    // A negative height asks for the em height; a positive one would mean the whole cell, internal
    // leading included.
    lf.lfHeight = -heightPx;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    // A face name too long for the field is cut, with its NUL kept.
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
    return lf;
}

LOGFONT fontOfPoints(const char* face, int points) {
    // MulDiv rounds to nearest: 12 points give 12 * 96 / 72 = 16 pixels, and 10 points give 13.33,
    // so 13.
    return fontOfPixels(face, MulDiv(points, kScreenDpi, kPointsPerInch));
}

std::unique_ptr<TypeEngine> makeEngine(const LOGFONT& font) {
    LOGFONT lf = font;
    CHOOSEFONT choice{};
    choice.lpLogFont = &lf;
    choice.hDC = CreateCompatibleDC(nullptr);
    ErrorCode error = 0;
    auto engine = std::make_unique<TypeEngine>(choice, 0, error);
    DeleteDC(choice.hDC);
    // The constructor reports failure through error and still leaves an object, so it is dropped
    // here to give the caller null.
    if (error != kNoProblem) engine.reset();
    return engine;
}

BenchDir::BenchDir(const std::string& tag)
    : dir_(std::filesystem::temp_directory_path() /
           ("vx-" + tag + "-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
}

BenchDir::~BenchDir() {
    // The overload taking an error code does not throw on a file system error, which a destructor
    // must not let out.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::filesystem::path BenchDir::write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = dir_ / name;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) std::abort();
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose is tested first so that the file is closed even after a short write, and a failed
    // final flush counts as well.
    if (std::fclose(out) != 0 || !written) std::abort();
    return file;
}

PageWindow::PageWindow() {
    WNDCLASS wc{};
    wc.lpfnWndProc = benchWindowProc;
    wc.lpszClassName = kWindowClass;
    RegisterClass(&wc);
    hwnd_ = CreateWindow(kWindowClass, "bench", WS_OVERLAPPEDWINDOW | WS_VSCROLL, 0, 0,
                         kPageWidthPx + kFrameWidthPx, kPageHeightPx + kFrameHeightPx, nullptr,
                         nullptr, nullptr, nullptr);
    if (hwnd_ == nullptr) std::abort();
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    // The 840 x 680 asked for above is only the outer size; this makes the client area exactly 800
    // x 600.
    host::HeadlessHost::resizeClient(hwnd_, kPageWidthPx, kPageHeightPx);
}

PageWindow::~PageWindow() {
    // The body of a destructor runs before the members go, so the window is destroyed while host_
    // still exists.
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

bool prepareView(aaBrowse& view, HWND window, const char* face, int points) {
    LOGFONT lf = fontOfPoints(face, points);
    CHOOSEFONT cf{};
    cf.hwndOwner = window;
    cf.hDC = GetDC(window);
    cf.lpLogFont = &lf;
    const bool fontMade = view.setFont(cf) == kNoProblem;
    ReleaseDC(window, cf.hDC);
    if (!fontMade) return false;
    // The engine is reached through the view, so the font must be set first, and the palette must
    // be attached before the engine is readied.
    view.engine()->attachPalette(new RampPalette());
    HDC hdc = GetDC(window);
    const bool ready = view.engine()->getReadyToPaint(hdc) == kNoProblem;
    ReleaseDC(window, hdc);
    RECT rect{};
    GetClientRect(window, &rect);
    view.setClientRect(rect);
    return ready;
}

bool openDocument(aaBrowse& view, const std::filesystem::path& path) {
    auto* source = new FileSrc();
    if (source->open(path.c_str()) != kNoProblem) {
        delete source;
        return false;
    }
    // The view owns the source from here, whether or not the document loads.
    return view.setTextSource(source) == kNoProblem;
}

// The face pointer is kept, not copied, so the string must outlive the rig.
FirstPageRig::FirstPageRig(const BenchDir&, const char* face, int points)
    : face_(face), points_(points) {}

// Defined here because the header only declares aaBrowse, and unique_ptr needs the complete type
// to delete it.
FirstPageRig::~FirstPageRig() = default;

bool FirstPageRig::firstPage(const std::filesystem::path& path) {
    // The new view is built before the assignment destroys the previous one, so both exist for a
    // moment.
    view_ = std::make_unique<aaBrowse>();
    if (!prepareView(*view_, hwnd(), face_, points_)) return false;
    if (!openDocument(*view_, path)) return false;
    return repaint();
}

void FirstPageRig::dropView() { view_.reset(); }

bool FirstPageRig::repaint() {
    if (!view_) return false;  // no first page yet
    HDC hdc = GetDC(hwnd());
    view_->resetDrawRange();
    const bool shown = view_->show(hdc) == kNoProblem;
    ReleaseDC(hwnd(), hdc);
    return shown;
}

}  // namespace bench
