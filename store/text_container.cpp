// Loading a document into the paragraph table: skip to the line after the configured skip
// text, read paragraph by paragraph, switch the markup on when the text begins with ESC E,
// count paragraph lengths, and stop at the table's limit. A Windows-1252 document's paragraphs,
// and a UTF-8 document's paragraphs of ASCII, kept two-byte letters (Latin, Greek, Cyrillic,
// Hebrew, Arabic, ...) and NFC-inert three-byte characters, are kept as bytes and widened into code points when first asked for.
#include "store/text_container.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/problem_report.h"
#include "platform/win.h"
#include "store/markup.h"
#include "textsrc/in_place_split.h"
#include "textsrc/plain_run.h"
#include "textsrc/text_src.h"
#include "unicode/cp1252.h"
#include "unicode/utf16.h"
#include "unicode/utf8.h"

namespace {

constexpr char kSettingsFile[] = "vellumix.ini";
constexpr char kSkipSection[] = "SkipPast";
constexpr char kSkipKey[] = "StrToSkipPast";
// The skip text is read into 80 bytes with a limit of 79, so it has at most 78 characters.
constexpr int kSkipTextBufferSize = 80;
constexpr int kSkipTextLimit = 79;

constexpr char kConstructorText[] = "TextContainer constructor ";
constexpr char kTooManyText[] = "Too many paragraphs, cannot load entire file";
constexpr char kTooManyCaption[] = "For Your Information";
constexpr UINT kTooManyStyle = MB_OK | MB_ICONHAND | MB_TASKMODAL;

constexpr int kLongestCountedLength = kLengthCountEntries - 1;
constexpr std::uint8_t kFirstNonAscii = 0x80;
// Bytes of the blocks that take the paragraphs of a rest read in place which cannot be split
// there: a few, so small blocks rather than one sized for the document.
constexpr std::size_t kSideBlockBytes = std::size_t(64) << 10;
constexpr std::uint8_t kTab = 9;
// Bytes of the rest read in place at a time: large reads, while a document cut at the table's
// limit is read little further than its last paragraph.
constexpr std::size_t kRestPartBytes = std::size_t(1) << 20;
// Paragraphs in a row the split in place may leave to the reader before the rest is given up
// and read paragraph by paragraph (a text of lines longer than a paragraph, or of lines that
// open with TABs further on): each would be read twice.
constexpr int kMostDeclinedInARow = 16;

bool isLineEnd(char32_t c) { return c == U'\r' || c == U'\n'; }

// A character of a text and the byte positions it starts at and ends before.
struct Decoded {
    char32_t c;
    std::uint32_t start;
    std::uint32_t end;
};

// The characters of `n` bytes in their encoding (past a byte-order mark), each with its byte
// position; a character cut by the end of the bytes is left out, so that a match found in
// them lies wholly inside them.
std::vector<Decoded> decodeWhole(const std::uint8_t* bytes, std::size_t n,
                                 const unicode::DetectedEncoding& detected) {
    std::vector<Decoded> out;
    out.reserve(n);
    const unicode::ByteOrder order = detected.encoding == unicode::Encoding::Utf16BE
                                         ? unicode::ByteOrder::BigEndian
                                         : unicode::ByteOrder::LittleEndian;
    std::size_t i = std::min<std::size_t>(detected.bomBytes, n);
    while (i < n) {
        unicode::DecodeStep step{};
        switch (detected.encoding) {
            case unicode::Encoding::Windows1252:
                step = {unicode::unicodeFrom1252(bytes[i]), 1, unicode::StepStatus::Valid};
                break;
            case unicode::Encoding::Utf8: step = unicode::decodeUtf8(bytes + i, n - i); break;
            default: step = unicode::decodeUtf16(bytes + i, n - i, order); break;
        }
        if (step.status == unicode::StepStatus::Cut || step.length == 0) break;
        out.push_back({step.c, std::uint32_t(i), std::uint32_t(i + step.length)});
        i += step.length;
    }
    return out;
}

}  // namespace

TextContainer::TextContainer(TextSrc* opened) : source_(opened) {
    if (source_ == nullptr) return;
    const ErrorCode error = load();
    if (error != kNoProblem) reportProblem(kConstructorText, error);
}

TextContainer::~TextContainer() {
    delete source_;
    if (paragraphs_) std::destroy_n(paragraphs_.get(), capacity_);
}

void TextContainer::TableFree::operator()(Paragraph* table) const { ::operator delete(table); }

