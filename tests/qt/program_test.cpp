// The whole program in a real Qt window: a document from the command line painted in
// antialiased type, the four menus, Page Down, Open through the file dialog, the Font and
// Color dialogs, the About box and the demonstration text, selecting with the mouse, copying
// and the find bar, and the exit code on closing.
// The program keeps process-wide state, so each test runs it in a fresh process of this binary.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QHeaderView>
#include <QKeySequence>
#include <QScrollBar>
#include <QTreeView>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hosts/qt/find_bar.h"
#include "hosts/qt/font_chooser.h"
#include "hosts/qt/host_window.h"
#include "hosts/qt/qt_host.h"
#include "platform/internal/host_bridge.h"
#include "platform/internal/surface.h"
#include "platform/win.h"
#include "program_run.h"
#include "qt_driver.h"
#include "resources/resources.h"
#include "shell/win_main.h"
#include "support/test_support.h"

namespace {

// Set to "1" between fork and exec, so its mere presence tells a process that it is the child. One
// name serves the whole suite because a child is started with a filter that names a single test.
constexpr const char* kChildFlag = "VX_PROGRAM_CHILD";

using qttest::closeMainWindow;
using qttest::mainWindow;
using qttest::runProgram;
using qttest::Script;

// Belongs at the very top of a test, since whatever stands above it runs in both processes. The
// parent gets false after the child has ended, with the child's failure already recorded, and must
// then return at once. Only the child goes on to runProgram.
bool runsInChild(const char* extraEnv = nullptr) { return qttest::runsInChild(kChildFlag, extraEnv); }

// Grabs the client area in device pixels, so on a screen with ratio 2 the picture is twice the
// widget's logical size. The fixed RGB32 format makes pictures comparable with == and by pixel.
// Without a visible window the result is a null image with zero width and height, over which the
// pixel loops here simply do nothing.
QImage clientPicture() {
    host::qt::HostWindow* window = mainWindow();
    return window ? window->client()->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// Colours of the picture that are neither the paper nor the full ink: the ramp's steps.
int rampColours(const QImage& picture, QRgb paper, QRgb ink) {
    // A set, because the count is of distinct colours and not of pixels: a thousand pixels of one
    // grey add one. Plain black text on white without smoothing gives 0.
    std::set<QRgb> between;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // The alpha byte is forced to full on both sides, so only red, green and blue decide
            // whether two colours are equal.
            const QRgb c = picture.pixel(x, y) | 0xFF000000u;
            if (c != (paper | 0xFF000000u) && c != (ink | 0xFF000000u)) between.insert(c);
        }
    return int(between.size());
}

// The readiness condition most steps wait for. It holds once the window is visible, the program's
// idea of the client size agrees with Qt's, and text has been drawn. It is polled, so an early
// false costs only another round.
bool painted() {
    // A geometry the program set waits until the window is on the screen: until then the
    // picture is not the one the program drew for its size.
    host::qt::HostWindow* window = mainWindow();
    if (!window) return false;
    RECT client{};
    GetClientRect(window->hwnd(), &client);
    const double dpr = window->client()->devicePixelRatioF();
    // Qt measures the widget in logical pixels and GetClientRect answers in surface pixels, so the
    // ratio has to be applied before comparing: 400 logical pixels at ratio 2 must meet a
    // client.right of 800. lround settles fractional ratios, where the product need not be whole.
    if (std::lround(window->client()->width() * dpr) != client.right ||
        std::lround(window->client()->height() * dpr) != client.bottom)
        return false;
    const QImage picture = clientPicture();
    // Three colours besides pure white and pure black are enough to tell a drawn page from a blank
    // one. Any other colour counts, so a selection's highlight or coloured text satisfies this
    // too. A step that waits for a change must therefore also compare with an earlier picture.
    return !picture.isNull() && rampColours(picture, qRgb(255, 255, 255), qRgb(0, 0, 0)) >= 3;
}

// Texts are matched exactly, with the ampersands that mark the mnemonics: "&File" is found and
// "File" is not. A missing window, popup or item gives null, which callers have to check before
// use.
QAction* menuItem(const QString& popup, const QString& item) {
    host::qt::HostWindow* window = mainWindow();
    if (!window) return nullptr;
    for (QAction* top : window->menuBar()->actions()) {
        if (top->text() != popup || !top->menu()) continue;
        emit top->menu()->aboutToShow();  // as when the user opens it
        for (QAction* a : top->menu()->actions())
            if (a->text() == item) return a;
    }
    return nullptr;
}

// Triggers the item as a click would. For an item that opens a modal dialog, set up whenModal
// before calling this, because the dialog may hold the call until it is closed. The ASSERTs leave
// only this helper: the failure is recorded, but the calling step carries on.
void choose(const QString& popup, const QString& item) {
    QAction* action = menuItem(popup, item);
    ASSERT_TRUE(action) << popup.toStdString() << " > " << item.toStdString();
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
}

// The pictures are for a person to look at; no check here reads them back. The format follows from
// the suffix of the name.
void savePicture(const QImage& picture, const std::string& name) {
    picture.save(QString::fromStdString(vxtest::testOutputDir() + "/" + name));
}

// Several tests depend on the exact text. 120 long paragraphs leave plenty to scroll, the
// numbering gives the find test its 11 matches of "Paragraph 11", and the \r\n ends let the
// clipboard test see them converted. The space in the file name also tests a path with a space on
// the command line. The file lives no longer than the directory passed in.
std::string writeDocument(const vxtest::TempDir& dir) {
    std::string text;
    for (int i = 1; i <= 120; ++i)
        text += "Paragraph " + std::to_string(i) +
                ": the quick brown fox jumps over the lazy dog, and the viewer wraps the line.\r\n";
    const std::string path = dir.file("long document.txt");
    vxtest::writeFile(path, text);
    return path;
}

}  // namespace

