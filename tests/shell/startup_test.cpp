// Start-up, the message loop and tear-down: the creation order as the shell sees it, WinMain's
// paths (empty command line, a name with a blank, the demonstration at start), and the ways
// the loop ends.
#include <cstring>
#include <vector>

#include "resources/resources.h"
#include "shell_fixture.h"

namespace {

struct Seen {
    UINT message;
    bool objectInWord0;  // the MainWindow pointer was in window word 0 when the message came
};
std::vector<Seen> seen;

// Stands in front of mainWindowProc to watch what reaches it.
LRESULT watchingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    seen.push_back({message, GetWindowLongPtr(hwnd, 0) != 0});
    return mainWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(ShellTest, MessagesBeforeCreateGetTheDefaultHandlingAndFromCreateOnReachTheObject) {
    seen.clear();
    // The main class as registerMainClass makes it, but with the watcher as its procedure.
    std::strcpy(shell.className, "Vellumix");
    WNDCLASS windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = watchingProc;
    windowClass.cbWndExtra = 4;
    windowClass.hInstance = instance;
    windowClass.lpszMenuName = "Vellumix";
    windowClass.lpszClassName = "Vellumix";
    ASSERT_TRUE(RegisterClass(&windowClass));
    shell.sizeChanged = false;
    window = std::make_unique<MainWindow>();

    ASSERT_GE(seen.size(), 4u);
    std::size_t create = 0;
    while (create < seen.size() && seen[create].message != WM_CREATE) ++create;
    ASSERT_LT(create, seen.size());
    std::vector<UINT> before;
    for (std::size_t i = 0; i < create; ++i) {
        before.push_back(seen[i].message);
        EXPECT_FALSE(seen[i].objectInWord0) << seen[i].message;
    }
    EXPECT_EQ(before, (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE}));
    // The early WM_GETMINMAXINFO went to DefWindowProc, not to the object's handler.
    EXPECT_EQ(shell.mainHwnd, window->hwnd);
    for (std::size_t i = create + 1; i < seen.size(); ++i) EXPECT_TRUE(seen[i].objectInWord0);
    // WM_CREATE reached handleMessage: the font settings were read.
    EXPECT_STREQ(shell.currentFont.lfFaceName, "Times New Roman");
    EXPECT_TRUE(shell.fontReady);
}

TEST_F(ShellTest, FirstWindowIsShownEmptyWithTheTitleTheScrollRangeAndTheClassResources) {
    MainWindow& main = start();
    user::WindowView view = user::viewOf(main.hwnd);
    EXPECT_EQ(view.title, "Vellumix");
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(view.style & (WS_OVERLAPPEDWINDOW | WS_VSCROLL), WS_OVERLAPPEDWINDOW | WS_VSCROLL);
    EXPECT_EQ(view.vscroll.minPos, 0);
    EXPECT_EQ(view.vscroll.maxPos, 5000);
    EXPECT_EQ(view.vscroll.pos, 0);
    EXPECT_NE(view.icon, nullptr);
    ASSERT_EQ(view.menu.size(), 4u);
    EXPECT_EQ(view.menu[0].children.size(), 3u);  // Open, Reload, Exit: no recent files, no separator
    RECT rect;
    GetWindowRect(main.hwnd, &rect);
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 40);
    EXPECT_EQ(rect.right - rect.left, 500);
    EXPECT_EQ(rect.bottom - rect.top, 400);
    EXPECT_FALSE(shell.documentLoaded);
    EXPECT_TRUE(host->messageBoxes.empty());
}

TEST_F(ShellTest, SecondInstanceFindsClassMenuAcceleratorsAndIconWithoutRegistering) {
    start();
    window.reset();
    // The class stays registered by the first instance; the second does not register it and
    // starts with an empty class name of its own.
    shell = ShellState{};
    shell.appInstance = instance;
    shell.prevInstance = instance;
    window = std::make_unique<MainWindow>();
    EXPECT_STREQ(shell.className, "Vellumix");
    EXPECT_NE(shell.accelerators, nullptr);
    EXPECT_EQ(user::viewOf(window->hwnd).menu.size(), 4u);
    EXPECT_NE(user::viewOf(window->hwnd).icon, nullptr);
}

