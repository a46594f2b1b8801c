// Windows: the creation order and its CREATESTRUCT, window words, the frame around the client,
// the resize protocol with its minimum tracking size, maximizing and restoring, destruction.
#include "user_fixture.h"

namespace usertest {
namespace {

using WindowTest = UserTest;

// A procedure shaped like the program's main one: until WM_CREATE has stored the object in
// word 0 everything goes to DefWindowProc.
struct Owner {
    // Messages in order of arrival, starting with WM_CREATE, which objectProc records right after
    // storing the pointer.
    std::vector<UINT> handled;
};
// Outside Owner because these messages arrive before the window knows its object; the test clears
// it before creating the window.
std::vector<UINT> beforeCreate;

LRESULT objectProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtr(hwnd, 0));
    if (!owner && m == WM_CREATE) {
        // CreateWindow's last argument arrives here as lpCreateParams. Once it is in word 0, the
        // next call finds the owner without this step.
        owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCT*>(l)->lpCreateParams);
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(owner));
    }
    if (owner) {
        owner->handled.push_back(m);
        return DefWindowProc(hwnd, m, w, l);
    }
    beforeCreate.push_back(m);
    return DefWindowProc(hwnd, m, w, l);
}

TEST_F(WindowTest, CreationSendsMinMaxNcCreateNcCalcSizeThenCreateWithTheParameter) {
    WNDCLASS wc{};
    wc.lpfnWndProc = objectProc;
    wc.cbWndExtra = 4;  // room for a 4-byte pointer in the original; holds a whole one here
    wc.lpszClassName = "VxObjectWindow";
    RegisterClass(&wc);
    Owner owner;
    beforeCreate.clear();
    // The class was registered as "VxObjectWindow", so this also shows that class lookup ignores
    // case.
    HWND w = CreateWindow("vxobjectwindow", "Owner", WS_OVERLAPPEDWINDOW | WS_VSCROLL, 40, 40,
                          500, 400, nullptr, nullptr, nullptr, &owner);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(beforeCreate, (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE}));
    ASSERT_FALSE(owner.handled.empty());
    EXPECT_EQ(owner.handled[0], UINT(WM_CREATE));
    EXPECT_EQ(GetWindowLongPtr(w, 0), reinterpret_cast<LONG_PTR>(&owner));
    // The window is not in `made`, and word 0 points at a local, so it has to be destroyed while
    // `owner` still lives.
    EXPECT_TRUE(DestroyWindow(w));
    // WM_NCDESTROY is the last message of a window, so the stored pointer is used up to that
    // point.
    EXPECT_EQ(owner.handled.back(), UINT(WM_NCDESTROY));
}

TEST_F(WindowTest, ACreateResultOfMinusOneGivesNoWindow) {
    handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Refuses creation after the window has been set up, so it is torn down again with one
        // WM_DESTROY and CreateWindow returns null.
        if (m == WM_CREATE) return -1;
        return std::nullopt;
    };
    EXPECT_EQ(makeWindow(), nullptr);
    EXPECT_EQ(receivedOf(WM_DESTROY).size(), 1u);
    EXPECT_TRUE(user::topLevelWindows().empty());
}

TEST_F(WindowTest, WindowWordsArePointerSizedAndOutOfRangeIndexesDoNothing) {
    HWND w = makeWindow();
    // Needs more than 32 bits, so a word cut to 4 bytes would not read back equal.
    const LONG_PTR big = LONG_PTR(0x123456789ABCLL);
    // The call returns the previous value, which is 0 in a fresh window.
    EXPECT_EQ(SetWindowLongPtr(w, 0, big), 0);
    EXPECT_EQ(GetWindowLongPtr(w, 0), big);
    EXPECT_EQ(SetWindowLongPtr(w, 4, 1), 0);  // the class has one word only
    EXPECT_EQ(GetWindowLongPtr(w, 4), 0);
    EXPECT_EQ(SetWindowLongPtr(w, -8, 1), 0);
    // The user data has a slot of its own, apart from the class's extra words, so index 0 and this
    // one do not disturb each other.
    EXPECT_EQ(SetWindowLongPtr(w, GWLP_USERDATA, 7), 0);
    EXPECT_EQ(GetWindowLongPtr(w, GWLP_USERDATA), 7);
}