TEST(ProgramInQt, OpensTheCommandLineDocumentPaintsItAntialiasedAndClosesWithZero) {
    if (!runsInChild()) return;
    // Created before runProgram, so the program finds this test's own settings folder when it
    // starts. The checks on start values, such as the 10 point font, rely on that.
    vxtest::ScopedConfigHome config;
    vxtest::TempDir dir;
    const std::string path = writeDocument(dir);
    Script script;
    // Steps run inside runProgram, long after the lambdas are written, and capture by reference.
    // Whatever one step hands to a later one is therefore a local of the test, which outlives the
    // run, and not a local of the step.
    QImage first;
    script.then(painted, [&] {
        host::qt::HostWindow* window = mainWindow();
        EXPECT_EQ(window->windowTitle().toStdString(), "Vellumix: " + path);
        first = clientPicture();
        savePicture(first, "qt-program-document.png");
        // Stricter than the 3 colours painted() asks for: that only shows that something is drawn,
        // while 8 distinct steps show a proper ramp at the edges of the letters.
        EXPECT_GE(rampColours(first, qRgb(255, 255, 255), qRgb(0, 0, 0)), 8) << "intermediate ramp colours";

        const QList<QAction*> popups = window->menuBar()->actions();
        QStringList titles;
        for (QAction* p : popups) titles << p->text();
        EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Help"}));
        // Reads the menu at the moment of the call, with "-" standing for a separator. The File
        // menu is therefore listed only after aboutToShow has been emitted below.
        auto itemsOf = [&](int i) {
            QStringList items;
            for (QAction* a : popups[i]->menu()->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
            return items;
        };
        // The recent files are read after the first page, and at the latest when the File menu
        // opens: opened now, it shows the document.
        emit popups[0]->menu()->aboutToShow();
        EXPECT_EQ(itemsOf(0), (QStringList{"&Open", "&Reload", "E&xit", "-", QString::fromStdString("&1 " + path)}));
        EXPECT_EQ(itemsOf(1), (QStringList{"&Paste", "-", "&Copy", "Select &All", "-", "&Find",
                                           "Find &Next", "Find &Previous"}));
        EXPECT_EQ(itemsOf(2), (QStringList{"&Fonts", "-", "Text &Color", "-", "&Larger Type",
                                           "&Smaller Type", "&Normal Size", "-",
                                           "Caret &Browsing"}));
        EXPECT_EQ(itemsOf(3), (QStringList{"&Look at This!", "&About"}));

        // sendEvent hands the key straight to the client widget and returns when it has been
        // handled. It does not depend on which widget has the focus, and it bypasses Qt's shortcut
        // handling.
        QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(window->client(), &pageDown);
    });
    // Both halves are needed: the picture must differ from the first page, and it must be a fully
    // drawn page and not a blank one caught in between.
    script.then([&] { return clientPicture() != first && painted(); }, [&] {
        savePicture(clientPicture(), "qt-program-page-down.png");
        EXPECT_GT(mainWindow()->scrollBar()->value(), 0) << "the thumb follows the page";
        closeMainWindow();
    });
    EXPECT_EQ(runProgram(path, script), 0);
    // An exit code of 0 alone would also come from a program that ended too early. An empty script
    // shows that every step was reached. A step is removed before its action runs, so this says
    // nothing about the checks inside it; those report for themselves.
    EXPECT_TRUE(script.finished());
}

TEST(ProgramInQt, OpensADocumentChosenInTheFileDialog) {
    if (!runsInChild()) return;
    vxtest::ScopedConfigHome config;
    vxtest::TempDir dir;
    const std::string path = writeDocument(dir);
    Script script;
    // No document is given here, so the step waits for a visible window and not for painted text.
    script.then([] { return mainWindow() != nullptr; }, [&] {
        EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("Vellumix"));
        qttest::whenModal<QFileDialog>([&](QFileDialog* dialog) {
            dialog->setDirectory(QString::fromStdString(dir.path()));
            // These are the object names Qt gives the parts of its own file dialog. The test thus
            // needs the dialog drawn by Qt, as a native one would have no such children, and the
            // ASSERT below stops before a null pointer is used.
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_TRUE(edit && buttons);
            savePicture(dialog->grab().toImage(), "qt-program-open-dialog.png");
            // The document filter hides a .txt file; the All Files filter shows it.
            dialog->selectNameFilter(dialog->nameFilters().value(2));
            // A bare name is looked up in the folder set above, so setDirectory has to come first.
            edit->setText(QStringLiteral("long document.txt"));
            buttons->button(QDialogButtonBox::Open)->click();
        });
        choose(QStringLiteral("&File"), QStringLiteral("&Open"));
    });
    // The title shows that the chosen file was taken, and painted() that its text is on the page.
    // Closing on the title alone could end the run before anything was drawn.
    script.then([&] { return mainWindow()->windowTitle().toStdString() == "Vellumix: " + path && painted(); },
                [] { closeMainWindow(); });
    EXPECT_EQ(runProgram("", script), 0);
    EXPECT_TRUE(script.finished());
}

