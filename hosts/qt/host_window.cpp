// One top-level platform window presented by Qt: menu bar, client view, scroll bar, and the
// translation of the user's input into the platform's messages.
#include "hosts/qt/host_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleHints>
#include <QTimer>
#include <QWindow>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "hosts/qt/find_bar.h"
#include "hosts/qt/host_context.h"
#include "hosts/qt/key_map.h"
#include "hosts/qt/text_codec.h"

namespace host::qt {
namespace {

constexpr int kEighthsPerNotch = 120;     // one notch of a mouse wheel, in 1/8 degree
constexpr int kMaxWheelLinesPerEvent = 60; // a runaway delta must not flood the queue
constexpr int kThumbPageFraction = 20;    // the thumb is drawn as 1/20 of the range
constexpr BYTE kWhiteIndex = 255;         // static colour of the system palette

bool sameStructure(const std::vector<user::MenuItemView>& a,
                   const std::vector<user::MenuItemView>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].text != b[i].text || a[i].id != b[i].id || a[i].separator != b[i].separator ||
            a[i].shortcut != b[i].shortcut)
            return false;
        if (!sameStructure(a[i].children, b[i].children)) return false;
    }
    return true;
}

// Device rectangle of the surface to the logical rectangle that covers it.
QRect logicalCover(const RECT& r, double dpr) {
    const int left = int(std::floor(r.left / dpr));
    const int top = int(std::floor(r.top / dpr));
    const int right = int(std::ceil(r.right / dpr));
    const int bottom = int(std::ceil(r.bottom / dpr));
    return QRect(left, top, right - left, bottom - top);
}

// The menu shows the program's key beside the item. The key stays the program's: the action
// answers it only while its own open menu has the keyboard, and everywhere else the key
// reaches the window and the program's accelerators as before.
void showShortcut(QAction* action, const std::string& shortcut) {
    if (shortcut.empty()) return;
    action->setShortcut(QKeySequence::fromString(QString::fromStdString(shortcut),
                                                 QKeySequence::PortableText));
    action->setShortcutContext(Qt::WidgetShortcut);
}

int toDevice(int logical, double dpr) { return int(std::lround(logical * dpr)); }
int toLogical(int device, double dpr) { return int(std::lround(device / dpr)); }

}  // namespace

// ---- ClientView ---------------------------------------------------------------------------

ClientView::ClientView(HostWindow* window) : QWidget(window), window_(window) {
    setObjectName(QStringLiteral("vx-client"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

namespace {

// Writes the surface's colours straight into the raster image the painter draws into, when
// it draws into one of 32-bit opaque pixels at whole device pixels and one surface pixel is one
// device pixel: the first frame then makes no image of the client's size in fresh memory only
// to copy it. Only the pixels of the painter's system clip (the widget's part of the frame
// that is to be painted, without what children cover) inside `area` (widget pixels, within
// the surface) are written. False, with nothing written, when the painter draws elsewhere.
bool writeIntoFrame(QPainter& painter, const gdi::Surface& surface, const QRect& area,
                    const QRgb* colours) {
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster) return false;
    QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) return false;
    auto* frame = static_cast<QImage*>(device);
    const QImage::Format format = frame->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        return false;
    }
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxTranslate || frame->devicePixelRatio() != 1.0) return false;
    const int dx = int(toDevice.dx()), dy = int(toDevice.dy());
    if (dx != toDevice.dx() || dy != toDevice.dy()) return false;
    const QRegion clip = engine->systemClip();
    if (clip.isEmpty()) return false;
    const QRect shown = area.translated(dx, dy) & frame->rect();
    for (const QRect& part : clip) {
        const QRect r = part & shown;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const std::uint8_t* row = surface.pixels.data() + std::size_t(y - dy) * std::size_t(surface.width);
            auto* out = reinterpret_cast<QRgb*>(frame->scanLine(y)) + r.left();
            for (int x = r.left() - dx; x <= r.right() - dx; ++x) *out++ = colours[row[x]];
        }
    }
    return true;
}

}  // namespace

