// A document view on a real headless window with a real font and palette: the window, the
// font choice, the ramp palette, documents from memory or from a temporary file, the paint
// protocol of the shell reduced to what the view needs (erase, then show the draw range), and
// what a painted page is looked at with (its rows, its colours, pictures for a person).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/type_engine.h"
#include "hosts/headless/headless_host.h"
#include "platform/internal/host_bridge.h"
#include "platform/win.h"
#include "render/ramp_palette.h"
#include "store/text_container.h"
#include "support/test_support.h"
#include "textsrc/file_src.h"
#include "textsrc/string_src.h"
#include "unicode/utf8.h"
#include "view/aa_browse.h"

namespace viewtest {

constexpr BYTE kWhiteIndex = 255;  // the static white of the system palette

// The headless host, recording every rectangle of the surface that drawing changed.
class RecordingHost : public host::HeadlessHost {
public:
    void surfaceChanged(HWND hwnd, const RECT& rect) override {
        changedRects.push_back(rect);
        HeadlessHost::surfaceChanged(hwnd, rect);
    }
    std::vector<RECT> changedRects;
};

// Code points as the UTF-8 bytes of a document.
inline std::string utf8Of(const std::u32string& text) {
    std::string out;
    unicode::appendUtf8(text.data(), text.size(), out);
    return out;
}

class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        configDir_ = std::filesystem::temp_directory_path() /
                     ("vx-view-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(configDir_);
        ::setenv("XDG_CONFIG_HOME", configDir_.c_str(), 1);
        current() = this;
        WNDCLASS wc{};
        wc.lpfnWndProc = &ViewFixture::windowProc;
        wc.lpszClassName = "VxViewTest";
        RegisterClass(&wc);  // a second registration in the same process just fails
    }

    void TearDown() override {
        if (hwnd) DestroyWindow(hwnd);
        current() = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(configDir_, ignored);
    }