TEST(ProgramInQt, TheFontDialogOffersScalableTrueTypeFacesFrom2To24Points) {
    if (!runsInChild()) return;
    vxtest::ScopedConfigHome config;
    vxtest::TempDir dir;
    const std::string path = writeDocument(dir);
    Script script;
    QImage before;
    script.then(painted, [&] {
        before = clientPicture();
        qttest::whenModal<host::qt::FontChooser>([](host::qt::FontChooser* dialog) {
            auto* faces = dialog->findChild<QListWidget*>(QStringLiteral("faces"));
            auto* sizes = dialog->findChild<QListWidget*>(QStringLiteral("sizes"));
            QStringList listed, expected;
            for (int i = 0; i < faces->count(); ++i) listed << faces->item(i)->text();
            // The expected list comes from the same enumeration with explicit flags, so the test
            // does not depend on which fonts the machine has. Comparing whole lists checks the
            // order as well as the names.
            for (const host::FontFace& f : gdi::enumerateFaces(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ANSIONLY |
                                                               CF_NOSIMULATIONS | CF_LIMITSIZE |
                                                               CF_SCALABLEONLY | CF_TTONLY))
                expected << QString::fromStdString(f.family);
            EXPECT_EQ(listed, expected);
            EXPECT_FALSE(listed.isEmpty());
            // Whole sizes from 2 to 24 make 24 - 2 + 1 = 23 rows, so row 0 is "2" and row 22 is
            // "24".
            ASSERT_EQ(sizes->count(), 23);
            EXPECT_EQ(sizes->item(0)->text(), QStringLiteral("2"));
            EXPECT_EQ(sizes->item(22)->text(), QStringLiteral("24"));
            // The dialog starts from the program's font: 10 points.
            EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("size"))->text(), QStringLiteral("10"));
            savePicture(dialog->grab().toImage(), "qt-program-font-dialog.png");
            // The size is typed into the field and not picked from the list, so this also checks
            // that accept() takes what the field holds.
            dialog->findChild<QLineEdit*>(QStringLiteral("size"))->setText(QStringLiteral("16"));
            dialog->accept();
        });
        // Ctrl+F opens the Font dialog in this program; the find bar has its own key, "/". The
        // text argument carries the control character that goes with the key.
        QKeyEvent controlF(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier, QStringLiteral("\x06"));
        QApplication::sendEvent(mainWindow()->client(), &controlF);
    });
    script.then([&] { return painted() && clientPicture() != before; }, [&] {
        savePicture(clientPicture(), "qt-program-16-points.png");
        // Read while the window is still open, so the new size has to be stored when the dialog is
        // accepted and not only when the program exits.
        const std::string settings = vxtest::readFile(config.settingsDir() + "/vellumix.ini");
        EXPECT_NE(settings.find("LastPointSize=16"), std::string::npos) << settings;
        closeMainWindow();
    });
    EXPECT_EQ(runProgram(path, script), 0);
    EXPECT_TRUE(script.finished());
}

