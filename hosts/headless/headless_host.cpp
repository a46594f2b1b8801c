// The headless host: answers every question of the platform from the test's settings and
// queues, records what the program showed, and runs the input script step by step. Each modal
// interaction pumps the program's messages once first, as a real modal loop would.
#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <cstring>

#include "platform/internal/host_bridge.h"

namespace host {
namespace {

// A dialog whose procedure never ends it is given up after this many presses, so a faulty
// procedure cannot hang a test.
constexpr int kMaxDialogPresses = 64;

constexpr UINT kButtonsMask = 0x000F;  // the button set of a message box style
// Both sets that hold a Yes button, this one and MB_YESNO, get IDYES from messageBox when no
// answer is scripted.
constexpr UINT kYesNoCancel = 0x0003;

// Drops the icon and default-button bits so that a set can be compared with ==: MB_YESNO |
// MB_ICONQUESTION is 0x24, which masks to 0x04.
UINT buttonsOf(UINT style) { return style & kButtonsMask; }

}  // namespace

// previous_ is read before install(this) runs. Read afterwards, it would be this very object, and
// the destructor would reinstall a host that is going away.
HeadlessHost::HeadlessHost() : previous_(current()) {
    install(this);
    user::resetSession();
}

HeadlessHost::~HeadlessHost() {
    // A host that is no longer the installed one leaves the current one alone, so destroying hosts
    // out of order does not displace a newer one.
    if (current() == this) install(previous_);
}

ScreenInfo HeadlessHost::screen() const { return screenInfo; }

void HeadlessHost::windowCreated(HWND) {}
void HeadlessHost::windowDestroyed(HWND) {}
void HeadlessHost::windowChanged(HWND) {}
void HeadlessHost::surfaceChanged(HWND, const RECT&) {}
void HeadlessHost::systemPaletteChanged() { ++paletteChanges; }
void HeadlessHost::cursorChanged(HCURSOR cursor) { cursorHistory.push_back(cursor); }
void HeadlessHost::accessibleEvent(HWND hwnd, AccessibleEvent event) {
    accessibleEvents.push_back(AccessibleEventRecord{hwnd, event});
}

bool HeadlessHost::waitForInput() {
    if (script.empty()) return false;
    // The step leaves the queue before it runs, because it may add steps or wait for input itself.
    // Left at the front, it would run a second time or be destroyed while running.
    std::function<void()> step = std::move(script.front());
    script.pop_front();
    // Calling an empty std::function throws, so an empty entry counts as a step that does nothing.
    if (step) step();
    return true;
}

int HeadlessHost::messageBox(HWND owner, const std::string& text, const std::string& caption,
                             UINT style) {
    messageBoxes.push_back(MessageBoxRecord{owner, text, caption, style});
    // A copy, not a reference: the pump may open another box, whose push_back can move the
    // vector's elements before onMessageBox gets this one.
    const MessageBoxRecord record = messageBoxes.back();
    user::pumpMessages();
    if (onMessageBox) onMessageBox(record);
    // Looked at only after the pump and the callback, so onMessageBox can still queue the answer
    // to this box. A box opened during either takes its answer from the front first.
    if (!messageBoxAnswers.empty()) {
        const int answer = messageBoxAnswers.front();
        messageBoxAnswers.pop_front();
        return answer;
    }
    const UINT buttons = buttonsOf(style);
    return buttons == MB_YESNO || buttons == kYesNoCancel ? IDYES : IDOK;
}

bool HeadlessHost::openFileDialog(OPENFILENAME& dialog) {
    ++openDialogsShown;
    // Taken before an answer is written. Its pointers still refer to the caller's buffers, so the
    // text behind them can change after this call.
    openDialogRecords.push_back(dialog);
    user::pumpMessages();
    if (openFileAnswers.empty()) return false;
    const std::optional<std::string> answer = openFileAnswers.front();
    openFileAnswers.pop_front();
    if (!answer) return false;
    // The 1 is for the terminating NUL: a path of 12 bytes needs nMaxFile of at least 13. A path
    // that does not fit is refused whole, and its answer is used up all the same.
    if (answer->size() + 1 > dialog.nMaxFile || !dialog.lpstrFile) {
        user::commonDialogError(FNERR_BUFFERTOOSMALL);
        return false;
    }
    std::memcpy(dialog.lpstrFile, answer->c_str(), answer->size() + 1);
    if (dialog.lpstrFileTitle && dialog.nMaxFileTitle > 0) {
        const std::size_t slash = answer->find_last_of('/');
        const std::string title = slash == std::string::npos ? *answer : answer->substr(slash + 1);
        // The title, unlike the path, is cut to fit: with nMaxFileTitle 5, "notes.txt" becomes
        // "note" and a NUL. The test for > 0 above keeps the subtraction from going below zero.
        const std::size_t n = std::min<std::size_t>(title.size(), dialog.nMaxFileTitle - 1);
        std::memcpy(dialog.lpstrFileTitle, title.data(), n);
        dialog.lpstrFileTitle[n] = '\0';
    }
    return true;
}

bool HeadlessHost::fontDialog(CHOOSEFONT& dialog, const std::vector<FontFace>& faces) {
    ++fontDialogsShown;
    fontDialogFaces.push_back(faces);
    user::pumpMessages();
    // The error stays set until the test clears it, so it fails every font dialog meanwhile and
    // takes nothing from fontAnswers.
    if (fontDialogError != 0) {
        user::commonDialogError(fontDialogError);
        return false;
    }
    if (fontAnswers.empty()) return false;
    const std::optional<FontAnswer> answer = fontAnswers.front();
    fontAnswers.pop_front();
    if (!answer || !dialog.lpLogFont) return false;
    *dialog.lpLogFont = answer->font;
    dialog.iPointSize = answer->pointSize10;
    return true;
}

bool HeadlessHost::colorDialog(CHOOSECOLOR& dialog) {
    ++colorDialogsShown;
    user::pumpMessages();
    if (colorAnswers.empty()) return false;
    const std::optional<COLORREF> answer = colorAnswers.front();
    colorAnswers.pop_front();
    if (!answer) return false;
    dialog.rgbResult = *answer;
    return true;
}

void HeadlessHost::runDialog(HWND dialog, const DialogLayout& layout) {
    dialogsShown.push_back(layout);
    user::pumpMessages();
    // The end is checked before each press, so a dialog that the first pump already ended takes no
    // answer from the queue.
    for (int presses = 0; presses < kMaxDialogPresses && !user::dialogEnded(dialog); ++presses) {
        int id = IDOK;
        if (!dialogAnswers.empty()) {
            id = dialogAnswers.front();
            dialogAnswers.pop_front();
        }
        user::dialogCommand(dialog, id);
        user::pumpMessages();
    }
}

bool HeadlessHost::clipboardHasText() { return clipboard.has_value(); }

// No text and an empty text look the same here; clipboardHasText tells them apart.
std::string HeadlessHost::clipboardText() { return clipboard.value_or(std::string()); }

void HeadlessHost::setClipboardText(const std::string& utf8, bool primary) {
    (primary ? primarySelection : clipboard) = utf8;
}

// Setting a running timer again replaces its period. No clock runs here: ticks come from fireTimer
// and fireTimers.
void HeadlessHost::timerSet(HWND hwnd, UINT id, UINT elapseMs) { timers[{hwnd, id}] = elapseMs; }

void HeadlessHost::timerKilled(HWND hwnd, UINT id) { timers.erase({hwnd, id}); }

void HeadlessHost::fireTimer(HWND hwnd, UINT id) { user::timerFired(hwnd, id); }

void HeadlessHost::fireTimers() const {
    // A copy: a tick's handler may kill its timer.
    const auto running = timers;
    // A timer killed by an earlier handler in this round still gets its tick, and one set
    // meanwhile waits for the next call.
    for (const auto& entry : running) user::timerFired(entry.first.first, entry.first.second);
}

// The whole record is replaced, so showing the same bar again clears its status and restarts
// focusRequests at 0.
void HeadlessHost::showFindBar(HWND bar, HWND owner, const std::string& text, bool matchCase) {
    findBar = FindBarRecord{bar, owner, text, matchCase, std::string(), 0};
}

void HeadlessHost::setFindStatus(HWND bar, const std::string& text) {
    if (findBar && findBar->bar == bar) findBar->status = text;
}

void HeadlessHost::focusFindBar(HWND bar) {
    if (findBar && findBar->bar == bar) ++findBar->focusRequests;
}

void HeadlessHost::hideFindBar(HWND bar) {
    if (findBar && findBar->bar == bar) findBar.reset();
}

bool HeadlessHost::systemColour(int index, COLORREF& colour) const {
    const auto it = systemColours.find(index);
    if (it == systemColours.end()) return false;
    colour = it->second;
    return true;
}

bool HeadlessHost::writeWindowPng(HWND hwnd, const std::string& path) const {
    const gdi::Surface* surface = user::surfaceOf(hwnd);
    return surface && writePng(*surface, path);
}

SIZE HeadlessHost::resizeClient(HWND hwnd, int widthPx, int heightPx) {
    const SIZE size = user::resizeClient(hwnd, widthPx, heightPx, false);
    // The size was taken before this pump, so a handler that resizes the window again does not
    // change what is returned.
    user::pumpMessages();
    return size;
}

bool HeadlessHost::pumpMessages() { return user::pumpMessages(); }

}  // namespace host
