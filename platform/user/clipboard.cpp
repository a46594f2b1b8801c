// The clipboard: CF_TEXT only, read from the host as Windows-1252 bytes and handed to the
// program in a global memory block that the clipboard owns.
#include <cstring>

#include "platform/internal/host.h"
#include "platform/user.h"
#include "platform/user/user_objects.h"

namespace {

struct Clipboard {
    bool open = false;
    // The block of the last GetClipboardData; the program may read it until the next one.
    HGLOBAL block = nullptr;
};

Clipboard& clipboard() {
    static Clipboard c;
    return c;
}

}  // namespace

BOOL IsClipboardFormatAvailable(UINT format) {
    host::Host* h = host::current();
    return format == CF_TEXT && h && h->clipboardHasText() ? TRUE : FALSE;
}

BOOL OpenClipboard(HWND owner) {
    Clipboard& c = clipboard();
    if (c.open) return FALSE;
    c.open = true;
    return TRUE;
}

HGLOBAL GetClipboardData(UINT format) {
    Clipboard& c = clipboard();
    host::Host* h = host::current();
    if (!c.open || format != CF_TEXT || !h || !h->clipboardHasText()) return nullptr;
    const std::string text = h->clipboardText();
    if (c.block) {
        GlobalFree(c.block);
        c.block = nullptr;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(text.size() + 1));
    if (!block) return nullptr;
    auto* bytes = static_cast<char*>(GlobalLock(block));
    if (!bytes) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(bytes, text.data(), text.size());
    bytes[text.size()] = '\0';
    GlobalUnlock(block);
    c.block = block;
    return block;
}

BOOL CloseClipboard() {
    Clipboard& c = clipboard();
    if (!c.open) return FALSE;
    c.open = false;
    return TRUE;
}
