// A platform window presented by the Qt host: title, icon, menu bar and its graying, the
// surface painted through the system palette, the scroll bar's WM_VSCROLL codes, wheel, keys,
// the close box, resizes, drops, message boxes, template dialogs, clipboard and cursor.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCursor>
#include <QStyleHints>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionSlider>
#include <QLabel>
#include <QUrl>
#include <QWindow>
#include <cstring>
#include <vector>

#include "hosts/qt/host_window.h"
#include "hosts/qt/qt_host.h"
#include "platform/internal/host_bridge.h"
#include "platform/internal/surface.h"
#include "platform/win.h"
#include "qt_driver.h"
#include "support/test_support.h"

namespace {

// ---- The test program's resources ----
constexpr UINT kOpen = 204, kExit = 102, kPaste = 770;
const MenuTemplateItem kFileItems[] = {
    {"&Open", kOpen, 0, nullptr, 0}, {nullptr, 0, MF_SEPARATOR, nullptr, 0}, {"E&xit", kExit, 0, nullptr, 0}};
const MenuTemplateItem kEditItems[] = {{"&Paste", kPaste, 0, nullptr, 0}};
const MenuTemplateItem kBar[] = {{"&File", 0, MF_POPUP, kFileItems, 3}, {"&Edit", 0, MF_POPUP, kEditItems, 1}};
const MenuTemplate kMenu = {kBar, 2};

constexpr int kIconSide = 32;
struct IconPixels {
    BYTE pixels[kIconSide * kIconSide];
    IconPixels() {
        for (int i = 0; i < kIconSide * kIconSide; ++i) pixels[i] = BYTE(i % 16);
        pixels[0] = 0xFF;  // transparent corner
    }
};
const IconPixels kIconPixels;
const IconImage kIcon = {kIconSide, kIconSide, kIconPixels.pixels};

const DialogControlTemplate kDialogControls[] = {
    {"STATIC", "Centred &line", -1, SS_CENTER | WS_GROUP, 10, 8, 100, 8},
    {"BUTTON", "&OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 30, 38, 15},
};
const DialogTemplate kDialog = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 17, 19, 142, 60,
                                "Test Box", nullptr, 0, kDialogControls, 2};

const ResourceEntry kResources[] = {
    {RT_MENU, "TESTMENU", &kMenu, 0},
    {RT_GROUP_ICON, "TESTICON", &kIcon, 0},
    {RT_ICON, MAKEINTRESOURCE(1), &kIcon, 0},
    {RT_DIALOG, "TESTBOX", &kDialog, 0},
};

// ---- The test program's window procedure: records every message ----
std::vector<MSG> g_messages;
bool g_grayPasteOnInitMenu = false;
constexpr RECT kInkRect = {10, 10, 60, 40};  // painted black on every WM_PAINT

LRESULT testProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    g_messages.push_back(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        SelectObject(dc, GetStockObject(NULL_PEN));
        Rectangle(dc, kInkRect.left, kInkRect.top, kInkRect.right, kInkRect.bottom);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd, &r);
        HDC dc = HDC(wParam);
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        SelectObject(dc, GetStockObject(NULL_PEN));
        Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1);
        return 1;
    }
    case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{300, 300};
        return 0;
    case WM_INITMENU:
        EnableMenuItem(GetMenu(hwnd), kPaste, g_grayPasteOnInitMenu ? MF_GRAYED : MF_ENABLED);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

std::vector<MSG> messagesOf(UINT message) {
    std::vector<MSG> found;
    for (const MSG& m : g_messages)
        if (m.message == message) found.push_back(m);
    return found;
}

// Dispatches what the host delivered, as the program's loop would.
void dispatchAll() {
    user::pumpMessages();
    QCoreApplication::processEvents();
    user::pumpMessages();
}

int g_argc = 1;
char g_arg0[] = "test_qt";
char* g_argv[] = {g_arg0, nullptr};

BOOL dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND) {
        EndDialog(dialog, int(wParam));
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

}  // namespace

class QtWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_messages.clear();
        g_grayPasteOnInitMenu = false;
        instance = platform::createInstance(kResources, std::size(kResources));
        WNDCLASS wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = testProc;
        wc.hInstance = instance;
        wc.hIcon = LoadIcon(instance, "TESTICON");
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = "QtHostTest";
        ASSERT_TRUE(RegisterClass(&wc));
        hwnd = CreateWindow("QtHostTest", "Host Test", WS_OVERLAPPEDWINDOW | WS_VSCROLL, 40, 40, 500,
                            400, nullptr, LoadMenu(instance, "TESTMENU"), instance, nullptr);
        ASSERT_TRUE(hwnd);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        UpdateWindow(hwnd);
        window = findWindow();
        ASSERT_TRUE(window);
        ASSERT_TRUE(qttest::waitUntil([this] { return window->isVisible(); }));
        dispatchAll();
    }
    void TearDown() override {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        user::pumpMessages();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UnregisterClass("QtHostTest", instance);
        platform::destroyInstance(instance);
    }
    host::qt::HostWindow* findWindow() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->property("vx-hwnd").value<quintptr>() == quintptr(hwnd))
                return dynamic_cast<host::qt::HostWindow*>(w);
        return nullptr;
    }
    QImage clientPicture() const { return window->client()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    vxtest::ScopedConfigHome config;
    host::QtHost desktop{g_argc, g_argv};
    HINSTANCE instance = nullptr;
    HWND hwnd = nullptr;
    host::qt::HostWindow* window = nullptr;
};

TEST_F(QtWindowTest, PresentsTitleIconMenuAndThePaintedSurface) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Host Test"));
    EXPECT_FALSE(window->windowIcon().isNull());
    const QList<QAction*> popups = window->menuBar()->actions();
    ASSERT_EQ(popups.size(), 2);
    EXPECT_EQ(popups[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(popups[1]->text(), QStringLiteral("&Edit"));
    const QList<QAction*> fileItems = popups[0]->menu()->actions();
    ASSERT_EQ(fileItems.size(), 3);
    EXPECT_EQ(fileItems[0]->text(), QStringLiteral("&Open"));
    EXPECT_TRUE(fileItems[1]->isSeparator());
    EXPECT_EQ(fileItems[2]->text(), QStringLiteral("E&xit"));

    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(window->client()->width(), client.right);
    EXPECT_EQ(window->client()->height(), client.bottom);
    const QImage picture = clientPicture();
    EXPECT_EQ(picture.pixel(20, 20), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(100, 100), qRgb(255, 255, 255));

    // A program title naming a file in UTF-8 shows as the file system's name, with the rest
    // of the burst of changes it came in: once the host runs its events, not at each call.
    SetWindowText(hwnd, "Host Test: /tmp/r\xc3\xa9sum\xc3\xa9.txt");
    SetScrollRange(hwnd, SB_VERT, 0, 700, TRUE);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Host Test"));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Host Test: /tmp/r\u00e9sum\u00e9.txt"));
    EXPECT_EQ(window->scrollBar()->maximum(), 700);
}

TEST_F(QtWindowTest, APaletteChangeRecoloursWhatIsAlreadyOnTheScreen) {
    // Paint free system-palette entries, then let a palette claim them: the picture changes
    // without the program drawing again.
    const COLORREF wanted = RGB(10, 200, 30);
    LOGPALETTE log{0x300, 1, {{10, 200, 30, PC_NOCOLLAPSE}}};
    HPALETTE palette = CreatePalette(&log);
    ASSERT_TRUE(palette);
    HDC dc = GetDC(hwnd);
    HPALETTE old = SelectPalette(dc, palette, FALSE);
    ASSERT_GT(RealizePalette(dc), 0u);
    PALETTEENTRY entries[256];
    GetSystemPaletteEntries(dc, 0, 256, entries);
    int index = -1;
    for (int i = 10; i < 246 && index < 0; ++i)
        if (RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue) == wanted) index = i;
    ASSERT_GE(index, 0);
    std::vector<BYTE> bits(16 * 16, BYTE(index));
    HBITMAP bitmap = CreateBitmap(16, 16, 1, 8, bits.data());
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(dc, 100, 100, 16, 16, memory, 0, 0, SRCCOPY);
    QCoreApplication::processEvents();
    EXPECT_EQ(clientPicture().pixel(105, 105), qRgb(10, 200, 30));

    gdi::resetSystemPalette();
    desktop.systemPaletteChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(clientPicture().pixel(105, 105), qRgb(0, 0, 0)) << "a free entry is black again";

    // Realising claims the entry again; the platform tells the host, which recolours the
    // pixels the program drew before.
    ASSERT_GT(RealizePalette(dc), 0u);
    QCoreApplication::processEvents();
    EXPECT_EQ(clientPicture().pixel(105, 105), qRgb(10, 200, 30));

    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
    SelectPalette(dc, old, FALSE);
    ReleaseDC(hwnd, dc);
    DeleteObject(palette);
}

