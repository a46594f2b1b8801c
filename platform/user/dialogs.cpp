// Message boxes and modal dialogs. Both are run by the host, whose modal loop keeps calling
// user::pumpMessages so the program's windows repaint (and re-enter) while the user answers.
// Dialog templates are converted from dialog units to pixels with the system font's base
// units: x × baseX / 4 and y × baseY / 8.
#include <cstdlib>
#include <string>

#include "platform/gdi.h"
#include "platform/internal/host.h"
#include "platform/user.h"
#include "platform/user/user_objects.h"

using namespace user::detail;

namespace {

// Turns a dialog template into a pixel layout and a window object, hands both to the host, and
// reports how the dialog ended. DialogBox registers the window, sends WM_INITDIALOG and then stays
// in the host's runDialog. Meanwhile user::dialogCommand carries commands to the dialog procedure,
// and EndDialog only records the result on the window. user::dialogEnded exposes that mark; once
// runDialog returns, DialogBox reads the result and destroys the window.
constexpr int kDialogUnitsPerBaseX = 4;  // horizontal dialog units per average character width
constexpr int kDialogUnitsPerBaseY = 8;  // vertical dialog units per character height
constexpr int kFallbackBaseX = 8;        // the system font's cell when it cannot be measured
constexpr int kFallbackBaseY = 16;
constexpr int kMaxDialogControls = 256;
constexpr DWORD kStaticTypeMask = 0xF;  // the low bits of a static control's style: its kind
const char* const kDefaultCaption = "Error";  // a message box without a caption

struct BaseUnits {
    int x = kFallbackBaseX;
    int y = kFallbackBaseY;
};

// Measures the system font on the screen DC, putting the previous font back before the DC is
// released. Without a DC, or with a failed or zero measurement, the 8 by 16 fallback stands.
BaseUnits systemFontBaseUnits() {
    BaseUnits base;
    HDC dc = GetDC(nullptr);
    if (!dc) return base;
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    if (GetTextMetrics(dc, &tm) && tm.tmAveCharWidth > 0 && tm.tmHeight > 0) {
        base.x = tm.tmAveCharWidth;
        base.y = tm.tmHeight;
    }
    if (old) SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return base;
}

// Width and height are scaled on their own and added to the scaled corner, so controls of equal
// size stay equal wherever they stand. With base 8 by 16, x 10 and cx 50 give left 20 and right
// 120.
RECT toPixels(const BaseUnits& b, int x, int y, int cx, int cy) {
    const int left = MulDiv(x, b.x, kDialogUnitsPerBaseX);
    const int top = MulDiv(y, b.y, kDialogUnitsPerBaseY);
    return RECT{left, top, left + MulDiv(cx, b.x, kDialogUnitsPerBaseX),
                top + MulDiv(cy, b.y, kDialogUnitsPerBaseY)};
}

// "#1" names the icon resource 1; any other text is a resource name.
const void* iconImageNamed(HINSTANCE instance, const char* text) {
    if (!text || !*text) return nullptr;
    HICON icon = nullptr;
    if (text[0] == '#') {
        char* end = nullptr;
        const long id = std::strtol(text + 1, &end, 10);
        // The whole text after the # must be a number from 1 to 65535. "#12" loads resource 12;
        // "#12a" stops before the NUL and "#" alone reads as 0, so neither gives an icon.
        if (end && *end == '\0' && id > 0 && id < 0x10000) {
            icon = LoadIcon(instance, MAKEINTRESOURCE(unsigned(id)));
        }
    } else {
        icon = LoadIcon(instance, text);
    }
    return icon ? icon->image : nullptr;
}

host::DialogLayout layoutFor(const DialogTemplate& t, HINSTANCE instance, HWND owner) {
    const BaseUnits base = systemFontBaseUnits();
    host::DialogLayout layout;
    layout.caption = t.caption ? t.caption : "";
    layout.rect = toPixels(base, t.x, t.y, t.cx, t.cy);
    const std::size_t count = std::min<std::size_t>(t.controlCount, kMaxDialogControls);
    for (std::size_t i = 0; t.controls && i < count; ++i) {
        const DialogControlTemplate& c = t.controls[i];
        host::DialogControl control;
        // Class and text may be integer resource ids rather than pointers; those become empty
        // strings, since they cannot be read as text.
        control.className = c.className && !IS_INTRESOURCE(c.className) ? c.className : "";
        control.text = c.text && !IS_INTRESOURCE(c.text) ? c.text : "";
        control.id = c.id;
        control.style = c.style;
        control.rect = toPixels(base, c.x, c.y, c.cx, c.cy);
        if ((c.style & kStaticTypeMask) == SS_ICON && control.className == "STATIC") {
            control.iconImage = iconImageNamed(instance, control.text.c_str());
        }
        layout.controls.push_back(std::move(control));
    }
    if (WindowObject* o = liveWindow(owner); o && o->windowClass && o->windowClass->wc.hIcon) {
        layout.icon = o->windowClass->wc.hIcon->image;
    }
    return layout;
}

}  // namespace

