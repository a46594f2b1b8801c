// The platform's window services: classes and windows, the message queue, painting, menus,
// accelerators, the scroll bar, clipboard, cursors, message boxes, dialogs, drag and drop and
// the common dialogs. The outside world (a real desktop or the headless test host) is reached
// only through the Host interface (platform/internal/host.h).
#pragma once

#include "platform/accessible.h"
#include "platform/kernel.h"
#include "platform/win_types.h"

// ---- Classes and windows -------------------------------------------------------------------
BOOL RegisterClass(const WNDCLASS* windowClass);  // FALSE when the name is taken or invalid
BOOL UnregisterClass(const char* className, HINSTANCE instance);
// Sends WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, then WM_CREATE (lParam → CREATESTRUCT
// whose first field is `param`). A WM_CREATE result of -1 destroys the window and gives null.
HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL DestroyWindow(HWND hwnd);  // sends WM_DESTROY then WM_NCDESTROY
BOOL IsWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int command);
BOOL UpdateWindow(HWND hwnd);  // sends WM_PAINT at once when the update region is not empty
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates, frame included
BOOL GetClientRect(HWND hwnd, RECT* rect);  // (0, 0, width, height) of the client area
BOOL IsZoomed(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL SetWindowText(HWND hwnd, const char* text);
int GetWindowText(HWND hwnd, char* buffer, int size);
// Window words are pointer-sized; index 0 is the first slot of cbWndExtra.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);

// ---- Messages ------------------------------------------------------------------------------
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Posted messages first; then WM_PAINT for a window with a non-empty update region; then
// WM_QUIT; otherwise waits for the host. Returns 0 for WM_QUIT, -1 when the host has gone.
// A message loop must end on -1 as well as on 0 (`while (GetMessage(...) > 0)`): after -1
// every further call returns -1 again. msg then holds a WM_QUIT with code 0.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;
BOOL TranslateMessage(const MSG* msg);  // WM_KEYDOWN of a character key posts WM_CHAR
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int exitCode);
// Virtual-key entries match WM_KEYDOWN (with their shift states), character entries WM_CHAR.
// A match sends WM_COMMAND (wParam = command) to hwnd and returns non-zero.
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);
// VK_SHIFT, VK_CONTROL or VK_MENU as it stood for the last key message retrieved: the high bit
// set while the key was down. 0 for every other key.
SHORT GetKeyState(int virtualKey);
HACCEL LoadAccelerators(HINSTANCE instance, const char* name);

// ---- Painting ------------------------------------------------------------------------------
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);  // rect null: whole client area
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// Bounding rectangle of the update region; FALSE when it is empty. erase TRUE sends
// WM_ERASEBKGND for a pending erase.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Sends WM_ERASEBKGND first when an invalidation asked for erasing (GetUpdateRect still reports
// the region then); the DC clips to the update region, which is then validated.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
HDC GetDC(HWND hwnd);  // null hwnd: a DC of the screen
int ReleaseDC(HWND hwnd, HDC hdc);
// Moves the client surface's pixels by (dx, dy) and adds the uncovered strip to the update
// region without erase.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect);

// ---- Menus ---------------------------------------------------------------------------------
HMENU LoadMenu(HINSTANCE instance, const char* name);
HMENU GetMenu(HWND hwnd);
HMENU GetSubMenu(HMENU menu, int position);
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char* text);
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);  // previous state, or (UINT)-1
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);  // (UINT)-1 for a popup, 0 for a separator
int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);  // MF_* bits, or (UINT)-1
BOOL DrawMenuBar(HWND hwnd);
BOOL DestroyMenu(HMENU menu);

// ---- Scroll bar ----------------------------------------------------------------------------
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);  // previous position
int GetScrollPos(HWND hwnd, int bar);
BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);

// ---- Clipboard -----------------------------------------------------------------------------
BOOL IsClipboardFormatAvailable(UINT format);
BOOL OpenClipboard(HWND owner);
// CF_TEXT: NUL-terminated Windows-1252 bytes ('?' for a character the code page lacks);
// CF_UNICODETEXT: NUL-terminated code points (char32_t), the clipboard's text unchanged.
HGLOBAL GetClipboardData(UINT format);
BOOL CloseClipboard();
BOOL EmptyClipboard();  // the clipboard must be open
// Takes ownership of data. CF_UNICODETEXT and CF_PRIMARYUNICODETEXT: NUL-terminated code
// points, given to the host as UTF-8 (a surrogate or a number past U+10FFFF becomes U+FFFD).
// Null for anything else.
HGLOBAL SetClipboardData(UINT format, HGLOBAL data);

// ---- Mouse capture, timers, system colours -------------------------------------------------
HWND SetCapture(HWND hwnd);  // the previous capture window
BOOL ReleaseCapture();
HWND GetCapture();
// The timer id of hwnd posts WM_TIMER every elapseMs milliseconds; returns id (0 on failure).
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, void* timerProc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
// The desktop's colour for COLOR_HIGHLIGHT / COLOR_HIGHLIGHTTEXT (a fixed default without one).
COLORREF GetSysColor(int index);

// ---- Cursors and icons ---------------------------------------------------------------------
HCURSOR LoadCursor(HINSTANCE instance, const char* name);  // IDC_ARROW, IDC_WAIT
HCURSOR SetCursor(HCURSOR cursor);                         // previous cursor
HICON LoadIcon(HINSTANCE instance, const char* name);

