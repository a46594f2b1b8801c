// The clipboard: CF_TEXT read from the host as Windows-1252 bytes and handed to the program in
// a global memory block that the clipboard owns; Unicode text written by the program (to the
// clipboard or the X11 primary selection) given to the host as UTF-8.
#include <cstring>

#include "platform/internal/host.h"
#include "platform/user.h"
#include "platform/user/user_objects.h"

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char16_t kFirstHighSurrogate = 0xD800;
constexpr char16_t kFirstLowSurrogate = 0xDC00;
constexpr char16_t kLastLowSurrogate = 0xDFFF;
constexpr char32_t kFirstSupplementary = 0x10000;

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// UTF-16 units up to a NUL or the block's end, as UTF-8. A surrogate without its partner is
// outside data gone wrong: it becomes U+FFFD rather than an invalid byte sequence.
std::string utf8OfUtf16(const char16_t* units, std::size_t maxUnits) {
    std::string out;
    for (std::size_t i = 0; i < maxUnits && units[i] != 0; ++i) {
        const char16_t u = units[i];
        char32_t cp = u;
        if (u >= kFirstHighSurrogate && u <= kLastLowSurrogate) {
            const bool high = u < kFirstLowSurrogate;
            if (high && i + 1 < maxUnits && units[i + 1] >= kFirstLowSurrogate &&
                units[i + 1] <= kLastLowSurrogate) {
                cp = kFirstSupplementary + ((char32_t(u - kFirstHighSurrogate) << 10) |
                                            char32_t(units[i + 1] - kFirstLowSurrogate));
                ++i;
            } else {
                cp = kReplacementCharacter;
            }
        }
        appendUtf8(out, cp);
    }
    return out;
}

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
    const auto* units = static_cast<const char16_t*>(GlobalLock(data));
    if (!units) {
        GlobalFree(data);
        return nullptr;
    }
    h->setClipboardText(utf8OfUtf16(units, bytes / sizeof(char16_t)),
                        format == CF_PRIMARYUNICODETEXT);
    GlobalUnlock(data);
    HGLOBAL& slot = c.written[format == CF_PRIMARYUNICODETEXT ? 1 : 0];
    if (slot && slot != data) GlobalFree(slot);
    slot = data;
    return data;
}
