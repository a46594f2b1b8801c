// Text sources: one read interface over a document's bytes, with the buffered reader that
// decodes them and splits them into paragraphs at line ends. Knows nothing of the paragraph
// store or windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/error_code.h"
#include "unicode/encoding.h"

// Bytes of the read buffer; the source is read in blocks of this size.
constexpr std::uint16_t kReadBufferSize = 24576;
// Characters a paragraph-opening TAB becomes; a TAB anywhere else becomes one space.
constexpr int kLeadingTabSpaces = 5;

// What a paragraph read found besides its characters.
struct ParagraphFacts {
    std::uint16_t stored = 0;     // characters stored before the terminating NUL
    std::uint16_t beforeNul = 0;  // of them, those before the first NUL (all, without one)
    // The bytes those beforeNul characters take in the destination: beforeNul, but for a
    // UTF-8 paragraph kept as bytes, where a character takes one or two.
    std::uint16_t bytesBeforeNul = 0;
    bool lineEnded = false;       // a line end closed the paragraph (not the split or the end)
};

// How far readParagraphUtf8Bytes got into a UTF-8 paragraph it did not keep: its first
// `chars` characters (at most capacity - 3), checked to be kept characters or TAB blanks and
// NULs, are the first `bytes` bytes of `text` (the destination it was given), and they came
// from the text up to byte `resumeAt`. readParagraphW, given this, widens them and decodes only
// from resumeAt on. `chars` 0: nothing checked.
struct CheckedUtf8Start {
    static constexpr std::size_t kNone = ~std::size_t(0);
    const char* text = nullptr;
    std::uint32_t resumeAt = 0;
    std::size_t bytes = 0;
    std::size_t chars = 0;
    std::size_t firstNul = kNone;  // index of the first NUL among them
    // The blanks of the last TAB among them, [tabFrom, tabTo), kNone without one.
    std::size_t tabFrom = kNone;
    std::size_t tabTo = kNone;
};

class TextSrc {
public:
    TextSrc();
    virtual ~TextSrc();
    TextSrc(const TextSrc&) = delete;
    TextSrc& operator=(const TextSrc&) = delete;

    // Opens the source on `what` (a file name or a text, as the kind says); 0 on success.
    virtual ErrorCode open(const char* what);
    virtual void close();
    // Moves to `position`; returns the position reached.
    virtual std::uint32_t seek(std::uint32_t position);
    // Copies up to `count` bytes from `position`; returns the number copied, or -1 when the
    // position is at or past the end (or the read failed).
    virtual std::int16_t read(std::uint32_t position, char* destination, std::uint16_t count);
    // Copies up to `count` bytes from `position` in as few reads as the source can make;
    // returns the number copied, fewer at the end of the data and none after a failed read.
    virtual std::size_t readBytes(std::uint32_t position, char* destination, std::size_t count);

    // Refills the read buffer from `position`; returns the new bufferCount.
    std::int16_t fillBuffer(std::uint32_t position);

