// The document view: owns the current document (TextContainer) and the current font
// (TypeEngine), breaks paragraphs into lines on demand for the client rectangle, keeps the top
// line of the window, scrolls and paints. It knows nothing of menus, settings or dialogs; the
// shell drives it (layout.cpp, scrolling.cpp, painting.cpp hold its three concerns).
#pragma once

#include <compare>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>
#include <string>

#include "base/error_code.h"
#include "base/scroll_scale.h"
#include "base/text_limits.h"
#include "platform/win.h"

class TextContainer;
class TextFinder;
struct ShapedLine;
struct ShapedParagraph;
class TextSrc;
class TypeEngine;

// A place in the document between two characters: before character `offset` of paragraph
// `paragraph` (an offset equal to the paragraph's length is its end).
struct TextPos {
    std::int16_t paragraph = 0;
    std::int16_t offset = 0;
    auto operator<=>(const TextPos&) const = default;
};

// The characters from start up to end, start <= end; empty when they are equal.
struct TextRange {
    TextPos start;
    TextPos end;
    bool empty() const { return start == end; }
};

// Where find went: whether it matched, whether it wrapped past the end (or the start) of the
// document to do so, and the match's number among all matches (1-based) with their count.
struct FindResult {
    bool found = false;
    bool wrapped = false;
    std::int32_t index = 0;
    std::int32_t total = 0;
};

// A stretch of a line's columns in pixels from its left edge, [leftPx, rightPx).
struct ColumnSpanPx {
    std::int32_t leftPx = 0;
    std::int32_t rightPx = 0;
};

// The least left margin in pixels, and the x at which every line is drawn.
constexpr std::int16_t kLeftMarginPx = 10;
// charX has a slot for every character fitLine can place: a line is never longer than the
// paragraph buffer, whose whole size it can hold.
constexpr int kCharXCapacity = kParagraphBufferSize;
static_assert(kCharXCapacity >= kMaxLineChars);
// The absolute line number that means "the last page" (toBottom).
constexpr std::int16_t kBottomLine = 32767;

class aaBrowse {
public:
    aaBrowse();
    ~aaBrowse();
    aaBrowse(const aaBrowse&) = delete;
    aaBrowse& operator=(const aaBrowse&) = delete;

    // ---- Layout (layout.cpp) ----
    ErrorCode initLocalTextStore();
    // Takes ownership of an opened source (the new store reads and deletes it).
    ErrorCode setTextSource(TextSrc* source);
    // Makes a new engine for the choice (hDC, hwndOwner and lpLogFont are read); the palette
    // moves from the old engine to the new one.
    ErrorCode setFont(const CHOOSEFONT& fontDialog);
    ErrorCode setClientRect(RECT rect);
    ErrorCode updateLayout();
    // Characters on the line of paragraph p that starts at `start`: 0 at or past the end of the
    // paragraph (or for a paragraph that does not exist), -1 when measuring failed. Fills charX.
    std::int16_t lineLength(std::int16_t p, std::int16_t start);
    // Positions for the blanks wordBreak keeps past the fitted count (charX[fitted..w)).
    void placeKeptBlanks(const char32_t* text, const std::uint8_t* attrs, std::int16_t fitted,
                         std::int16_t w);
    static std::int16_t wordBreak(const char32_t* text, std::int16_t remaining,
                                  std::int16_t fitted);
    // wordBreak over code points or Windows-1252 bytes (its blanks are ASCII in both).
    template <typename Char>
    static std::int16_t breakAtBlank(const Char* text, std::int16_t remaining, std::int16_t fitted);
    // The same count as lineLength, without touching charX: for breaking paragraphs into lines.
    std::int16_t lineBreak(std::int16_t p, std::int16_t start);
    std::int16_t linesIn(std::int16_t p);
    std::int16_t lineStart(std::int16_t p, std::int16_t k);
    std::int16_t lineOf(std::int16_t p, std::int16_t offset);
    // The positions n lines below / above the top line; they clamp at the end (count, 0) and
    // at the start (0, 0). n is 32-bit so that an absolute move can reach every line.
    ErrorCode linesDown(std::int32_t n, std::int16_t& paragraph, std::int16_t& offset);
    ErrorCode linesUp(std::int32_t n, std::int16_t& paragraph, std::int16_t& offset);
    // Characters a line holds on average (at least 1), from textWidth and the engine's average
    // character width; computed in 32 bits so that wide windows do not overflow.
    std::int32_t charsPerLine() const;
    std::uint32_t estimateLines(std::int16_t p, std::int32_t cpl) const;
    std::uint32_t estimateTotalLines() const;
    ErrorCode precache();
    // Puts the top line at the start of the line of paragraph p that holds `offset` (the
    // paragraph's last line when it is now shorter) and marks the page for a whole redraw.
    // False, with the top unchanged, when the document has no paragraph p.
    bool placeTop(std::int16_t p, std::int16_t offset);

