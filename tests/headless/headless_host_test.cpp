// The headless host itself: PNG pictures read back with libpng, the records it keeps, the
// answers it gives from its queues, and its place as the installed host.
#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "hosts/headless/headless_host.h"
#include "platform/internal/host_bridge.h"
#include "platform/win.h"
#include "support/test_support.h"

namespace {

// Drives the headless host through the Win32-style calls a program makes, then checks what the
// host recorded or wrote. Constructing a HeadlessHost makes it the current host, so calls made
// while it lives reach it, and its destruction puts the previous one back. Answers are queued
// before the call that uses them, and records are read after it. The picture test reads the
// written PNG with libpng and compares it with colourAt pixel by pixel, so both routes from
// palette index to colour must agree.
LRESULT plainProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProc(hwnd, m, w, l);
}

HWND makePlainWindow(int width, int height) {
    // The static local runs the registration once per process, and later calls reuse its stored
    // result.
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = plainProc;
        wc.lpszClassName = "VxHeadlessPlain";
        return RegisterClass(&wc) != FALSE;
    }();
    EXPECT_TRUE(registered);
    return CreateWindow("VxHeadlessPlain", "Picture", WS_POPUP, 0, 0, width, height, nullptr,
                        nullptr, nullptr, nullptr);
}

// Width and height stay 0 when the read fails, which is how the caller's size checks notice it.
// The pixels are packed three bytes each, top row first, with no padding between rows.
struct ReadBack {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

ReadBack readPng(const std::string& path) {
    ReadBack out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    // The format must be set between the two libpng calls: the first fills in the file's own
    // format, and both the size macro and the final read use what stands here. A 240 by 64 picture
    // needs 240 * 64 * 3 = 46080 bytes.
    image.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return ReadBack{};
    }
    out.width = int(image.width);
    out.height = int(image.height);
    return out;
}

TEST(HeadlessHost, WritesAWindowSurfaceAsAPngThatReadsBackThroughTheSystemPalette) {
    host::HeadlessHost host;
    HWND w = makePlainWindow(240, 64);
    ASSERT_NE(w, nullptr);
    // Bands of static colours, with text over them, so the picture shows something to a person.
    HDC dc = GetDC(w);
    // The static entries sit at both ends of the 256-colour palette, ten at each.
    const int indices[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253,
                           254, 255};
    auto* surface = const_cast<gdi::Surface*>(user::surfaceOf(w));
    for (int i = 0; i < 20; ++i) {
        for (int y = 0; y < 32; ++y) {
            // Writes palette indices straight into the surface, past GDI. Twenty bands of 12
            // pixels fill the 240-pixel row exactly: band 3 in row 2 starts at 2 * 240 + 3 * 12 =
            // 516.
            std::fill_n(surface->pixels.begin() + y * 240 + i * 12, 12, std::uint8_t(indices[i]));
        }
    }
    LOGFONT lf{};
    lf.lfHeight = -20;
    lf.lfWeight = FW_NORMAL;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Liberation Serif");
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    TextOut(dc, 4, 36, "Headless picture", 16);
    // The font has to leave the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(w, dc);

    const std::string path = vxtest::testOutputDir() + "/headless_window.png";
    ASSERT_TRUE(host.writeWindowPng(w, path));
    const ReadBack png = readPng(path);
    ASSERT_EQ(png.width, 240);
    ASSERT_EQ(png.height, 64);
    const gdi::Surface& s = *user::surfaceOf(w);
    int inked = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 240; ++x) {
            const COLORREF c = host::HeadlessHost::colourAt(s, x, y);
            const std::uint8_t* p = &png.rgb[(std::size_t(y) * 240 + x) * 3];
            ASSERT_EQ(RGB(p[0], p[1], p[2]), c) << x << "," << y;
            // Only rows from 36 down count, where the text starts; the black band in the upper
            // half would otherwise pass for ink.
            if (y >= 36 && c == RGB(0, 0, 0)) ++inked;
        }
    }
    EXPECT_GT(inked, 50) << "the text left ink in the picture";
    DestroyWindow(w);
}

TEST(HeadlessHost, RefusesToWriteWhatIsNoPicture) {
    gdi::Surface empty;
    EXPECT_FALSE(host::HeadlessHost::writePng(empty, vxtest::testOutputDir() + "/empty.png"));
    gdi::Surface shortPixels;
    shortPixels.width = 10;
    shortPixels.height = 10;
    // The size promises 100 pixels but the buffer holds 50, so writing has to be refused before
    // the rows are read.
    shortPixels.pixels.resize(50);
    EXPECT_FALSE(host::HeadlessHost::writePng(shortPixels, vxtest::testOutputDir() + "/short.png"));
    gdi::Surface fine;
    fine.resize(4, 4);
    EXPECT_FALSE(host::HeadlessHost::writePng(fine, "/nonexistent-folder/x.png"));
    // Valid columns are 0 to 3. Outside them the answer is a value no RGB colour can equal, as RGB
    // leaves the top byte 0.
    EXPECT_EQ(host::HeadlessHost::colourAt(fine, 4, 0), 0xFFFFFFFFu);
    EXPECT_EQ(host::HeadlessHost::colourAt(fine, 0, 0), RGB(255, 255, 255));
}

