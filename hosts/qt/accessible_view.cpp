// The client view's accessible interface: each question goes to the window's accessible text
// through the platform, and the answers are turned into Qt's terms (QString, screen
// coordinates in logical pixels, Qt's "nothing" answers: an empty string, offsets of -1, an
// empty rectangle).
#include "hosts/qt/accessible_view.h"

#include <QAccessible>
#include <QWidget>
#include <cmath>

#include "hosts/qt/host_window.h"
#include "platform/user.h"

namespace host::qt {
namespace {

constexpr int kNoOffset = -1;

// QString holds UTF-16, so the result can have more units than text has elements: U+1F600 is one
// element here and two QChars there. Offsets must not be taken from the QString's length.
QString fromCodePoints(const std::u32string& text) {
    return QString::fromUcs4(text.data(), qsizetype(text.size()));
}

// Sets unit only when it returns true. Callers read false differently: textAtOffset takes it as
// the whole text, while textBeforeOffset and textAfterOffset give nothing.
bool boundaryOf(QAccessible::TextBoundaryType type, TextBoundary& unit) {
    switch (type) {
        case QAccessible::CharBoundary: unit = TextBoundary::Character; return true;
        case QAccessible::WordBoundary: unit = TextBoundary::Word; return true;
        case QAccessible::SentenceBoundary: unit = TextBoundary::Sentence; return true;
        case QAccessible::LineBoundary: unit = TextBoundary::Line; return true;
        case QAccessible::ParagraphBoundary: unit = TextBoundary::Paragraph; return true;
        case QAccessible::NoBoundary: return false;
    }
    return false;
}

void noRange(int* startOffset, int* endOffset) {
    if (startOffset) *startOffset = kNoOffset;
    if (endOffset) *endOffset = kNoOffset;
}

// Qt offers a factory the class names of many objects, so a null answer means "not mine" and lets
// Qt look further. Qt takes ownership of the interface returned.
QAccessibleInterface* viewFactory(const QString& key, QObject* object) {
    if (key != QLatin1String(ClientView::staticMetaObject.className())) return nullptr;
    if (auto* view = qobject_cast<ClientView*>(object)) return new ViewAccessible(view);
    return nullptr;
}

}  // namespace

ViewAccessible::ViewAccessible(ClientView* view)
    : QAccessibleWidget(view, QAccessible::Document), view_(view) {}

HWND ViewAccessible::hwnd() const { return view_->hostWindow()->hwnd(); }

// Looked up afresh for each question rather than kept, and it can be null, so every caller tests
// it and falls back to its own "nothing" answer.
AccessibleText* ViewAccessible::document() const { return AccessibleTextOf(hwnd()); }

QString ViewAccessible::text(QAccessible::Text t) const {
    // The document is named by the window's title ("Vellumix - notes.txt").
    if (t == QAccessible::Name) return view_->window()->windowTitle();
    return QAccessibleWidget::text(t);
}

QAccessible::State ViewAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    // The flags are added to the widget's own state. Together they tell a client that the text can
    // be selected and read across lines but not edited.
    s.readOnly = true;
    s.multiLine = true;
    s.selectableText = true;
    s.focusable = true;
    return s;
}

void* ViewAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast is needed because the pointer leaves as void*: the text interface is a second base,
    // at its own address within the object, and a bare this would give Qt the wrong base.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void ViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    // Set first, so that each early return below leaves -1 in both offsets. Either pointer may be
    // null.
    noRange(startOffset, endOffset);
    AccessibleText* doc = document();
    std::int32_t start = 0, end = 0;
    // There is at most one selection, so 0 is the only index that can name one.
    if (selectionIndex != 0 || !doc || !doc->selection(start, end)) return;
    if (startOffset) *startOffset = int(start);
    if (endOffset) *endOffset = int(end);
}

