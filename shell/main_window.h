// The main window and the object behind it: the document view, the recent files, and every
// handler of the window's messages and commands. The operations are grouped by concern in
// messages.cpp, paint.cpp, open_documents.cpp, recent_files.cpp, drop_list.cpp,
// font_choice.cpp, colour_choice.cpp and about_box.cpp; start-up and tear-down are here.
#pragma once

#include <cstdint>
#include <string>

#include "base/error_code.h"
#include "base/scroll_scale.h"
#include "platform/win.h"
#include "shell/first_paint.h"
#include "shell/window.h"
#include "view/aa_browse.h"
#include "view/document_accessible.h"
#include "view/text_find.h"

class TextSrc;

// The recent files kept in the File menu and the settings file.
constexpr int kRecentFileCount = 4;
constexpr int kRecentNameSize = 256;  // bytes per entry, NUL included

// The main window's size and place when it is created, in the desktop's pixels (device pixels
// on a screen of 96 pixels per inch; see desktopToDevicePx).
constexpr int kMainWindowXPx = 40;
constexpr int kMainWindowYPx = 40;
constexpr int kMainWindowWidthPx = 500;
constexpr int kMainWindowHeightPx = 400;
// The vertical scroll bar's range is 0..kScrollScale (base/scroll_scale.h).
// The window cannot be made smaller than this by dragging, in the desktop's pixels.
constexpr int kMinTrackSizePx = 300;
// The find bar's text buffer: no match can be longer than a paragraph, so no search needs to be
// either; the NUL takes the last character.
constexpr int kFindWhatSize = kMaxParagraphChars + 1;
// The timer that scrolls while a drag is held above or below the window, and its period.
constexpr UINT_PTR kDragScrollTimer = 1;
constexpr UINT kDragScrollMs = 50;

// The device pixels of a length in the desktop's pixels: window geometry is given for a screen
// of 96 pixels per inch and grows with the screen's density, as the menus, the scroll bar and
// the type do, while the surface the view draws on stays in device pixels.
int desktopToDevicePx(int desktopPx);

class MainWindow : public Window {
public:
    // Builds the view, creates, shows and initialises the main window; ends the program when
    // the window cannot be created or the first font cannot be made.
    MainWindow();
    // Destroys the view. The window is normally gone by now (WM_CLOSE destroyed it); when it is
    // not (start-up failed, or the host went away), it is detached first and then destroyed, so
    // that no message reaches this object after it is gone.
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- Paint protocol (paint.cpp) ----
    void paintWindow();
    void makeItShow(bool eraseFirst);
    void updateScrollThumb();
    LRESULT realizeViewPalette();

    // ---- Opening documents (open_documents.cpp) ----
    // Hands an opened source to the view; a non-null name enters the recent files. The source
    // is the view's from this call on, whatever the outcome.
    ErrorCode perTextSource(TextSrc* source, const char* name);
    ErrorCode openFileByName(const char* name, bool addToRecent);
    void cmOpen();
    void initOpenDialog();
    void cmPaste();
    ErrorCode showSplashText();
    // Reads the document again from its file, keeping the top line where the new text still
    // has it; nothing happens for a text that came from no file.
    void cmReload();

    // ---- Dropped files (drop_list.cpp) ----
    void onDropFiles(HDROP drop);

    // ---- Recent files (recent_files.cpp) ----
    // Reads the list from the settings and shows it in the File menu, once. Start-up leaves it
    // until the first page of its document is on the screen (kFirstPagePresented), the File
    // menu opens, another document is opened or the window closes, whichever comes first.
    void ensureRecentFiles();
    void loadRecentFiles();
    // Enters name at the top of the list, the list read first when it has not been.
    void addRecentFile(const char* name);
    // The same, left until the list is read: for the document start-up opens.
    void addRecentFileLater(const char* name);
    void appendRecentMenu();
    void removeRecentMenu();

    // ---- Font and colour (font_choice.cpp, colour_choice.cpp) ----
    void readFontSettings();
    void prepareFontDialog();
    ErrorCode defaultFont();
    ErrorCode makeCurrentFont();  // the view takes shell.currentFont through the dialog record
    void cmChooseFont();
    // The same face at `points` (kept within the font dialog's 2..24), as choosing it in the
    // font dialog would: new engine, settings written, window widened, view redrawn.
    void changePointSize(int points);
    ErrorCode autoSize();
    void cmFGColor();
    ErrorCode newPalette();