// The frame the window system shows (the window's backing store) holds the surface's colours
// where the client view is, exactly as the view renders elsewhere, after a full paint and
// after a paint of a small part; the menu bar beside it keeps its own pixels.
TEST_F(QtWindowTest, TheFrameOnTheScreenHoldsThePaintedSurface) {
    QScreen* screen = window->windowHandle() ? window->windowHandle()->screen() : nullptr;
    ASSERT_NE(screen, nullptr);
    const auto expectFrameShowsClient = [&](const char* when) {
        SCOPED_TRACE(when);
        const QImage frame = screen->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(frame.isNull());
        const QPoint at = window->client()->mapTo(window, QPoint(0, 0));
        const QImage client = clientPicture();
        ASSERT_GE(frame.width(), at.x() + client.width());
        ASSERT_GE(frame.height(), at.y() + client.height());
        EXPECT_EQ(frame.copy(QRect(at, client.size())), client);
        const QImage bar = window->menuBar()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint barAt = window->menuBar()->mapTo(window, QPoint(0, 0));
        EXPECT_EQ(frame.copy(QRect(barAt, bar.size())), bar);
    };
    expectFrameShowsClient("first frame");
    EXPECT_EQ(clientPicture().pixel(20, 20), qRgb(0, 0, 0));

    // A small square drawn and shown: only its part of the client is painted again.
    HDC dc = GetDC(hwnd);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 60, 70, 90, 95);
    SelectObject(dc, oldBrush);
    ReleaseDC(hwnd, dc);
    QCoreApplication::processEvents();
    EXPECT_EQ(clientPicture().pixel(75, 80), qRgb(0, 0, 0));
    expectFrameShowsClient("after a part is painted");
}

TEST_F(QtWindowTest, APopupAsksTheProgramFirstAndItsItemsPostCommands) {
    g_grayPasteOnInitMenu = true;
    QMenu* edit = window->menuBar()->actions()[1]->menu();
    emit edit->aboutToShow();
    ASSERT_EQ(messagesOf(WM_INITMENU).size(), 1u);
    EXPECT_EQ(messagesOf(WM_INITMENU)[0].wParam, WPARAM(GetMenu(hwnd)));
    EXPECT_FALSE(edit->actions()[0]->isEnabled());

    g_grayPasteOnInitMenu = false;
    emit edit->aboutToShow();
    EXPECT_TRUE(edit->actions()[0]->isEnabled());

    // Appending items (as recent files are) rebuilds the popup.
    AppendMenu(GetSubMenu(GetMenu(hwnd), 0), MF_STRING, 240, "&1 /tmp/a.txt");
    DrawMenuBar(hwnd);
    desktop.flushRefreshes();
    QMenu* file = window->menuBar()->actions()[0]->menu();
    ASSERT_EQ(file->actions().size(), 4);
    EXPECT_EQ(file->actions()[3]->text(), QStringLiteral("&1 /tmp/a.txt"));

    file->actions()[0]->trigger();
    dispatchAll();
    const std::vector<MSG> commands = messagesOf(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, kOpen);
}