// Where reading starts: just after the line holding the first occurrence of the skip text
// within the first kSkipSearchBytes bytes, and after the blank lines that follow it. The text
// is matched on the document's characters, so it is found in a document in any encoding; the
// skip text itself is UTF-8 when it is valid UTF-8 holding a multi-byte sequence (as a
// document is detected, byte-order marks aside), else Windows-1252.
std::uint32_t TextContainer::skipPosition(ErrorCode& error) {
    error = kNoProblem;
    char skipText[kSkipTextBufferSize] = {};
    GetPrivateProfileString(kSkipSection, kSkipKey, "", skipText, kSkipTextLimit, kSettingsFile);
    if (skipText[0] == '\0') return 0;
    const auto* skipBytes = reinterpret_cast<const std::uint8_t*>(skipText);
    const std::size_t skipLength = std::strlen(skipText);
    const bool multiByte = std::any_of(skipBytes, skipBytes + skipLength,
                                       [](std::uint8_t b) { return b >= kFirstNonAscii; });
    const unicode::DetectedEncoding skipEncoding{
        multiByte && unicode::isValidUtf8(skipBytes, skipLength) ? unicode::Encoding::Utf8
                                                                 : unicode::Encoding::Windows1252,
        0};
    const std::vector<Decoded> wanted = decodeWhole(skipBytes, skipLength, skipEncoding);

    std::unique_ptr<std::uint8_t[]> work(new (std::nothrow) std::uint8_t[kSkipSearchBytes]);
    if (!work) {
        error = kNewFailed;
        return 0;
    }
    const std::int16_t got = source_->read(0, reinterpret_cast<char*>(work.get()), kSkipSearchBytes);
    const std::size_t length = got < 0 ? 0 : std::size_t(got);
    const std::vector<Decoded> text = decodeWhole(work.get(), length, source_->encoding());
    const auto sameCharacter = [](const Decoded& a, const Decoded& b) { return a.c == b.c; };
    auto at = std::search(text.begin(), text.end(), wanted.begin(), wanted.end(), sameCharacter);
    if (wanted.empty() || at == text.end()) return 0;
    at += std::ptrdiff_t(wanted.size());
    while (at != text.end() && !isLineEnd(at->c)) ++at;
    while (at != text.end() && isLineEnd(at->c)) ++at;
    // A line that runs past the searched bytes: reading starts after their last character.
    return at == text.end() ? text.back().end : at->start;
}

void TextContainer::LargeBlockFree::operator()(void* block) const { platform::freeLargeBlock(block); }

// Blocks come from the platform's large blocks: a fresh block of megabytes is written at a
// fraction of the page faults.
template <typename T>
bool TextContainer::Blocks<T>::ensure(std::size_t room, std::size_t wanted) {
    if (left >= room) return true;
    const std::size_t elements = std::max(room, wanted);
    std::unique_ptr<T[], LargeBlockFree> block(
        static_cast<T*>(platform::allocateLargeBlock(elements * sizeof(T))));
    if (!block) return false;
    free = block.get();
    left = elements;
    taken.push_back(std::move(block));
    return true;
}

bool TextContainer::ensureBytes(std::size_t room, std::size_t wanted, std::size_t arenaWanted) {
    if (bytesLeft_ >= room) return true;
    // The arena's last part makes a smaller block rather than be left unused.
    std::size_t bytes = std::max(room, wanted);
    if (arenaLeft_ >= room) bytes = std::min(bytes, arenaLeft_);
    if (arenaLeft_ < bytes) {
        // An arena refused at the size of the whole rest may still be had at one block's.
        std::unique_ptr<char[], LargeBlockFree> arena;
        std::size_t arenaBytes = std::max(bytes, std::min(arenaWanted, kMaxByteArenaBytes));
        arena.reset(static_cast<char*>(platform::allocateLargeBlock(arenaBytes)));
        if (!arena && arenaBytes > bytes) {
            arenaBytes = bytes;
            arena.reset(static_cast<char*>(platform::allocateLargeBlock(arenaBytes)));
        }
        if (!arena) return false;
        arenaFree_ = arena.get();
        arenaLeft_ = arenaBytes;
        byteArenas_.push_back(std::move(arena));
    }
    ByteBlock block;
    block.bytes = arenaFree_;
    block.blockBytes = bytes;
    block.firstParagraph = block.endParagraph = count_;
    arenaFree_ += bytes;
    arenaLeft_ -= bytes;
    freeBytes_ = block.bytes;
    bytesLeft_ = bytes;
    byteBlocks_.push_back(block);
    freeBlock_ = byteBlocks_.size() - 1;
    return true;
}