    // ---- Selection, copy and find (selection_commands.cpp) ----
    // The left button's messages and the pointer's moves (lParam: the client point).
    LRESULT onMouse(UINT message, WPARAM keys, LPARAM point);
    // While a drag is held beyond the top or bottom of the window: one line further, the
    // selection following.
    void onDragTimer();
    void cmSelectAll();
    void cmCopy();
    void cmFind();
    // Find Next / Find Previous: the next match of the bar's text, or the bar when none is open.
    void cmFindAgain(bool forward);
    // The find bar's WM_FINDREPLACE.
    void onFindBar(const FINDREPLACEW* record);
    // A key no accelerator took: Esc closes an open find bar wherever the keyboard is; every
    // other key, and Esc without a bar, goes on to onKeyDown.
    LRESULT onKeyPressed(WPARAM virtualKey, LPARAM lParam);
    // The selection changed: the page is drawn again with it, and it becomes the X11 primary
    // selection.
    void selectionChanged(bool toPrimary);

    // ---- Caret browsing and accessibility (caret_commands.cpp) ----
    // F7: the caret on (where the reader is) or off.
    void cmToggleCaret();
    // A caret key (isCaretKey) reached the window; other keys go to DefWindowProc.
    LRESULT onKeyDown(WPARAM key, LPARAM lParam);
    // WM_GETOBJECT: the document's accessible text for kObjectIdAccessibleText.
    LRESULT onGetObject(WPARAM wParam, LPARAM lParam);
    // A client set the selection or the caret through the accessible text.
    void accessibleChanged(AccessibleEvent event);

    // ---- About box (about_box.cpp) ----
    void cmAbout();

    // Called by the window procedure with the window's last message: from then on the handle
    // names nothing.
    void windowDestroyed() { windowAlive_ = false; }

    HWND hwnd = nullptr;
    aaBrowse view;
    std::int16_t recentCount = 0;
    char recentFiles[kRecentFileCount][kRecentNameSize] = {};

private:
    bool recentLoaded_ = false;  // ensureRecentFiles has read the list
    std::string recentLater_;    // a name addRecentFileLater keeps until the list is read
    // The rows of handleMessage that are more than one call (messages.cpp).
    LRESULT onClose();
    LRESULT onEraseBackground();
    LRESULT onGetMinMaxInfo(MINMAXINFO* info);
    LRESULT onCommand(WPARAM command);
    LRESULT onVScroll(WPARAM code, LPARAM lParam);
    LRESULT onInitMenu();
    LRESULT onMouseWheel(WPARAM wParam);
    // The font dialog's outcome made real: the engine for shell.dialogFont at `points`.
    void applyChosenFont(HDC hdc, int points);
    // Sets the title to string 302 followed by `suffix`.
    void setTitle(const char* suffix);

    // Puts the selected text on the clipboard (CF_UNICODETEXT) or the primary selection.
    bool putSelection(UINT format);
    // Runs a search of the bar's text and shows its outcome in the bar's status line; refine
    // as aaBrowse::find takes it.
    void runFind(bool forward, bool refine);
    // Destroys the find bar's window (the host hides it); the last search stays for F3.
    void closeFindBar();

    bool windowAlive_ = false;
    bool dragging_ = false;     // the left button is held since a press in the client area
    POINT dragPoint_{0, 0};     // where the pointer was last seen during the drag
    HWND findBar_ = nullptr;    // the open find bar, or null
    FINDREPLACEW findRecord_{};  // the find bar's record (lives as long as the window)
    char32_t findWhat_[kFindWhatSize] = {};  // the search text as code points
    TextFinder finder_;
    std::string documentPath_;  // the file the view shows; empty for pasted or built-in text
    int wheelUnits_ = 0;        // Ctrl+wheel turn not yet a whole step, in 1/8 degree
    // What assistive technology reads of the view; built only when a host asks for it.
    DocumentAccessible accessible_{view, [this](AccessibleEvent event) { accessibleChanged(event); }};
};

// The scroll thumb for a view position (0..5000) in a client area of the given height: the
// thumb touches the ends of the bar only at the very start and end of the document, and keeps
// at least four client-height pixels from them in between.
std::int32_t thumbPosition(std::int32_t position, std::int32_t clientHeightPx);

// Whether msg is a key the caret takes while caret browsing is on (arrows, Home, End, the page
// keys, with Shift and Ctrl), which must reach the window before the accelerators.
bool isCaretKey(const MSG& msg);

// The exported window procedure of the main window class.
LRESULT mainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Registers the main window class; ends the program when that fails.
void registerMainClass();
// Runs until WM_QUIT (or until the host can give no more input) and returns the exit code.
int runMessageLoop();
// The About box's dialog procedure.
BOOL aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