int MessageBox(HWND owner, const char* text, const char* caption, UINT style) {
    host::Host* h = host::current();
    if (!h) return 0;
    return h->messageBox(liveWindow(owner) ? owner : nullptr, text ? text : "",
                         caption ? caption : kDefaultCaption, style);
}

int DialogBox(HINSTANCE instance, const char* name, HWND owner, DLGPROC procedure) {
    host::Host* h = host::current();
    const ResourceEntry* entry = platform::findResourceEntry(instance, RT_DIALOG, name);
    if (!h || !procedure || !entry || !entry->data) return -1;
    const auto& tpl = *static_cast<const DialogTemplate*>(entry->data);
    if (tpl.controlCount > 0 && !tpl.controls) return -1;

    auto owned = std::make_unique<WindowObject>();
    WindowObject* dialog = owned.get();
    // Makes SendMessage call dialogProc instead of a class procedure, and keeps the pump from
    // sending this window WM_PAINT.
    dialog->isDialog = true;
    dialog->dialogProc = procedure;
    dialog->style = tpl.style;
    dialog->title = tpl.caption ? tpl.caption : "";
    dialog->parent = liveWindow(owner) ? owner : nullptr;
    dialog->instance = instance;
    state().windows.push_back(std::move(owned));

    const host::DialogLayout layout = layoutFor(tpl, instance, owner);
    SendMessage(dialog, WM_INITDIALOG, 0, 0);
    // The procedure may already have called EndDialog or destroyed the window during
    // WM_INITDIALOG; the host's loop is then skipped.
    if (liveWindow(dialog) && !dialog->dialogEnded) h->runDialog(dialog, layout);

    const bool ended = dialog->dialogEnded;
    const int result = dialog->dialogResult;
    if (liveWindow(dialog)) DestroyWindow(dialog);
    // A dialog that closed without EndDialog returns -1, the same value as one that could not
    // start.
    return ended ? result : -1;
}

BOOL EndDialog(HWND dialog, int result) {
    WindowObject* d = liveWindow(dialog);
    if (!d || !d->isDialog) return FALSE;
    d->dialogEnded = true;
    d->dialogResult = result;
    return TRUE;
}

// Hands the procedure back unchanged, so FreeProcInstance has nothing to release.
FARPROC MakeProcInstance(FARPROC procedure, HINSTANCE instance) { return procedure; }

void FreeProcInstance(FARPROC procedure) {}

namespace user {

void dialogCommand(HWND dialog, int id) {
    WindowObject* d = liveWindow(dialog);
    if (!d || !d->isDialog || d->dialogEnded) return;
    // Sent, not posted, so the procedure has run by the time this returns. The id is cut to 16
    // bits.
    SendMessage(dialog, WM_COMMAND, WPARAM(WORD(id)), 0);
}

bool dialogEnded(HWND dialog) {
    WindowObject* d = liveWindow(dialog);
    // A window that is gone counts as ended, so a loop asking this does not wait for it.
    return !d || !d->isDialog || d->dialogEnded;
}

}  // namespace user