TEST_F(ShellTest, EmptyCommandLineRunsAnEmptyWindowUntilExitEndsTheLoopWithZero) {
    bool ranAfterQuit = false;
    std::string shownTitle;
    host->script.push_back([&] {
        shownTitle = title();
        user::menuCommand(hwnd(), 102);  // File › Exit
    });
    host->script.push_back([&] { ranAfterQuit = true; });
    EXPECT_EQ(runWinMain(""), 0);
    EXPECT_EQ(shownTitle, "Vellumix");
    EXPECT_FALSE(ranAfterQuit);  // the loop ended on WM_QUIT, not for want of input
    EXPECT_FALSE(IsWindow(shell.mainHwnd));
    EXPECT_TRUE(host->messageBoxes.empty());
}

TEST_F(ShellTest, CloseBoxEndsTheLoopWithZeroAndStopsAcceptingDrops) {
    bool acceptedDrops = false;
    host->script.push_back([&] {
        acceptedDrops = user::viewOf(hwnd()).acceptsDrops;
        user::closeRequested(hwnd());
    });
    host->script.push_back([] { FAIL() << "the loop went on after WM_CLOSE"; });
    EXPECT_EQ(runWinMain(""), 0);
    EXPECT_TRUE(acceptedDrops);
    EXPECT_FALSE(IsWindow(shell.mainHwnd));
}

TEST_F(ShellTest, LoopEndsWhenTheHostCanGiveNoMoreInput) {
    // An empty script: GetMessage reports that no more input can come; the window is taken
    // down with the MainWindow.
    EXPECT_EQ(runWinMain(""), 0);
    EXPECT_FALSE(IsWindow(shell.mainHwnd));
}

TEST_F(ShellTest, CommandLineOfTwoWordsIsOneFileName) {
    std::string path = writeDocument("two words.txt", "The file with a blank in its name.\n");
    std::string shownTitle;
    host->script.push_back([&] { shownTitle = title(); });
    runWinMain(path.c_str());
    EXPECT_EQ(shownTitle, "Vellumix: " + path);
    EXPECT_TRUE(host->messageBoxes.empty());
}

TEST_F(ShellTest, CommandLineThatNamesNoFileIsReportedAndTheWindowStaysEmpty) {
    writeDocument("two", "a file named like the first word\n");
    std::string name = files.file("two words");
    std::string shownTitle;
    host->script.push_back([&] { shownTitle = title(); });
    runWinMain(name.c_str());
    ASSERT_EQ(host->messageBoxes.size(), 1u);
    EXPECT_EQ(host->messageBoxes[0].text.rfind("Bad file name on command line ", 0), 0u)
        << host->messageBoxes[0].text;
    EXPECT_EQ(host->messageBoxes[0].caption, "We have a problem...");
    EXPECT_EQ(shownTitle, "Vellumix");
}

TEST_F(ShellTest, ShowSplashTextAtStartShowsTheDemonstrationAndIgnoresTheCommandLine) {
    setSetting("Settings", "ShowSplashText", "1");
    std::string path = writeLines("ignored.txt", 5);
    std::string shownTitle;
    int recent = -1;
    host->script.push_back([&] {
        shownTitle = title();
        auto* main = reinterpret_cast<MainWindow*>(GetWindowLongPtr(hwnd(), 0));
        recent = main->recentCount;
    });
    runWinMain(path.c_str());
    EXPECT_EQ(shownTitle, "Vellumix (Look At This!)");
    EXPECT_EQ(recent, 0);
    EXPECT_EQ(setting("Files", "LastFile1"), "<absent>");
}

TEST_F(ShellTest, DemonstrationFailingAtStartEndsWithoutTheLoopAndTakesTheWindowDown) {
    // The program's resources without the demonstration text.
    static std::vector<ResourceEntry> withoutSplash;
    withoutSplash.clear();
    for (const ResourceEntry& entry : programResources())
        if (IS_INTRESOURCE(entry.type) || std::strcmp(entry.type, "TEXT") != 0)
            withoutSplash.push_back(entry);
    platform::destroyInstance(instance);
    instance = platform::createInstance(withoutSplash.data(), withoutSplash.size());
    setSetting("Settings", "ShowSplashText", "1");
    host->script.push_back([] { FAIL() << "the message loop ran"; });

    EXPECT_EQ(runWinMain(""), 0);
    ASSERT_EQ(host->messageBoxes.size(), 1u);
    EXPECT_EQ(host->messageBoxes[0].text, "Failed to load Splash Text Null Pointer");
    EXPECT_FALSE(IsWindow(shell.mainHwnd));
    // The window was detached before it went: its WM_DESTROY did not post a quit message for
    // a loop that never ran, and nothing is left to reach the destroyed object.
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

}  // namespace
