// The window's own scroll bars (WS_VSCROLL): range and position kept here, shown by the host.
// The thumb moves only when the program sets it, or while the user drags it (the host draws
// the drag); actions reach the program as WM_VSCROLL codes.
#include <algorithm>

#include "platform/user.h"
#include "platform/user/user_objects.h"

using namespace user::detail;

namespace {

ScrollState* barOf(HWND hwnd, int bar) {
    WindowObject* w = liveWindow(hwnd);
    if (!w) return nullptr;
    if (bar == SB_VERT) return &w->vscroll;
    if (bar == SB_HORZ) return &w->hscroll;
    return nullptr;
}

}  // namespace

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    ScrollState* s = barOf(hwnd, bar);
    if (!s) return FALSE;
    if (maxPos < minPos) std::swap(minPos, maxPos);
    s->minPos = minPos;
    s->maxPos = maxPos;
    s->pos = std::clamp(s->pos, minPos, maxPos);
    if (redraw) notifyChanged(hwnd);
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    ScrollState* s = barOf(hwnd, bar);
    if (!s) return 0;
    const int previous = s->pos;
    s->pos = std::clamp(pos, s->minPos, s->maxPos);
    if (redraw) notifyChanged(hwnd);
    return previous;
}

int GetScrollPos(HWND hwnd, int bar) {
    ScrollState* s = barOf(hwnd, bar);
    return s ? s->pos : 0;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    ScrollState* s = barOf(hwnd, bar);
    if (!s || !minPos || !maxPos) return FALSE;
    *minPos = s->minPos;
    *maxPos = s->maxPos;
    return TRUE;
}

namespace user {

void scrollAction(HWND hwnd, WPARAM code, int pos) {
    WindowObject* w = liveWindow(hwnd);
    if (!w) return;
    ScrollState& s = w->vscroll;
    WORD thumb = 0;
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
        thumb = WORD(std::clamp(pos, s.minPos, s.maxPos));
        s.tracking = code == SB_THUMBTRACK;
    } else if (code == SB_ENDSCROLL) {
        s.tracking = false;
    }
    PostMessage(hwnd, WM_VSCROLL, code, MAKELPARAM(thumb, 0));
}

}  // namespace user
