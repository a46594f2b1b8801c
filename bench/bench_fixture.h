// The benchmarks' shared rig: a headless window of a page's size, an engine or a document view
// with a real font and palette on it, documents written to a private temporary folder, and a
// fresh view's first page. Aborts on any set-up failure (a benchmark without its rig would
// measure nothing); the steps a benchmark times answer false instead.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/type_engine.h"
#include "hosts/headless/headless_host.h"
#include "platform/win.h"

class aaBrowse;

namespace bench {

// The page every view benchmark draws: the client area of its window.
constexpr int kPageWidthPx = 800;
constexpr int kPageHeightPx = 600;

// A LOGFONT of face at heightPx pixels (the em height), regular weight, Windows-1252.
LOGFONT fontOfPixels(const char* face, int heightPx);
// The same at points on the 96 dpi screen.
LOGFONT fontOfPoints(const char* face, int points);

// A fresh engine for font, or null when the engine could not be made.
std::unique_ptr<TypeEngine> makeEngine(const LOGFONT& font);

// A folder of its own under the temporary directory (named by tag and the process id), which
// is also the configuration home while it lives, so that nothing of the user's is read or
// written; removed with everything in it at the end.
class BenchDir {
public:
    explicit BenchDir(const std::string& tag);
    ~BenchDir();
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    // Writes bytes to the file name in the folder; returns its path.
    std::filesystem::path write(const std::string& name, const std::string& bytes) const;
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_;
};

// A shown headless window whose client area is the page.
class PageWindow {
public:
    PageWindow();
    ~PageWindow();
    PageWindow(const PageWindow&) = delete;
    PageWindow& operator=(const PageWindow&) = delete;
    HWND hwnd() const { return hwnd_; }

private:
    host::HeadlessHost host_;
    HWND hwnd_ = nullptr;
};

// Gives view the font of `points` in face on window, a ramp palette, and the window's client
// area, ready to paint; false when any step failed.
bool prepareView(aaBrowse& view, HWND window, const char* face, int points);
// Opens the file at path as view's document; false when it could not be read.
bool openDocument(aaBrowse& view, const std::filesystem::path& path);

// A page window on which every first page is made by a fresh view: font and engine made anew,
// palette, document, first page, which is what the program does before the reader sees text.
// The configuration home is asked for so that it exists before the window is made.
class FirstPageRig {
public:
    FirstPageRig(const BenchDir& configHome, const char* face, int points);
    ~FirstPageRig();
    FirstPageRig(const FirstPageRig&) = delete;
    FirstPageRig& operator=(const FirstPageRig&) = delete;

    // A new view showing the first page of the file at path; false when any step failed.
    bool firstPage(const std::filesystem::path& path);
    // The same page painted again by the same view; false when the show failed or there is no
    // first page yet.
    bool repaint();

    // Lets the view of the last first page go, fonts and all.
    void dropView();
    // The view of the last first page (null before the first).
    aaBrowse* view() const { return view_.get(); }
    HWND hwnd() const { return window_.hwnd(); }

private:
    PageWindow window_;
    const char* face_;
    int points_;
    std::unique_ptr<aaBrowse> view_;  // declared after the window: gone before the window is
};

}  // namespace bench
