// Loading a document into the paragraph table: skip to the line after the configured skip
// text, read paragraph by paragraph, switch the markup on when the text begins with ESC E,
// count paragraph lengths, and stop at the table's limit.
#include "store/text_container.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "base/problem_report.h"
#include "platform/win.h"
#include "store/markup.h"
#include "textsrc/text_src.h"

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

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

TextContainer::TextContainer(TextSrc* opened) : source_(opened) {
    if (source_ == nullptr) return;
    const ErrorCode error = load();
    if (error != kNoProblem) reportProblem(kConstructorText, error);
}

TextContainer::~TextContainer() { delete source_; }

// Where reading starts: just after the line holding the first occurrence of the skip text
// within the first kSkipSearchBytes bytes, and after the blank lines that follow it.
std::uint32_t TextContainer::skipPosition(ErrorCode& error) {
    error = kNoProblem;
    char skipText[kSkipTextBufferSize] = {};
    GetPrivateProfileString(kSkipSection, kSkipKey, "", skipText, kSkipTextLimit, kSettingsFile);
    if (skipText[0] == '\0') return 0;

    std::unique_ptr<char[]> work(new (std::nothrow) char[kSkipSearchBytes + 1]);
    if (!work) {
        error = kNewFailed;
        return 0;
    }
    const std::int16_t got = source_->read(0, work.get(), kSkipSearchBytes);
    const std::size_t length = got < 0 ? 0 : std::size_t(got);
    work[length] = '\0';
    const std::string_view text(work.get(), length);
    std::size_t i = text.find(skipText);
    if (i == std::string_view::npos) return 0;
    while (i < length && !isLineEnd(text[i])) ++i;
    while (i < length && isLineEnd(text[i])) ++i;
    return std::uint32_t(i);
}

ErrorCode TextContainer::load() {
    if (source_ == nullptr) return kNullPointer;
    ErrorCode error = kNoProblem;
    std::uint32_t position = skipPosition(error);
    if (error != kNoProblem) return error;

    std::unique_ptr<char32_t[]> line(new (std::nothrow) char32_t[kParagraphBufferSize]);
    if (!line) return kNewFailed;
    encoding_ = source_->encoding().encoding;
    int limit = kInitialTableEntries;
    if ((error = reserve(limit)) != kNoProblem) return error;
    count_ = 0;
    std::int16_t endFlag = 0;
    bool first = true;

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
        position = source_->readParagraphW(position, line.get(), kParagraphBufferSize, endFlag);
        if (endFlag != 0) break;
        if (line[0] == 0) {
            ++count_;  // an empty line: an empty entry, not counted by length
            continue;
        }
        // A NUL inside a line ends the paragraph there.
        const char32_t* characters = line.get();
        std::size_t length = std::char_traits<char32_t>::length(characters);
        // Only the first paragraph of two or more characters can switch the markup on.
        if (first && length > 1) {
            if (characters[0] == kEscape && characters[1] == kMarkupOnLetter) {
                hasMarkup_ = 1;
                markupEnabled = 1;
                characters += 2;
                length -= 2;
            }
            first = false;
        }
        if (length > 0) {
            error = paragraphs_[count_].setText(characters, std::uint16_t(length));
            if (error != kNoProblem) return error;
        }
        paragraphs_[count_].continues = source_->lastParagraphSplit;
        ++lengthCounts_[std::min<std::size_t>(length, kLongestCountedLength)];
        ++count_;
    }

    source_->close();
    delete source_;
    source_ = nullptr;
    return kNoProblem;
}

ErrorCode TextContainer::reserve(int entries) {
    if (unsigned(entries) > kMaxTableEntries) return kTooMany;
    if (entries < 1) return kBadParam;
    if (entries <= capacity_) return kNoProblem;
    std::unique_ptr<Paragraph[]> table(new (std::nothrow) Paragraph[std::size_t(entries)]);
    if (!table) return kNewFailed;
    if (paragraphs_) {
        std::move(paragraphs_.get(), paragraphs_.get() + count_, table.get());
    } else {
        count_ = 0;
    }
    paragraphs_ = std::move(table);
    capacity_ = std::uint16_t(entries);
    return kNoProblem;
}

const char32_t* TextContainer::gotoParagraph(int index) {
    if (unsigned(index) >= count_) return nullptr;
    curParagraph_ = std::uint16_t(index);
    return paragraphs_[curParagraph_].text.get();
}

const Paragraph* TextContainer::cursorParagraph() const {
    if (count_ == 0 || curParagraph_ >= count_) return nullptr;
    const Paragraph& paragraph = paragraphs_[curParagraph_];
    if (curChar_ >= paragraph.length) return nullptr;
    return &paragraph;
}

const char32_t* TextContainer::getText() const {
    const Paragraph* paragraph = cursorParagraph();
    return paragraph ? paragraph->text.get() + curChar_ : nullptr;
}

const std::uint8_t* TextContainer::getAttrs() const {
    if (hasMarkup_ == 0) return nullptr;
    const Paragraph* paragraph = cursorParagraph();
    if (paragraph == nullptr || !paragraph->attrs) return nullptr;
    return paragraph->attrs.get() + curChar_;
}

ParagraphText TextContainer::paragraphText(int index, int offset) const {
    if (unsigned(index) >= count_) return {};
    const Paragraph& paragraph = paragraphs_[index];
    if (offset < 0 || offset >= paragraph.length) return {};
    ParagraphText out;
    out.text = paragraph.text.get() + offset;
    out.length = paragraph.length - offset;
    if (hasMarkup_ != 0 && paragraph.attrs) out.attrs = paragraph.attrs.get() + offset;
    return out;
}