namespace {
std::vector<std::pair<WPARAM, int>> scrollCodes() {
    std::vector<std::pair<WPARAM, int>> codes;
    for (const MSG& m : messagesOf(WM_VSCROLL)) codes.emplace_back(m.wParam, short(LOWORD(m.lParam)));
    return codes;
}
void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}
}  // namespace

TEST_F(QtWindowTest, TheScrollBarReportsActionsAndMovesItsThumbOnlyWhileDragged) {
    SetScrollRange(hwnd, SB_VERT, 0, 5000, FALSE);
    SetScrollPos(hwnd, SB_VERT, 1000, TRUE);
    desktop.flushRefreshes();
    host::qt::VScrollBar* bar = window->scrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 5000);
    EXPECT_EQ(bar->value(), 1000);

    const struct {
        QAbstractSlider::SliderAction action;
        WPARAM code;
    } actions[] = {{QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN},
                   {QAbstractSlider::SliderSingleStepSub, SB_LINEUP},
                   {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},
                   {QAbstractSlider::SliderPageStepSub, SB_PAGEUP},
                   {QAbstractSlider::SliderToMinimum, SB_TOP},
                   {QAbstractSlider::SliderToMaximum, SB_BOTTOM}};
    for (const auto& a : actions) {
        g_messages.clear();
        bar->triggerAction(a.action);
        dispatchAll();
        ASSERT_EQ(scrollCodes().size(), 1u);
        EXPECT_EQ(scrollCodes()[0].first, a.code);
        EXPECT_EQ(bar->value(), 1000) << "the thumb waits for the program";
    }

    // Drag the thumb half-way down and let go.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    ASSERT_FALSE(thumb.isEmpty());
    g_messages.clear();
    const QPoint grab = thumb.center();
    sendMouse(bar, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseMove, grab + QPoint(0, bar->height() / 4), Qt::LeftButton);
    const int draggedTo = bar->sliderPosition();
    EXPECT_GT(draggedTo, 1000) << "the thumb follows the drag";
    sendMouse(bar, QEvent::MouseButtonRelease, grab + QPoint(0, bar->height() / 4), Qt::NoButton);
    dispatchAll();
    const auto codes = scrollCodes();
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes.front(), std::make_pair(SB_THUMBTRACK, draggedTo));
    EXPECT_EQ(codes[codes.size() - 2], std::make_pair(SB_THUMBPOSITION, draggedTo));
    EXPECT_EQ(codes.back().first, SB_ENDSCROLL);
    EXPECT_EQ(bar->value(), 1000) << "after the drag the thumb shows the program's position";
    SetScrollPos(hwnd, SB_VERT, 2500, TRUE);
    desktop.flushRefreshes();
    EXPECT_EQ(bar->value(), 2500);

    // A click on the arrow is one line and, when the button comes up, the end of the action.
    option.sliderPosition = option.sliderValue = 2500;
    const QRect arrow = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar);
    ASSERT_FALSE(arrow.isEmpty());
    g_messages.clear();
    sendMouse(bar, QEvent::MouseButtonPress, arrow.center(), Qt::LeftButton);
    sendMouse(bar, QEvent::MouseButtonRelease, arrow.center(), Qt::NoButton);
    dispatchAll();
    const std::vector<std::pair<WPARAM, int>> clicked = {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}};
    EXPECT_EQ(scrollCodes(), clicked);
    EXPECT_EQ(bar->value(), 2500);
}

TEST_F(QtWindowTest, WheelNotchesAndFineStepsBecomeWholeLines) {
    auto wheel = [this](int eighths) {
        QWheelEvent event(QPointF(50, 50), window->client()->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, eighths), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window->client(), &event);
        dispatchAll();
    };
    const int lines = QGuiApplication::styleHints()->wheelScrollLines();
    wheel(-120);  // one notch toward the user
    std::vector<WPARAM> codes;
    for (const auto& c : scrollCodes()) codes.push_back(c.first);
    std::vector<WPARAM> expected(std::size_t(lines), SB_LINEDOWN);
    expected.push_back(SB_ENDSCROLL);
    EXPECT_EQ(codes, expected);

    // A touchpad's small steps add up: three of 40 make one notch.
    g_messages.clear();
    wheel(40);
    wheel(40);
    wheel(40);
    int ups = 0;
    for (const auto& c : scrollCodes()) ups += c.first == SB_LINEUP;
    EXPECT_EQ(ups, lines);
}