bool TextContainer::tabsOpenLinesAt(std::uint32_t position) const {
    const TextSrc& source = *source_;
    if (!source.buffer || source.bufferCount <= 0 || position < source.bufferStart) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(source.buffer.get());
    const std::size_t end = std::size_t(source.bufferCount);
    std::size_t at = position - source.bufferStart;
    if (at >= end) return false;
    if (bytes[at] == kTab) return true;
    for (++at; at < end; ++at) {
        const void* tab = std::memchr(bytes + at, kTab, end - at);
        if (tab == nullptr) return false;
        at = std::size_t(static_cast<const std::uint8_t*>(tab) - bytes);
        if (bytes[at - 1] == '\n' || bytes[at - 1] == '\r') return true;
    }
    return false;
}

void TextContainer::readRestInPlace(std::uint32_t position, InPlaceRest& rest) {
    const std::size_t restBytes = position < source_->size ? source_->size - position : 0;
    if (restBytes == 0 || byteBlocks_.empty() || freeBlock_ != byteBlocks_.size() - 1) return;
    ByteBlock& last = byteBlocks_.back();
    // The rest follows the block in use in its arena: the block must be the arena's last cut.
    if (last.bytes == nullptr || last.bytes + last.blockBytes != arenaFree_ || freeBytes_ + bytesLeft_ != arenaFree_)
        return;
    if (arenaLeft_ + bytesLeft_ < restBytes || tabsOpenLinesAt(position)) return;
    last.blockBytes -= bytesLeft_;
    arenaFree_ = freeBytes_;
    arenaLeft_ += bytesLeft_;
    bytesLeft_ = 0;
    rest.bytes = reinterpret_cast<std::uint8_t*>(arenaFree_);
    rest.start = position;
    rest.count = 0;
    rest.room = restBytes;
    rest.whole = false;
    rest.block = kNoBlock;
    arenaFree_ += restBytes;
    arenaLeft_ -= restBytes;
    readMoreOfRest(rest);
}

bool TextContainer::readMoreOfRest(InPlaceRest& rest) {
    if (rest.bytes == nullptr || rest.count >= rest.room) return false;
    const std::size_t want = std::min(kRestPartBytes, rest.room - rest.count);
    const std::size_t got = source_->readBytes(rest.start + std::uint32_t(rest.count),
                                               reinterpret_cast<char*>(rest.bytes + rest.count), want);
    if (got == 0) {
        rest.room = rest.count;
        return false;
    }
    rest.count += got;
    rest.whole = rest.count == rest.room;
    return true;
}

std::size_t TextContainer::keepInPlace(InPlaceRest& rest, char* text, std::size_t textBytes,
                                       std::uint16_t index) {
    const char* end = text + textBytes + 1;  // with its NUL
    // A block is a run of whole paragraphs, so that giving back its pages never takes a byte
    // of a paragraph in another block.
    if (rest.block == kNoBlock ||
        std::size_t(end - byteBlocks_[rest.block].bytes) > kMaxByteBlockBytes) {
        ByteBlock block;
        block.bytes = text;
        block.firstParagraph = index;
        byteBlocks_.push_back(block);
        rest.block = byteBlocks_.size() - 1;
    }
    ByteBlock& block = byteBlocks_[rest.block];
    block.blockBytes = std::size_t(end - block.bytes);
    block.storedBytes += textBytes + 1;
    block.unwidenedBytes += textBytes + 1;
    block.endParagraph = std::uint16_t(index + 1);
    return rest.block;
}