    // ---- Painting (painting.cpp) ----
    ErrorCode show(HDC hdc);
    void resetDrawRange();
    void getDrawRange(std::int16_t& paragraph, std::int16_t& offset, std::int32_t& count,
                      std::int32_t& y) const;
    BOOL eraseUpdate(HWND hwnd);

    // ---- Scrolling (scrolling.cpp) ----
    ErrorCode scroll(HWND hwnd, std::int16_t relative, std::int16_t n);
    ErrorCode lineDown(HWND hwnd);
    ErrorCode lineUp(HWND hwnd);
    ErrorCode pageDown(HWND hwnd);
    ErrorCode pageUp(HWND hwnd);
    ErrorCode toTop(HWND hwnd);
    ErrorCode toBottom(HWND hwnd);
    ErrorCode reDraw(HWND hwnd);
    ErrorCode thumbTo(HWND hwnd, double fraction);
    std::uint32_t scrollPosition();

    // ---- Selection and find (selection.cpp) ----
    // The place nearest to the client point (xPx, yPx): a row above the window is the top
    // line, one below the last line the document's end; x chooses the nearer character edge.
    TextPos positionAt(std::int32_t xPx, std::int32_t yPx);
    // anchor stays where a drag began; active follows the pointer. Both are clamped to the
    // document.
    void setSelection(TextPos anchor, TextPos active);
    void clearSelection() { setSelection(TextPos{}, TextPos{}); }
    void selectAll();
    // The word at pos by Unicode's word boundaries (a word, a number with its separators, a
    // run of blanks, a run of kanji or kana, or one mark of punctuation).
    void selectWordAt(TextPos pos);
    void selectParagraphAt(TextPos pos);
    TextPos selectionAnchor() const { return anchor_; }
    TextPos selectionActive() const { return active_; }
    TextRange selection() const;
    bool hasSelection() const { return anchor_ != active_; }
    // The selected characters as code points, paragraphs ended by LF (none after the last, nor
    // after a paragraph the reader cut at its limit: the file has no line end there).
    std::u32string selectedText() const;
    // Selects the next (forward) or previous match of finder, counting from the selection
    // when it is a match and from the top line otherwise, wrapping at the document's ends;
    // the match is scrolled into view. Nothing found leaves the selection alone. refine (for
    // a search text being typed) looks forward from the selection's start, so that a match
    // there stays the match.
    FindResult find(HWND hwnd, const TextFinder& finder, bool forward, bool refine = false);
    // All matches of finder in the document.
    std::int32_t countMatches(const TextFinder& finder) const;
    // Scrolls so that pos is on the page, with kRevealContextLines above it when it was not.
    ErrorCode reveal(HWND hwnd, TextPos pos);
    // Lines kept above a match scrolled into view.
    static constexpr std::int32_t kRevealContextLines = 3;

    // ---- Caret browsing (caret.cpp) ----
    // The caret's moves: by character, word, line, page, to the line's ends and the document's.
    // Left and Right go by the places as they show, whole clusters at a time (on a
    // right-to-left line Left goes on in reading order); Home and End go to the line's logical
    // start and end; the word moves go by words in reading order, leftward in a right-to-left
    // paragraph.
    enum class CaretMove {
        Left, Right, WordLeft, WordRight, Up, Down, LineStart, LineEnd, PageUp, PageDown,
        DocumentStart, DocumentEnd,
    };
    // Switches the caret on (at the selection's active end when that is on the page, else at
    // the top line's start) or off. No paint: the caller shows the page.
    void setCaretBrowsing(bool on);
    bool caretBrowsing() const { return caretOn_; }
    TextPos caret() const { return caret_; }
    // Puts the caret at pos (clamped to the document); the column Up and Down keep is
    // forgotten.
    void placeCaret(TextPos pos);
    // Moves the caret; extend grows the selection from its anchor (from the caret when
    // nothing is selected), otherwise the selection goes. The page moves so that the caret
    // stays in sight and is drawn again whole. False when the caret stayed where it was.
    bool moveCaret(HWND hwnd, CaretMove move, bool extend);
    // Scrolls the caret's line onto the page when it is not there (no paint).
    void revealCaret();
    // The row of the page (0 for the top line) on which the line holding pos is drawn; false
    // when that line is not on the page.
    bool pageRowOf(TextPos pos, std::int32_t& row);
    // The line of paragraph p that shows the place offset: a paragraph's end is on its last
    // line, a line's first place on that line.
    std::int16_t lineOfPlace(std::int16_t p, std::int16_t offset);
    // The caret's bar in client pixels; false when the caret is off or not on the page.
    bool caretBox(RECT& box);
    // The shaped line of paragraph p that starts at `start` (or holds it); null for a line the
    // one-glyph-per-character path draws. Valid until the layout is next asked for another
    // paragraph.
    const ShapedLine* shapedLine(std::int16_t p, std::int16_t start);
    // The place at offset of paragraph p moved out of any cluster it falls inside (a
    // user-perceived character, and on a shaped line the shaper's cluster: a conjunct, a base
    // with its marks, a ligature): to the cluster's end when forward, else to its start.
    std::int16_t clusterEdge(std::int16_t p, std::int16_t offset, bool forward);
    // Counts the documents handed to the view, so that whoever keeps offsets into one can tell
    // that another has replaced it (a new store may take the old one's address).
    std::uint32_t documentGeneration() const { return documentGeneration_; }
    // Counts the times the kept line breaks were dropped (a new document, font or line width):
    // positions measured under an older count may no longer hold.
    std::uint32_t layoutGeneration() const { return layoutGeneration_; }