void ClientView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const double dpr = devicePixelRatioF();
    const gdi::Surface* surface = user::surfaceOf(window_->hwnd());
    const QColor white = QColor::fromRgb(systemColours()[kWhiteIndex]);
    if (!surface || surface->width <= 0 || surface->height <= 0 ||
        surface->pixels.size() < std::size_t(surface->width) * std::size_t(surface->height)) {
        painter.fillRect(event->rect(), white);
        return;
    }
    // The part of the surface under the dirty rectangle, in device pixels.
    const QRect dirty = event->rect();
    const int left = std::clamp(toDevice(dirty.left(), dpr) - 1, 0, surface->width);
    const int top = std::clamp(toDevice(dirty.top(), dpr) - 1, 0, surface->height);
    const int right = std::clamp(toDevice(dirty.right() + 1, dpr) + 1, 0, surface->width);
    const int bottom = std::clamp(toDevice(dirty.bottom() + 1, dpr) + 1, 0, surface->height);
    // Whatever the surface does not cover (a resize not yet answered by the program) is paper.
    const QRectF covered(0, 0, surface->width / dpr, surface->height / dpr);
    QRegion outside(dirty);
    outside -= QRegion(covered.toAlignedRect());
    for (const QRect& r : outside) painter.fillRect(r, white);
    if (right <= left || bottom <= top) return;

    const QRgb* colours = systemColours().constData();
    const QRect area = dirty & rect() & QRect(0, 0, surface->width, surface->height);
    if (dpr != 1.0 || !writeIntoFrame(painter, *surface, area, colours)) {
        // The colours are looked up once, here, into an image the backing store copies as it
        // is (an indexed image would be converted again inside the draw).
        QImage image(right - left, bottom - top, QImage::Format_RGB32);
        for (int y = top; y < bottom; ++y) {
            const std::uint8_t* row = surface->pixels.data() + std::size_t(y) * surface->width;
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y - top));
            for (int x = left; x < right; ++x) *out++ = colours[row[x]];
        }
        // One surface pixel is one device pixel.
        image.setDevicePixelRatio(dpr);
        painter.drawImage(QPointF(left / dpr, top / dpr), image);
    }
    // The frame is complete, and on its way to the screen, once the paint pass that holds
    // this event is over.
    if (user::presentNoticeWanted()) {
        const HWND hwnd = window_->hwnd();
        // The notice may post the program a message: the wait for input ends for it.
        QTimer::singleShot(0, this, [hwnd] {
            user::surfacePresented(hwnd);
            delivered();
        });
    }
}

void ClientView::resizeEvent(QResizeEvent*) { window_->clientResized(); }
void ClientView::keyPressEvent(QKeyEvent* event) { window_->deliverKey(event, true); }
void ClientView::keyReleaseEvent(QKeyEvent* event) { window_->deliverKey(event, false); }
void ClientView::wheelEvent(QWheelEvent* event) { window_->deliverWheel(event); }
void ClientView::mousePressEvent(QMouseEvent* event) {
    window_->deliverMouse(event, HostWindow::MouseAction::Down);
}
// The platform counts clicks into double and triple ones itself: a double-click is a press.
void ClientView::mouseDoubleClickEvent(QMouseEvent* event) {
    window_->deliverMouse(event, HostWindow::MouseAction::Down);
}
void ClientView::mouseReleaseEvent(QMouseEvent* event) {
    window_->deliverMouse(event, HostWindow::MouseAction::Up);
}
void ClientView::mouseMoveEvent(QMouseEvent* event) {
    window_->deliverMouse(event, HostWindow::MouseAction::Move);
}
// Tab belongs to the program, not to focus changes.
bool ClientView::focusNextPrevChild(bool) { return false; }

// ---- VScrollBar ---------------------------------------------------------------------------

VScrollBar::VScrollBar(HostWindow* window) : QScrollBar(Qt::Vertical, window), window_(window) {
    setObjectName(QStringLiteral("vx-scrollbar"));
    setFocusPolicy(Qt::NoFocus);
    // Its menu would move the thumb on its own ("Scroll here").
    setContextMenuPolicy(Qt::PreventContextMenu);
    setTracking(false);
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { onAction(action); });
    connect(this, &QAbstractSlider::sliderMoved, this,
            [this](int pos) { window_->deliverScroll(SB_THUMBTRACK, pos); });
}

void VScrollBar::setProgramPosition(int minPos, int maxPos, int pos) {
    programPos_ = pos;
    const QSignalBlocker blocker(this);
    if (minimum() != minPos || maximum() != maxPos) {
        setRange(minPos, maxPos);
        setPageStep(std::max(1, (maxPos - minPos) / kThumbPageFraction));
        setSingleStep(1);
    }
    if (!dragging_) setValue(pos);
}

