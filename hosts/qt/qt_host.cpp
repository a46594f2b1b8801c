// The Qt host: owns the Qt application when it started it, keeps one HostWindow per platform
// window, waits for input, and runs the modal interactions.
#include "hosts/qt/qt_host.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "platform/gdi.h"
#include "hosts/qt/accessible_view.h"
#include "hosts/qt/dialogs.h"
#include "hosts/qt/find_bar.h"
#include "hosts/qt/host_context.h"
#include "hosts/qt/host_window.h"
#include "hosts/qt/text_codec.h"
#include "platform/internal/host_bridge.h"
#include "platform/internal/surface.h"
#include "platform/user.h"

namespace host {

struct QtHost::Impl {
    std::unique_ptr<QApplication> ownedApp;
    std::map<HWND, qt::HostWindow*> windows;
    bool waitCursor = false;
    // The find bars shown, by the platform's bar handle: the window that shows each.
    std::map<HWND, qt::HostWindow*> findBars;
    // The window timers the platform runs, each a repeating QTimer.
    std::map<std::pair<HWND, UINT>, std::unique_ptr<QTimer>> timers;
    // The menu bar the frame was measured with, until the first window takes it.
    std::unique_ptr<QMenuBar> spareMenuBar;
};

namespace qt {
namespace {

constexpr int kPaletteSize = 256;
constexpr double kBaseDpi = 96.0;

// The one running Qt host; the shared state below belongs to it.
QtHost::Impl* g_impl = nullptr;
std::uint64_t g_deliveries = 0;
int g_modalDepth = 0;
QList<QRgb> g_colours;

// The 16 colours of a VGA-class display, in the order of their 4-bit indices.
constexpr QRgb kVgaColours[16] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
constexpr BYTE kTransparentIndex = 0xFF;
constexpr int kMaxIconSide = 256;

}  // namespace

void delivered() {
    ++g_deliveries;
    if (g_modalDepth > 0) user::pumpMessages();
}
std::uint64_t deliveryCount() { return g_deliveries; }

ModalScope::ModalScope() : returnTo_(QApplication::activeWindow()) {
    ++g_modalDepth;
    QTimer::singleShot(0, [] {
        if (g_modalDepth > 0) user::pumpMessages();
    });
}
ModalScope::~ModalScope() {
    --g_modalDepth;
    if (returnTo_ && returnTo_->isVisible() && QApplication::activeWindow() != returnTo_)
        returnTo_->activateWindow();
}

double devicePixelRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

void refreshSystemColours() {
    const PALETTEENTRY* entries = gdi::systemPalette();
    g_colours.resize(kPaletteSize);
    for (int i = 0; i < kPaletteSize; ++i)
        g_colours[i] = entries ? qRgb(entries[i].peRed, entries[i].peGreen, entries[i].peBlue)
                               : qRgb(255, 255, 255);
}

const QList<QRgb>& systemColours() {
    if (g_colours.size() != kPaletteSize) refreshSystemColours();
    return g_colours;
}

QImage iconToImage(const void* iconImage) {
    const auto* icon = static_cast<const IconImage*>(iconImage);
    if (!icon || !icon->pixels || icon->width <= 0 || icon->height <= 0 ||
        icon->width > kMaxIconSide || icon->height > kMaxIconSide)
        return QImage();
    QImage image(icon->width, icon->height, QImage::Format_ARGB32);
    for (int y = 0; y < icon->height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < icon->width; ++x) {
            const BYTE index = icon->pixels[std::size_t(y) * std::size_t(icon->width) + std::size_t(x)];
            row[x] = (index == kTransparentIndex || index >= 16) ? qRgba(0, 0, 0, 0) : kVgaColours[index];
        }
    }
    return image;
}

QMenuBar* takeSpareMenuBar() { return g_impl ? g_impl->spareMenuBar.release() : nullptr; }

QWidget* ownerWidget(HWND hwnd) {
    if (!g_impl) return nullptr;
    const auto found = g_impl->windows.find(hwnd);
    if (found != g_impl->windows.end()) return found->second;
    for (const auto& [handle, window] : g_impl->windows)
        if (window->isVisible()) return window;
    return nullptr;
}

}  // namespace qt

