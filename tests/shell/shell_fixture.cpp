// The shell test fixture (see shell_fixture.h).
#include "shell_fixture.h"

#include <cstdio>

#include "platform/internal/surface.h"
#include "resources/resources.h"
#include "shell/drop_list.h"
#include "shell/settings.h"
#include "shell/win_main.h"

// Each test gets its own host, palette, drop list and program instance, and the process-wide shell
// state is replaced by a fresh one so that nothing carries over from the test before. TearDown
// undoes this with the window first and the host last. In between, start() or runWinMain() brings
// up the window through that shared state, setSetting() and setting() go through the same settings
// file, and reports() reads what the host recorded.
void ShellTest::SetUp() {
    host = std::make_unique<host::HeadlessHost>();
    gdi::resetSystemPalette();
    freeDropList();
    shell = ShellState{};
    auto list = programResources();
    instance = platform::createInstance(list.data(), list.size());
    ASSERT_NE(instance, nullptr);
    shell.appInstance = instance;
}

void ShellTest::TearDown() {
    window.reset();  // takes a still existing window down first
    freeDropList();
    // The class belongs to this instance, so it goes after its window and before the instance; the
    // next test can then register the same name again.
    UnregisterClass("Vellumix", instance);
    platform::destroyInstance(instance);
    host.reset();
}

MainWindow& ShellTest::start() {
    shell.cmdShow = SW_SHOWNORMAL;
    registerMainClass();
    window = std::make_unique<MainWindow>();
    return *window;
}

int ShellTest::runWinMain(const char* cmdLine) {
    return WinMain(instance, nullptr, cmdLine, SW_SHOWNORMAL);
}

std::string ShellTest::writeDocument(std::string_view name, std::string_view bytes) {
    std::string path = files.file(name);
    EXPECT_TRUE(vxtest::writeFile(path, bytes));
    return path;
}

std::string ShellTest::writeLines(std::string_view name, int lines, int width) {
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        std::string line = "Line " + std::to_string(i) + " of a sample document";
        while (int(line.size()) < width) line += " more words";
        line.resize(width);
        text += line + "\n";
    }
    return writeDocument(name, text);
}

void ShellTest::setSetting(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, kSettingsFile);
}

std::string ShellTest::setting(const char* section, const char* key) {
    char value[300];
    // The default text tells a missing key from one stored with an empty value.
    GetPrivateProfileString(section, key, "<absent>", value, sizeof value, kSettingsFile);
    return value;
}

std::string ShellTest::title() const {
    char text[300] = {};
    GetWindowText(shell.mainHwnd, text, sizeof text);
    return text;
}

std::vector<std::string> ShellTest::reports() const {
    std::vector<std::string> texts;
    for (const auto& box : host->messageBoxes) texts.push_back(box.text);
    return texts;
}