void VScrollBar::onAction(int action) {
    WPARAM code;
    switch (action) {
    case SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case SliderSingleStepSub: code = SB_LINEUP; break;
    case SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case SliderPageStepSub: code = SB_PAGEUP; break;
    case SliderToMinimum: code = SB_TOP; break;
    case SliderToMaximum: code = SB_BOTTOM; break;
    default: return;  // SliderMove: a drag, reported through sliderMoved and the release
    }
    // The action is only reported; the thumb stays where the program put it.
    setSliderPosition(programPos_);
    actionSincePress_ = true;
    window_->deliverScroll(code, 0);
}

void VScrollBar::mousePressEvent(QMouseEvent* event) {
    actionSincePress_ = false;
    QScrollBar::mousePressEvent(event);
    dragging_ = isSliderDown();
}

void VScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasDragging = isSliderDown();
    const int dropped = sliderPosition();
    QScrollBar::mouseReleaseEvent(event);
    dragging_ = false;
    if (wasDragging) {
        window_->deliverScroll(SB_THUMBPOSITION, dropped);
        window_->deliverScroll(SB_ENDSCROLL, 0);
    } else if (actionSincePress_) {
        window_->deliverScroll(SB_ENDSCROLL, 0);
    }
    actionSincePress_ = false;
    // Until the program answers with SetScrollPos the thumb shows the program's position.
    const QSignalBlocker blocker(this);
    setValue(programPos_);
}

// The wheel scrolls the window, through the same line steps as everywhere else.
void VScrollBar::wheelEvent(QWheelEvent* event) { window_->deliverWheel(event); }

// ---- HostWindow ---------------------------------------------------------------------------

HostWindow::HostWindow(HWND hwnd) : QWidget(nullptr), hwnd_(hwnd) {
    setObjectName(QStringLiteral("vx-window"));
    setProperty("vx-hwnd", QVariant::fromValue(quintptr(hwnd)));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAcceptDrops(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    menuBar_ = takeSpareMenuBar();
    if (menuBar_ != nullptr)
        menuBar_->setParent(this);
    else
        menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("vx-menubar"));
    menuBar_->setNativeMenuBar(false);
    column->setMenuBar(menuBar_);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    client_ = new ClientView(this);
    scroll_ = new VScrollBar(this);
    row->addWidget(client_, 1);
    row->addWidget(scroll_, 0);
    column->addLayout(row, 1);
    setFocusProxy(client_);
    // The program goes on to show, title and size the window in the same burst.
    scheduleRefresh();
}

HostWindow::~HostWindow() = default;

FindBar* HostWindow::findBar() {
    // Made when first shown: a window that never finds pays nothing for it before its first
    // page. Hidden, it takes no room below the client view.
    if (findBar_ == nullptr) {
        findBar_ = new FindBar(this);
        static_cast<QVBoxLayout*>(layout())->addWidget(findBar_, 0);
    }
    return findBar_;
}

void HostWindow::scheduleRefresh() {
    if (refreshPending_) return;
    refreshPending_ = true;
    // Dropped with the window if it goes first.
    QMetaObject::invokeMethod(this, [this] { flushRefresh(); }, Qt::QueuedConnection);
}

void HostWindow::flushRefresh() {
    if (refreshPending_) refresh();
}

void HostWindow::refresh() {
    refreshPending_ = false;
    const user::WindowView view = user::viewOf(hwnd_);
    setWindowTitle(fromProgramText(view.title));
    if (view.icon != shownIcon_) {
        shownIcon_ = view.icon;
        setWindowIcon(view.icon ? QIcon(QPixmap::fromImage(iconToImage(view.icon))) : QIcon());
    }
    applyMenu(view.menu);
    scroll_->setVisible(view.vscroll.present);
    scroll_->setProgramPosition(view.vscroll.minPos, view.vscroll.maxPos, view.vscroll.pos);
    applyGeometry(view);
    applyVisibility(view);
}

void HostWindow::surfaceChanged(const RECT& rect) {
    client_->update(logicalCover(rect, client_->devicePixelRatioF()));
}

void HostWindow::recolour() { client_->update(); }

// ---- Menu bar -----------------------------------------------------------------------------