// ---- QtHost -------------------------------------------------------------------------------

QtHost::QtHost(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
    if (!QApplication::instance()) impl_->ownedApp = std::make_unique<QApplication>(argc, argv);
    // Windows go when the program destroys them, never because Qt closed the last one.
    QApplication::setQuitOnLastWindowClosed(false);
    qt::g_impl = impl_.get();
    // The client views read as documents by assistive technology.
    qt::installAccessibleFactory();

    // The frame this host puts around a client area: a menu bar above, the scroll bar beside.
    // The bar measured, emptied again, is the first window's own.
    auto probe = std::make_unique<QMenuBar>();
    QMenu* probeMenu = probe->addMenu(QStringLiteral("&File"));
    const double dpr = qt::devicePixelRatio();
    user::FrameMetrics metrics;
    metrics.border = 0;
    metrics.caption = 0;
    metrics.menuBar = int(std::lround(probe->sizeHint().height() * dpr));
    probe->clear();
    delete probeMenu;
    impl_->spareMenuBar = std::move(probe);
    metrics.scrollBar =
        int(std::lround(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) * dpr));
    user::setFrameMetrics(metrics);

    previous_ = host::current();
    host::install(this);
}

QtHost::~QtHost() {
    host::install(previous_);
    impl_->spareMenuBar.reset();
    for (auto& [hwnd, window] : impl_->windows) delete window;
    impl_->windows.clear();
    if (impl_->waitCursor) QApplication::restoreOverrideCursor();
    qt::g_impl = nullptr;
}

ScreenInfo QtHost::screen() const {
    ScreenInfo info;
    info.kind = DisplayKind::Palette8;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const double dpr = screen->devicePixelRatio();
        info.devicePixelRatio = dpr;
        info.widthPx = int(std::lround(screen->geometry().width() * dpr));
        info.heightPx = int(std::lround(screen->geometry().height() * dpr));
    }
    return info;
}

void QtHost::windowCreated(HWND hwnd) {
    if (impl_->windows.count(hwnd)) return;
    // Only top-level windows are presented; dialogs come through runDialog.
    const std::vector<HWND> tops = user::topLevelWindows();
    if (std::find(tops.begin(), tops.end(), hwnd) == tops.end()) return;
    impl_->windows[hwnd] = new qt::HostWindow(hwnd);
}

void QtHost::windowDestroyed(HWND hwnd) {
    const auto found = impl_->windows.find(hwnd);
    if (found == impl_->windows.end()) return;
    qt::HostWindow* window = found->second;
    impl_->windows.erase(found);
    window->hide();
    // It may be on the stack of its own event handler (a modal loop inside a command).
    window->deleteLater();
}

void QtHost::windowChanged(HWND hwnd) {
    const auto found = impl_->windows.find(hwnd);
    if (found == impl_->windows.end()) {
        windowCreated(hwnd);
        return;
    }
    found->second->scheduleRefresh();
}

void QtHost::flushRefreshes() {
    for (const auto& [hwnd, window] : impl_->windows) window->flushRefresh();
}

void QtHost::surfaceChanged(HWND hwnd, const RECT& rect) {
    const auto found = impl_->windows.find(hwnd);
    if (found != impl_->windows.end()) found->second->surfaceChanged(rect);
}

void QtHost::systemPaletteChanged() {
    qt::refreshSystemColours();
    for (auto& [hwnd, window] : impl_->windows) window->recolour();
}

void QtHost::accessibleEvent(HWND hwnd, AccessibleEvent event) {
    const auto found = impl_->windows.find(hwnd);
    if (found != impl_->windows.end()) qt::notifyAccessible(found->second->client(), event);
}