TEST_F(QtWindowTest, KeysReachTheProgramAndTheCloseBoxOnlyAsks) {
    window->client()->setFocus();
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(window->client(), &pageDown);
    QKeyEvent controlO(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier, QStringLiteral("\x0f"));
    QApplication::sendEvent(window->client(), &controlO);
    QKeyEvent shiftInsert(QEvent::KeyPress, Qt::Key_Insert, Qt::ShiftModifier);
    QApplication::sendEvent(window->client(), &shiftInsert);
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("\u00e9"));
    QApplication::sendEvent(window->client(), &accented);
    MSG msg;
    std::vector<std::pair<UINT, WPARAM>> seen;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_PAINT) break;
        seen.emplace_back(msg.message, msg.wParam);
        TranslateMessage(&msg);
    }
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, VK_NEXT}, {WM_KEYDOWN, 'O'}, {WM_CHAR, 15}, {WM_KEYDOWN, VK_INSERT}, {WM_CHAR, 0xE9}};
    EXPECT_EQ(seen, expected);

    // Activation lets the program realise its palette.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    g_messages.clear();
    QApplication::setActiveWindow(window);
    EXPECT_EQ(messagesOf(WM_QUERYNEWPALETTE).size(), 1u);

    window->close();
    EXPECT_TRUE(window->isVisible()) << "the program decides whether the window goes";
    dispatchAll();
    EXPECT_EQ(messagesOf(WM_CLOSE).size(), 1u);
}

TEST_F(QtWindowTest, ResizingRunsTheResizeProtocolAndHonoursTheMinimum) {
    const QSize minimum = window->client()->minimumSize();
    EXPECT_GT(minimum.width(), 200);
    EXPECT_GT(minimum.height(), 200);
    g_messages.clear();
    window->resize(window->width() + 100, window->height() + 50);
    QCoreApplication::processEvents();
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, window->client()->width());
    EXPECT_EQ(client.bottom, window->client()->height());
    EXPECT_FALSE(messagesOf(WM_GETMINMAXINFO).empty());
    dispatchAll();
    EXPECT_FALSE(messagesOf(WM_PAINT).empty()) << "the new area is painted";
    EXPECT_EQ(clientPicture().pixel(client.right - 5, client.bottom - 5), qRgb(255, 255, 255));

    // Maximizing is a resize the program hears of as zoomed.
    window->showMaximized();
    ASSERT_TRUE(qttest::waitUntil([this] { return IsZoomed(hwnd) != FALSE; }));
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, window->client()->width());
    window->showNormal();
    ASSERT_TRUE(qttest::waitUntil([this] { return IsZoomed(hwnd) == FALSE; }));

    // The program moving its window moves the Qt window, without a resize coming back.
    qttest::waitUntil([] { return false; }, 200);  // the restore's last events
    g_messages.clear();
    MoveWindow(hwnd, 60, 70, 640, 420, TRUE);
    QCoreApplication::processEvents();
    GetClientRect(hwnd, &client);
    EXPECT_EQ(window->client()->width(), client.right);
    EXPECT_EQ(messagesOf(WM_GETMINMAXINFO).size(), 1u);

    // Made smaller than its minimum from outside (no window manager there to refuse it), the
    // window goes back to the minimum, and the client area the program draws stays all visible.
    // The native window is freed of its limit first, as such a window system ignores it.
    window->windowHandle()->setMinimumSize(QSize(0, 0));
    window->windowHandle()->resize(200, 200);
    ASSERT_TRUE(qttest::waitUntil([&] {
        return window->width() > minimum.width() && window->height() > minimum.height();
    }));
    EXPECT_TRUE(window->rect().contains(window->client()->geometry()))
        << "the window's client area reaches past its edge";
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, window->client()->width());
    EXPECT_EQ(client.bottom, window->client()->height());
}

