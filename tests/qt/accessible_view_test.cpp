// The client view as Qt's accessibility sees it, in the whole program on the Qt host: the
// interface Qt finds for the view (a read-only document named by the title), its text against
// the file, a line, a character's box against the view's own layout on the screen, the point
// inverse of it, the selection set through the interface, and caret browsing with F7 and the
// arrows pressed on the widget. Each test runs the program in a fresh process of this binary.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QtTest/QTest>
#include <cmath>

#include "hosts/qt/host_window.h"
#include "platform/win.h"
#include "program_run.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "support/test_support.h"

namespace {

constexpr const char* kChildFlag = "VX_ACCESSIBLE_CHILD";

using qttest::mainWindow;
using qttest::runProgram;
using qttest::Script;

bool runsInChild() { return qttest::runsInChild(kChildFlag); }

QAccessibleInterface* viewInterface() {
    host::qt::HostWindow* window = mainWindow();
    return window ? QAccessible::queryAccessibleInterface(window->client()) : nullptr;
}

}  // namespace

TEST(AccessibleViewInQt, TheViewIsAReadOnlyDocumentWithTheTextBoxesAndSelection) {
    if (!runsInChild()) return;
    vxtest::ScopedConfigHome config;
    vxtest::TempDir dir;
    const std::string path = dir.file("notes.txt");
    vxtest::writeFile(path, "First line of the notes.\nSecond line, caf\xC3\xA9.\n");
    const QString whole = QString::fromUtf8("First line of the notes.\nSecond line, caf\u00e9.");
    Script steps;
    steps.then([] { return viewInterface() && viewInterface()->textInterface() &&
                           viewInterface()->textInterface()->characterCount() > 0; },
               [&] {
        QAccessibleInterface* view = viewInterface();
        EXPECT_EQ(view->role(), QAccessible::Document);
        EXPECT_EQ(view->text(QAccessible::Name).toStdString(), "Vellumix: " + path);
        EXPECT_TRUE(view->state().readOnly);
        EXPECT_TRUE(view->state().multiLine);
        QAccessibleTextInterface* text = view->textInterface();
        EXPECT_EQ(text->characterCount(), whole.size());
        EXPECT_EQ(text->text(0, -1), whole);
        int start = 0, end = 0;
        EXPECT_EQ(text->textAtOffset(30, QAccessible::LineBoundary, &start, &end),
                  QString::fromUtf8("Second line, caf\u00e9."));
        EXPECT_EQ(text->textAtOffset(1000, QAccessible::WordBoundary, &start, &end), QString());
        EXPECT_EQ(start, -1);
        EXPECT_EQ(text->textAfterOffset(0, QAccessible::WordBoundary, &start, &end),
                  QStringLiteral("line "));
        EXPECT_EQ(text->textBeforeOffset(7, QAccessible::WordBoundary, &start, &end),
                  QStringLiteral("First "));

        // The S of "Second" on the second row: its box on the screen is the window's own
        // box for it, in logical pixels from the view's corner.
        host::qt::ClientView* client = mainWindow()->client();
        const double dpr = client->devicePixelRatioF();
        RECT box{};
        ASSERT_TRUE(AccessibleTextOf(shell.mainHwnd)->characterRect(25, box));
        const QRect rect = text->characterRect(25);
        EXPECT_EQ(rect.topLeft(), client->mapToGlobal(QPoint(int(std::floor(box.left / dpr)),
                                                             int(std::floor(box.top / dpr)))));
        EXPECT_GT(rect.width(), 0);
        EXPECT_EQ(text->offsetAtPoint(rect.center()), 25);
        EXPECT_EQ(text->offsetAtPoint(client->mapToGlobal(QPoint(-50, -50))), -1);
        EXPECT_TRUE(text->characterRect(-3).isNull());

        EXPECT_EQ(text->selectionCount(), 0);
        text->setSelection(0, 6, 10);
        EXPECT_EQ(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        EXPECT_EQ(text->text(start, end), QStringLiteral("line"));
        text->removeSelection(0);
        EXPECT_EQ(text->selectionCount(), 0);

        // Caret browsing from the keyboard, through the widget as a person types.
        QTest::keyClick(client, Qt::Key_F7);
    });
    steps.then([] { return shell.caretBrowsing; }, [&] {
        QTest::keyClick(mainWindow()->client(), Qt::Key_Down);
        QTest::keyClick(mainWindow()->client(), Qt::Key_Right, Qt::ShiftModifier);
    });
    steps.then([] { return viewInterface()->textInterface()->selectionCount() == 1; }, [&] {
        QAccessibleTextInterface* text = viewInterface()->textInterface();
        int start = 0, end = 0;
        text->selection(0, &start, &end);
        EXPECT_EQ(text->cursorPosition(), end);
        EXPECT_EQ(text->text(start, end).size(), 1);
        text->setCursorPosition(3);
        EXPECT_EQ(text->cursorPosition(), 3);
        EXPECT_EQ(text->selectionCount(), 0);
        mainWindow()->close();  // as the user closes it: the host tells the program
    });
    EXPECT_EQ(runProgram(path, steps), 0);
}
