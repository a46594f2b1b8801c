// The headless host: a screen of a size the test sets, scripted answers for every dialog, one
// clipboard the test and the program share, and a record of every message box, title, cursor
// and surface for tests to assert on. Surfaces can be written as PNG files for a person to see.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/internal/host.h"
#include "platform/internal/surface.h"
#include "platform/win.h"

namespace host {

class HeadlessHost : public Host {
public:
    // Installs itself as the current host and starts a new run of the program: the message
    // queue is emptied (user::resetSession). The destructor puts the previous host back.
    HeadlessHost();
    ~HeadlessHost() override;

    // ---- The screen (set before the program asks) ----
    ScreenInfo screenInfo;

    // ---- Records ----
    struct MessageBoxRecord {
        HWND owner;
        std::string text;
        std::string caption;
        UINT style;
    };
    std::vector<MessageBoxRecord> messageBoxes;
    std::vector<HCURSOR> cursorHistory;  // every cursor set, in order
    struct AccessibleEventRecord {
        HWND hwnd;
        AccessibleEvent event;
    };
    std::vector<AccessibleEventRecord> accessibleEvents;  // every notice, in order
    int paletteChanges = 0;              // systemPaletteChanged() calls
    std::vector<DialogLayout> dialogsShown;
    int openDialogsShown = 0, fontDialogsShown = 0, colorDialogsShown = 0;
    std::vector<std::vector<host::FontFace>> fontDialogFaces;  // the faces each dialog got
    std::vector<OPENFILENAME> openDialogRecords;  // the record as each Open dialog received it

    // ---- Scripted answers (an empty queue answers IDOK / cancel) ----
    std::deque<int> messageBoxAnswers;
    // Runs inside a message box's modal loop, after pumping messages once (for re-entry tests).
    std::function<void(const MessageBoxRecord&)> onMessageBox;
    std::deque<std::optional<std::string>> openFileAnswers;  // nullopt: Cancel
    struct FontAnswer {
        LOGFONT font;     // written to *lpLogFont
        int pointSize10;  // written to iPointSize
    };
    std::deque<std::optional<FontAnswer>> fontAnswers;  // nullopt: Cancel
    DWORD fontDialogError = 0;  // non-zero: ChooseFont fails with this extended error
    std::deque<std::optional<COLORREF>> colorAnswers;  // nullopt: Cancel
    std::deque<int> dialogAnswers;  // control ids "pressed" in turn; empty queue: IDOK

    // ---- Clipboard ----
    // One clipboard, as a desktop has: the text a test puts there for the program to paste and
    // the text the program copies both live here (UTF-8, or none).
    std::optional<std::string> clipboard;
    // What the program wrote to the X11 primary selection, as UTF-8.
    std::optional<std::string> primarySelection;

    // ---- Timers: the running ones (window and id to period); fireTimers ticks each once ----
    std::map<std::pair<HWND, UINT>, UINT> timers;
    static void fireTimer(HWND hwnd, UINT id);
    void fireTimers() const;

    // ---- The find bar as the program left it: shown, its text (UTF-8), box and status line ----
    struct FindBarRecord {
        HWND bar = nullptr;
        HWND owner = nullptr;
        std::string text;
        bool matchCase = false;
        std::string status;
        int focusRequests = 0;
    };
    std::optional<FindBarRecord> findBar;

    // ---- The desktop's colours (COLOR_* index to colour); an index not here has none ----
    std::map<int, COLORREF> systemColours;

    // ---- Input script: waitForInput() runs the next step; an empty script ends the loop ----
    std::deque<std::function<void()>> script;

    // ---- Driving the program as a person at the screen would ----
    // Resizes the client area of hwnd to widthPx x heightPx, as dragging its frame would, and
    // dispatches the messages that follow; returns the client size the window accepted.
    static SIZE resizeClient(HWND hwnd, int widthPx, int heightPx);
    // Dispatches every message that is ready (posted ones, then pending paints) without
    // waiting; false once WM_QUIT was seen.
    static bool pumpMessages();

    // ---- Pictures ----
    // Writes a surface, seen through the current system palette, as an RGB PNG.
    static bool writePng(const gdi::Surface& surface, const std::string& path);
    bool writeWindowPng(HWND hwnd, const std::string& path) const;
    // The RGB colour shown at a surface pixel (through the current system palette).
    static COLORREF colourAt(const gdi::Surface& surface, int x, int y);
    // The client area of hwnd as the screen shows it (through the current system palette):
    // 8-bit RGB, three bytes a pixel, row-major, widthPx x heightPx pixels. False, with the
    // outputs untouched, when hwnd has no surface.
    static bool clientRgb(HWND hwnd, int& widthPx, int& heightPx, std::vector<std::uint8_t>& rgb);

    // ---- Host ----
    ScreenInfo screen() const override;
    void windowCreated(HWND hwnd) override;
    void windowDestroyed(HWND hwnd) override;
    void windowChanged(HWND hwnd) override;
    void surfaceChanged(HWND hwnd, const RECT& rect) override;
    void systemPaletteChanged() override;
    void cursorChanged(HCURSOR cursor) override;
    void accessibleEvent(HWND hwnd, AccessibleEvent event) override;
    bool waitForInput() override;
    int messageBox(HWND owner, const std::string& text, const std::string& caption,
                   UINT style) override;
    bool openFileDialog(OPENFILENAME& dialog) override;
    bool fontDialog(CHOOSEFONT& dialog, const std::vector<FontFace>& faces) override;
    bool colorDialog(CHOOSECOLOR& dialog) override;
    void runDialog(HWND dialog, const DialogLayout& layout) override;
    bool clipboardHasText() override;
    std::string clipboardText() override;
    void setClipboardText(const std::string& utf8, bool primary) override;
    void timerSet(HWND hwnd, UINT id, UINT elapseMs) override;
    void timerKilled(HWND hwnd, UINT id) override;
    bool systemColour(int index, COLORREF& colour) const override;
    void showFindBar(HWND bar, HWND owner, const std::string& text, bool matchCase) override;
    void setFindStatus(HWND bar, const std::string& text) override;
    void focusFindBar(HWND bar) override;
    void hideFindBar(HWND bar) override;

private:
    Host* previous_ = nullptr;
};

}  // namespace host
