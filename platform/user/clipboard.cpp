// The clipboard: the host's text (UTF-8) handed to the program as Windows-1252 bytes (CF_TEXT)
// or as code points (CF_UNICODETEXT), in a global memory block that the clipboard owns; code
// points written by the program (to the clipboard or the X11 primary selection) given to the
// host as UTF-8.
#include <cstring>
#include <string>

#include "platform/internal/host.h"
#include "platform/internal/text_forms.h"
#include "platform/user.h"
#include "platform/user/user_objects.h"

namespace {

struct Clipboard {
    bool open = false;
    // The block of the last GetClipboardData; the program may read it until the next one.
    HGLOBAL block = nullptr;
    // The blocks the program handed over, owned until the clipboard is emptied again.
    HGLOBAL written[2] = {nullptr, nullptr};  // [0] clipboard, [1] primary selection
};

Clipboard& clipboard() {
    static Clipboard c;
    return c;
}

}  // namespace

BOOL IsClipboardFormatAvailable(UINT format) {
    host::Host* h = host::current();
    const bool known = format == CF_TEXT || format == CF_UNICODETEXT;
    return known && h && h->clipboardHasText() ? TRUE : FALSE;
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
    const bool known = format == CF_TEXT || format == CF_UNICODETEXT;
    if (!c.open || !known || !h || !h->clipboardHasText()) return nullptr;
    const std::string utf8 = h->clipboardText();
    if (c.block) {
        GlobalFree(c.block);
        c.block = nullptr;
    }
    // The block holds the text in the asked form and a NUL of that form.
    std::string narrow;
    std::u32string wide;
    const void* data = nullptr;
    std::size_t bytes = 0, unit = 0;
    if (format == CF_TEXT) {
        narrow = platform::text::windows1252OfUtf8(utf8);
        data = narrow.data();
        unit = sizeof(char);
        bytes = narrow.size() * unit;
    } else {
        wide = platform::text::codePointsOfUtf8(utf8);
        data = wide.data();
        unit = sizeof(char32_t);
        bytes = wide.size() * unit;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(bytes + unit));
    if (!block) return nullptr;
    auto* out = static_cast<char*>(GlobalLock(block));
    if (!out) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(out, data, bytes);
    std::memset(out + bytes, 0, unit);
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

BOOL EmptyClipboard() {
    Clipboard& c = clipboard();
    if (!c.open) return FALSE;
    for (HGLOBAL& block : c.written) {
        if (block) GlobalFree(block);
        block = nullptr;
    }
    return TRUE;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL data) {
    Clipboard& c = clipboard();
    if (!data) return nullptr;
    host::Host* h = host::current();
    const bool known = format == CF_UNICODETEXT || format == CF_PRIMARYUNICODETEXT;
    if (!c.open || !known || !h) {
        GlobalFree(data);
        return nullptr;
    }
    const DWORD bytes = GlobalSize(data);
    const auto* text = static_cast<const char32_t*>(GlobalLock(data));
    if (!text) {
        GlobalFree(data);
        return nullptr;
    }
    h->setClipboardText(platform::text::utf8OfCodePoints(text, bytes / sizeof(char32_t)),
                        format == CF_PRIMARYUNICODETEXT);
    GlobalUnlock(data);
    HGLOBAL& slot = c.written[format == CF_PRIMARYUNICODETEXT ? 1 : 0];
    if (slot && slot != data) GlobalFree(slot);
    slot = data;
    return data;
}