TEST(ProgramInQt, TheColorDialogChangesTheColourOfThePaintedText) {
    if (!runsInChild()) return;
    vxtest::ScopedConfigHome config;
    vxtest::TempDir dir;
    const std::string path = writeDocument(dir);
    const QRgb red = qRgb(200, 0, 0);
    Script script;
    script.then(painted, [&] {
        qttest::whenModal<QColorDialog>([&](QColorDialog* dialog) {
            EXPECT_EQ(dialog->currentColor(), QColor(0, 0, 0)) << "starts from the text colour";
            savePicture(dialog->grab().toImage(), "qt-program-color-dialog.png");
            dialog->setCurrentColor(QColor(red));
            dialog->accept();
        });
        choose(QStringLiteral("&View"), QStringLiteral("Text &Color"));
    });
    // Used in place of painted(), which the old black text would satisfy just as well. This one
    // turns true only when no trace of the black text is left and the red ramp is there.
    auto reddish = [&] {
        const QImage picture = clientPicture();
        int inked = 0, black = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb c = picture.pixel(x, y);
                if (c == qRgb(255, 255, 255)) continue;
                ++inked;
                // Needed because the test for equal green and blue below lets greys through: black
                // text would pass it. The comparison adds 1 for a pixel whose three channels are
                // all under 40.
                black += qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40;
                // Blending white (255, 255, 255) with red (200, 0, 0) lowers green and blue
                // together. Halfway it gives about (228, 128, 128). A pixel where the two differ
                // belongs to some other colour, and the picture is refused at once.
                if (qGreen(c) != qBlue(c)) return false;  // the ramp runs from white to red
            }
        // More than 100 inked pixels rule out a blank page, which would pass the other colour
        // checks without proving anything.
        return inked > 100 && black == 0 && rampColours(picture, qRgb(255, 255, 255), red) >= 3;
    };
    script.then(reddish, [&] {
        savePicture(clientPicture(), "qt-program-red-text.png");
        closeMainWindow();
    });
    EXPECT_EQ(runProgram(path, script), 0);
    EXPECT_TRUE(script.finished());
}

TEST(ProgramInQt, TheAboutBoxClosesOnEscAndTheDemonstrationShows) {
    if (!runsInChild()) return;
    vxtest::ScopedConfigHome config;
    Script script;
    bool aboutClosed = false;
    script.then([] { return mainWindow() != nullptr; }, [&] {
        qttest::whenModal<QDialog>([&](QDialog* about) {
            EXPECT_EQ(about->windowTitle(), QStringLiteral("About Vellumix"));
            bool hasIcon = false;
            // One label with a picture is enough; the |= keeps an earlier hit when later labels
            // hold only text.
            for (QLabel* label : about->findChildren<QLabel*>()) hasIcon |= !label->pixmap().isNull();
            EXPECT_TRUE(hasIcon);
            savePicture(about->grab().toImage(), "qt-program-about.png");
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(about, &escape);
            // Can be read right after sendEvent, because QDialog handles Esc within that call. The
            // variable also lets the next step know that the dialog was really seen and closed.
            aboutClosed = !about->isVisible();
        });
        choose(QStringLiteral("&Help"), QStringLiteral("&About"));
    });
    // aboutClosed is set while the dialog's handler is still running, so the step also waits until
    // no modal widget is left before it uses the menu again.
    script.then([&] { return aboutClosed && !QApplication::activeModalWidget(); },
                [] { choose(QStringLiteral("&Help"), QStringLiteral("&Look at This!")); });
    script.then([] { return mainWindow()->windowTitle() == QStringLiteral("Vellumix (Look At This!)") && painted(); },
                [] {
                    savePicture(clientPicture(), "qt-program-demonstration.png");
                    // This run ends through the Exit item and not by closing the window, so the
                    // exit code of 0 covers that way out too.
                    choose(QStringLiteral("&File"), QStringLiteral("E&xit"));
                });
    EXPECT_EQ(runProgram("", script), 0);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(aboutClosed);
}

TEST(ProgramInQt, OnADenseScreenOneSurfacePixelIsOneDevicePixel) {
    // Qt reads the scale factor when the application object is created. It therefore goes into the
    // child's environment before exec, and main() there builds its QApplication with it.
    if (!runsInChild("QT_SCALE_FACTOR=2")) return;
    vxtest::ScopedConfigHome config;
    vxtest::TempDir dir;
    const std::string path = writeDocument(dir);
    Script script;
    script.then(painted, [] {
        host::qt::HostWindow* window = mainWindow();
        const HWND hwnd = window->hwnd();
        HDC dc = GetDC(hwnd);
        // The usual 96 dots per inch times the scale of 2 gives 192. The program then draws type
        // with twice the pixels, which keeps its apparent size.
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 192) << "text keeps its size";
        ReleaseDC(hwnd, dc);
        const gdi::Surface* surface = user::surfaceOf(hwnd);
        ASSERT_TRUE(surface);
        EXPECT_EQ(surface->width, window->client()->width() * 2);
        EXPECT_EQ(surface->height, window->client()->height() * 2);
        // The window has its desktop height and place (the document widens it to what the
        // small offscreen screen allows), and its minimum is 300 of the desktop's pixels,
        // menus and scroll bar included.
        EXPECT_EQ(window->y(), 40);
        EXPECT_NEAR(window->height(), 400, 1);
        // What surrounds the client area inside the window, such as menu bar and scroll bar. The
        // client's own minimum is smaller than 300 by just this amount, so the two are added
        // before comparing. The tolerance of 1 allows for halves lost when device pixels become
        // logical ones.
        const QSize nonClient = window->size() - window->client()->size();
        EXPECT_NEAR(window->client()->minimumWidth() + nonClient.width(), 300, 1);
        EXPECT_NEAR(window->client()->minimumHeight() + nonClient.height(), 300, 1);
        const QImage picture = window->client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The sizes must agree before the loop below, which uses the same x and y for the picture
        // and for the surface.
        ASSERT_EQ(picture.width(), surface->width);
        ASSERT_EQ(picture.height(), surface->height);
        const PALETTEENTRY* palette = gdi::systemPalette();
        int mismatches = 0;
        for (int y = 0; y < surface->height; ++y)
            for (int x = 0; x < surface->width; ++x) {
                // The surface holds one palette index per pixel, with rows packed at exactly its
                // width. Pixel (x, y) is thus at y * width + x, and its colour comes from the
                // system palette.
                const PALETTEENTRY& e = palette[surface->pixels[std::size_t(y) * surface->width + x]];
                // Differences are counted and checked once after the loop, so a failure prints one
                // number and not a line for each pixel.
                mismatches += picture.pixel(x, y) != qRgb(e.peRed, e.peGreen, e.peBlue);
            }
        EXPECT_EQ(mismatches, 0) << "the picture is the surface, pixel for pixel";
        savePicture(picture, "qt-program-dense-screen.png");
        closeMainWindow();
    });
    EXPECT_EQ(runProgram(path, script), 0);
    EXPECT_TRUE(script.finished());
}

