// The accessible text of a window: asked for by message, and the window's notices passed to
// the host. The object itself belongs to the window; user/ only carries it.
#include "platform/accessible.h"

#include "platform/internal/host.h"
#include "platform/user.h"

AccessibleText* AccessibleTextOf(HWND hwnd) {
    if (!IsWindow(hwnd)) return nullptr;
    const LRESULT answer = SendMessage(hwnd, WM_GETOBJECT, 0, kObjectIdAccessibleText);
    return reinterpret_cast<AccessibleText*>(answer);
}

void NotifyAccessibleEvent(HWND hwnd, AccessibleEvent event) {
    host::Host* host = host::current();
    if (host && IsWindow(hwnd)) host->accessibleEvent(hwnd, event);
}