ErrorCode TextContainer::load() {
    if (source_ == nullptr) return kNullPointer;
    ErrorCode error = kNoProblem;
    std::uint32_t position = skipPosition(error);
    if (error != kNoProblem) return error;

    encoding_ = source_->encoding().encoding;
    // A Windows-1252 document is kept as its bytes, a quarter of the memory written; each
    // paragraph is widened when it is first asked for. So is each paragraph of a UTF-8 one
    // that the source finds simple (ASCII, two-byte letters below U+0300 and NFC-inert
    // three-byte characters: its own NFC form), from the first paragraph that could switch
    // the markup on, once it has not: a markup paragraph's font indexes are made one per
    // character as it is read. A UTF-8 paragraph that is not simple is decoded from where the
    // source found it is not, its start widened from the bytes already checked.
    const bool keep1252 = encoding_ == unicode::Encoding::Windows1252;
    const bool utf8 = encoding_ == unicode::Encoding::Utf8;
    // Bytes a paragraph may take kept as bytes: up to three a character in UTF-8.
    const std::size_t byteRoom =
        utf8 ? textsrc::kMaxKeptUtf8BytesPerChar * std::size_t(kParagraphBufferSize) : kParagraphBufferSize;
    int limit = kInitialTableEntries;
    if ((error = reserve(limit)) != kNoProblem) return error;
    count_ = 0;
    std::int16_t endFlag = 0;
    bool first = true;
    // A Windows-1252 document without markup is read in place from its second paragraph on
    // (the first tells whether the markup is on); the rest is tried once.
    InPlaceRest rest;
    bool restTried = !keep1252;

    while (endFlag == 0) {
        if (count_ >= limit) {
            limit += kTableGrowth;
            // The store is full at 4500 paragraphs. The box comes as soon as the 4500th has
            // been stored, even when the text has no more: the loader cannot tell.
            if (limit > kMaxTableEntries) {
                MessageBox(nullptr, kTooManyText, kTooManyCaption, kTooManyStyle);
                break;
            }
            if ((error = reserve(limit)) != kNoProblem) return error;
        }
        // A block sized for the rest of the document (a text has at most one character per
        // byte, less a TAB's blanks), so that most documents take one block in all.
        const std::size_t restBytes = position < source_->size ? source_->size - position : 0;
        const std::size_t wanted = std::min(restBytes + kParagraphBufferSize, kMaxTextBlockChars);
        ParagraphFacts facts;
        char32_t* wideLine = nullptr;
        char* byteLine = nullptr;
        bool keepBytes = keep1252 || (utf8 && !first && markupEnabled == 0);
        // What the byte reader checked of a UTF-8 paragraph it did not keep, for the decoding
        // to go on from (the bytes stay where they were written, at byteLine).
        CheckedUtf8Start checked;
        bool inPlace = false;
        if (keepBytes && !restTried && !first && markupEnabled == 0) {
            restTried = true;
            readRestInPlace(position, rest);
        }
        if (keepBytes && rest.bytes != nullptr && position >= rest.start) {
            const std::size_t at = position - rest.start;
            // A paragraph is decided within its capacity's bytes (its characters, line end
            // and partner): the rest is read on until they are there or it holds no more.
            bool more = true;
            while (more && !rest.whole && at + kParagraphBufferSize > rest.count) more = readMoreOfRest(rest);
        }
        if (keepBytes && rest.bytes != nullptr && position >= rest.start && position - rest.start < rest.count) {
            const std::size_t at = position - rest.start;
            const std::size_t took = textsrc::splitBytesInPlace(rest.bytes + at, rest.count - at, rest.whole,
                                                                kParagraphBufferSize, facts);
            if (took != 0) {
                inPlace = true;
                byteLine = reinterpret_cast<char*>(rest.bytes + at);
                position += std::uint32_t(took);
                rest.declinedInARow = 0;
            } else if (++rest.declinedInARow >= kMostDeclinedInARow) {
                // What was kept in place stays where it is; nothing more is read there.
                rest = InPlaceRest{};
            }
        }
        if (keepBytes && !inPlace) {
            // Beside a rest read in place only the paragraphs it cannot split come here.
            const bool side = rest.bytes != nullptr;
            if (side) rest.block = kNoBlock;
            const std::size_t blockWanted = side ? kSideBlockBytes : std::min(restBytes + byteRoom, kMaxByteBlockBytes);
            if (!ensureBytes(byteRoom, blockWanted, side ? kSideBlockBytes : restBytes + byteRoom))
                return kNewFailed;
            byteLine = freeBytes_;
            if (utf8) {
                position = source_->readParagraphUtf8Bytes(position, byteLine, kParagraphBufferSize,
                                                           endFlag, &facts, keepBytes, &checked);
            } else {
                position = source_->readParagraphBytes(position, byteLine, kParagraphBufferSize, endFlag, &facts);
            }
        }
        if (!keepBytes) {
            // Code points from the first: a UTF-8 document's text blocks hold only the
            // paragraphs that are not simple besides the widened ones, so they come in
            // widening-sized blocks. So does its first paragraph, read as code points to look
            // for the markup switch: a block sized for the whole document would be mapped
            // (and its first touch cleared) for one paragraph. A markup document's blocks
            // are sized for the rest of it after that.
            const bool wideRest = !utf8 || (!first && markupEnabled != 0);
            const std::size_t wideWanted = wideRest ? wanted : kWideBlockChars;
            if (!textBlocks_.ensure(kParagraphBufferSize, wideWanted)) return kNewFailed;
            wideLine = textBlocks_.free;
            position = source_->readParagraphW(position, wideLine, kParagraphBufferSize, endFlag, &facts, &checked);
        }
        if (endFlag != 0) break;
        Paragraph& paragraph = paragraphs_.get()[count_++];
        paragraph = Paragraph{};
        paragraph.continues = !facts.lineEnded;
        // A NUL inside a line ends the paragraph there.
        std::size_t length = facts.beforeNul;
        if (length == 0) continue;  // an empty line: an empty entry, not counted by length
        // Character k of the paragraph, in whichever form it was read.
        std::size_t skipped = 0;
        const auto at = [&](std::size_t k) {
            return keepBytes ? char32_t(std::uint8_t(byteLine[k])) : wideLine[k];
        };
        // Only the first paragraph of two or more characters can switch the markup on.
        if (first && length > 1) {
            if (at(0) == kEscape && at(1) == kMarkupOnLetter) {
                hasMarkup_ = 1;
                markupEnabled = 1;
                skipped = 2;
                length -= 2;
            }
            first = false;
        }
        ++lengthCounts_[std::min<std::size_t>(length, kLongestCountedLength)];
        if (length == 0) continue;
        std::uint8_t* attrs = nullptr;
        if (markupEnabled) {
            if (!attrBlocks_.ensure(length, wanted)) return kNewFailed;
            attrs = attrBlocks_.free;
            // Codes are removed in place; the text stays NUL-terminated at its new length.
            length = keepBytes ? parseMarkup(byteLine + skipped, attrs) : parseMarkup(wideLine + skipped, attrs);
            // Only codes: they changed the state, but the paragraph holds nothing.
            if (length == 0) continue;
            attrBlocks_.free += length;
            attrBlocks_.left -= length;
        }
        if (keepBytes) {
            // A UTF-8 paragraph kept as bytes has no markup, so nothing was removed from it.
            const std::size_t textBytes = utf8 ? facts.bytesBeforeNul : length;
            std::size_t blockIndex = freeBlock_;
            if (inPlace) {
                blockIndex = keepInPlace(rest, byteLine, textBytes, std::uint16_t(count_ - 1));
            } else {
                const std::size_t used = skipped + textBytes + 1;  // with its NUL
                freeBytes_ += used;
                bytesLeft_ -= used;
                ByteBlock& block = byteBlocks_[blockIndex];
                block.storedBytes += textBytes + 1;
                block.unwidenedBytes += textBytes + 1;
                block.endParagraph = count_;
            }
            paragraph.stored_.bytes = byteLine + skipped;
            paragraph.widened_ = false;
            paragraph.byteBlock_ = std::uint16_t(blockIndex);
            paragraph.byteLength_ = std::uint16_t(textBytes);
        } else {
            const std::size_t used = skipped + length + 1;  // with its NUL
            textBlocks_.free += used;
            textBlocks_.left -= used;
            paragraph.stored_.wide = wideLine + skipped;
        }
        paragraph.attrs.reset(attrs);
        paragraph.length = std::uint16_t(length);
    }

    source_->close();
    delete source_;
    source_ = nullptr;
    return kNoProblem;
}