    // A window whose client area is exactly width x height pixels.
    void openWindow(int width, int height) {
        hwnd = CreateWindow("VxViewTest", "view test", WS_OVERLAPPEDWINDOW | WS_VSCROLL, 0, 0,
                            width + 40, height + 80, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        user::resizeClient(hwnd, width, height, false);
        user::pumpMessages();
        RECT rect{};
        GetClientRect(hwnd, &rect);
        ASSERT_EQ(rect.right, width);
        ASSERT_EQ(rect.bottom, height);
    }

    static LOGFONT logFontFor(const char* face, int pointSize, LONG weight = FW_NORMAL,
                              bool italic = false) {
        LOGFONT lf{};
        lf.lfHeight = -MulDiv(pointSize, 96, 72);
        lf.lfWeight = weight;
        lf.lfItalic = italic ? 1 : 0;
        lf.lfCharSet = ANSI_CHARSET;
        lf.lfOutPrecision = OUT_TT_PRECIS;
        std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", face);
        return lf;
    }

    // The font choice as the shell hands it to the view: owner window, a DC of it, the font.
    ErrorCode chooseFont(const LOGFONT& font) {
        LOGFONT lf = font;
        CHOOSEFONT cf{};
        cf.lStructSize = sizeof(CHOOSEFONT);
        cf.hwndOwner = hwnd;
        cf.hDC = GetDC(hwnd);
        cf.lpLogFont = &lf;
        const ErrorCode error = view.setFont(cf);
        ReleaseDC(hwnd, cf.hDC);
        return error;
    }
    ErrorCode chooseFont(const char* face, int pointSize) {
        return chooseFont(logFontFor(face, pointSize));
    }

    // A ramp palette for the text colour, attached and translated as makeItShow does.
    void attachPalette(COLORREF textColour = RGB(0, 0, 0)) {
        auto* palette = new RampPalette();
        palette->setForeground(RGBTriple::fromColorRef(textColour));
        if (RampPalette* old = view.engine()->detachPalette()) delete old;
        ASSERT_EQ(view.engine()->attachPalette(palette), kNoProblem);
        HDC hdc = GetDC(hwnd);
        ASSERT_EQ(view.engine()->getReadyToPaint(hdc), kNoProblem);
        ReleaseDC(hwnd, hdc);
    }

    // A window, a font and a palette: everything but a document.
    void prepare(int width, int height, const char* face = "Liberation Serif", int points = 12) {
        openWindow(width, height);
        ASSERT_EQ(chooseFont(face, points), kNoProblem);
        attachPalette();
        RECT rect{};
        GetClientRect(hwnd, &rect);
        ASSERT_EQ(view.setClientRect(rect), kNoProblem);
    }

    ErrorCode openText(const std::string& text) {
        auto* source = new StringSrc();
        if (ErrorCode error = source->open(text.c_str()); error != kNoProblem) {
            delete source;
            return error;
        }
        return view.setTextSource(source);
    }

    // Documents beyond a memory source's limit go through a temporary file.
    ErrorCode openFile(const std::string& text) {
        const std::filesystem::path path = configDir_ / "document.txt";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return kNullPointer;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        auto* source = new FileSrc();
        if (ErrorCode error = source->open(path.c_str()); error != kNoProblem) {
            delete source;
            return error;
        }
        return view.setTextSource(source);
    }

    // One paragraph per line: "Line 0", "Line 1", ... (each one short line).
    static std::string numberedLines(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += "Line " + std::to_string(i) + "\n";
        return text;
    }

    // Runs the pending paint now: erase (when asked) and show the draw range.
    void paint() {
        host.changedRects.clear();
        UpdateWindow(hwnd);
    }

    // Where a document is read from: a memory source, or a temporary file (any size).
    enum class From { Memory, File };

    // Opens text as the document and paints its first page, every step without a problem.
    void showDocument(const std::string& text, From from = From::Memory) {
        ASSERT_EQ(from == From::File ? openFile(text) : openText(text), kNoProblem);
        ASSERT_EQ(view.reDraw(hwnd), kNoProblem);
        paint();
        ASSERT_EQ(lastShowError, kNoProblem);
    }

    std::vector<std::uint8_t> pixels() const { return user::surfaceOf(hwnd)->pixels; }
    int surfaceWidth() const { return user::surfaceOf(hwnd)->width; }

    // Rows [from, to) of a surface copy.
    std::vector<std::uint8_t> rows(const std::vector<std::uint8_t>& surface, int from,
                                   int to) const {
        const int w = surfaceWidth();
        return {surface.begin() + std::ptrdiff_t(from) * w, surface.begin() + std::ptrdiff_t(to) * w};
    }

    // The colours shown in rows [from, to), through the system palette.
    std::set<COLORREF> coloursIn(int from, int to) const {
        std::set<COLORREF> colours;
        const gdi::Surface& surface = *user::surfaceOf(hwnd);
        for (int y = from; y < to; ++y)
            for (int x = 0; x < surface.width; ++x)
                colours.insert(host::HeadlessHost::colourAt(surface, x, y));
        return colours;
    }

    // Where a picture named name is written for a person to look at.
    static std::string outputPath(const std::string& name) {
        return vxtest::testOutputDir() + "/" + name;
    }

    bool updateRegionEmpty() const {
        RECT r{};
        return !GetUpdateRect(hwnd, &r, FALSE);
    }

    RecordingHost host;
    HWND hwnd = nullptr;
    aaBrowse view;
    ErrorCode lastShowError = kNoProblem;

private:
    static ViewFixture*& current() {
        static ViewFixture* fixture = nullptr;
        return fixture;
    }

    // The parts of the shell's paint protocol the view relies on.
    static LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        ViewFixture* self = current();
        if (self && hwnd == self->hwnd) {
            if (message == WM_ERASEBKGND) {
                RECT rect{};
                GetClientRect(hwnd, &rect);
                self->view.setClientRect(rect);
                return self->view.eraseUpdate(hwnd);
            }
            if (message == WM_PAINT) {
                PAINTSTRUCT ps{};
                HDC hdc = BeginPaint(hwnd, &ps);
                SetBkColor(hdc, RGB(255, 255, 255));
                self->lastShowError = self->view.show(hdc);
                EndPaint(hwnd, &ps);
                return 0;
            }
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }

    std::filesystem::path configDir_;
};

}  // namespace viewtest