    // Reads the paragraph that starts at byte `position` into `destination`, decoded from
    // the text's encoding and normalised to NFC (a Windows-1252 text is widened as it
    // stands), and returns the byte position after it and its line end. At most capacity - 2
    // characters and a NUL are stored, and a character is never split. Line ends are CR LF,
    // LF CR, CR or LF; a leading TAB becomes five spaces, any other TAB one space; NUL and
    // ESC are stored as they stand. At the end of the data `endFlag` becomes 1 and the
    // destination an empty string. `facts`, when given, receives what the store needs
    // without scanning the text again. `checked`, when given for a UTF-8 text, is what
    // readParagraphUtf8Bytes found of the same paragraph at the same `position` with the
    // same capacity just before; the result is the same as without it.
    std::uint32_t readParagraphW(std::uint32_t position, char32_t* destination,
                                 std::uint16_t capacity, std::int16_t& endFlag,
                                 ParagraphFacts* facts = nullptr, const CheckedUtf8Start* checked = nullptr);
    // The same paragraph as readParagraphW gives for a Windows-1252 text, kept as its bytes:
    // every byte is the character it stands for, TABs are the same blanks, the same line ends,
    // split and trailing filler, `facts` the same. The bytes are read as Windows-1252 whatever
    // encoding() says; the store uses this only for a Windows-1252 text.
    std::uint32_t readParagraphBytes(std::uint32_t position, char* destination,
                                     std::uint16_t capacity, std::int16_t& endFlag,
                                     ParagraphFacts* facts = nullptr);
    // The same paragraph as readParagraphW gives for a UTF-8 text, kept as its UTF-8 bytes,
    // when it is "simple": every character ASCII, a whole two-byte sequence of a kept
    // character (U+0080..U+02FF, and most letters up to U+07FF) or a whole three-byte sequence
    // of an NFC-inert character (unicode/nfc_inert.h), which NFC leaves as they stand and which
    // no other composes into, no sequence cut by the read buffer's edge, and its end found
    // before the split. `simple` then becomes true, `facts->stored`
    // and `beforeNul` count characters and `bytesBeforeNul` their bytes. `destination` holds
    // textsrc::kMaxKeptUtf8BytesPerChar * capacity bytes (plain_run.h). Any other
    // paragraph sets `simple` to false and returns `position` with nothing else changed (the
    // caller reads it with readParagraphW); so does a text that is not UTF-8. `checked`, when
    // given, then receives how far the bytes were found kept, for readParagraphW to go on from.
    std::uint32_t readParagraphUtf8Bytes(std::uint32_t position, char* destination,
                                         std::uint16_t capacity, std::int16_t& endFlag,
                                         ParagraphFacts* facts, bool& simple,
                                         CheckedUtf8Start* checked = nullptr);
    // Detection (the default) or the user's choice; takes effect before the first read.
    void setEncodingChoice(unicode::EncodingChoice choice);
    // The text's encoding, found from its first bytes on the first call after an open.
    unicode::DetectedEncoding encoding() { return encodingKnown_ ? encoding_ : detectEncoding(); }
    // A newly opened text is detected again (the sources' open calls it).
    void forgetEncoding() {
        encodingKnown_ = false;
        fillerScanFrom_ = fillerScanTextAt_ = 0;
    }

    // Whether every unit from `position` to the end of the data is an end mark (Ctrl+Z or
    // NUL; a unit is `unitBytes` bytes in the given order), so that a trailing run longer than
    // a paragraph is dropped whole. Reads through a block of its own, leaving the read buffer
    // as it is; the last non-filler unit found is remembered with the unit size and byte order
    // it was found in (two filler bytes may make a unit that is text, and the order decides
    // which), so a long run of filler before text is scanned once, not once per paragraph.
    bool onlyEndMarksFrom(std::uint32_t position, std::size_t unitBytes, bool bigEndian);

    // Public so that the store and tests can look; only the source changes them.
    std::uint32_t size = 0;          // bytes in the source; set by open
    std::int16_t isOpen = 0;         // 1 after a successful open, 0 after close
    std::unique_ptr<char[]> buffer;  // kReadBufferSize bytes, or null when refused
    std::uint16_t bufferSize = 0;    // kReadBufferSize, or 0 without a buffer
    std::uint32_t bufferStart = 0;   // source position of buffer[0]
    std::int16_t bufferCount = 0;    // valid bytes in buffer; -1 after a refill found no data

private:
    // Reads the first bytes, chooses the encoding and remembers it.
    unicode::DetectedEncoding detectEncoding();

    // [fillerScanFrom_, fillerScanTextAt_) is all filler read in units of fillerScanUnitBytes_
    // bytes in fillerScanBigEndian_ order from fillerScanFrom_; empty when both are 0.
    std::uint32_t fillerScanFrom_ = 0;
    std::uint32_t fillerScanTextAt_ = 0;
    std::size_t fillerScanUnitBytes_ = 1;
    bool fillerScanBigEndian_ = false;
    unicode::EncodingChoice encodingChoice_ = unicode::EncodingChoice::Detect;
    unicode::DetectedEncoding encoding_;
    bool encodingKnown_ = false;
};