bool TextContainer::widen(Paragraph& paragraph) const {
    const std::size_t n = paragraph.length;
    // Each block of widened code points twice the last, up to 16 times the first: a first page
    // takes a small one, while widening the whole document (a find) takes few page faults.
    const std::size_t growth = std::min<std::size_t>(textBlocks_.taken.size(), 4);
    if (!textBlocks_.ensure(n + 1, kWideBlockChars << growth)) return false;
    char32_t* const out = textBlocks_.free;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(paragraph.stored_.bytes);
    if (encoding_ == unicode::Encoding::Utf8) {
        // Whole sequences only, as the source took them: exactly n characters.
        textsrc::widenSimpleUtf8(bytes, paragraph.byteLength_, out);
    } else {
        // A paragraph holds no byte a run stops at (its TABs are blanks, its line end and what
        // follows a NUL are not kept), so this is one run; a stop would stand for itself.
        for (std::size_t k = 0; k < n;) {
            k += textsrc::widenRun1252(bytes + k, n - k, out + k);
            if (k < n) {
                out[k] = bytes[k];
                ++k;
            }
        }
    }
    out[n] = 0;
    textBlocks_.free += n + 1;
    textBlocks_.left -= n + 1;
    paragraph.stored_.wide = out;
    paragraph.widened_ = true;
    ByteBlock& block = byteBlocks_[paragraph.byteBlock_];
    block.unwidenedBytes -= std::size_t(paragraph.byteLength_) + 1;
    return true;
}

