// Drag and drop of files: a window that accepts drops gets WM_DROPFILES with a drop handle;
// DragQueryFile reads the names, DragFinish frees the handle.
#include <algorithm>
#include <cstring>

#include "platform/user.h"
#include "platform/user/user_objects.h"

using namespace user::detail;

namespace {

constexpr UINT kQueryCount = 0xFFFF;  // index asking for the number of files (also 0xFFFFFFFF)

DropObject* liveDrop(HDROP drop) {
    for (auto& d : state().drops) {
        if (d.get() == drop) return d.get();
    }
    return nullptr;
}

}  // namespace

namespace user::detail {

void freeDrop(HDROP drop) {
    auto& drops = state().drops;
    drops.erase(std::remove_if(drops.begin(), drops.end(),
                               [drop](const auto& d) { return d.get() == drop; }),
                drops.end());
}

}  // namespace user::detail

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    WindowObject* w = liveWindow(hwnd);
    if (!w) return;
    w->acceptsDrops = accept != FALSE;
    notifyChanged(hwnd);
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
    DropObject* d = liveDrop(drop);
    if (!d) return 0;
    if (index == kQueryCount || index == UINT(-1)) return UINT(d->paths.size());
    if (index >= d->paths.size()) return 0;
    const std::string& path = d->paths[index];
    if (!buffer) return UINT(path.size());
    if (size == 0) return 0;
    const std::size_t n = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), n);
    buffer[n] = '\0';
    return UINT(n);
}

void DragFinish(HDROP drop) { freeDrop(drop); }

namespace user {

void filesDropped(HWND hwnd, const std::vector<std::string>& paths) {
    WindowObject* w = liveWindow(hwnd);
    if (!w || !w->acceptsDrops || paths.empty()) return;
    auto d = std::make_unique<DropObject>();
    d->paths = paths;
    HDROP handle = d.get();
    state().drops.push_back(std::move(d));
    if (!PostMessage(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0)) freeDrop(handle);
}

}  // namespace user
