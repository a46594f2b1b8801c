// A main window on the headless host with the program's own resources, real fonts, real files
// in a temporary folder and a settings folder of its own for each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "hosts/headless/headless_host.h"
#include "platform/internal/host_bridge.h"
#include "platform/win.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "support/test_support.h"

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers the class and builds the MainWindow (window created, shown, first font made;
    // the recent files are read when first needed), as WinMain's first steps do.
    MainWindow& start();
    // Runs WinMain with the given command line on the host's script; the window is gone after.
    int runWinMain(const char* cmdLine);

    // A real file in the test's folder.
    std::string writeDocument(std::string_view name, std::string_view bytes);
    // A document of `lines` numbered lines, LF ended, each line `width` characters or so.
    std::string writeLines(std::string_view name, int lines, int width = 40);
    // Writes one key of the settings file before the window reads it.
    void setSetting(const char* section, const char* key, const char* value);
    // A key of the settings file, or "<absent>".
    std::string setting(const char* section, const char* key);

    std::string title() const;
    HWND hwnd() const { return shell.mainHwnd; }
    // Dispatches what is ready (posted messages, pending paints).
    void pump() { user::pumpMessages(); }
    // The message boxes' texts so far.
    std::vector<std::string> reports() const;

    vxtest::ScopedConfigHome config;
    vxtest::TempDir files;
    std::unique_ptr<host::HeadlessHost> host;
    HINSTANCE instance = nullptr;
    std::unique_ptr<MainWindow> window;
};
