// The paragraph store: one document as a table of paragraphs, loaded whole from a text source
// in the constructor, with the cursor through which the view and the type engine exchange
// text, and the paragraph-length counts that size the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/error_code.h"
#include "base/text_limits.h"
#include "store/paragraph.h"
#include "unicode/encoding.h"

class TextSrc;

// Table entries the store may ever hold (one 64 KB segment of entries).
constexpr std::uint16_t kMaxTableEntries = 5440;
// The table starts at this many entries and grows by kTableGrowth; the step after 4500
// would pass kMaxTableEntries, so a document holds at most 4500 paragraphs.
constexpr std::uint16_t kInitialTableEntries = 2500;
constexpr std::uint16_t kTableGrowth = 1000;
// The skip text is looked for in the first kSkipSearchBytes bytes of the document.
constexpr std::uint16_t kSkipSearchBytes = 15000;
// Entries of lengthCounts; the last one counts every paragraph of 255 bytes or more.
constexpr int kLengthCountEntries = 256;
// Characters of the largest text block the store takes at once (4 MiB of code points); a
// smaller document takes one block of its own size.
constexpr std::size_t kMaxTextBlockChars = std::size_t(1) << 20;
// A Windows-1252 document (and the simple paragraphs of a UTF-8 one) is kept as bytes in blocks of at most this many bytes (a smaller
// document takes one of its own size); the code points its paragraphs are widened into on
// first use come in blocks of this many characters (256 KiB), or one paragraph's room.
constexpr std::size_t kMaxByteBlockBytes = std::size_t(256) << 10;
// The byte blocks are cut one after another from one large block sized for the rest of the
// document (at most this many bytes), so that a document of megabytes is written into huge
// pages; a block whose paragraphs are all widened gives its pages back.
constexpr std::size_t kMaxByteArenaBytes = std::size_t(64) << 20;
constexpr std::size_t kWideBlockChars = std::size_t(64) << 10;

class TextContainer {
public:
    // Takes ownership of `source` (an opened source, or null for an empty store), reads it to
    // the end, closes and deletes it. A loading problem is reported, not returned; whatever
    // was loaded stays usable.
    explicit TextContainer(TextSrc* source);
    ~TextContainer();
    TextContainer(const TextContainer&) = delete;
    TextContainer& operator=(const TextContainer&) = delete;

    ErrorCode load();
    // Makes room for `entries` table entries: 18 "Too Many" above kMaxTableEntries (also for
    // a negative number), 19 "Bad Param" below 1, 6 "New Failed" when refused.
    ErrorCode reserve(int entries);

    // Every call that hands out text gives code points: a paragraph kept as bytes
    // is widened the first time (once; the text stays where it was lent while the store
    // lives). So these are const to their callers but not to the store's blocks, and the
    // store is for one thread. Text that cannot be widened (memory refused) reads as none.
    //
    // Moves the cursor to paragraph `index` and returns its text (null for an empty one);
    // null, with the cursor left alone, when there is no such paragraph.
    const char32_t* gotoParagraph(int index);
    // The characters / font indexes at the cursor; null when the cursor is past the text (or,
    // for attributes, the document has no markup or the paragraph no attribute bytes).
    const char32_t* getText() const;
    const std::uint8_t* getAttrs() const;
    // The text of paragraph index from offset on, as getText and getAttrs would give it with
    // the cursor there, without moving the cursor; empty for a paragraph or offset that does
    // not exist.
    ParagraphText paragraphText(int index, int offset) const;
    // The bytes of paragraph index while a Windows-1252 document without markup still keeps
    // it as bytes (its length bytes, one a character), for measuring it without widening it;
    // null once it is widened, in any other document, and for a paragraph that does not
    // exist or is empty.
    const std::uint8_t* bytesIfKept(int index) const;

    // The cursor: the paragraph gotoParagraph moved to, and the offset getText and getAttrs
    // read from (an offset past the paragraph's end reads as no text).
    std::uint16_t curParagraph() const { return curParagraph_; }
    std::uint16_t curChar() const { return curChar_; }
    void setCurChar(std::uint16_t offset) { curChar_ = offset; }
    // The text at the cursor, as paragraphText gives it.
    ParagraphText cursorText() const { return paragraphText(curParagraph_, curChar_); }

    // The paragraph table: count() loaded entries of capacity() made; their lengths, line
    // ends and font indexes (their characters come through paragraphText).
    const Paragraph* paragraphs() const { return paragraphs_.get(); }
    std::uint16_t capacity() const { return capacity_; }
    std::uint16_t count() const { return count_; }
    // The source while loading; null once loading has finished.
    const TextSrc* source() const { return source_; }
    // kLengthCountEntries entries: entry k < 255 counts the paragraphs read with k
    // characters, entry 255 those with 255 or more. Empty lines are not counted.
    const std::uint16_t* lengthCounts() const { return lengthCounts_; }
    // Non-zero when the document began with ESC E.
    std::int16_t hasMarkup() const { return hasMarkup_; }
    // The encoding the text source read the document in (Windows-1252 for an empty store).
    unicode::Encoding encoding() const { return encoding_; }

private:
    // Blocks the paragraphs' characters and font indexes are lent from: each paragraph is
    // decoded (or, in a Windows-1252 document and for a simple UTF-8 paragraph, copied as bytes) straight into the free end of
    // the current block, so loading takes no allocation and no copy per paragraph. A block
    // of code points or font indexes is never reused or freed while the store lives, so every
    // lent pointer stays valid; bytes are never lent.
    struct LargeBlockFree {
        void operator()(void* block) const;
    };
    template <typename T>
    struct Blocks {
        std::vector<std::unique_ptr<T[], LargeBlockFree>> taken;
        T* free = nullptr;  // the current block's unused end
        std::size_t left = 0;  // elements at free
        // Makes sure `room` elements are free, taking a block of max(room, wanted) elements
        // when they are not; false when the block is refused.
        bool ensure(std::size_t room, std::size_t wanted);
    };