TEST_F(WindowTest, TheWindowRectIsTheClientPlusFrameMenuBarAndScrollBar) {
    const user::FrameMetrics m;  // border 4, caption 20, menu bar 20, scroll bar 16
    static const MenuTemplateItem kFile[] = {{"&Open", 204, 0, nullptr, 0}};
    // A bar with one popup entry, enough for the window to reserve the height of a menu bar.
    static const MenuTemplateItem kBar[] = {{"&File", 0, MF_POPUP, kFile, 1}};
    static const MenuTemplate kMenu{kBar, 1};
    static const ResourceEntry kRes[] = {{RT_MENU, "BAR", &kMenu, 0}};
    HINSTANCE instance = platform::createInstance(kRes, 1);
    HWND w = CreateWindow(kClassName, "Framed", WS_OVERLAPPEDWINDOW | WS_VSCROLL, 40, 40, 500,
                          400, nullptr, LoadMenu(instance, "BAR"), instance, nullptr);
    ASSERT_NE(w, nullptr);
    // CreateWindow was called directly, so the window is added by hand for the fixture's
    // destructor to destroy.
    made.push_back(w);
    RECT outer, client;
    GetWindowRect(w, &outer);
    GetClientRect(w, &client);
    EXPECT_EQ(outer.left, 40);
    EXPECT_EQ(outer.top, 40);
    EXPECT_EQ(outer.right, 540);
    EXPECT_EQ(outer.bottom, 440);
    // With the metrics above, 500 - 8 - 16 = 476; the height below is 400 - 8 - 20 - 20 = 352.
    EXPECT_EQ(client.right, 500 - 2 * m.border - m.scrollBar);
    EXPECT_EQ(client.bottom, 400 - 2 * m.border - m.caption - m.menuBar);

    MoveWindow(w, 10, 15, 600, 300, TRUE);
    GetWindowRect(w, &outer);
    GetClientRect(w, &client);
    EXPECT_EQ(outer.left, 10);
    EXPECT_EQ(outer.right - outer.left, 600);
    EXPECT_EQ(outer.bottom - outer.top, 300);
    EXPECT_EQ(client.right, 600 - 2 * m.border - m.scrollBar);
    const user::WindowView v = user::viewOf(w);
    EXPECT_EQ(v.windowRect.right, outer.right);
    EXPECT_EQ(v.clientRect.bottom, client.bottom);
    // The surface must follow the client size, or drawing after the move would use the old
    // dimensions.
    EXPECT_EQ(user::surfaceOf(w)->width, client.right);
    platform::destroyInstance(instance);
}

// The shell's limit: no smaller than 300 × 300 by dragging.
std::optional<LRESULT> minimum300(HWND, UINT m, WPARAM, LPARAM l) {
    if (m != WM_GETMINMAXINFO) return std::nullopt;
    // The limit applies to the outer window, so the smallest client is 300 less the frame.
    reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = POINT{300, 300};
    // An engaged result, even 0, keeps DefWindowProc from seeing the message.
    return 0;
}

TEST_F(WindowTest, AResizeAsksMinMaxFirstHonoursTheMinimumAndInvalidatesWithErase) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW, 400, 400);
    // Set after creation, which also sends WM_GETMINMAXINFO, so the limit applies only from here
    // on.
    handler = minimum300;
    ValidateRect(w, nullptr);
    received.clear();
    // The client width 100 makes an outer width of 108, raised to 300, which leaves 292. The
    // height 350 makes 378 outside, above the limit, so it is kept.
    const SIZE got = user::resizeClient(w, 100, 350, false);
    const user::FrameMetrics m;
    EXPECT_EQ(got.cx, 300 - 2 * m.border);
    EXPECT_EQ(got.cy, 350);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0].message, UINT(WM_GETMINMAXINFO));
    ASSERT_EQ(receivedOf(WM_SIZE).size(), 1u);
    EXPECT_EQ(LOWORD(receivedOf(WM_SIZE)[0].lParam), got.cx);
    RECT update, client;
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    GetClientRect(w, &client);
    EXPECT_EQ(update.right, client.right);
    EXPECT_EQ(update.bottom, client.bottom);
    EXPECT_EQ(user::surfaceOf(w)->width, got.cx);
    received.clear();
    UpdateWindow(w);
    EXPECT_EQ(receivedOf(WM_ERASEBKGND).size(), 1u) << "CS_HREDRAW | CS_VREDRAW erase the whole";

    // MoveWindow takes outer sizes, so 120 × 80 is raised to 300 × 300 exactly.
    MoveWindow(w, 0, 0, 120, 80, TRUE);
    RECT outer;
    GetWindowRect(w, &outer);
    EXPECT_EQ(outer.right - outer.left, 300);
    EXPECT_EQ(outer.bottom - outer.top, 300);
    const SIZE minimum = user::minimumClientSize(w);
    EXPECT_EQ(minimum.cx, 300 - 2 * m.border);
    // The caption takes height only: 300 - 8 - 20 = 272, against a width of 292.
    EXPECT_EQ(minimum.cy, 300 - 2 * m.border - m.caption);
}

TEST_F(WindowTest, MaximizeFillsTheScreenAndRestoreGoesBack) {
    host.screenInfo.widthPx = 800;
    host.screenInfo.heightPx = 600;
    HWND w = makeWindow();
    RECT before;
    GetWindowRect(w, &before);
    ShowWindow(w, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(w));
    EXPECT_TRUE(user::viewOf(w).zoomed);
    RECT outer;
    GetWindowRect(w, &outer);
    const user::FrameMetrics m;
    // A maximized window hangs its frame over the screen edges: with a border of 4 it starts at -4
    // and is 808 × 608 on an 800 × 600 screen.
    EXPECT_EQ(outer.left, -m.border);
    EXPECT_EQ(outer.right - outer.left, 800 + 2 * m.border);
    EXPECT_EQ(outer.bottom - outer.top, 600 + 2 * m.border);
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(w));
    GetWindowRect(w, &outer);
    EXPECT_EQ(outer.left, before.left);
    EXPECT_EQ(outer.right, before.right);
    EXPECT_EQ(outer.bottom, before.bottom);

    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.bottom, 0) << "a minimized window has no client height";
}

