// Making the measuring and drawing memory DC.
#include "render/memory_dc.h"

#include "platform/gdi.h"

namespace {
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 0);
}  // namespace

HDC makeMemoryDC(HDC reference) {
    HDC dc = CreateCompatibleDC(reference);
    if (dc == nullptr) return nullptr;
    SetBkColor(dc, kPaper);
    SetTextColor(dc, kInk);
    return dc;
}
