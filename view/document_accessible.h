// The view's document as accessible text: the store's paragraphs as one text of code points
// (paragraphs joined by line feeds), units around an offset, the boxes of characters and the
// character under a point from the view's own layout, the visible range, the selection and the
// caret. It knows nothing of any toolkit or bus; a host reads it through AccessibleText.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/win.h"
#include "view/aa_browse.h"

class DocumentAccessible : public AccessibleText {
public:
    // changed is called after a client set the selection or the caret, so that the owner can
    // show the page again and pass the notice on.
    DocumentAccessible(aaBrowse& view, std::function<void(AccessibleEvent)> changed);

    std::int32_t characterCount() override;
    std::u32string text(std::int32_t start, std::int32_t end) override;
    bool unitAt(std::int32_t offset, TextBoundary unit, std::int32_t& start,
                std::int32_t& end) override;
    bool characterRect(std::int32_t offset, RECT& box) override;
    std::int32_t offsetAtPoint(POINT clientPx) override;
    void visibleRange(std::int32_t& start, std::int32_t& end) override;
    bool selection(std::int32_t& start, std::int32_t& end) override;
    bool setSelection(std::int32_t start, std::int32_t end) override;
    std::int32_t caretOffset() override;
    bool setCaretOffset(std::int32_t offset) override;
    void scrollTo(std::int32_t offset) override;

    // The offset of a place, and the place of an offset (clamped to the text).
    std::int32_t offsetOf(TextPos pos);
    TextPos placeOf(std::int32_t offset);

private:
    // Builds the paragraphs' start offsets when none are kept for the view's document.
    void ensureOffsets();
    struct KeptLine;
    // The boxes of the characters of the line of paragraph p that starts at start, from the
    // view's layout: kept for one line, so that a client walking a page's characters
    // measures each line once.
    const KeptLine& lineBoxes(std::int16_t p, std::int16_t start);
    void boundsOfUnit(std::int32_t offset, TextBoundary unit, std::int32_t& start,
                      std::int32_t& end);

    aaBrowse& view_;
    std::function<void(AccessibleEvent)> changed_;
    // paragraphStart_[p]: the offset of paragraph p's first character; one more entry holds
    // the text's length plus one (the line feed the last paragraph does not have).
    std::vector<std::int32_t> paragraphStart_;
    std::uint32_t offsetsGeneration_ = 0;
    bool offsetsKept_ = false;
    // The line measured last and what it was measured with.
    struct KeptLine {
        bool valid = false;
        std::uint32_t generation = 0;
        const void* engine = nullptr;
        std::int32_t widthPx = 0;
        std::int16_t paragraph = 0;
        std::int16_t start = 0;
        std::int16_t w = 0;
        // Each character's columns in pixels from the line's left edge, [leftPx, rightPx): on
        // a shaped line the box of the cluster it belongs to as shown, so that the characters
        // of a conjunct or a ligature share one box.
        std::vector<std::int16_t> leftPx;
        std::vector<std::int16_t> rightPx;
        // Where the paragraph's end shows: after its last character in reading order.
        std::int16_t endPx = 0;
        // The line's row on the page, and the top line it was counted from (-1: not counted).
        std::int32_t row = -1;
        TextPos rowTop{};
    };
    KeptLine line_;
};