TEST_F(WindowTest, ShowAndTitleReachTheHostsView) {
    HWND w = makeWindow();
    EXPECT_FALSE(user::viewOf(w).visible);
    // ShowWindow returns whether the window was visible before the call, not whether it succeeded.
    EXPECT_FALSE(ShowWindow(w, SW_SHOWNORMAL));
    EXPECT_TRUE(ShowWindow(w, SW_SHOWNORMAL));  // was visible already
    EXPECT_TRUE(SetWindowText(w, "Vellumix: a.txt"));
    const user::WindowView v = user::viewOf(w);
    EXPECT_TRUE(v.visible);
    EXPECT_EQ(v.title, "Vellumix: a.txt");
    // Room for eight characters and the terminating NUL, so the title is cut after "Vellumix"; the
    // returned length leaves out the NUL.
    char buffer[9];
    EXPECT_EQ(GetWindowText(w, buffer, sizeof buffer), 8);
    EXPECT_STREQ(buffer, "Vellumix");
    // Two calls but one message: showing a window that is already visible sends no further
    // WM_SHOWWINDOW.
    EXPECT_EQ(receivedOf(WM_SHOWWINDOW).size(), 1u);
}

TEST_F(WindowTest, ClosingThroughDefWindowProcDestroysAndTheHostSeesItGo) {
    HWND w = makeWindow();
    ASSERT_EQ(user::topLevelWindows().size(), 1u);
    user::closeRequested(w);
    // Dispatches whatever the close request left in the queue before the result is checked.
    drainQueue();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_TRUE(user::topLevelWindows().empty());
    EXPECT_EQ(user::viewOf(w).title, "");
    // Destroying a dead handle only returns FALSE, which matters because `w` is still in `made`
    // and the fixture's destructor destroys it again.
    EXPECT_FALSE(DestroyWindow(w));
}

TEST_F(WindowTest, RegistrationRefusesDuplicatesAndUnknownClassesMakeNoWindow) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &UserTest::windowProc;
    wc.lpszClassName = "VXUSERTEST";  // the fixture's class, another case
    EXPECT_FALSE(RegisterClass(&wc));
    // Each refusal is tested alone: this class name is new, so only the null procedure can be the
    // cause.
    wc.lpfnWndProc = nullptr;
    wc.lpszClassName = "VxNoProc";
    EXPECT_FALSE(RegisterClass(&wc));
    EXPECT_EQ(CreateWindow("VxNoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr),
              nullptr);
}

}  // namespace
}  // namespace usertest

namespace usertest {
namespace {

const BYTE kIconPixels[32 * 32] = {};
const IconImage kIcon{32, 32, kIconPixels};
// A width of 0 makes the image unusable, and LoadIcon answers null for it just as for an unknown
// name.
const IconImage kBadIcon{0, 32, kIconPixels};
const ResourceEntry kIconResources[] = {
    {RT_GROUP_ICON, "VXICON", &kIcon, 0},
    {RT_GROUP_ICON, "BROKEN", &kBadIcon, 0},
};

// Leaves every message to DefWindowProc, so the erasing checked below is the default one with the
// class brush.
LRESULT brushProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, m, w, l); }

TEST_F(WindowTest, TheClassIconReachesTheHostAndTheClassBrushErases) {
    HINSTANCE instance = platform::createInstance(kIconResources, std::size(kIconResources));
    HICON icon = LoadIcon(instance, "vxicon");
    ASSERT_NE(icon, nullptr);
    // Loading the same icon again gives the same handle; the lower-case name finds "VXICON"
    // because case is ignored.
    EXPECT_EQ(LoadIcon(instance, "vxicon"), icon);
    EXPECT_EQ(LoadIcon(instance, "BROKEN"), nullptr);
    EXPECT_EQ(LoadIcon(instance, "none"), nullptr);

    WNDCLASS wc{};
    wc.lpfnWndProc = brushProc;
    wc.hIcon = icon;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "VxBrushed";
    RegisterClass(&wc);
    HWND w = CreateWindow("VxBrushed", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, nullptr, nullptr,
                          instance, nullptr);
    ASSERT_NE(w, nullptr);
    // Compares addresses: the view hands the host the resource's own image.
    EXPECT_EQ(user::viewOf(w).icon, &kIcon);
    // Fills with white first, so the black corners below can only come from the erase.
    fillSurface(w, 255);
    UpdateWindow(w);  // the fresh window is invalid with erase
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(pixelAt(w, 0, 0), 0);
    EXPECT_EQ(pixelAt(w, client.right - 1, client.bottom - 1), 0);
    // The order matters: a class can be unregistered only when no window of it is left.
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClass("VxBrushed", nullptr));
    platform::destroyInstance(instance);
}

}  // namespace
}  // namespace usertest
