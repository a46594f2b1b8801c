// Cursors and icons. The two standard cursors are singletons (a host may compare a handle with
// LoadCursor(nullptr, IDC_WAIT)); icons wrap the 16-colour images of the resource table.
#include "platform/internal/host.h"
#include "platform/user.h"
#include "platform/user/user_objects.h"

using namespace user::detail;

namespace {

constexpr int kMaxIconSidePx = 256;

// Ids are compared as pointer values, never as text; the static objects keep one address each, so
// repeated loads give equal handles.
CursorObject* stockCursor(const char* id) {
    static CursorObject arrow{IDC_ARROW};
    static CursorObject wait{IDC_WAIT};
    if (id == IDC_ARROW) return &arrow;
    if (id == IDC_WAIT) return &wait;
    return nullptr;
}

HCURSOR& currentCursor() {
    static HCURSOR c = stockCursor(IDC_ARROW);
    return c;
}

// Keeps one icon per image address, so loading the same image twice gives the same handle. A null
// image is a valid key too: it stands for IDI_APPLICATION.
HICON iconFor(const IconImage* image) {
    State& s = state();
    for (auto& i : s.icons) {
        if (i->image == image) return i.get();
    }
    auto icon = std::make_unique<IconObject>();
    icon->image = image;
    // Taken before the move empties `icon`; the object itself stays where it is.
    HICON raw = icon.get();
    s.icons.push_back(std::move(icon));
    return raw;
}

const IconImage* checkedImage(const ResourceEntry* entry) {
    if (!entry || !entry->data) return nullptr;
    const auto* image = static_cast<const IconImage*>(entry->data);
    // Sides of 1 to 256 pass; 0 or 257 rejects the image.
    if (image->width <= 0 || image->height <= 0 || image->width > kMaxIconSidePx ||
        image->height > kMaxIconSidePx || !image->pixels) {
        return nullptr;
    }
    return image;
}

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    return stockCursor(name);
}

HCURSOR SetCursor(HCURSOR cursor) {
    // A copy, not a reference, or the assignment below would overwrite the value to return.
    HCURSOR previous = currentCursor();
    currentCursor() = cursor;
    if (host::Host* h = host::current()) h->cursorChanged(cursor);
    return previous;
}

HICON LoadIcon(HINSTANCE instance, const char* name) {
    if (!name) return nullptr;
    if (!instance && name == IDI_APPLICATION) return iconFor(nullptr);
    const IconImage* image =
        checkedImage(platform::findResourceEntry(instance, RT_GROUP_ICON, name));
    // Also reached when a group entry exists but its image fails the check.
    if (!image) image = checkedImage(platform::findResourceEntry(instance, RT_ICON, name));
    return image ? iconFor(image) : nullptr;
}