    // Forgets the current font, with the palette it holds: nothing is drawn until setFont.
    void releaseFont();
    // Moves the top line of the window to the line that starts at offset of paragraph (no
    // paint; the next draw range starts there).
    void setTop(std::int16_t paragraph, std::int16_t offset) {
        topParagraph_ = paragraph;
        topChar_ = offset;
    }

    // ---- State, read-only (the shell reads store for lengthCounts, engine for the palette and
    // metrics) ----
    TextContainer* store() const { return store_.get(); }  // null before the first document
    TypeEngine* engine() const { return engine_.get(); }   // null before the first font
    const RECT& clientRect() const { return clientRect_; }
    std::int16_t leftMargin() const { return leftMargin_; }
    std::int16_t topParagraph() const { return topParagraph_; }
    std::int16_t topChar() const { return topChar_; }
    std::int32_t textWidth() const { return textWidth_; }
    std::int32_t clientHeight() const { return clientHeight_; }
    std::int32_t rowHeight() const { return rowHeight_; }
    std::int32_t linesPerPage() const { return linesPerPage_; }
    std::uint32_t totalLines() const { return totalLines_; }
    // x of each character of the line measured last, relative to the line's start.
    const std::int16_t* charX() const { return charX_; }
    // The same slots open to change: a test fills them with stale values to show that drawing
    // never reads positions another line left behind. The view rewrites them for every line.
    std::int16_t* charX() { return charX_; }

private:
    // ---- State ----
    std::unique_ptr<TextContainer> store_;  // the current document; null before the first
    RECT clientRect_{};                     // the area the view lays out into
    std::unique_ptr<TypeEngine> engine_;    // the current font; null before the first
    std::int16_t leftMargin_ = kLeftMarginPx;
    std::int16_t topParagraph_ = 0;  // the first line in the window: paragraph
    std::int16_t topChar_ = 0;       // ... and the offset of that line's start
    // Pixel extents and row counts are 32-bit: they come from the window's size.
    std::int32_t textWidth_ = 0;     // pixels a line may fill, a multiple of 4
    std::int32_t clientHeight_ = 0;  // bottom - top + 1 of clientRect
    std::int32_t rowHeight_ = 0;     // pixels from one line to the next
    std::int32_t linesPerPage_ = 0;  // whole lines that fit into clientHeight
    // The draw range: what the next show draws (the whole page, or a strip after a scroll).
    std::int32_t drawCount_ = 0;
    std::int16_t drawParagraph_ = 0;
    std::int16_t drawChar_ = 0;
    std::int32_t drawY_ = 0;
    std::uint32_t totalLines_ = 0;  // estimated lines of the document; 0 = not yet estimated
    // x of each character of the line being measured and drawn, relative to the line's start.
    std::int16_t charX_[kCharXCapacity] = {};
    // Caret browsing: whether the caret is shown, where it is, and the x (pixels from the
    // line's start) that a run of Up and Down moves keeps; -1 when none is kept.
    bool caretOn_ = false;
    TextPos caret_{};
    std::int32_t caretGoalXPx_ = -1;
    std::uint32_t documentGeneration_ = 0;
    std::uint32_t layoutGeneration_ = 0;
    // The selection: where it began and where it ends now (equal: nothing selected).
    TextPos anchor_{};
    TextPos active_{};
    // The matches of the last search in each paragraph and their sum, for the search text and
    // case rule they were counted with: finding the same text again (Find Next, F3) reads only
    // the paragraphs that hold a match. Forgotten with the line measurements, so that a new
    // document is always counted anew.
    struct MatchIndex {
        bool counted = false;
        std::u32string pattern;
        bool matchCase = false;
        std::vector<std::int32_t> counts;
        std::int32_t total = 0;
    };
    MatchIndex matches_;
    // The index counted for finder's search (made when it is not the one kept).
    const MatchIndex& matchIndex(const TextFinder& finder);
    void forgetMatches() { matches_.counted = false; }