    // A block of paragraphs kept as bytes (Windows-1252, or UTF-8 of three bytes a character
    // at most), the paragraphs [firstParagraph,
    // endParagraph) in it. Once at least half of their bytes have been widened, the rest are
    // widened too and the block is freed: the bytes never cost more than the code points
    // they stand for would, so the store never holds more than a store of code points, one
    // block aside, while it is being freed.
    struct ByteBlock {
        char* bytes = nullptr;           // inside one of byteArenas_; null once released
        std::size_t blockBytes = 0;      // the block's size
        std::size_t storedBytes = 0;     // of the paragraphs in it, each with its NUL
        std::size_t unwidenedBytes = 0;  // of them, those of paragraphs not yet widened
        std::uint16_t firstParagraph = 0;
        std::uint16_t endParagraph = 0;
    };

    // Room for kMaxTableEntries entries, of which the first capacity_ are made.
    struct TableFree {
        void operator()(Paragraph* table) const;
    };
    std::unique_ptr<Paragraph, TableFree> paragraphs_;
    // Code points: every paragraph of a UTF-16 document, the paragraphs of a UTF-8 one that
    // are not kept as bytes, and the widened paragraphs.
    mutable Blocks<char32_t> textBlocks_;
    Blocks<std::uint8_t> attrBlocks_;  // only for a markup document
    mutable std::vector<ByteBlock> byteBlocks_;  // only for a Windows-1252 or UTF-8 document
    // The large blocks the byte blocks are cut from, freed with the store.
    std::vector<std::unique_ptr<char[], LargeBlockFree>> byteArenas_;
    char* arenaFree_ = nullptr;  // the last arena's part not yet cut into byte blocks
    std::size_t arenaLeft_ = 0;  // bytes at arenaFree_
    char* freeBytes_ = nullptr;  // the unused end of the byte block ensureBytes last made
    std::size_t bytesLeft_ = 0;  // bytes at freeBytes_
    std::size_t freeBlock_ = 0;  // the index of that block in byteBlocks_
    std::uint16_t capacity_ = 0;
    std::uint16_t count_ = 0;  // paragraphs loaded
    TextSrc* source_ = nullptr;  // owned while loading; null once loading has finished
    std::uint16_t lengthCounts_[kLengthCountEntries] = {};
    std::uint16_t curParagraph_ = 0;
    std::uint16_t curChar_ = 0;
    std::int16_t hasMarkup_ = 0;  // the document began with ESC E
    unicode::Encoding encoding_ = unicode::Encoding::Windows1252;

    // The rest of a Windows-1252 document from one position on, read whole into the last arena
    // and split there in place (textsrc::splitBytesInPlace): its paragraphs are lent where the
    // read put them, neither copied nor written to a second block of fresh memory.
    static constexpr std::size_t kNoBlock = SIZE_MAX;
    struct InPlaceRest {
        std::uint8_t* bytes = nullptr;  // null: nothing read in place
        std::uint32_t start = 0;        // the source position of bytes[0]
        std::size_t count = 0;          // bytes read so far
        std::size_t room = 0;           // bytes set aside for it: at most this many are read
        bool whole = false;             // what was read runs to the end of the data
        std::size_t block = kNoBlock;   // the byte block the next paragraph kept there joins
        int declinedInARow = 0;         // paragraphs read beside it since the last kept in it
    };

    std::uint32_t skipPosition(ErrorCode& error);
    // Sets the rest of the document from `position` aside in the last arena, right after the
    // byte block in use (which gives back what it has not used), and reads its first part
    // there, when the arena has room for all of it and the lines read so far do not open with
    // TABs (a leading TAB's blanks do not fit where it lies, so such a text is read as
    // before); leaves `rest` empty otherwise.
    void readRestInPlace(std::uint32_t position, InPlaceRest& rest);
    // Reads the next part of the rest behind what it holds; false when nothing more came (the
    // rest then reads no further: what follows is read paragraph by paragraph).
    bool readMoreOfRest(InPlaceRest& rest);
    // Whether a TAB opens one of the lines in the source's read buffer from `position` on.
    bool tabsOpenLinesAt(std::uint32_t position) const;
    // Enters paragraph `index`, kept in place at `text` (`textBytes` and a NUL), in the byte
    // block of the rest it lies in; returns that block's index.
    std::size_t keepInPlace(InPlaceRest& rest, char* text, std::size_t textBytes, std::uint16_t index);
    const Paragraph* cursorParagraph() const;
    // Makes sure `room` bytes are free at freeBytes_, taking a byte block of max(room, wanted)
    // bytes when they are not, cut from the last arena or from a new one of
    // max(block, arenaWanted) bytes; false when the memory is refused.
    bool ensureBytes(std::size_t room, std::size_t wanted, std::size_t arenaWanted);
    // The code points of `paragraph`, widened from its bytes on the first call (null for an
    // empty paragraph, or when the memory for them is refused).
    const char32_t* charactersOf(Paragraph& paragraph) const;
    // Widens one paragraph's bytes into the text blocks; false when refused.
    bool widen(Paragraph& paragraph) const;
};