TEST(HeadlessHost, InstallsItselfAndRestoresThePreviousHost) {
    host::Host* before = host::current();
    {
        // The scopes nest because each host must hand back to the one it displaced, not to a fixed
        // default.
        host::HeadlessHost outer;
        EXPECT_EQ(host::current(), &outer);
        {
            host::HeadlessHost inner;
            EXPECT_EQ(host::current(), &inner);
        }
        EXPECT_EQ(host::current(), &outer);
    }
    EXPECT_EQ(host::current(), before);
}

TEST(HeadlessHost, AMessageBoxIsRecordedPumpsMessagesAndAnswersFromTheQueue) {
    host::HeadlessHost host;
    HWND w = makePlainWindow(50, 50);
    // Leaves a paint pending, so the callback can tell whether messages were dispatched before it
    // ran.
    InvalidateRect(w, nullptr, FALSE);
    host.messageBoxAnswers = {IDCANCEL};
    bool paintedBeforeCallback = false;
    host.onMessageBox = [&](const host::HeadlessHost::MessageBoxRecord& r) {
        paintedBeforeCallback = !GetUpdateRect(w, nullptr, FALSE);
        EXPECT_EQ(r.text, "Something happened");
    };
    EXPECT_EQ(MessageBox(w, "Something happened", "Caption", MB_OKCANCEL | MB_ICONHAND), IDCANCEL);
    EXPECT_TRUE(paintedBeforeCallback) << "the modal loop dispatched the pending paint";
    // The callback expects the first box's text, so it must go before other boxes open.
    host.onMessageBox = nullptr;
    EXPECT_EQ(MessageBox(nullptr, "Again", nullptr, MB_OK), IDOK);  // empty queue: OK
    EXPECT_EQ(MessageBox(nullptr, "Sure?", "Q", MB_YESNO), IDYES);
    ASSERT_EQ(host.messageBoxes.size(), 3u);
    EXPECT_EQ(host.messageBoxes[0].owner, w);
    EXPECT_EQ(host.messageBoxes[0].caption, "Caption");
    EXPECT_EQ(host.messageBoxes[0].style, UINT(MB_OKCANCEL | MB_ICONHAND));
    // A null caption is recorded as the default title.
    EXPECT_EQ(host.messageBoxes[1].caption, "Error");
    DestroyWindow(w);
}

TEST(HeadlessHost, RecordsCursorsAndAnswersOpenFileFromItsQueue) {
    host::HeadlessHost host;
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    ASSERT_EQ(host.cursorHistory.size(), 2u);
    EXPECT_EQ(host.cursorHistory[0], LoadCursor(nullptr, IDC_WAIT));
    EXPECT_EQ(host.cursorHistory[1], LoadCursor(nullptr, IDC_ARROW));
    EXPECT_NE(host.cursorHistory[0], host.cursorHistory[1]);

    char file[16] = "";
    char title[8] = "";
    OPENFILENAME ofn{};
    ofn.lStructSize = 72;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    // Answers are used in order, and nullopt stands for Cancel. The last path has 25 characters
    // and cannot fit the 16-byte buffer.
    host.openFileAnswers = {std::string("/tmp/a.txt"), std::nullopt,
                            std::string("/a/much/too/long/name.txt")};
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_STREQ(file, "/tmp/a.txt");
    EXPECT_STREQ(title, "a.txt");
    // Offsets count from 0 in the full path: in "/tmp/a.txt" the name starts at 5 and the
    // extension, after its dot, at 7.
    EXPECT_EQ(ofn.nFileOffset, 5);
    EXPECT_EQ(ofn.nFileExtension, 7);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "Cancel is no error";
    EXPECT_FALSE(GetOpenFileName(&ofn));
    // Both refusals return FALSE, so only the extended error tells Cancel from a short buffer.
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    EXPECT_STREQ(file, "/tmp/a.txt") << "a name that does not fit is not written";
    EXPECT_EQ(host.openDialogsShown, 3);
    ASSERT_EQ(host.openDialogRecords.size(), 3u);
    EXPECT_EQ(host.openDialogRecords[0].nMaxFile, DWORD(sizeof file));
}

}  // namespace
