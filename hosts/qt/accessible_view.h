// The client view as assistive technology sees it: a read-only document whose name is the
// window's title and whose text, caret, selection and character boxes are the window's own
// accessible text (AccessibleText, asked for by message on every question, so that a window
// gone or a document replaced is never read through a stale object). Qt's bridge carries it to
// the desktop's accessibility bus.
#pragma once

#include <QAccessibleWidget>

#include "platform/accessible.h"
#include "platform/win_types.h"

namespace host::qt {

class ClientView;

class ViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ViewAccessible(ClientView* view);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // Selection: at most one range.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    // The caret.
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    // Text; offsets count characters (code points), as the accessibility bus does.
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                         int* startOffset, int* endOffset) const override;
    int characterCount() const override;
    // Geometry, in screen coordinates.
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    AccessibleText* document() const;
    HWND hwnd() const;
    ClientView* view_;
};

// Makes ViewAccessible the interface of every client view; installed once per process.
void installAccessibleFactory();
// Passes a window's notice to the accessibility clients, when any listens.
void notifyAccessible(ClientView* view, AccessibleEvent event);

}  // namespace host::qt