// Swallows the move events of one widget: its place changes without the widget hearing of it.
class MoveSwallower : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Move; }
};

// A window manager puts a frame around the window, and Qt may count it into the window's place
// only after the frame has appeared, so Qt's idea of the place changes while the program's
// does not. Widening the window where it is (as the start does) must keep it there; a move
// the program asks for still moves it.
TEST_F(QtWindowTest, AResizeInPlaceKeepsTheWindowWhereTheWindowSystemHasIt) {
    // The change of place unheard by the window is made here by holding back its move event;
    // a real window system's own later answers would undo that, so this runs offscreen only.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        GTEST_SKIP() << "needs the offscreen platform; the start's widening under a window "
                        "manager is AGeometrySetBeforeTheWindowIsOnTheScreenWaitsForIt";
    RECT before;
    GetWindowRect(hwnd, &before);
    MoveSwallower swallower;
    window->installEventFilter(&swallower);
    const QPoint placed = window->pos() + QPoint(-1, -20);
    window->move(placed);
    QCoreApplication::processEvents();
    window->removeEventFilter(&swallower);
    ASSERT_EQ(window->pos(), placed);
    RECT unchanged;
    GetWindowRect(hwnd, &unchanged);
    ASSERT_EQ(unchanged.left, before.left) << "the platform did not hear of the move";

    MoveWindow(hwnd, before.left, before.top, before.right - before.left + 120,
               before.bottom - before.top, TRUE);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_TRUE(qttest::waitUntil([&] { return window->client()->width() == client.right; }));
    EXPECT_EQ(window->pos(), placed) << "a widening in place moved the window";

    MoveWindow(hwnd, 60, 70, 640, 420, TRUE);
    EXPECT_TRUE(qttest::waitUntil([&] { return window->pos() == QPoint(60, 70); }));
}

// The start widens its window right after showing it, before the window system has put it on
// the screen; a window manager has then not placed its frame yet, and a geometry sent at that
// moment carries a place that does not count the frame, so the window jumps. Such a geometry
// waits until the window is on the screen.
TEST_F(QtWindowTest, AGeometrySetBeforeTheWindowIsOnTheScreenWaitsForIt) {
    HWND second = CreateWindow("QtHostTest", "Second", WS_OVERLAPPEDWINDOW | WS_VSCROLL, 40, 40,
                               500, 400, nullptr, nullptr, instance, nullptr);
    ASSERT_TRUE(second);
    ShowWindow(second, SW_SHOWNORMAL);
    desktop.flushRefreshes();  // shown as the host next runs, before the window system answers
    host::qt::HostWindow* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->property("vx-hwnd").value<quintptr>() == quintptr(second))
            shown = dynamic_cast<host::qt::HostWindow*>(w);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->isVisible());
    ASSERT_FALSE(shown->windowHandle()->isExposed()) << "the window system has not answered yet";
    const QSize before = shown->size();
    MoveWindow(second, 40, 40, 640, 400, TRUE);
    desktop.flushRefreshes();
    EXPECT_EQ(shown->size(), before) << "nothing is sent before the window is on the screen";
    RECT client;
    GetClientRect(second, &client);
    ASSERT_TRUE(qttest::waitUntil([&] { return shown->client()->width() == client.right; }));
    EXPECT_TRUE(shown->windowHandle()->isExposed());
    EXPECT_EQ(shown->client()->height(), client.bottom);
    EXPECT_EQ(shown->pos(), QPoint(40, 40));
    DestroyWindow(second);
}

TEST_F(QtWindowTest, DropsOfLocalFilesBecomeWmDropFiles) {
    DragAcceptFiles(hwnd, TRUE);
    QCoreApplication::processEvents();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/one.txt")), QUrl(QStringLiteral("https://example.org/x")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/two words.txt"))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, hwnd, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
    HDROP handle = HDROP(msg.wParam);
    ASSERT_EQ(DragQueryFile(handle, 0xFFFF, nullptr, 0), 2u);
    char name[64];
    DragQueryFile(handle, 1, name, sizeof name);
    EXPECT_STREQ(name, "/tmp/two words.txt");
    DragFinish(handle);
}