const char32_t* TextContainer::charactersOf(Paragraph& paragraph) const {
    if (paragraph.widened_) return paragraph.stored_.wide;
    if (!widen(paragraph)) return nullptr;
    ByteBlock& block = byteBlocks_[paragraph.byteBlock_];
    if (block.unwidenedBytes * 2 <= block.storedBytes) {
        // Half of the block is code points already: the rest follows and the bytes go.
        for (std::uint16_t p = block.firstParagraph; p < block.endParagraph; ++p) {
            Paragraph& other = paragraphs_.get()[p];
            if (!other.widened_ && !widen(other)) return paragraph.stored_.wide;  // kept as bytes
        }
        platform::releaseLargeBlockPages(block.bytes, block.blockBytes);
        block.bytes = nullptr;
    }
    return paragraph.stored_.wide;
}

ErrorCode TextContainer::reserve(int entries) {
    if (unsigned(entries) > kMaxTableEntries) return kTooMany;
    if (entries < 1) return kBadParam;
    if (entries <= capacity_) return kNoProblem;
    // Room for the largest table is taken once and entries are made in it as the table grows,
    // so growing neither moves the entries made so far nor writes them again; the room not
    // yet made into entries is never touched, so it takes no memory.
    if (!paragraphs_) {
        void* room = ::operator new(sizeof(Paragraph) * kMaxTableEntries, std::nothrow);
        if (room == nullptr) return kNewFailed;
        paragraphs_.reset(static_cast<Paragraph*>(room));
        count_ = 0;
    }
    std::uninitialized_value_construct(paragraphs_.get() + capacity_, paragraphs_.get() + entries);
    capacity_ = std::uint16_t(entries);
    return kNoProblem;
}

const char32_t* TextContainer::gotoParagraph(int index) {
    if (unsigned(index) >= count_) return nullptr;
    curParagraph_ = std::uint16_t(index);
    return charactersOf(paragraphs_.get()[curParagraph_]);
}

const Paragraph* TextContainer::cursorParagraph() const {
    if (count_ == 0 || curParagraph_ >= count_) return nullptr;
    const Paragraph& paragraph = paragraphs_.get()[curParagraph_];
    if (curChar_ >= paragraph.length) return nullptr;
    return &paragraph;
}

const char32_t* TextContainer::getText() const {
    if (cursorParagraph() == nullptr) return nullptr;
    const char32_t* text = charactersOf(paragraphs_.get()[curParagraph_]);
    return text ? text + curChar_ : nullptr;
}

const std::uint8_t* TextContainer::getAttrs() const {
    if (hasMarkup_ == 0) return nullptr;
    const Paragraph* paragraph = cursorParagraph();
    if (paragraph == nullptr || !paragraph->attrs) return nullptr;
    return paragraph->attrs.get() + curChar_;
}

const std::uint8_t* TextContainer::bytesIfKept(int index) const {
    if (encoding_ != unicode::Encoding::Windows1252 || hasMarkup_ != 0) return nullptr;
    if (index < 0 || index >= count_) return nullptr;
    const Paragraph& paragraph = paragraphs_.get()[index];
    if (paragraph.widened_ || paragraph.length == 0) return nullptr;
    return reinterpret_cast<const std::uint8_t*>(paragraph.stored_.bytes);
}

ParagraphText TextContainer::paragraphText(int index, int offset) const {
    if (unsigned(index) >= count_) return {};
    Paragraph& paragraph = paragraphs_.get()[index];
    if (offset < 0 || offset >= paragraph.length) return {};
    const char32_t* text = charactersOf(paragraph);
    if (text == nullptr) return {};
    ParagraphText out;
    out.text = text + offset;
    out.length = paragraph.length - offset;
    if (hasMarkup_ != 0 && paragraph.attrs) out.attrs = paragraph.attrs.get() + offset;
    return out;
}