void QtHost::cursorChanged(HCURSOR cursor) {
    const bool wait = cursor && cursor == LoadCursor(nullptr, IDC_WAIT);
    if (wait == impl_->waitCursor) return;
    impl_->waitCursor = wait;
    if (wait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool QtHost::waitForInput() {
    const std::uint64_t start = qt::deliveryCount();
    // Every window as the program left it, before Qt paints or delivers anything.
    flushRefreshes();
    while (qt::deliveryCount() == start) {
        if (impl_->windows.empty()) return false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

int QtHost::messageBox(HWND owner, const std::string& text, const std::string& caption,
                       UINT style) {
    flushRefreshes();  // the dialog is placed over its owner as the program left it
    return qt::runMessageBox(qt::ownerWidget(owner), text, caption, style);
}

bool QtHost::openFileDialog(OPENFILENAME& dialog) {
    flushRefreshes();  // the dialog is placed over its owner as the program left it
    return qt::runOpenFileDialog(qt::ownerWidget(dialog.hwndOwner), dialog);
}

bool QtHost::fontDialog(CHOOSEFONT& dialog, const std::vector<FontFace>& faces) {
    flushRefreshes();  // the dialog is placed over its owner as the program left it
    int logPixelsY = dialog.hDC ? GetDeviceCaps(dialog.hDC, LOGPIXELSY) : 0;
    if (logPixelsY <= 0) logPixelsY = int(std::lround(qt::kBaseDpi * qt::devicePixelRatio()));
    return qt::runFontDialog(qt::ownerWidget(dialog.hwndOwner), dialog, faces, logPixelsY);
}

bool QtHost::colorDialog(CHOOSECOLOR& dialog) {
    flushRefreshes();  // the dialog is placed over its owner as the program left it
    return qt::runColorDialog(qt::ownerWidget(dialog.hwndOwner), dialog);
}

void QtHost::runDialog(HWND dialog, const DialogLayout& layout) {
    flushRefreshes();  // the dialog is placed over its owner as the program left it
    qt::runTemplateDialog(qt::ownerWidget(nullptr), dialog, layout);
}

bool QtHost::clipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() && !data->text().isEmpty();
}

std::string QtHost::clipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }

void QtHost::setClipboardText(const std::string& utf8, bool primary) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QClipboard::Mode mode = primary ? QClipboard::Selection : QClipboard::Clipboard;
    // A window system without a primary selection has nowhere to put it.
    if (primary && !clipboard->supportsSelection()) return;
    clipboard->setText(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), mode);
}

void QtHost::timerSet(HWND hwnd, UINT id, UINT elapseMs) {
    std::unique_ptr<QTimer>& timer = impl_->timers[{hwnd, id}];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, [hwnd, id] {
            user::timerFired(hwnd, id);
            qt::delivered();
        });
    }
    timer->start(int(std::min<UINT>(elapseMs, UINT(std::numeric_limits<int>::max()))));
}

void QtHost::timerKilled(HWND hwnd, UINT id) { impl_->timers.erase({hwnd, id}); }

void QtHost::showFindBar(HWND bar, HWND owner, const std::string& text, bool matchCase) {
    const auto it = impl_->windows.find(owner);
    if (it == impl_->windows.end()) return;
    impl_->findBars[bar] = it->second;
    it->second->findBar()->open(bar, text, matchCase);
}

void QtHost::setFindStatus(HWND bar, const std::string& text) {
    if (const auto it = impl_->findBars.find(bar); it != impl_->findBars.end())
        it->second->findBar()->setStatus(text);
}

void QtHost::focusFindBar(HWND bar) {
    if (const auto it = impl_->findBars.find(bar); it != impl_->findBars.end())
        it->second->findBar()->focusText();
}

void QtHost::hideFindBar(HWND bar) {
    const auto it = impl_->findBars.find(bar);
    if (it == impl_->findBars.end()) return;
    // The owner may be going already: only a window the host still shows is touched.
    const bool shown = std::any_of(impl_->windows.begin(), impl_->windows.end(),
                                   [&](const auto& entry) { return entry.second == it->second; });
    if (shown) it->second->findBar()->close(bar);
    impl_->findBars.erase(it);
}

bool QtHost::systemColour(int index, COLORREF& colour) const {
    const QPalette palette = QGuiApplication::palette();
    QColor c;
    switch (index) {
        case COLOR_HIGHLIGHT: c = palette.color(QPalette::Active, QPalette::Highlight); break;
        case COLOR_HIGHLIGHTTEXT:
            c = palette.color(QPalette::Active, QPalette::HighlightedText);
            break;
        default: return false;
    }
    colour = RGB(BYTE(c.red()), BYTE(c.green()), BYTE(c.blue()));
    return true;
}

}  // namespace host