TEST_F(QtWindowTest, MessageBoxesShowTheHandIconAndKeepTheWindowPainting) {
    InvalidateRect(hwnd, nullptr, TRUE);
    g_messages.clear();
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text, caption;
    qttest::whenModal<QMessageBox>([&](QMessageBox* box) {
        icon = box->icon();
        text = box->text();
        caption = box->windowTitle();
        box->accept();
    });
    EXPECT_EQ(desktop.messageBox(hwnd, "Bad <b>file</b> \x93name\x94", "Vellumix", MB_OK | MB_ICONHAND), IDOK);
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(text, QString::fromUtf8("Bad <b>file</b> \u201cname\u201d"));
    EXPECT_EQ(caption, QStringLiteral("Vellumix"));
    EXPECT_FALSE(messagesOf(WM_PAINT).empty()) << "the window painted under the message box";

    qttest::whenModal<QMessageBox>([&](QMessageBox* box) { box->reject(); });
    EXPECT_EQ(desktop.messageBox(hwnd, "Go on?", "Question", MB_YESNO | MB_ICONQUESTION), IDNO);
}

// Without a window manager nobody hands the keyboard back when a dialog goes; the host must,
// or Ctrl+O and the scroll keys are lost until the next click.
TEST_F(QtWindowTest, AModalLoopGivesTheKeyboardBackToTheWindowThatHadIt) {
    QApplication::setActiveWindow(window);
    ASSERT_EQ(QApplication::activeWindow(), window);
    qttest::whenModal<QMessageBox>([&](QMessageBox* box) {
        QApplication::setActiveWindow(nullptr);  // the focus went nowhere while the box was up
        box->accept();
    });
    desktop.messageBox(hwnd, "Done", "Vellumix", MB_OK);
    EXPECT_TRUE(qttest::waitUntil([this] { return QApplication::activeWindow() == window; }));
}

TEST_F(QtWindowTest, TemplateDialogsEndThroughTheirProcedure) {
    QString label;
    Qt::Alignment alignment;
    qttest::whenModal<QDialog>([&](QDialog* dialog) {
        auto* text = dialog->findChild<QLabel*>(QStringLiteral("control--1"));
        ASSERT_TRUE(text);
        label = text->text();
        alignment = text->alignment();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog, &escape);
    });
    EXPECT_EQ(DialogBox(instance, "TESTBOX", hwnd, dialogProc), IDCANCEL);
    EXPECT_EQ(label, QStringLiteral("Centred line"));
    EXPECT_TRUE(alignment & Qt::AlignHCenter);

    qttest::whenModal<QDialog>([](QDialog* dialog) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(dialog, &enter);
    });
    EXPECT_EQ(DialogBox(instance, "TESTBOX", hwnd, dialogProc), IDOK);

    qttest::whenModal<QDialog>([](QDialog* dialog) { dialog->close(); });
    EXPECT_EQ(DialogBox(instance, "TESTBOX", hwnd, dialogProc), IDCANCEL);
}

TEST_F(QtWindowTest, ClipboardTextArrivesAsWindows1252AndTheWaitCursorShows) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8("caf\u00e9 \u20ac \u0416"));
    EXPECT_TRUE(desktop.clipboardHasText());
    EXPECT_EQ(desktop.clipboardText(), "caf\xC3\xA9 \xE2\x82\xAC \xD0\x96") << "UTF-8";
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(desktop.clipboardHasText());

    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtWindowTest, WaitingEndsWithInputAndOnceTheLastWindowIsGone) {
    QTimer::singleShot(20, [this] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(window->client(), &key);
    });
    EXPECT_TRUE(desktop.waitForInput());
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, hwnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(msg.wParam, VK_DOWN);

    DestroyWindow(hwnd);
    EXPECT_FALSE(desktop.waitForInput());
}