TEST(ProgramInQt, TheOpenDialogOpensCentredOnTheWindowWithColumnsThatFitTheirContents) {
    if (!runsInChild()) return;
    vxtest::ScopedConfigHome config;
    vxtest::TempDir dir;
    writeDocument(dir);
    Script script;
    script.then([] { return mainWindow() != nullptr && mainWindow()->isVisible(); }, [&] {
        // Taken before the dialog opens and captured by value below: it is a local of this step,
        // while the objects captured by reference belong to the test and last for the whole run.
        const QPoint windowCentre = mainWindow()->frameGeometry().center();
        qttest::whenModal<QFileDialog>([&, windowCentre](QFileDialog* dialog) {
            dialog->setDirectory(QString::fromStdString(dir.path()));
            // The dialog sits in the middle of the main window, not at the screen's corner,
            // unless an edge of the screen holds it back.
            const QRect frame = dialog->frameGeometry();
            const QRect screen = dialog->screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(frame)) << frame.x() << ", " << frame.y();
            const QPoint offset = frame.center() - windowCentre;
            // Each axis passes in one of two ways: the centres lie within 2 pixels, which allows
            // for odd sizes and rounding, or the dialog touches a screen edge because true
            // centring would push it outside. The vertical check below follows the same rule.
            EXPECT_TRUE(std::abs(offset.x()) <= 2 || frame.left() == screen.left() ||
                        frame.right() == screen.right())
                << "dx " << offset.x();
            EXPECT_TRUE(std::abs(offset.y()) <= 2 || frame.top() == screen.top() ||
                        frame.bottom() == screen.bottom())
                << "dy " << offset.y();
            EXPECT_NE(frame.topLeft(), screen.topLeft());  // not the screen's corner
            auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_TRUE(details);
            // Once the folder is read, size, type and date are shown whole.
            qttest::waitUntil([&] { return details->model()->rowCount(details->rootIndex()) > 0; });
            // A condition that cannot hold turns waitUntil into a plain pause up to its limit. It
            // gives the view time to fit its columns after the first rows have appeared.
            qttest::waitUntil([] { return false; }, 300);
            const QAbstractItemModel* model = details->model();
            const QModelIndex root = details->rootIndex();
            // Measures the shown texts of a column in the view's own font, over the rows directly
            // in the folder. With no rows it returns 0, which is why the rows are waited for
            // first.
            auto widestText = [&](int column) {
                int widest = 0;
                for (int row = 0; row < model->rowCount(root); ++row)
                    widest = std::max(widest, details->fontMetrics().horizontalAdvance(
                                                  model->index(row, column, root).data().toString()));
                return widest;
            };
            // Name, size, type and date make four. Without this the loop below could pass with
            // hardly anything to check.
            ASSERT_GE(details->header()->count(), 4);
            for (int column = 0; column < details->header()->count(); ++column) {
                // A hidden section has size 0 and would fail the comparison, though nobody sees it
                // cut off.
                if (details->header()->isSectionHidden(column)) continue;
                // Strictly greater, because a column exactly as wide as its text leaves no room
                // for the margins inside the cell.
                EXPECT_GT(details->header()->sectionSize(column), widestText(column))
                    << "column " << column;
            }
            savePicture(dialog->grab().toImage(), "qt-program-open-dialog-columns.png");
            dialog->reject();
        });
        choose(QStringLiteral("&File"), QStringLiteral("&Open"));
    });
    script.then([] { return QApplication::activeModalWidget() == nullptr; }, [] { closeMainWindow(); });
    EXPECT_EQ(runProgram("", script), 0);
    EXPECT_TRUE(script.finished());
}