int ViewAccessible::selectionCount() const {
    AccessibleText* doc = document();
    std::int32_t start = 0, end = 0;
    return doc && doc->selection(start, end) ? 1 : 0;
}

void ViewAccessible::addSelection(int startOffset, int endOffset) {
    // One range only: a new one takes the old one's place.
    if (AccessibleText* doc = document()) doc->setSelection(startOffset, endOffset);
}

void ViewAccessible::removeSelection(int selectionIndex) {
    AccessibleText* doc = document();
    if (selectionIndex != 0 || !doc) return;
    const std::int32_t caret = doc->caretOffset();
    // An empty range at the caret drops the selection while keeping the caret's place.
    doc->setSelection(caret, caret);
}

void ViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    if (AccessibleText* doc = document()) doc->setSelection(startOffset, endOffset);
}

int ViewAccessible::cursorPosition() const {
    AccessibleText* doc = document();
    return doc ? int(doc->caretOffset()) : 0;
}

void ViewAccessible::setCursorPosition(int position) {
    if (AccessibleText* doc = document()) doc->setCaretOffset(position);
}

QString ViewAccessible::text(int startOffset, int endOffset) const {
    AccessibleText* doc = document();
    if (!doc) return QString();
    // -1 as the end means the text's end.
    const std::int32_t end = endOffset < 0 ? doc->characterCount() : endOffset;
    return fromCodePoints(doc->text(startOffset, end));
}

QString ViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                     int* startOffset, int* endOffset) const {
    noRange(startOffset, endOffset);
    AccessibleText* doc = document();
    if (!doc) return QString();
    std::int32_t start = 0, end = 0;
    TextBoundary unit{};
    // unit is not used when there is no boundary, since that branch never calls unitAt.
    if (!boundaryOf(boundaryType, unit)) {
        // No boundary: the whole text.
        start = 0;
        end = doc->characterCount();
    } else if (!doc->unitAt(offset, unit, start, end)) {
        // The offsets are still -1 here, because start and end are copied out only after a unit
        // was found.
        return QString();
    }
    if (startOffset) *startOffset = int(start);
    if (endOffset) *endOffset = int(end);
    return fromCodePoints(doc->text(start, end));
}

QString ViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
    noRange(startOffset, endOffset);
    AccessibleText* doc = document();
    TextBoundary unit{};
    std::int32_t start = 0, end = 0;
    // NoBoundary ends here with an empty answer: nothing comes before the whole text.
    if (!doc || !boundaryOf(boundaryType, unit) || !doc->unitAt(offset, unit, start, end))
        return QString();
    // The unit that ends where the one at offset begins.
    if (start < 1) return QString();
    // The offset just before this unit lies in the preceding one. If the word at offset runs from
    // 6 to 11, the unit that holds 5 is looked up, and its range goes to the caller.
    return textAtOffset(int(start - 1), boundaryType, startOffset, endOffset);
}

QString ViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    noRange(startOffset, endOffset);
    AccessibleText* doc = document();
    TextBoundary unit{};
    std::int32_t start = 0, end = 0;
    if (!doc || !boundaryOf(boundaryType, unit) || !doc->unitAt(offset, unit, start, end))
        return QString();
    // end is exclusive, so it is also the first offset of the next unit. In a text of 11
    // characters, a unit from 6 to 11 is the last: the answer is empty and the offsets stay -1.
    if (end >= doc->characterCount()) return QString();
    return textAtOffset(int(end), boundaryType, startOffset, endOffset);
}

int ViewAccessible::characterCount() const {
    AccessibleText* doc = document();
    return doc ? int(doc->characterCount()) : 0;
}

