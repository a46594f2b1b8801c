// The accessible text of a window: what assistive technology reads of a window that draws its
// own text. A host asks the window for it with WM_GETOBJECT and presents it to the desktop's
// accessibility service; the window answers with an object it owns. Nothing here knows of any
// toolkit or bus.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win_types.h"

// WM_GETOBJECT's lParam for the window's accessible text. The answer is the object's address
// (an AccessibleText*) or 0 when the window has none; the object lives as long as the window
// and may be asked again at any time, so a host keeps only the window's handle.
constexpr LPARAM kObjectIdAccessibleText = -0x5658;  // a private id, outside the standard ones

// The units in which a client reads the text around an offset.
enum class TextBoundary {
    Character,  // one user-perceived character (a base letter with its combining marks)
    Word,       // a word with the blanks after it, or a run of other characters
    Sentence,   // up to and with the blanks after a full stop, a question or exclamation mark
    Line,       // a line as the window lays it out now
    Paragraph,  // a paragraph with its line end
};

// Offsets count characters (code points) from the start of the text; the end of each
// paragraph but the last counts as one line feed. An offset equal to characterCount() is the
// end of the text. Every call takes outside input: an offset or a point anywhere, and answers
// with the documented "nothing" rather than failing.
class AccessibleText {
public:
    virtual ~AccessibleText() = default;

    virtual std::int32_t characterCount() = 0;
    // The characters from start up to end, clipped to the text; empty when nothing is left.
    virtual std::u32string text(std::int32_t start, std::int32_t end) = 0;
    // The unit that holds the character at offset (the last one for offset == count): false,
    // with start = end = -1, for an offset outside 0..count or an empty text.
    virtual bool unitAt(std::int32_t offset, TextBoundary unit, std::int32_t& start,
                        std::int32_t& end) = 0;
    // The character's box in client pixels; false (an empty box) for an offset outside the
    // text or a character not on the page now.
    virtual bool characterRect(std::int32_t offset, RECT& box) = 0;
    // The character under the client point, or -1 when the point is outside every line shown.
    virtual std::int32_t offsetAtPoint(POINT clientPx) = 0;
    // The characters on the page now, start up to end (equal when nothing is shown).
    virtual void visibleRange(std::int32_t& start, std::int32_t& end) = 0;
    // The selected range: false (both -1) when nothing is selected.
    virtual bool selection(std::int32_t& start, std::int32_t& end) = 0;
    // Selects start up to end (either order); offsets are clipped to the text. start == end
    // clears the selection. False when the text is empty.
    virtual bool setSelection(std::int32_t start, std::int32_t end) = 0;
    // Where the caret is (the active end of the selection when caret browsing is off).
    virtual std::int32_t caretOffset() = 0;
    // Moves the caret there (clipped), collapsing the selection; false for an empty text.
    virtual bool setCaretOffset(std::int32_t offset) = 0;
    // Scrolls so that the character at offset (clipped) is on the page, when it is not.
    virtual void scrollTo(std::int32_t offset) = 0;
};

// The window's accessible text, asked for with WM_GETOBJECT; null when it has none.
AccessibleText* AccessibleTextOf(HWND hwnd);
// Tells the host that the window's accessible text changed; cheap when no client listens.
void NotifyAccessibleEvent(HWND hwnd, AccessibleEvent event);