TEST(ProgramInQt, EverydayKeysShortcutTextsAndCtrlWheel) {
    if (!runsInChild()) return;
    vxtest::ScopedConfigHome config;
    vxtest::TempDir dir;
    const std::string path = writeDocument(dir);
    // Sends the release as well as the press, straight to the client widget. Like any direct event
    // it does not pass through Qt's shortcuts; the step that needs those uses QTest::keyClick.
    auto press = [](int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent down(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(mainWindow()->client(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(mainWindow()->client(), &up);
    };
    // Reads the size back from the settings file, which serves as the sign that a step was carried
    // out. "LastPointSize=" has 14 characters, so for "LastPointSize=11" with the newline 16
    // characters after its start, the length is 16 - 14 = 2. A missing entry gives an empty
    // string, and the waiting step just polls again.
    auto lastPointSize = [&] {
        const std::string settings = vxtest::readFile(config.settingsDir() + "/vellumix.ini");
        const std::size_t at = settings.find("LastPointSize=");
        return at == std::string::npos ? std::string() : settings.substr(at + 14, settings.find('\n', at) - at - 14);
    };
    auto thumb = [] { return mainWindow()->scrollBar()->value(); };
    Script script;
    QImage first, changed;
    script.then(painted, [&] {
        // Kept as the reference for the top of the document: after paging back and after Home, the
        // page must match it pixel for pixel.
        first = clientPicture();
        // The menus show the program's keys beside their items.
        const struct {
            const char* popup;
            const char* item;
            const char* keys;
        } shown[] = {
            {"&File", "&Open", "Ctrl+O"},         {"&File", "&Reload", "F5"},
            {"&File", "E&xit", "Ctrl+Q"},         {"&Edit", "&Paste", "Shift+Ins"},
            {"&View", "&Fonts", "Ctrl+F"},        {"&View", "&Larger Type", "Ctrl++"},
            {"&View", "&Smaller Type", "Ctrl+-"}, {"&View", "&Normal Size", "Ctrl+0"},
            {"&View", "Caret &Browsing", "F7"},
        };
        for (const auto& s : shown) {
            QAction* action = menuItem(QString::fromLatin1(s.popup), QString::fromLatin1(s.item));
            ASSERT_TRUE(action) << s.item;
            EXPECT_EQ(action->shortcut().toString().toStdString(), s.keys) << s.item;
        }
        press(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    });
    script.then([&] { return thumb() > 0 && painted(); }, [&] {
        press(Qt::Key_Space, Qt::ShiftModifier, QStringLiteral(" "));
    });
    // The thumb can be back at 0 before the page is redrawn, so the picture is compared too.
    script.then([&] { return thumb() == 0 && clientPicture() == first; }, [&] {
        press(Qt::Key_End);
    });
    // The last page: the thumb far down (the top line is a page above the end).
    script.then([&] { return thumb() > mainWindow()->scrollBar()->maximum() * 4 / 5; }, [&] {
        press(Qt::Key_Home);
    });
    script.then([&] { return thumb() == 0 && clientPicture() == first; }, [&] {
        // Ctrl with the unshifted "=" key has to work like Ctrl++, taking the size from 10 to 11.
        // The next step sends the shifted form and expects 12.
        press(Qt::Key_Equal, Qt::ControlModifier, QStringLiteral("="));
    });
    script.then([&] { return lastPointSize() == "11"; }, [&] {
        press(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("+"));
    });
    script.then([&] { return lastPointSize() == "12"; }, [&] {
        // An angle of 120 is one notch of an ordinary wheel, and upwards means larger: 12 becomes
        // 13. The pixel delta is left empty, as a plain mouse reports it.
        QWheelEvent wheel(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(mainWindow()->client(), &wheel);
    });
    script.then([&] { return lastPointSize() == "13"; }, [&] {
        // Through Qt's own key path, shortcut handling included: each press of a key the menu
        // shows is one step.
        QTest::keyClick(mainWindow()->client(), Qt::Key_Minus, Qt::ControlModifier);
        // Two presses from 13 must end at 11. Were each handled both as a shortcut and as a key,
        // the size would go on to 9.
        QTest::keyClick(mainWindow()->client(), Qt::Key_Minus, Qt::ControlModifier);
    });
    script.then([&] { return lastPointSize() == "11"; }, [&] {
        // A size of 11 might also be seen in passing on the way to 9, so it is read again after
        // 300 ms. The next key is sent from inside the timer: the following step waits for 12 and
        // so cannot start before this check is done.
        QTimer::singleShot(300, [&] {  // no late second step arrives
            EXPECT_EQ(lastPointSize(), "11");
            press(Qt::Key_Equal, Qt::ControlModifier, QStringLiteral("="));
        });
    });
    script.then([&] { return lastPointSize() == "12"; }, [&] {
        press(Qt::Key_0, Qt::ControlModifier, QStringLiteral("0"));
    });
    // Back at the start size (the window stays as wide as the larger type made it).
    script.then([&] { return lastPointSize() == "10" && painted(); }, [&] {
        // A new reference, because the first picture was taken at another window width and would
        // differ from this one even with the same text.
        changed = clientPicture();
        // The file changes on disk; F5 shows the new text.
        std::string text;
        for (int i = 1; i <= 120; ++i) text += "Changed " + std::to_string(i) + "\r\n";
        vxtest::writeFile(path, text);
        press(Qt::Key_F5);
    });
    script.then([&] { return painted() && clientPicture() != changed; }, [&] {
        press(Qt::Key_Q, Qt::ControlModifier, QStringLiteral("\x11"));
    });
    EXPECT_EQ(runProgram(path, script), 0);
    EXPECT_TRUE(script.finished());
}

namespace {

// Qt separates the button that caused an event from those held down. A move has no causing button,
// and a release names the left button while `held` no longer contains it. The position is relative
// to the widget; the global one is derived from it.
void sendMouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, mods);
    QApplication::sendEvent(target, &event);
}

void sendKey(QWidget* target, int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &event);
}

// The find bar's text field and status line, once the bar is open.
struct FindBarFields {
    QLineEdit* text = nullptr;
    QLabel* status = nullptr;
    bool visible() const { return mainWindow()->findBar()->isVisible(); }
};

// Steps that wait for the first page, open the find bar with "/" as a user does, find its
// fields and then run `typed` (which usually types the text to find).
void openFindBar(Script& script, FindBarFields& bar, std::function<void()> typed) {
    // Two steps, because the bar appears only after the key has been handled. `bar` is captured by
    // reference and must outlive the run of the script.
    script.then(painted, [] {
        mainWindow()->client()->setFocus();
        sendKey(mainWindow()->client(), Qt::Key_Slash, Qt::NoModifier, QStringLiteral("/"));
    });
    script.then([&bar] { return bar.visible(); }, [&bar, typed = std::move(typed)] {
        bar.text = mainWindow()->findBar()->findChild<QLineEdit*>(QStringLiteral("vx-findtext"));
        bar.status = mainWindow()->findBar()->findChild<QLabel*>(QStringLiteral("vx-findstatus"));
        // Checked before `typed` runs, so callers may use both fields without a test of their own.
        ASSERT_TRUE(bar.text && bar.status);
        typed();
    });
}

}  // namespace

TEST(ProgramInQt, DraggingSelectsAndCopyAndSelectAllFillTheClipboardAndPrimarySelection) {
    if (!runsInChild()) return;
    vxtest::ScopedConfigHome config;
    vxtest::TempDir dir;
    const std::string path = writeDocument(dir);
    // Available before runProgram because main() has already created the QApplication.
    QClipboard* clipboard = QGuiApplication::clipboard();
    Script script;
    QImage before;
    script.then(painted, [&] {
        // Emptied first, so that the later check for an empty clipboard shows what the selection
        // did and not what was there before.
        clipboard->clear();
        before = clientPicture();
        QWidget* client = mainWindow()->client();
        // From the first character of the first line to the middle of the second.
        sendMouse(client, QEvent::MouseButtonPress, QPointF(10, 4), Qt::LeftButton);
        sendMouse(client, QEvent::MouseMove, QPointF(120, 30), Qt::LeftButton);
        sendMouse(client, QEvent::MouseButtonRelease, QPointF(120, 30), Qt::NoButton);
    });
    script.then([&] { return clientPicture() != before && painted(); }, [&] {
        savePicture(clientPicture(), "qt-program-selection.png");
        // Not every platform has a primary selection, so its check is skipped where Qt reports
        // none. The rest of the test uses the ordinary clipboard.
        if (clipboard->supportsSelection()) {
            EXPECT_TRUE(clipboard->text(QClipboard::Selection).startsWith("Paragraph 1: the quick"));
        }
        EXPECT_TRUE(clipboard->text().isEmpty()) << "a selection alone does not copy";
        sendKey(mainWindow()->client(), Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    });
    script.then([&] { return !clipboard->text().isEmpty(); }, [&] {
        const QString copied = clipboard->text();
        EXPECT_TRUE(copied.startsWith("Paragraph 1: the quick brown fox")) << copied.toStdString();
        EXPECT_FALSE(copied.contains('\r'));
        sendKey(mainWindow()->client(), Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
        // Copies with the second key for it, Ctrl+Insert. The clipboard already holds text from
        // Ctrl+C, so the next step cannot wait for it to fill and waits for the number of lines
        // instead.
        sendKey(mainWindow()->client(), Qt::Key_Insert, Qt::ControlModifier);
    });
    // The file has 120 line ends, but the copy ends with the last paragraph's text and leaves out
    // its line end: 120 - 1 = 119.
    script.then([&] { return clipboard->text().count('\n') == 119; }, [&] {
        const QString all = clipboard->text();
        EXPECT_TRUE(all.endsWith("Paragraph 120: the quick brown fox jumps over the lazy dog, and "
                                 "the viewer wraps the line."));
        closeMainWindow();
    });
    EXPECT_EQ(runProgram(path, script), 0);
    EXPECT_TRUE(script.finished());
}

TEST(ProgramInQt, TheFindBarOpensWithSlashCountsMatchesStepsWithEnterAndClosesWithEsc) {
    if (!runsInChild()) return;
    vxtest::ScopedConfigHome config;
    vxtest::TempDir dir;
    const std::string path = writeDocument(dir);
    Script script;
    FindBarFields bar;
    openFindBar(script, bar, [&] {
        // Capitals against "Paragraph" in the file, so matches appear only while case is ignored.
        // There are 11: paragraph 11 and paragraphs 110 to 119.
        bar.text->setText(QStringLiteral("PARAGRAPH 11"));
    });
    script.then([&] { return bar.status->text() == QStringLiteral("1 of 11"); }, [&] {
        sendKey(bar.text, Qt::Key_Return, Qt::NoModifier);
    });
    script.then([&] { return bar.status->text() == QStringLiteral("2 of 11") && painted(); }, [&] {
        savePicture(mainWindow()->grab().toImage(), "qt-program-find.png");
        sendKey(bar.text, Qt::Key_F3, Qt::ShiftModifier);
    });
    script.then([&] { return bar.status->text() == QStringLiteral("1 of 11"); }, [&] {
        // With case respected, the capitals match nothing, and the status has to change without
        // the text being typed again.
        mainWindow()->findBar()->findChild<QCheckBox*>(QStringLiteral("vx-matchcase"))->setChecked(true);
    });
    script.then([&] { return bar.status->text() == QStringLiteral("No match"); }, [&] {
        sendKey(bar.text, Qt::Key_Escape, Qt::NoModifier);
    });
    script.then([&] { return !bar.visible(); }, [] { closeMainWindow(); });
    EXPECT_EQ(runProgram(path, script), 0);
    EXPECT_TRUE(script.finished());
}

TEST(ProgramInQt, TheFindBarFindsGreekAndJapaneseAndEscInTheWindowClosesIt) {
    if (!runsInChild()) return;
    vxtest::ScopedConfigHome config;
    const std::string sample = std::string(VX_SOURCE_DIR) + "/samples/many-languages.txt";
    Script script;
    FindBarFields bar;
    openFindBar(script, bar, [&] {
        // Typed in small letters; the paragraph begins with a capital eta.
        bar.text->setText(QStringLiteral("η ανάγνωση"));
    });
    script.then([&] { return bar.status->text() == QStringLiteral("1 of 1") && painted(); }, [&] {
        savePicture(mainWindow()->grab().toImage(), "qt-find-greek.png");
        bar.text->setText(QStringLiteral("文字"));
    });
    script.then([&] { return bar.status->text() == QStringLiteral("1 of 3"); }, [&] {
        sendKey(bar.text, Qt::Key_Return, Qt::NoModifier);
    });
    // Esc in the text field is covered by the test before this one; here it goes to the page while
    // the bar is open.
    script.then([&] { return bar.status->text() == QStringLiteral("2 of 3"); }, [&] {
        // The keyboard goes back to the page; Esc there closes the bar as well.
        mainWindow()->client()->setFocus();
        sendKey(mainWindow()->client(), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    });
    script.then([&] { return !bar.visible(); }, [&] {
        // Everything selected: the empty lines between the paragraphs show their line ends.
        sendKey(mainWindow()->client(), Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    });
    // The selection is on the page once a row shows the highlight near its left edge and white
    // in its middle: an empty line's selected end (text lines are filled to the right edge).
    constexpr int kNearLeftPx = 40;
    // Looks for one row of pixels that meets both conditions. White in the middle alone would fit
    // any unselected gap, and the highlight near the left alone would fit a selected text line.
    auto emptyLineSelected = [&] {
        // The desktop's colour as the running host gives it.
        const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        // COLORREF and QRgb keep their channels in different orders, so the colour is taken apart
        // and put together again before comparing.
        const QRgb highlightRgb =
            qRgb(GetRValue(highlight), GetGValue(highlight), GetBValue(highlight)) | 0xFF000000u;
        const QImage picture = clientPicture();
        for (int y = 0; y < picture.height(); ++y) {
            if ((picture.pixel(picture.width() / 2, y) | 0xFF000000u) != 0xFFFFFFFFu) continue;
            // Also bounded by the width, so a very narrow picture is not read past its edge.
            for (int x = 0; x < kNearLeftPx && x < picture.width(); ++x)
                if ((picture.pixel(x, y) | 0xFF000000u) == highlightRgb) return true;
        }
        return false;
    };
    script.then([&] { return painted() && emptyLineSelected(); }, [&] {
        savePicture(clientPicture(), "qt-selection-empty-lines.png");
        closeMainWindow();
    });
    EXPECT_EQ(runProgram(sample, script), 0);
    EXPECT_TRUE(script.finished());
}