void HostWindow::applyMenu(const std::vector<user::MenuItemView>& menu) {
    bool sameBar = menu.size() == shownMenu_.size();
    for (std::size_t i = 0; sameBar && i < menu.size(); ++i)
        sameBar = menu[i].text == shownMenu_[i].text && menu[i].id == shownMenu_[i].id &&
                  menu[i].children.empty() == shownMenu_[i].children.empty();
    if (sameBar) {
        for (std::size_t i = 0; i < menu.size(); ++i) {
            if (popups_[i]) {
                syncPopup(popups_[i], shownMenu_[i].children, menu[i].children);
                popups_[i]->setEnabled(!menu[i].grayed);
            }
        }
        shownMenu_ = menu;
        return;
    }
    // A popup that is open while the bar changes shape is rebuilt after it closes.
    if (menuOpeningDepth_ > 0) return;
    for (QMenu* popup : popups_)
        if (popup) popup->deleteLater();
    menuBar_->clear();
    popups_.clear();
    for (std::size_t i = 0; i < menu.size(); ++i) {
        const user::MenuItemView& item = menu[i];
        if (item.children.empty() && !item.separator) {
            QAction* action = menuBar_->addAction(fromProgramText(item.text));
            const UINT id = item.id;
            action->setEnabled(!item.grayed);
            connect(action, &QAction::triggered, this, [this, id] {
                user::menuCommand(hwnd_, id);
                delivered();
            });
            popups_.push_back(nullptr);
            continue;
        }
        auto* popup = new QMenu(fromProgramText(item.text), menuBar_);
        popup->setEnabled(!item.grayed);
        fillPopup(popup, item.children);
        connect(popup, &QMenu::aboutToShow, this, [this, i] { popupOpening(i); });
        menuBar_->addMenu(popup);
        popups_.push_back(popup);
    }
    shownMenu_ = menu;
}

void HostWindow::syncPopup(QMenu* popup, const std::vector<user::MenuItemView>& shown,
                           const std::vector<user::MenuItemView>& items) {
    if (!sameStructure(shown, items)) {
        popup->clear();
        fillPopup(popup, items);
        return;
    }
    const QList<QAction*> actions = popup->actions();
    for (std::size_t i = 0; i < items.size() && qsizetype(i) < actions.size(); ++i) {
        actions[qsizetype(i)]->setEnabled(!items[i].grayed);
        if (QMenu* sub = actions[qsizetype(i)]->menu())
            syncPopup(sub, shown[i].children, items[i].children);
    }
}

void HostWindow::fillPopup(QMenu* popup, const std::vector<user::MenuItemView>& items) {
    for (const user::MenuItemView& item : items) {
        if (item.separator) {
            popup->addSeparator();
        } else if (!item.children.empty()) {
            QMenu* sub = popup->addMenu(fromProgramText(item.text));
            sub->setEnabled(!item.grayed);
            fillPopup(sub, item.children);
        } else {
            QAction* action = popup->addAction(fromProgramText(item.text));
            action->setEnabled(!item.grayed);
            showShortcut(action, item.shortcut);
            const UINT id = item.id;
            connect(action, &QAction::triggered, this, [this, id] {
                user::menuCommand(hwnd_, id);
                delivered();
            });
        }
    }
}

// Before a popup shows, the program gets WM_INITMENU and may gray or change items.
void HostWindow::popupOpening(std::size_t index) {
    ++menuOpeningDepth_;
    user::menuOpening(hwnd_);
    delivered();
    const user::WindowView view = user::viewOf(hwnd_);
    if (index < popups_.size() && index < view.menu.size() && index < shownMenu_.size() &&
        popups_[index]) {
        syncPopup(popups_[index], shownMenu_[index].children, view.menu[index].children);
        shownMenu_[index] = view.menu[index];
    }
    --menuOpeningDepth_;
}

// ---- Geometry and visibility --------------------------------------------------------------