// ---- Message boxes and dialogs -------------------------------------------------------------
// Runs a modal loop that keeps dispatching messages to the program's windows.
int MessageBox(HWND owner, const char* text, const char* caption, UINT style);
// Runs the dialog of the template resource `name` modally; returns EndDialog's result, or -1
// when the dialog cannot be created. The procedure gets WM_INITDIALOG, then WM_COMMAND for its
// buttons; Enter gives WM_COMMAND IDOK, Esc and the close box WM_COMMAND IDCANCEL.
int DialogBox(HINSTANCE instance, const char* name, HWND owner, DLGPROC procedure);
BOOL EndDialog(HWND dialog, int result);
FARPROC MakeProcInstance(FARPROC procedure, HINSTANCE instance);
void FreeProcInstance(FARPROC procedure);

// ---- Drag and drop -------------------------------------------------------------------------
void DragAcceptFiles(HWND hwnd, BOOL accept);
// index 0xFFFF: the number of files. buffer null: the length of name `index` without NUL.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
void DragFinish(HDROP drop);

// ---- Presentation --------------------------------------------------------------------------
namespace platform {
// Called once for every frame in which the host has put a window's surface on the screen
// (after the frame is complete). Null removes it. Start-up timing uses it to know when a
// picture the program drew has really been shown.
using PresentedHook = void (*)(HWND hwnd);
void setPresentedHook(PresentedHook hook);
}  // namespace platform

// ---- Common dialogs ------------------------------------------------------------------------
struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    const char* lpstrFilter;  // pairs of NUL-terminated strings, ended by an empty one
    char* lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;  // 1-based
    char* lpstrFile;
    DWORD nMaxFile;
    char* lpstrFileTitle;
    DWORD nMaxFileTitle;
    const char* lpstrInitialDir;
    const char* lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    const char* lpstrDefExt;
    LPARAM lCustData;
    void* lpfnHook;
    const char* lpTemplateName;
};
constexpr DWORD OFN_READONLY = 0x0001;
constexpr DWORD OFN_HIDEREADONLY = 0x0004;
constexpr DWORD OFN_SHOWHELP = 0x0010;
constexpr DWORD OFN_PATHMUSTEXIST = 0x0800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

struct CHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LOGFONT* lpLogFont;
    int iPointSize;  // tenths of a point, written by the dialog
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    void* lpfnHook;
    const char* lpTemplateName;
    HINSTANCE hInstance;
    char* lpszStyle;
    WORD nFontType;
    int nSizeMin;
    int nSizeMax;
};
constexpr WORD SCREEN_FONTTYPE = 0x2000;

struct CHOOSECOLOR {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;  // 16 entries, read and written by the dialog
    DWORD Flags;
    LPARAM lCustData;
    void* lpfnHook;
    const char* lpTemplateName;
};
constexpr DWORD CC_RGBINIT = 0x0001;
constexpr DWORD CC_FULLOPEN = 0x0002;

// Extended errors of the common dialogs.
constexpr DWORD CDERR_GENERALCODES = 0x0000;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD CFERR_CHOOSEFONTCODES = 0x2000;
constexpr DWORD CFERR_NOFONTS = 0x2001;
constexpr DWORD CFERR_MAXLESSTHANMIN = 0x2002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// The find bar: a modeless bar with the search text, a "Match case" box and a status line.
// Each change or request posts WM_FINDREPLACE to hwndOwner with the record (Flags and
// lpstrFindWhat, at most wFindWhatLen - 1 characters and a NUL, written first).
struct FINDREPLACE {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    DWORD Flags;
    char* lpstrFindWhat;  // Windows-1252
    WORD wFindWhatLen;    // bytes of lpstrFindWhat, NUL included
    LPARAM lCustData;
};
constexpr DWORD FR_DOWN = 0x00000001;        // next rather than previous
constexpr DWORD FR_MATCHCASE = 0x00000004;
constexpr DWORD FR_FINDNEXT = 0x00000008;
constexpr DWORD FR_DIALOGTERM = 0x00000040;  // the bar was closed: destroy its handle
constexpr DWORD FR_EDITED = 0x01000000;      // the platform's own: the text or box changed

// The same record with the search text as code points, so that any script can be searched for.
struct FINDREPLACEW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    DWORD Flags;
    char32_t* lpstrFindWhat;  // code points
    WORD wFindWhatLen;        // characters of lpstrFindWhat, NUL included
    LPARAM lCustData;
};

// Shows the find bar for the record (its text and FR_MATCHCASE as they stand); null when the
// record is not usable. The record must live until the bar is destroyed (DestroyWindow).
// WM_FINDREPLACE carries the record the bar was opened with: a FINDREPLACE* from FindText, a
// FINDREPLACEW* from FindTextW. The narrow form gets '?' for a character its code page lacks.
HWND FindText(FINDREPLACE* record);
HWND FindTextW(FINDREPLACEW* record);
// Shows text in the bar's status line ("3 of 12", "No match").
BOOL SetFindStatus(HWND findBar, const char* text);
// Puts the keyboard into the bar's search text again.
BOOL FocusFindBar(HWND findBar);

BOOL GetOpenFileName(OPENFILENAME* dialog);
BOOL ChooseFont(CHOOSEFONT* dialog);
BOOL ChooseColor(CHOOSECOLOR* dialog);
DWORD CommDlgExtendedError();
