// The seam between the platform layer and the outside world. The platform (kernel, gdi, user)
// calls the one installed Host to present windows and to run anything that needs a person
// (message boxes, dialogs); hosts deliver input back through platform/internal/host_bridge.h.
// Two hosts exist, above the platform: hosts/qt/ (a real desktop) and hosts/headless/ (tests).
// Nothing here includes Qt.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

struct OPENFILENAME;
struct CHOOSEFONT;
struct CHOOSECOLOR;
struct DialogTemplate;

namespace host {

// The kinds of display a host can present. The program needs the first.
enum class DisplayKind {
    Palette8,     // 8 bits per pixel, 256-entry system palette with 20 static colours
    Colour16,     // 4 bits per pixel, 16 fixed colours, no palette
    TrueColour24  // 24 bits per pixel, no palette
};

struct ScreenInfo {
    DisplayKind kind = DisplayKind::Palette8;
    int widthPx = 1024;   // HORZRES, device pixels
    int heightPx = 768;   // VERTRES, device pixels
    double devicePixelRatio = 1.0;  // LOGPIXELSX/Y = 96 × this
};

// A face the font dialog may offer, gathered by gdi/ from the platform's font enumeration.
struct FontFace {
    std::string family;               // face name as LOGFONT.lfFaceName takes it
    std::vector<std::string> styles;  // styles the face really has: "Regular", "Bold", ...
    std::vector<int> weights;         // per style: 400 or 700
    std::vector<bool> italics;        // per style
};

// One control of a running dialog, in client pixels of the dialog.
struct DialogControl {
    std::string className;  // "BUTTON", "STATIC"
    std::string text;
    int id = 0;
    DWORD style = 0;
    RECT rect{};  // pixels, relative to the dialog's client area
    const void* iconImage = nullptr;  // IconImage* for an icon control
};
struct DialogLayout {
    std::string caption;
    RECT rect{};  // pixels; left/top relative to the owner's client area
    std::vector<DialogControl> controls;
    const void* icon = nullptr;  // IconImage* of the program, if any
};

class Host {
public:
    virtual ~Host() = default;

    // ---- The screen ----
    virtual ScreenInfo screen() const = 0;

    // ---- Windows (top-level ones only; the client surface is held by user/) ----
    virtual void windowCreated(HWND hwnd) = 0;
    virtual void windowDestroyed(HWND hwnd) = 0;
    // Title, icon, menu bar, scroll bar state, visibility, position or size changed: read them
    // again through the bridge.
    virtual void windowChanged(HWND hwnd) = 0;
    // Pixels of the client surface changed in `rect` (client coordinates).
    virtual void surfaceChanged(HWND hwnd, const RECT& rect) = 0;
    // The system palette changed: every surface is to be recoloured.
    virtual void systemPaletteChanged() = 0;
    virtual void cursorChanged(HCURSOR cursor) = 0;
    // The window's accessible text changed (user/'s NotifyAccessibleEvent); a host with
    // accessibility clients tells them, and asks the window for the text again when they read.
    virtual void accessibleEvent(HWND hwnd, AccessibleEvent event) = 0;

    // ---- Waiting ----
    // Blocks until the host has delivered at least one message through the bridge (input,
    // resize, close, ...). Returns false when no more input can ever come (headless: the
    // script is exhausted; real: the application is quitting), which ends GetMessage with -1.
    virtual bool waitForInput() = 0;

    // ---- Modal interaction (each runs a modal loop that keeps calling
    // user::pumpMessages() so the program's windows repaint while it waits) ----
    virtual int messageBox(HWND owner, const std::string& text, const std::string& caption,
                           UINT style) = 0;
    // Returns true with lpstrFile (and lpstrFileTitle, nFilterIndex) filled, false on cancel.
    virtual bool openFileDialog(OPENFILENAME& dialog) = 0;
    // `faces` is what the flags allow; returns true with *lpLogFont and iPointSize filled.
    virtual bool fontDialog(CHOOSEFONT& dialog, const std::vector<FontFace>& faces) = 0;
    virtual bool colorDialog(CHOOSECOLOR& dialog) = 0;
    // Shows the dialog and calls user::dialogCommand(dialog, id) for button presses, Enter
    // (IDOK), Esc and the close box (IDCANCEL) until user::dialogEnded(dialog) is true.
    virtual void runDialog(HWND dialog, const DialogLayout& layout) = 0;

    // ---- The find bar (modeless; the host calls user::findBarAction for what the user does) ----
    // text: the search text as UTF-8.
    virtual void showFindBar(HWND bar, HWND owner, const std::string& text, bool matchCase) = 0;
    virtual void setFindStatus(HWND bar, const std::string& text) = 0;
    virtual void focusFindBar(HWND bar) = 0;
    virtual void hideFindBar(HWND bar) = 0;

    // ---- Clipboard ----
    virtual bool clipboardHasText() = 0;
    // The clipboard's text as UTF-8.
    virtual std::string clipboardText() = 0;
    // Puts UTF-8 text on the clipboard, or (primary) on the X11 primary selection.
    virtual void setClipboardText(const std::string& utf8, bool primary) = 0;

    // ---- Timers ----
    // A window's timer id is to fire every elapseMs milliseconds (a new call replaces the
    // period) until timerKilled: the host calls user::timerFired each time.
    virtual void timerSet(HWND hwnd, UINT id, UINT elapseMs) = 0;
    virtual void timerKilled(HWND hwnd, UINT id) = 0;

    // ---- The desktop's colours ----
    // The desktop's colour for a COLOR_* index; false when the host has none of its own.
    virtual bool systemColour(int index, COLORREF& colour) const = 0;
};

// The installed host; null until one is installed. The platform never owns it.
Host* current();
void install(Host* host);

}  // namespace host
