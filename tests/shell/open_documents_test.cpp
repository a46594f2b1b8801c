// Opening documents: the recent files and their menu items and keys, the window titles,
// dropped files with their retry rule, paste, and the demonstration text.
#include <algorithm>
#include <filesystem>
#include <set>

#include "shell/drop_list.h"
#include "shell_fixture.h"
#include "store/paragraph.h"
#include "store/text_container.h"

namespace {

// Gives the first top-level menu's entries from top to bottom, a separator as "-" and other texts
// with their "&" marks kept, so a test can compare order and shortcut digits in one vector. at(0)
// throws if the window has no menu.
std::vector<std::string> menuItems(HWND hwnd) {
    std::vector<std::string> items;
    // The view is held in a named copy so that the children walked below stay alive for the whole
    // loop.
    user::WindowView view = user::viewOf(hwnd);
    for (const auto& item : view.menu.at(0).children)
        items.push_back(item.separator ? "-" : item.text);
    return items;
}

class RecentFilesTest : public ShellTest {
protected:
    // The answer is queued before the command goes out, because SendMessage returns only after the
    // handler has run and the dialog takes its answer during that call. A failed open reports
    // through host->messageBoxes, which callers check themselves.
    void openThroughDialog(const std::string& path) {
        host->openFileAnswers.push_back(path);
        SendMessage(hwnd(), WM_COMMAND, 204, 0);
    }
    // Reads the four keys in menu order, newest first. An absent key reads as "<absent>", so an
    // expected "" means that the key was written with an empty value.
    std::vector<std::string> keys() {
        return {setting("Files", "LastFile1"), setting("Files", "LastFile2"),
                setting("Files", "LastFile3"), setting("Files", "LastFile4")};
    }
};

// One file opened again moves to the top rather than filling a second entry; opening it from
// the menu does not move it.
TEST_F(RecentFilesTest, OpeningAgainMovesANameToTheTopAndTheMenuDoesNotMoveIt) {
    std::string a = writeLines("a.txt", 3), b = writeLines("b.txt", 3), c = writeLines("c.txt", 3);
    start();
    openThroughDialog(a);
    EXPECT_EQ(menuItems(hwnd()), (std::vector<std::string>{"&Open", "&Reload", "E&xit", "-", "&1 " + a}));
    openThroughDialog(a);
    EXPECT_EQ(window->recentCount, 1);
    openThroughDialog(b);
    openThroughDialog(c);
    // The list goes a, then b a, then c b a. Opening a again lifts it out of third place, giving a
    // c b with the count still 3.
    openThroughDialog(a);
    EXPECT_EQ(window->recentCount, 3);
    EXPECT_EQ(keys(), (std::vector<std::string>{a, c, b, ""}));
    // The separator came once.
    EXPECT_EQ(menuItems(hwnd()), (std::vector<std::string>{"&Open", "&Reload", "E&xit", "-", "&1 " + a,
                                                           "&2 " + c, "&3 " + b}));

    // Entry commands count up from 240, so 242 is the third entry. The title changes to b while
    // keys and slots keep the order a c b.
    SendMessage(hwnd(), WM_COMMAND, 242, 0);  // b from the menu
    EXPECT_EQ(title(), "Vellumix: " + b);
    EXPECT_EQ(keys(), (std::vector<std::string>{a, c, b, ""}));
    EXPECT_STREQ(window->recentFiles[0], a.c_str());
    EXPECT_TRUE(host->messageBoxes.empty());
}

// A name longer than an entry holds opens, but would be kept cut, naming another file.
TEST_F(RecentFilesTest, ANameLongerThanAnEntryHoldsIsNotAdded) {
    std::string folder = files.path();
    // Each round adds 61 characters, a slash and 60 letters, and creates that level at once, since
    // create_directory makes only the last directory of a path. No single name gets long; only the
    // whole path does.
    while (folder.size() < 300) {
        folder += "/" + std::string(60, 'd');
        ASSERT_TRUE(std::filesystem::create_directory(folder));
    }
    const std::string shortName = writeLines("short.txt", 2);
    const std::string longName = folder + "/long.txt";
    ASSERT_TRUE(vxtest::writeFile(longName, "a line\r\n"));
    start();
    openThroughDialog(shortName);
    // The second argument asks for the name to be put in the recent files, so it is the length
    // alone that keeps this one out. A return of 0 means the document opened.
    ASSERT_EQ(window->openFileByName(longName.c_str(), true), 0);
    ASSERT_TRUE(window->view.store());
    // The short file was written with two lines, so a count of 1 shows that the long-named
    // document really replaced it.
    EXPECT_EQ(window->view.store()->count(), 1);
    EXPECT_EQ(window->recentCount, 1);
    EXPECT_EQ(keys(), (std::vector<std::string>{shortName, "", "", ""}));
    // The longest name that is still kept: folder, slash and filler add up to 255 characters. With
    // a folder path of 40 that is 40 + 1 + 214. The folder path must stay shorter than 255, or the
    // unsigned subtraction would wrap.
    const std::string fits = files.path() + "/" + std::string(255 - files.path().size() - 1, 'f');
    ASSERT_EQ(fits.size(), 255u);
    ASSERT_TRUE(vxtest::writeFile(fits, "a line\r\n"));
    ASSERT_EQ(window->openFileByName(fits.c_str(), true), 0);
    EXPECT_EQ(keys(), (std::vector<std::string>{fits, shortName, "", ""}));
}

TEST_F(RecentFilesTest, AFifthNamePushesOutTheOldestAndExactlyFourKeysAreWritten) {
    std::vector<std::string> names;
    // The std::string around "f" matters: adding a char to the bare literal would move the pointer
    // instead of appending the digit.
    for (char c = '1'; c <= '5'; ++c) names.push_back(writeLines(std::string("f") + c + ".txt", 2));
    start();
    for (const std::string& name : names) openThroughDialog(name);
    EXPECT_EQ(window->recentCount, 4);
    // names[0], opened first, is the one that has gone; the remaining four stand newest first.
    EXPECT_EQ(keys(), (std::vector<std::string>{names[4], names[3], names[2], names[1]}));
    EXPECT_EQ(setting("Files", "LastFile5"), "<absent>");
    std::string ini = vxtest::readFile(config.settingsDir() + "/vellumix.ini");
    // Every key line has one "=", so four of them mean that no other setting was written either.
    // This holds as long as the temporary path itself contains no "=".
    EXPECT_EQ(std::count(ini.begin(), ini.end(), '='), 4) << ini;
    // Three commands, one separator and four entries: the fifth open must replace an entry, not
    // append a ninth item.
    EXPECT_EQ(menuItems(hwnd()).size(), 3u + 1u + 4u);
}

TEST_F(RecentFilesTest, LoadingStopsAtTheFirstMissingKey) {
    setSetting("Files", "LastFile1", "/first/name.txt");
    // LastFile2 is left absent on purpose. Loading ends at that gap, so the third name is never
    // taken and slot 2 stays empty.
    setSetting("Files", "LastFile3", "/third/name.txt");
    start();
    EXPECT_EQ(window->recentCount, 0) << "read when first needed, not before the first page";
    SendMessage(hwnd(), WM_INITMENU, WPARAM(GetMenu(hwnd())), 0);  // the File menu opens
    EXPECT_EQ(window->recentCount, 1);
    EXPECT_STREQ(window->recentFiles[0], "/first/name.txt");
    EXPECT_STREQ(window->recentFiles[2], "");
    EXPECT_EQ(menuItems(hwnd()),
              (std::vector<std::string>{"&Open", "&Reload", "E&xit", "-", "&1 /first/name.txt"}));
}

// The command line's document enters the list once its first page is on the screen; a window
// closed before that keeps it all the same.
TEST_F(RecentFilesTest, TheStartDocumentEntersTheListAfterItsFirstPageOrAtTheLatestOnClose) {
    // Runs the whole program twice, once with the first page reported as shown and once closed
    // without that report. Both runs must leave the same keys; only the moment of adding differs.
    const std::string earlier = writeLines("earlier.txt", 2), start = writeLines("start.txt", 3);
    for (bool presented : {true, false}) {
        SCOPED_TRACE(presented);
        // The keys are put back for each pass because the previous run has already stored the
        // start document at the top. Without this the second pass would begin with the result it
        // is meant to produce.
        setSetting("Files", "LastFile1", earlier.c_str());
        setSetting("Files", "LastFile2", "");
        std::vector<std::string> beforeFirstPage, afterFirstPage;
        // Both steps are queued before runWinMain, which does not return until the window is
        // closed. They capture locals by reference, which holds because the run ends within the
        // same pass of the loop.
        host->script.push_back([&] {
            EXPECT_EQ(title(), "Vellumix: " + start);
            EXPECT_EQ(setting("Files", "LastFile1"), earlier);
            beforeFirstPage = menuItems(hwnd());
            if (presented) user::surfacePresented(hwnd());  // the host showed the page
        });
        host->script.push_back([&] {
            afterFirstPage = menuItems(hwnd());
            // The close request is what lets runWinMain return; in the pass without a presented
            // page it is also the last chance to add the start document.
            user::closeRequested(hwnd());
        });
        EXPECT_EQ(runWinMain(start.c_str()), 0);
        EXPECT_EQ(beforeFirstPage, (std::vector<std::string>{"&Open", "&Reload", "E&xit"}));
        if (presented) {
            EXPECT_EQ(afterFirstPage, (std::vector<std::string>{"&Open", "&Reload", "E&xit", "-",
                                                                "&1 " + start, "&2 " + earlier}));
        }
        EXPECT_EQ(keys(), (std::vector<std::string>{start, earlier, "", ""}));
        EXPECT_TRUE(host->messageBoxes.empty());
    }
}

TEST_F(RecentFilesTest, AnEmptyKeyEndsTheListAndAFailedOpenLeavesItAlone) {
    // An empty value ends the list just as an absent key does, so the second name is not loaded
    // although it is there.
    setSetting("Files", "LastFile1", "");
    setSetting("Files", "LastFile2", "/second.txt");
    start();
    EXPECT_EQ(window->recentCount, 0);
    EXPECT_EQ(menuItems(hwnd()).size(), 3u);  // Open, Reload, Exit
    openThroughDialog(files.file("missing.txt"));
    EXPECT_EQ(window->recentCount, 0);
    ASSERT_EQ(host->messageBoxes.size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a prefix test; the rest
    // of the report is left open.
    EXPECT_EQ(host->messageBoxes[0].text.rfind("Failure using text file ", 0), 0u);
    EXPECT_EQ(title(), "Vellumix");
}

TEST_F(RecentFilesTest, ADirectoryOrAnEmptyFileIsReportedAndKeepsTheListAndTitle) {
    std::string a = writeLines("a.txt", 2);
    std::string empty = writeDocument("empty.txt", "");
    start();
    openThroughDialog(a);
    // A directory and a file of no bytes fail alike. The boxes are cleared for each, so the
    // expected count of one belongs to that open alone.
    for (const std::string& bad : {files.path(), empty}) {
        host->messageBoxes.clear();
        openThroughDialog(bad);
        ASSERT_EQ(host->messageBoxes.size(), 1u) << bad;
        EXPECT_EQ(host->messageBoxes[0].text.rfind("Failure using text file ", 0), 0u);
        EXPECT_EQ(title(), "Vellumix: " + a);
        EXPECT_EQ(keys(), (std::vector<std::string>{a, "", "", ""}));
    }
}

TEST_F(ShellTest, OpenDialogRecordIsPreparedOnceAndKeepsTheLastChoice) {
    std::string a = writeLines("a.txt", 2);
    start();
    host->openFileAnswers.push_back(a);
    // std::nullopt stands for a cancelled dialog. The second record shows what the dialog was
    // given after a successful choice.
    host->openFileAnswers.push_back(std::nullopt);
    SendMessage(hwnd(), WM_COMMAND, 204, 0);
    SendMessage(hwnd(), WM_COMMAND, 204, 0);  // cancelled: no report, nothing changes
    ASSERT_EQ(host->openDialogRecords.size(), 2u);
    const OPENFILENAME& first = host->openDialogRecords[0];
    EXPECT_EQ(first.lStructSize, 72u);
    EXPECT_EQ(first.hwndOwner, hwnd());
    EXPECT_EQ(first.Flags, 0x1814u);
    // Filter indexes count from 1 in this structure, so the dialog starts on the *.doc filter.
    EXPECT_EQ(first.nFilterIndex, 1u);
    EXPECT_EQ(first.nMaxFile, 256u);
    // Three filters, each a description and a pattern, ended by an empty string.
    const char* filter = first.lpstrFilter;
    std::vector<std::string> parts;
    // Each step skips a string and its terminator: "Document Files(*.DOC)" has 21 characters, so
    // the pointer moves 22. An empty string, where the next one would begin, stops the walk.
    while (*filter) {
        parts.emplace_back(filter);
        filter += parts.back().size() + 1;
    }
    EXPECT_EQ(parts, (std::vector<std::string>{"Document Files(*.DOC)", "*.doc", "Text Files(*.TXT)",
                                               "*.txt", "All Files(*.*)", "*.*"}));
    EXPECT_STREQ(host->openDialogRecords[1].lpstrFile, a.c_str());
    EXPECT_EQ(title(), "Vellumix: " + a);
    EXPECT_TRUE(host->messageBoxes.empty());
}

// Within one drop the files are tried in order until one opens. The third file could be opened
// too, so the title and a recent count of 1 show that the search stopped at the second. After a
// success the list is released.
TEST_F(ShellTest, DropOfThreeFilesWhoseFirstFailsOpensTheSecondOnly) {
    std::string second = writeLines("second.txt", 2), third = writeLines("third.txt", 2);
    start();
    DragAcceptFiles(hwnd(), TRUE);  // as WinMain does once the window is up
    user::filesDropped(hwnd(), {files.file("first-missing.txt"), second, third});
    pump();
    EXPECT_EQ(title(), "Vellumix: " + second);
    EXPECT_EQ(window->recentCount, 1);
    EXPECT_EQ(shell.dropList, nullptr);
    EXPECT_TRUE(host->messageBoxes.empty());
}

// A drop with nothing that opens stays in shell.dropList without a message. The next drop puts its
// own files first and then falls back to the kept ones.
TEST_F(ShellTest, AFailingDropIsKeptAndTriedAgainAfterTheNextDropsOwnFiles) {
    std::string later = files.file("later.txt");
    start();
    DragAcceptFiles(hwnd(), TRUE);  // as WinMain does once the window is up
    user::filesDropped(hwnd(), {later});
    pump();
    ASSERT_NE(shell.dropList, nullptr);
    ASSERT_NE(shell.dropList->files, nullptr);
    EXPECT_EQ(std::string(shell.dropList->files->name), later);
    EXPECT_EQ(title(), "Vellumix");

    writeLines("later.txt", 2);  // the older drop's file can be opened now
    // The new drop has to fail by itself; if its file opened, the older group would never be
    // reached.
    std::string own = files.file("own-missing.txt");
    user::filesDropped(hwnd(), {own});
    pump();
    EXPECT_EQ(title(), "Vellumix: " + later);
    EXPECT_EQ(shell.dropList, nullptr);
    EXPECT_TRUE(host->messageBoxes.empty());
}

TEST_F(ShellTest, TheNewestDropIsTriedFirst) {
    std::string older = files.file("older.txt");
    start();
    DragAcceptFiles(hwnd(), TRUE);  // as WinMain does once the window is up
    user::filesDropped(hwnd(), {older});
    pump();
    // Both files can be opened by the time of the second drop, so the title alone tells which was
    // tried first.
    writeLines("older.txt", 2);
    std::string newer = writeLines("newer.txt", 2);
    user::filesDropped(hwnd(), {newer});
    pump();
    EXPECT_EQ(title(), "Vellumix: " + newer);
    EXPECT_EQ(shell.dropList, nullptr);  // the older group went with the list
}

TEST_F(ShellTest, PasteWithoutTextDoesNothingAndWithTextShowsItWithoutARecentFile) {
    start();
    // No clipboard text has been set yet, which is a different case from the empty text further
    // down: the first is ignored silently, the second is reported.
    SendMessage(hwnd(), WM_COMMAND, 770, 0);
    EXPECT_TRUE(host->messageBoxes.empty());
    EXPECT_EQ(title(), "Vellumix");
    EXPECT_FALSE(shell.documentLoaded);

    host->clipboard = "First pasted line\r\nSecond pasted line\r\n";
    SendMessage(hwnd(), WM_COMMAND, 770, 0);
    EXPECT_EQ(title(), "Vellumix (Pasted Text)");
    ASSERT_TRUE(window->view.store());
    EXPECT_EQ(window->view.store()->count(), 2);
    EXPECT_EQ(window->recentCount, 0);

    host->clipboard = "";  // text, but empty: the memory source refuses it
    SendMessage(hwnd(), WM_COMMAND, 770, 0);
    ASSERT_EQ(host->messageBoxes.size(), 1u);
    EXPECT_EQ(host->messageBoxes[0].text, "Failed StringSrc open Empty Stream");
    // A refused paste leaves the earlier pasted document's title in place.
    EXPECT_EQ(title(), "Vellumix (Pasted Text)");
}

// The memory source keeps the first 65520 bytes of the clipboard; a longer text is pasted cut,
// and the user is told so instead of losing its end without a word.
TEST_F(ShellTest, PasteLongerThanTheSourceHoldsShowsItsBeginningAndSaysSo) {
    start();
    // 78 letters and a line end make 80 bytes, and 65520 / 80 is exactly 819. The cut therefore
    // falls between two lines and leaves no partial one to count.
    std::string line(78, 'p');
    line += "\r\n";
    std::string text;
    while (text.size() < 230 * 1024) text += line;
    // The first pass is exactly at the limit and must stay silent; the second, 235520 bytes, is
    // over it and must be reported. Both show 819 lines.
    for (const std::size_t bytes : {std::size_t(65520), text.size()}) {
        SCOPED_TRACE(bytes);
        host->messageBoxes.clear();
        host->clipboard = text.substr(0, bytes);
        SendMessage(hwnd(), WM_COMMAND, 770, 0);
        EXPECT_EQ(title(), "Vellumix (Pasted Text)");
        ASSERT_TRUE(window->view.store());
        EXPECT_EQ(window->view.store()->count(), 65520 / 80);  // whole lines of 80 bytes
        if (bytes == 65520) {
            EXPECT_TRUE(host->messageBoxes.empty());
            continue;
        }
        ASSERT_EQ(host->messageBoxes.size(), 1u);
        EXPECT_EQ(host->messageBoxes[0].text,
                  "The clipboard holds more text than can be pasted: only its beginning was taken");
        EXPECT_EQ(host->messageBoxes[0].caption, "For Your Information");
    }
}

// Opens an ordinary document before the demonstration text, so that the tests can tell what was
// replaced and that the recent list still names the earlier file.
class DemonstrationTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        path = writeLines("doc.txt", 5);
        start();
        ASSERT_EQ(window->openFileByName(path.c_str(), true), 0);
        SendMessage(hwnd(), WM_COMMAND, 103, 0);
        // The messages are run through here so that the page is on the surface before a test reads
        // its pixels.
        pump();
    }
    // The distinct colours shown in the rows [top, bottom) of the client area.
    std::set<COLORREF> coloursIn(int top, int bottom) const {
        const gdi::Surface& surface = *user::surfaceOf(shell.mainHwnd);
        std::set<COLORREF> colours;
        // Rows past the end of the surface are left out, so a range below it gives an empty set
        // rather than a read out of bounds.
        for (int y = top; y < bottom && y < surface.height; ++y)
            for (int x = 0; x < surface.width; ++x)
                colours.insert(host::HeadlessHost::colourAt(surface, x, y));
        return colours;
    }
    std::string path;
};

