// Palette messages: after a realisation changed the system palette every top-level window
// hears WM_PALETTECHANGED (wParam = the realising window) and the host recolours its screen;
// activation asks the window to realise its palette (WM_QUERYNEWPALETTE).
#include "platform/internal/host.h"
#include "platform/internal/surface.h"
#include "platform/user.h"
#include "platform/user/user_objects.h"

namespace user::detail {

void ensurePaletteHook() {
    State& s = state();
    if (s.paletteHookInstalled) return;
    s.paletteHookInstalled = true;
    gdi::setPaletteChangedHook([](HWND realizer) {
        if (host::Host* h = host::current()) h->systemPaletteChanged();
        for (HWND hwnd : user::topLevelWindows()) {
            SendMessage(hwnd, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(realizer), 0);
        }
    });
}

}  // namespace user::detail

namespace user {

void activated(HWND hwnd) {
    if (detail::liveWindow(hwnd)) SendMessage(hwnd, WM_QUERYNEWPALETTE, 0, 0);
}

}  // namespace user
