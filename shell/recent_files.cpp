// The recent files: four distinct names, newest first, kept in the settings file under LastFile1..4 and
// shown after a separator at the end of the File menu as "&1 name" .. "&4 name".
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "resources/resource_ids.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "shell/shell_state.h"

namespace {

constexpr int kFilePopupPosition = 0;
// "&" digit " " and the name.
constexpr int kRecentItemTextSize = kRecentNameSize + 3;

HMENU filePopup(HWND hwnd) {
    HMENU menu = GetMenu(hwnd);
    return menu != nullptr ? GetSubMenu(menu, kFilePopupPosition) : nullptr;
}

void copyName(char (&entry)[kRecentNameSize], const char* name) {
    std::snprintf(entry, sizeof entry, "%s", name);  // the callers pass names that fit
}

}  // namespace

void MainWindow::loadRecentFiles() {
    recentCount = 0;
    for (auto& entry : recentFiles) entry[0] = '\0';
    // The list ends at the first missing or empty key.
    for (int i = 0; i < kRecentFileCount; ++i) {
        readRecentFileSetting(i, recentFiles[i], kRecentNameSize);
        if (recentFiles[i][0] == '\0') break;
        ++recentCount;
    }
    appendRecentMenu();
}

void MainWindow::ensureRecentFiles() {
    if (recentLoaded_) return;
    recentLoaded_ = true;
    loadRecentFiles();
    if (!recentLater_.empty()) {
        const std::string name = std::move(recentLater_);
        recentLater_.clear();
        addRecentFile(name.c_str());
    }
}

void MainWindow::addRecentFileLater(const char* name) {
    if (name == nullptr || name[0] == '\0') return;
    if (recentLoaded_) {
        addRecentFile(name);
        return;
    }
    recentLater_ = name;
}

void MainWindow::addRecentFile(const char* name) {
    if (name == nullptr || name[0] == '\0') return;
    ensureRecentFiles();
    // A cut name would name another file, or none: such a name is not kept at all.
    if (std::strlen(name) >= std::size_t(kRecentNameSize)) return;
    char newest[kRecentNameSize];
    copyName(newest, name);  // the name may live in one of the entries that move below

    // A name already in the list moves to the top instead of taking a second entry.
    int already = -1;
    for (int i = 0; i < recentCount && already < 0; ++i)
        if (std::strcmp(recentFiles[i], newest) == 0) already = i;

    removeRecentMenu();
    int moving = already >= 0 ? already : std::min<int>(recentCount, kRecentFileCount - 1);
    for (int j = moving; j >= 1; --j) std::memcpy(recentFiles[j], recentFiles[j - 1], kRecentNameSize);
    copyName(recentFiles[0], newest);
    if (already < 0 && recentCount < kRecentFileCount) ++recentCount;
    for (int i = recentCount; i < kRecentFileCount; ++i) recentFiles[i][0] = '\0';
    appendRecentMenu();

    for (int i = 0; i < kRecentFileCount; ++i) writeRecentFileSetting(i, recentFiles[i]);
}

void MainWindow::appendRecentMenu() {
    HMENU popup = filePopup(hwnd);
    if (popup == nullptr) return;
    // The separator is added once, when the first recent file is shown, and never removed.
    if (shell.recentSeparatorPending && recentCount > 0) {
        shell.recentSeparatorPending = false;
        AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    }
    for (int i = 0; i < kRecentFileCount && i < recentCount; ++i) {
        char text[kRecentItemTextSize];
        std::snprintf(text, sizeof text, "&%c %s", char('1' + i), recentFiles[i]);
        AppendMenu(popup, MF_STRING, IDM_RECENT1 + i, text);
    }
    DrawMenuBar(hwnd);
    shell.viewIsCurrent = true;
}

void MainWindow::removeRecentMenu() {
    HMENU popup = filePopup(hwnd);
    if (popup == nullptr) return;
    for (int i = 0; i < recentCount; ++i) DeleteMenu(popup, IDM_RECENT1 + i, MF_BYCOMMAND);
}
