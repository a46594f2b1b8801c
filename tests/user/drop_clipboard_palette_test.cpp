// Drag and drop queries, the clipboard's CF_TEXT block, and the palette messages that follow
// a realisation and an activation.
#include "user_fixture.h"

namespace usertest {
namespace {

using DropTest = UserTest;

TEST_F(DropTest, ADropArrivesAsAHandleThatAnswersCountLengthsAndNames) {
    HWND w = makeWindow();
    // Validating drops the paint still pending from creation, so the drains below have only the
    // drop to deliver.
    ValidateRect(w, nullptr);
    user::filesDropped(w, {"/tmp/a.txt"});
    drainQueue();
    EXPECT_TRUE(receivedOf(WM_DROPFILES).empty()) << "the window does not accept drops yet";

    DragAcceptFiles(w, TRUE);
    EXPECT_TRUE(user::viewOf(w).acceptsDrops);
    const std::vector<std::string> names{"/tmp/first.txt", "/home/x/ünï.txt", "/b"};
    user::filesDropped(w, names);
    drainQueue();
    ASSERT_EQ(receivedOf(WM_DROPFILES).size(), 1u);
    auto drop = reinterpret_cast<HDROP>(receivedOf(WM_DROPFILES)[0].wParam);
    // Both all-ones indices, the 16-bit and the 32-bit form, ask for the number of files instead
    // of naming one.
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 3u);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 3u);
    for (UINT i = 0; i < 3; ++i) {
        // With no buffer the query answers the length in bytes, without the NUL. The second name
        // has 15 characters but answers 17, because ü and ï take two bytes each in UTF-8.
        const UINT length = DragQueryFile(drop, i, nullptr, 0);
        EXPECT_EQ(length, names[i].size());
        // The 'x' filling makes the comparison depend on the query writing its own NUL.
        std::vector<char> buffer(length + 1, 'x');
        EXPECT_EQ(DragQueryFile(drop, i, buffer.data(), length + 1), length);
        EXPECT_EQ(std::string(buffer.data()), names[i]);
    }
    char small[5];
    // Five bytes hold four characters and the NUL, and the answer is the number copied, 4, not the
    // full length of 14.
    EXPECT_EQ(DragQueryFile(drop, 0, small, sizeof small), 4u);
    EXPECT_STREQ(small, "/tmp");
    EXPECT_EQ(DragQueryFile(drop, 3, small, sizeof small), 0u);
    DragFinish(drop);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u) << "a finished drop answers nothing";
}

using ClipboardTest = UserTest;

TEST_F(ClipboardTest, TextComesAsANulTerminatedBlockWhileTheClipboardIsOpen) {
    HWND w = makeWindow();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    host.clipboard = std::string("caf\xC3\xA9 au lait \xE2\x82\xAC \xE6\x97\xA5");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // Data can be had only between OpenClipboard and CloseClipboard, although the format is
    // already reported as available. A second open is refused even for the window that holds the
    // clipboard.
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr) << "not open";
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_FALSE(OpenClipboard(w));
    EXPECT_EQ(GetClipboardData(2), nullptr);
    HGLOBAL block = GetClipboardData(CF_TEXT);
    ASSERT_NE(block, nullptr);
    const char* text = static_cast<const char*>(GlobalLock(block));
    ASSERT_NE(text, nullptr);
    // é becomes the single byte E9 and the euro sign 80, while the last character has no place in
    // the code page and becomes '?'.
    EXPECT_STREQ(text, "caf\xE9 au lait \x80 ?") << "Windows-1252, '?' for what it lacks";
    GlobalUnlock(block);
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    HGLOBAL wide = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(wide, nullptr);
    // A unit here is a 32-bit code point, not the UTF-16 unit Windows uses, so the block must be
    // read as char32_t.
    EXPECT_EQ(std::u32string(static_cast<const char32_t*>(GlobalLock(wide))),
              U"caf\u00E9 au lait \u20AC \u65E5");
    GlobalUnlock(wide);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
}

using PaletteMessageTest = UserTest;

TEST_F(PaletteMessageTest, ARealisationThatChangesEntriesTellsEveryWindowAndTheHost) {
    // The system palette is shared by all windows. Starting from its reset state ensures that the
    // realisation below really changes entries, and the reset at the end keeps them from later
    // tests.
    gdi::resetSystemPalette();
    HWND a = makeWindow();
    HWND b = makeWindow();
    // LOGPALETTE declares just one entry, so this struct repeats its layout with room for three.
    // The count must agree with the array, since CreatePalette reads that many entries.
    struct {
        WORD version = 0x300, count = 3;
        PALETTEENTRY entries[3] = {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}};
    } logical;
    HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical));
    ASSERT_NE(palette, nullptr);
    received.clear();
    HDC dc = GetDC(a);
    HPALETTE old = SelectPalette(dc, palette, FALSE);
    // No drain comes between this call and the checks, so the messages must have been sent and not
    // posted.
    EXPECT_GT(RealizePalette(dc), 0u);
    EXPECT_EQ(host.paletteChanges, 1);
    const std::vector<Received> changed = receivedOf(WM_PALETTECHANGED);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].hwnd, a);
    EXPECT_EQ(changed[1].hwnd, b);
    EXPECT_EQ(reinterpret_cast<HWND>(changed[0].wParam), a) << "wParam names the realiser";
    received.clear();
    EXPECT_EQ(RealizePalette(dc), 0u);
    EXPECT_TRUE(receivedOf(WM_PALETTECHANGED).empty()) << "nothing changed, nobody told";
    // The old palette goes back first, because a palette should not be deleted while a DC still
    // has it selected.
    SelectPalette(dc, old, FALSE);
    ReleaseDC(a, dc);
    DeleteObject(palette);
    gdi::resetSystemPalette();

    // Only the activated window is asked, and again without a drain, so the query too is sent at
    // once.
    user::activated(b);
    ASSERT_EQ(receivedOf(WM_QUERYNEWPALETTE).size(), 1u);
    EXPECT_EQ(receivedOf(WM_QUERYNEWPALETTE)[0].hwnd, b);
}

}  // namespace
}  // namespace usertest