    // The lines of one paragraph as lineLength breaks it: where each line starts (lines of at
    // least one character; count of them from lineStarts_[first]) and the offset after the
    // last one.
    struct ParagraphLines {
        bool measured = false;
        std::int16_t count = 0;
        std::int16_t end = 0;
        std::uint32_t first = 0;
    };
    // The lines of paragraph p (which exists), measured once and kept while the document, the
    // font and the line width stay the same, so that moving through a long document measures
    // each paragraph once.
    ParagraphLines linesOf(std::int16_t p);
    // linesOf once the kept tables are known current (keepLinesCurrent since the document,
    // the font or the width last changed): for a walk that passes many paragraphs.
    ParagraphLines currentLinesOf(std::int16_t p);
    // Drops every kept measurement; the next use measures again.
    void forgetLines();
    // The measurement of the line of paragraph p that starts at `start`, with the positions
    // written to x (room for kCharXCapacity): how many characters fit the width (at least one
    // when any is left; 0 for none, -1 when measuring failed), also kept in lastFitted_.
    std::int16_t fitPositions(std::int16_t p, std::int16_t start, std::int16_t* x);
    // The line's end by the document's rule, given that `fitted` (> 0) of its characters fit.
    std::int16_t breakFitted(std::int16_t p, std::int16_t start, std::int16_t fitted);
    // fitPositions and breakFitted: a line measured and broken anew, without the kept blanks'
    // positions.
    std::int16_t fitAndBreak(std::int16_t p, std::int16_t start, std::int16_t* x);
    // The characters of the kept line of paragraph p that starts at `start` (the kept tables
    // made current first); 0 when no kept line starts there.
    std::int16_t keptLineLength(std::int16_t p, std::int16_t start);
    // Whether a line of at least one character starts at offset of paragraph p (so that show
    // draws a line there).
    bool startsLine(std::int16_t p, std::int16_t offset);
    // Walks up from the top by at most n lines; returns the lines actually moved (fewer than n
    // only when the start of the document was reached).
    std::int32_t walkUp(std::int32_t n, std::int16_t& paragraph, std::int16_t& offset);
    // The shared body of every scroll request; n is 32-bit (see thumbTo), toEnd asks for the
    // last page, byThumb counts an absolute move's lines as thumbLinesDown does.
    ErrorCode scrollWide(HWND hwnd, bool relative, std::int32_t n, bool toEnd,
                         bool byThumb = false);
    // The start of line n of the document (n >= 0) for a move of the thumb: a paragraph drawn
    // one glyph per character counts its real lines, a shaped one its estimated lines (as
    // scrollPosition counts them) unless line n falls inside it. Past the end: (count, 0).
    void thumbLinesDown(std::int32_t n, std::int16_t& paragraph, std::int16_t& offset);
    // Fills a client rectangle with the white brush and pen; the result of Rectangle.
    static BOOL fillWhite(HWND hwnd, const RECT& area);
    std::int16_t paragraphLength(std::int16_t p) const;  // 0 for a paragraph that does not exist
    std::int16_t paragraphCount() const;                 // 0 without a store