QRect ViewAccessible::characterRect(int offset) const {
    AccessibleText* doc = document();
    RECT box{};
    if (!doc || !doc->characterRect(offset, box)) return QRect();
    // The box is in the surface's device pixels; the screen's coordinates are logical.
    const double dpr = view_->devicePixelRatioF();
    // The near edges round down and the far edges up, so the logical box covers the whole
    // character. At a ratio of 1.5, device pixels 10 to 20 become 6 to 14, a width of 8; rounding
    // the width by itself could cut off an edge.
    const int left = int(std::floor(box.left / dpr));
    const int top = int(std::floor(box.top / dpr));
    const int right = int(std::ceil(box.right / dpr));
    const int bottom = int(std::ceil(box.bottom / dpr));
    return QRect(view_->mapToGlobal(QPoint(left, top)), QSize(right - left, bottom - top));
}

int ViewAccessible::offsetAtPoint(const QPoint& point) const {
    AccessibleText* doc = document();
    if (!doc) return kNoOffset;
    const QPoint local = view_->mapFromGlobal(point);
    const double dpr = view_->devicePixelRatioF();
    // The reverse of characterRect: first into the view's logical coordinates, then scaled to
    // device pixels. At a ratio of 1.5, a local x of 7 is 10.5 and rounds to 11.
    const POINT device{LONG(std::lround(local.x() * dpr)), LONG(std::lround(local.y() * dpr))};
    return int(doc->offsetAtPoint(device));
}

void ViewAccessible::scrollToSubstring(int startIndex, int /*endIndex*/) {
    // Only the start is brought into view; the end of a long range may stay outside it.
    if (AccessibleText* doc = document()) doc->scrollTo(startIndex);
}

QString ViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // The text carries no attributes a client could use: one run over the whole text.
    if (startOffset) *startOffset = 0;
    // Without a document characterCount gives 0, so the run is empty.
    if (endOffset) *endOffset = characterCount();
    (void)offset;
    return QString();
}

// May be called repeatedly: the first call registers viewFactory and later ones return at once.
void installAccessibleFactory() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(viewFactory);
}

void notifyAccessible(ClientView* view, AccessibleEvent event) {
    // Nothing is made for a desktop without accessibility clients.
    if (!view || !QAccessible::isActive()) return;
    // Asked of the window directly, so a notice does not depend on a ViewAccessible having been
    // made for the view.
    AccessibleText* doc = AccessibleTextOf(view->hostWindow()->hwnd());
    if (!doc) return;
    switch (event) {
        case AccessibleEvent::TextReplaced: {
            // The old text is gone, so the notice carries the new one whole: a client reads
            // every offset again.
            const std::int32_t count = doc->characterCount();
            QAccessibleTextUpdateEvent update(view, 0, QString(),
                                              fromCodePoints(doc->text(0, count)));
            update.setCursorPosition(int(doc->caretOffset()));
            QAccessible::updateAccessibility(&update);
            // The accessible name is the window's title, which can change along with the text, so
            // clients are told to read it again too.
            QAccessibleEvent name(view, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&name);
            return;
        }
        case AccessibleEvent::SelectionChanged: {
            std::int32_t start = 0, end = 0;
            // The event needs a range even when nothing is selected. Both ends then take the
            // caret, so a caret at 42 is reported as the empty range 42 to 42, which tells a
            // client that the selection is gone.
            if (!doc->selection(start, end)) start = end = doc->caretOffset();
            QAccessibleTextSelectionEvent selected(view, int(start), int(end));
            selected.setCursorPosition(int(doc->caretOffset()));
            QAccessible::updateAccessibility(&selected);
            return;
        }
        case AccessibleEvent::CaretMoved: {
            QAccessibleTextCursorEvent moved(view, int(doc->caretOffset()));
            QAccessible::updateAccessibility(&moved);
            return;
        }
        case AccessibleEvent::Scrolled: {
            // Scrolling leaves text and offsets as they were, but places on the screen move, so
            // rectangles a client got from characterRect no longer hold.
            QAccessibleEvent scrolled(view, QAccessible::VisibleDataChanged);
            QAccessible::updateAccessibility(&scrolled);
            return;
        }
    }
}

}  // namespace host::qt