TEST_F(DemonstrationTest, LookAtThisReplacesTheDocumentWithoutEnteringTheRecentFiles) {
    EXPECT_EQ(title(), "Vellumix (Look At This!)");
    // The one entry comes from the document opened in SetUp; the demonstration adds none.
    EXPECT_EQ(window->recentCount, 1);
    EXPECT_STREQ(window->recentFiles[0], path.c_str());
    ASSERT_TRUE(window->view.store());
    EXPECT_EQ(window->view.store()->hasMarkup(), 1);
    EXPECT_TRUE(host->messageBoxes.empty());
}

TEST_F(DemonstrationTest, OpensInPlainItalicThenAntialiasedAndEndsWithTheClosingLine) {
    const TextContainer& store = *window->view.store();
    // A fatal check, because paragraph 39 is read by index below.
    ASSERT_EQ(store.count(), 40);
    auto text = [&](int p) {
        const ParagraphText paragraph = store.paragraphText(p, 0);
        return paragraph.text ? vxtest::bytesOf(paragraph.text, std::size_t(paragraph.length)) : std::string();
    };
    // A paragraph without an attribute array counts as a mismatch, so plain text cannot pass as
    // styled. One stray character is enough to fail.
    auto attrsAll = [&](int p, int attr) {
        const Paragraph& paragraph = store.paragraphs()[p];
        if (!paragraph.attrs) return false;
        for (int i = 0; i < paragraph.length; ++i)
            if (paragraph.attrs[i] != attr) return false;
        return true;
    };
    EXPECT_EQ(text(0), "Type can look pretty rough,");
    EXPECT_TRUE(attrsAll(0, 6));  // italic, plain TrueType
    EXPECT_EQ(text(1), "but it doesn't have to!");
    EXPECT_TRUE(attrsAll(1, 2));  // italic, antialiased
    EXPECT_EQ(text(3).rfind("Compare the quality of the type!", 0), 0u);
    EXPECT_EQ(text(39), "Questions and suggestions are always welcome: write to us!");
    for (int p = 0; p < store.count(); ++p) EXPECT_EQ(text(p).find('\x1A'), std::string::npos) << p;

    // On the screen the plain line has only the two end colours; the antialiased one has grays.
    int row = window->view.rowHeight();
    // With a row height of 0 the first range would be empty, and the "at most two colours" check
    // would pass without looking at a pixel.
    ASSERT_GT(row, 0);
    EXPECT_LE(coloursIn(0, row).size(), 2u);
    EXPECT_GT(coloursIn(row, 2 * row).size(), 4u);

    // The pictures are output for looking at; only the writing is checked, not their content.
    EXPECT_TRUE(host->writeWindowPng(hwnd(), vxtest::testOutputDir() + "/shell_demonstration.png"));
    SendMessage(hwnd(), WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_TRUE(host->writeWindowPng(hwnd(),
                                     vxtest::testOutputDir() + "/shell_demonstration_end.png"));
}

}  // namespace
