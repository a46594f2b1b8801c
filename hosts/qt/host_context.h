// What the pieces of the Qt host share: the count of messages delivered to the platform (what
// waitForInput waits for), the modal state that keeps the program's windows painting while a
// dialog runs, the screen's density and the colours of the system palette.
#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRgb>
#include <cstdint>

#include "platform/win_types.h"

class QMenuBar;
class QWidget;

namespace host::qt {

// Call after every bridge call that handed input to the platform. While a modal loop runs it
// also lets the platform dispatch what became ready, so paints happen under the dialog.
void delivered();
std::uint64_t deliveryCount();

// Marks a modal loop (message box, dialog) for its lifetime. On entry it schedules one pump of
// the platform's messages, so a window that became invalid just before the dialog still paints.
// On leaving it gives the keyboard back to the window that had it: without a window manager
// (a bare X server) nobody else does, and the keys would go nowhere until the next click.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    QPointer<QWidget> returnTo_;
};

// Device pixels per Qt (logical) pixel of the primary screen.
double devicePixelRatio();

// The 256 colours of the system palette as Qt colours, rebuilt when the palette changes.
const QList<QRgb>& systemColours();
void refreshSystemColours();

// An IconImage (16 VGA colours, 0xFF transparent) as an ARGB image; null image for null.
QImage iconToImage(const void* iconImage);

// The widget presenting a platform window, or the first visible one when hwnd is null or not
// presented: a parent for dialogs. May be null.
QWidget* ownerWidget(HWND hwnd);

// The empty menu bar the host measured its frame with, for the first window to take as its
// own (made once, not twice, before the first page); null once taken.
QMenuBar* takeSpareMenuBar();

}  // namespace host::qt