    // The layout of paragraph p through the shaper, made once per document, font and width;
    // null for a paragraph the one-glyph-per-character path draws (every paragraph of a
    // Windows-1252 document, and those of a Unicode one, markup or not, in scripts that need
    // no shaping and no reordering) or when the layout failed.
    const ShapedParagraph* shapedOf(std::int16_t p);
    // The shaped line that starts at `start` (or holds it), its index in shaped.lines.
    static int shapedLineAt(const ShapedParagraph& shaped, std::int16_t start);
    // The selected columns of a shaped line, one span per stretch of selected clusters.
    std::vector<ColumnSpanPx> selectedSpans(std::int16_t p, const ShapedParagraph& shaped,
                                            int line) const;
    // The place nearest to x (pixels from the line's left edge) on the shaped line of
    // paragraph p that starts at `start`: the nearer edge of the cluster under x, a cluster
    // right to left ending on its left.
    TextPos shapedPositionAt(std::int16_t p, const ShapedParagraph& shaped, std::int16_t start,
                             std::int32_t x) const;
    // The x (pixels from the line's left edge) of the place before logical `offset` on the
    // shaped line that starts at `start`: a cluster's left edge for its start when it runs
    // left to right, its right edge when it runs right to left, and the other edge for its end.
    static std::int32_t shapedPlaceXPx(const ShapedParagraph& shaped, std::int16_t start,
                                       std::int16_t offset);
    // Whether paragraph p takes the shaped path, from its text alone (nothing is laid out).
    bool takesShapedPath(std::int16_t p);
    // Drops the kept lines and layouts when the document, the font or the width changed since
    // they were measured, and sizes their tables to the document.
    void keepLinesCurrent();
    // Per paragraph, which path draws it: not looked at yet, one glyph per character, shaped
    // with no layout kept now, shaped with its layout in shaped_.
    static constexpr std::uint8_t kPathUnknown = 0;
    static constexpr std::uint8_t kPathOneGlyph = 1;
    static constexpr std::uint8_t kPathShaped = 2;
    static constexpr std::uint8_t kPathShapedKept = 3;
    std::vector<std::uint8_t> shapedState_;
    std::vector<std::unique_ptr<ShapedParagraph>> shaped_;
    // The paragraphs whose layouts are kept, oldest first: at most kKeptShapedLayouts, so that
    // moving through a long document keeps the memory of a few pages, not of all of it.
    std::deque<std::int16_t> shapedOrder_;
    static constexpr std::size_t kKeptShapedLayouts = 256;

    // The kept line measurements (linesOf), by paragraph, and what they were measured with.
    std::vector<ParagraphLines> lines_;
    std::vector<std::int16_t> lineStarts_;  // every kept paragraph's line starts, in one pool
    std::vector<std::int16_t> breakX_;      // positions of lines broken for counting only
    std::int16_t lastFitted_ = 0;
    const TypeEngine* linesEngine_ = nullptr;
    const TextContainer* linesStore_ = nullptr;
    std::int32_t linesWidth_ = 0;
    // The x of place offset on the line of paragraph p that starts at start, in pixels from
    // the line's start (the line's end: after its last character). Fills charX.
    std::int32_t placeXPx(std::int16_t p, std::int16_t start, std::int16_t offset);
    // The place on that line nearest to xPx; never past the line's last character unless the
    // line ends its paragraph (its end is the next line's start).
    TextPos placeAtXPx(std::int16_t p, std::int16_t start, std::int32_t xPx);
    // The start of the line n lines below (n > 0) or above (n < 0) the line at (p, start);
    // false when there is none.
    bool lineBeside(std::int16_t p, std::int16_t start, std::int32_t n, TextPos& line);
    // The place one step left or right of `from` on its line as shown: on a shaped line the
    // next place in the shown order of its clusters, on a plain line the character before or
    // after; past the line's edge, the nearest place of the line beside it. False at the
    // document's first or last place.
    bool stepAcross(TextPos from, bool rightward, TextPos& to);
    // The place at one end of the line of paragraph p that starts at `start`: where reading
    // it begins (readingEnd false) or ends, by the paragraph's direction.
    TextPos lineEdgePlace(std::int16_t p, std::int16_t start, bool readingEnd);
    // Draws the caret's bar when it falls in rows firstRow .. firstRow + rows - 1 of the page.
    ErrorCode drawCaret(HDC hdc, std::int32_t firstRow, std::int32_t rows);
    TextPos clampPos(TextPos pos) const;                 // the nearest place in the document
    TextPos documentEnd() const;
    // The selected part of the line of w characters at start of paragraph p, in pixels from
    // the line's start; false when nothing of it is selected. charX holds the line's places.
    bool selectedColumns(std::int16_t p, std::int16_t start, std::int16_t w,
                         std::int32_t& leftPx, std::int32_t& rightPx) const;
    // Whether paragraph p is empty and its line end lies inside the selection: its row then
    // shows one selected blank cell, as the line end of a text line shows selected.
    bool selectsEmptyLine(std::int16_t p) const;
    // Whether show draws a picture in the row of paragraph p's first line: a line of text, or
    // a selected empty line.
    bool rowDrawnAt(std::int16_t p);
    // Draws the selected blank cell of an empty line in the row at y; rowsShown as drawLine
    // takes it.
    ErrorCode drawSelectedEmptyLine(HDC hdc, std::int16_t y, int rowsShown);
};