void HostWindow::applyGeometry(const user::WindowView& view) {
    const double dpr = devicePixelRatioF();
    const QSize wanted(toLogical(view.clientRect.right - view.clientRect.left, dpr),
                       toLogical(view.clientRect.bottom - view.clientRect.top, dpr));
    if (isVisible() && windowHandle() != nullptr && !windowHandle()->isExposed()) {
        // Shown but not yet on the screen: the window manager has not placed the frame, and a
        // geometry sent now would carry a place that does not count it. It is applied once
        // the window is there.
        if (!geometryPending_) {
            geometryPending_ = true;
            windowHandle()->installEventFilter(this);
        }
        return;
    }
    applying_ = true;
    if (layout()) layout()->activate();
    if (wanted.width() > 0 && wanted.height() > 0 && client_->size() != wanted && !isMaximized())
        resize(size() - client_->size() + wanted);
    const QPoint placePx(view.windowRect.left, view.windowRect.top);
    if (!isMaximized() && knownPos_ != placePx) {
        move(QPoint(toLogical(placePx.x(), dpr), toLogical(placePx.y(), dpr)));
        knownPos_ = placePx;
    }
    applying_ = false;
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event) {
    if (geometryPending_ && watched == windowHandle() && event->type() == QEvent::Expose) {
        // After Qt has taken the exposure in, so that the window counts as on the screen.
        QMetaObject::invokeMethod(this, &HostWindow::applyPendingGeometry, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void HostWindow::applyPendingGeometry() {
    if (!geometryPending_ || windowHandle() == nullptr || !windowHandle()->isExposed()) return;
    geometryPending_ = false;
    windowHandle()->removeEventFilter(this);
    applyGeometry(user::viewOf(hwnd_));
}

void HostWindow::applyVisibility(const user::WindowView& view) {
    if (view.visible && !minimumKnown_) {
        // Asked once the program's window procedure is in place (after creation).
        minimumKnown_ = true;
        const SIZE minimum = user::minimumClientSize(hwnd_);
        const double dpr = devicePixelRatioF();
        client_->setMinimumSize(int(std::ceil(std::max<LONG>(minimum.cx, 0) / dpr)),
                                int(std::ceil(std::max<LONG>(minimum.cy, 0) / dpr)));
    }
    const bool zoomChanged = view.zoomed != zoomedShown_;
    zoomedShown_ = view.zoomed;
    if (view.visible && (!isVisible() || zoomChanged)) {
        if (view.zoomed)
            showMaximized();
        else if (zoomChanged && isMaximized())
            showNormal();
        else
            show();
    } else if (!view.visible && isVisible()) {
        hide();
    }
}

void HostWindow::clientResized() {
    if (applying_) return;
    const double dpr = client_->devicePixelRatioF();
    const int width = toDevice(client_->width(), dpr);
    const int height = toDevice(client_->height(), dpr);
    const user::WindowView view = user::viewOf(hwnd_);
    const bool zoomed = isMaximized();
    if (view.clientRect.right - view.clientRect.left == width &&
        view.clientRect.bottom - view.clientRect.top == height && view.zoomed == zoomed)
        return;
    zoomedReported_ = zoomed;
    zoomedShown_ = zoomed;
    user::resizeClient(hwnd_, width, height, zoomed);
    delivered();
}

// The minimum is only a hint to a window manager; without one (a bare X server) nothing holds
// the window to it, and a window made smaller from outside would cut off the client area. Such
// a window is put back to its minimum once the event that shrank it has been handled.
void HostWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize least = minimumSize().expandedTo(minimumSizeHint());
    if (width() < least.width() || height() < least.height())
        QMetaObject::invokeMethod(this, &HostWindow::keepMinimumSize, Qt::QueuedConnection);
}

void HostWindow::keepMinimumSize() {
    if (isMaximized() || isMinimized() || isFullScreen()) return;
    const QSize least = minimumSize().expandedTo(minimumSizeHint());
    if (width() < least.width() || height() < least.height()) resize(size().expandedTo(least));
}

void HostWindow::moveEvent(QMoveEvent*) {
    if (applying_ || !isVisible()) return;
    const double dpr = devicePixelRatioF();
    const int x = toDevice(pos().x(), dpr);
    const int y = toDevice(pos().y(), dpr);
    knownPos_ = QPoint(x, y);
    const user::WindowView view = user::viewOf(hwnd_);
    if (view.windowRect.left == x && view.windowRect.top == y) return;
    user::moved(hwnd_, x, y);
    delivered();
}

// ---- Input --------------------------------------------------------------------------------

void HostWindow::deliverKey(QKeyEvent* event, bool pressed) {
    const WPARAM virtualKey = virtualKeyOf(event->key());
    if (!pressed) {
        if (virtualKey) {
            user::keyUp(hwnd_, virtualKey);
            delivered();
        }
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool control = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    if (virtualKey) {
        user::keyDown(hwnd_, virtualKey, shift, control, alt);
        delivered();
    }
    // Characters the platform cannot derive from a virtual key (accented letters, punctuation)
    // arrive as typed text.
    if (control || alt || (virtualKey && translatedByPlatform(virtualKey))) return;
    const std::string typed = toWindows1252(event->text());
    for (unsigned char ch : typed) {
        if (ch < 0x20 || ch == 0x7F) continue;
        user::character(hwnd_, ch);
        delivered();
    }
}

void HostWindow::deliverMouse(QMouseEvent* event, MouseAction action) {
    // The middle button pastes the primary selection into other programs; here it does
    // nothing, and neither does the right button.
    if (action != MouseAction::Move && event->button() != Qt::LeftButton) return;
    event->accept();
    const double dpr = devicePixelRatioF();
    const QPointF at = event->position();
    const int x = int(std::floor(at.x() * dpr));
    const int y = int(std::floor(at.y() * dpr));
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool control = mods & Qt::ControlModifier;
    switch (action) {
        case MouseAction::Down: user::mouseButton(hwnd_, true, x, y, shift, control); break;
        case MouseAction::Up: user::mouseButton(hwnd_, false, x, y, shift, control); break;
        case MouseAction::Move: user::mouseMoved(hwnd_, x, y, shift, control); break;
    }
    delivered();
}

void HostWindow::deliverScroll(WPARAM code, int pos) {
    user::scrollAction(hwnd_, code, pos);
    delivered();
}

void HostWindow::deliverWheel(QWheelEvent* event) {
    event->accept();
    // With Ctrl the wheel is the program's to interpret (the type's size), a message a notch.
    if (event->modifiers() & Qt::ControlModifier) {
        zoomUnits_ += event->angleDelta().y();
        const int notches = std::clamp(zoomUnits_ / kEighthsPerNotch, -kMaxWheelLinesPerEvent,
                                       kMaxWheelLinesPerEvent);
        zoomUnits_ -= notches * kEighthsPerNotch;
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        for (int i = 0; i < std::abs(notches); ++i)
            user::wheelTurned(hwnd_, notches > 0 ? WHEEL_DELTA : -WHEEL_DELTA, true, shift);
        if (notches != 0) delivered();
        return;
    }
    const int linesPerNotch = QGuiApplication::styleHints()->wheelScrollLines();
    wheelUnits_ += event->angleDelta().y() * linesPerNotch;
    int lines = wheelUnits_ / kEighthsPerNotch;
    wheelUnits_ -= lines * kEighthsPerNotch;
    lines = std::clamp(lines, -kMaxWheelLinesPerEvent, kMaxWheelLinesPerEvent);
    if (lines == 0) return;
    // Turning the wheel away from the user moves the text down: earlier lines come into view.
    const WPARAM code = lines > 0 ? SB_LINEUP : SB_LINEDOWN;
    for (int i = 0; i < std::abs(lines); ++i) deliverScroll(code, 0);
    deliverScroll(SB_ENDSCROLL, 0);
}

void HostWindow::wheelEvent(QWheelEvent* event) { deliverWheel(event); }

void HostWindow::closeEvent(QCloseEvent* event) {
    // The program decides whether and when the window goes (WM_CLOSE → DestroyWindow).
    event->ignore();
    user::closeRequested(hwnd_);
    delivered();
}

void HostWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        user::activated(hwnd_);
        delivered();
    } else if (event->type() == QEvent::WindowStateChange && isMaximized() != zoomedReported_) {
        clientResized();
    }
}

namespace {
std::vector<std::string> localFiles(const QMimeData* data) {
    std::vector<std::string> paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QByteArray name = QFile::encodeName(url.toLocalFile());
        if (!name.isEmpty()) paths.emplace_back(name.constData(), std::size_t(name.size()));
    }
    return paths;
}
}  // namespace

void HostWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (user::viewOf(hwnd_).acceptsDrops && !localFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void HostWindow::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths = localFiles(event->mimeData());
    if (!user::viewOf(hwnd_).acceptsDrops || paths.empty()) return;
    event->acceptProposedAction();
    user::filesDropped(hwnd_, paths);
    delivered();
}

}  // namespace host::qt
