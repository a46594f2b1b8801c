// One top-level platform window on the desktop: a Qt widget with the menu bar, the client view
// that shows the window's 8-bit surface through the system palette, and the vertical scroll
// bar. It reads the window's state through the host bridge and turns the user's input into the
// platform's messages; it never draws into the surface and never decides anything itself.
#pragma once

#include <optional>

#include <QScrollBar>
#include <QWidget>
#include <vector>

#include "platform/internal/host_bridge.h"

class QMenuBar;
class QMenu;

namespace host::qt {

class HostWindow;
class FindBar;

// The client area: paints the surface, reports its size and forwards keys to the window.
class ClientView : public QWidget {
    Q_OBJECT  // its class name is the key of its accessible interface

public:
    explicit ClientView(HostWindow* window);
    HostWindow* hostWindow() const { return window_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    HostWindow* window_;
};

// The WS_VSCROLL bar. Its thumb shows the program's SetScrollPos and moves by itself only while
// the user drags it; every other action is only reported as WM_VSCROLL.
class VScrollBar : public QScrollBar {
public:
    explicit VScrollBar(HostWindow* window);
    // The position the program set; the thumb returns to it unless a drag is under way.
    void setProgramPosition(int minPos, int maxPos, int pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void onAction(int action);
    HostWindow* window_;
    int programPos_ = 0;
    bool actionSincePress_ = false;
    bool dragging_ = false;
};

class HostWindow : public QWidget {
public:
    explicit HostWindow(HWND hwnd);
    ~HostWindow() override;

    HWND hwnd() const { return hwnd_; }
    // Reads title, icon, menu, scroll bar, visibility and geometry again.
    void refresh();
    // A refresh once the host next runs its events (or flushRefresh), however many changes
    // the program makes before then: a start-up sets title, menu, scroll bar and size in a
    // burst, and the window is read once for all of them.
    void scheduleRefresh();
    // The scheduled refresh now, if one waits; for a host call that reads or shows over the
    // window's state (a dialog centred on it, a modal loop).
    void flushRefresh();
    // Repaints a rectangle of the surface (client device pixels).
    void surfaceChanged(const RECT& rect);
    void recolour();
    ClientView* client() const { return client_; }
    VScrollBar* scrollBar() const { return scroll_; }
    QMenuBar* menuBar() const { return menuBar_; }
    // The find bar below the client view, made on first use.
    FindBar* findBar();

    // Input from the parts.
    void clientResized();
    void deliverKey(QKeyEvent* event, bool pressed);
    void deliverScroll(WPARAM code, int pos);
    void deliverWheel(QWheelEvent* event);
    // The left button pressed or released (down), or the pointer moved (move), over the
    // client area, in the client area's logical pixels.
    enum class MouseAction { Down, Up, Move };
    void deliverMouse(QMouseEvent* event, MouseAction action);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void applyMenu(const std::vector<user::MenuItemView>& menu);
    void syncPopup(QMenu* popup, const std::vector<user::MenuItemView>& shown,
                   const std::vector<user::MenuItemView>& items);
    void fillPopup(QMenu* popup, const std::vector<user::MenuItemView>& items);
    void popupOpening(std::size_t index);
    void applyGeometry(const user::WindowView& view);
    void applyVisibility(const user::WindowView& view);
    void keepMinimumSize();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void applyPendingGeometry();

    HWND hwnd_;
    QMenuBar* menuBar_;
    ClientView* client_;
    VScrollBar* scroll_;
    FindBar* findBar_ = nullptr;
    std::vector<user::MenuItemView> shownMenu_;
    std::vector<QMenu*> popups_;  // one per entry of shownMenu_ (null for a plain command)
    int menuOpeningDepth_ = 0;   // inside a popup's aboutToShow: the bar must not be rebuilt
    const void* shownIcon_ = nullptr;
    bool minimumKnown_ = false;
    // The window's place as the platform last knew it, in device pixels: what was applied
    // from it or reported to it. The window moves only when the program asks for another
    // place; a window manager's frame, which Qt may account for only once it has appeared,
    // must not turn a resize in place into a move.
    std::optional<QPoint> knownPos_;
    bool refreshPending_ = false;  // scheduleRefresh was called and refresh has not run since
    bool geometryPending_ = false;  // a geometry waits for the window to be on the screen
    bool applying_ = false;  // geometry is being set from the platform: do not report it back
    bool zoomedShown_ = false;   // the program's last zoomed state that was applied
    bool zoomedReported_ = false;  // the maximized state last reported with a resize
    // Wheel rotation not yet turned into whole lines, in 1/8 degree × lines per notch, so that
    // a touchpad's fine steps add up exactly.
    int wheelUnits_ = 0;
    int zoomUnits_ = 0;  // Ctrl+wheel turn not yet delivered, in 1/8 degree
};

}  // namespace host::qt
