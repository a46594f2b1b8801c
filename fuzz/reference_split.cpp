// The reference paragraph splitter (see reference_split.h): one byte at a time, no buffers.
#include "fuzz/reference_split.h"

#include <algorithm>

namespace vxfuzz {
namespace {

constexpr char kTab = '\t';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = '\x1A';
constexpr char kNul = '\0';
constexpr std::size_t kLeadingTabSpaces = 5;
// Below this capacity a paragraph could hold nothing: the reader reports the end at once.
constexpr std::size_t kMinCapacity = 3;

}  // namespace

// Below the minimum capacity the result is empty. Otherwise each outer pass consumes at least one
// byte, so the loop ends and bytes[i - 1] after it is valid.
std::vector<RefParagraph> splitParagraphs(std::string_view bytes, std::size_t capacity,
                                          EndMarkRule rule) {
    std::vector<RefParagraph> out;
    if (capacity < kMinCapacity) return out;
    if (rule == EndMarkRule::DropTrailingRun) {
        // Trimming comes before splitting, so a run after a final line end adds no paragraph: "a",
        // CR, LF, Ctrl+Z gives just "a".
        while (!bytes.empty() && (bytes.back() == kCtrlZ || bytes.back() == kNul)) {
            bytes.remove_suffix(1);
        }
    }
    const std::size_t limit = capacity - 2;
    std::size_t i = 0;
    while (i < bytes.size()) {
        RefParagraph paragraph;
        const std::size_t begin = i;
        // The limit is tested before the next byte is seen, so a line of exactly limit characters
        // leaves its line end unread and an empty paragraph follows.
        while (paragraph.text.size() < limit && i < bytes.size()) {
            const char byte = bytes[i++];
            if (byte == kTab) {
                // A leading TAB on a tiny paragraph buffer gets what room there is.
                const std::size_t room = capacity - 1 - paragraph.text.size();
                // Expansion may pass limit but not capacity - 1: at capacity 3 the limit is 1, yet
                // a leading TAB stores 2 spaces.
                const std::size_t wanted = paragraph.text.empty() ? kLeadingTabSpaces : 1;
                paragraph.text.append(std::min(wanted, room), ' ');
                continue;
            }
            if (byte == kCarriageReturn || byte == kLineFeed) {
                const char partner = byte == kCarriageReturn ? kLineFeed : kCarriageReturn;
                // Only the opposite byte pairs up, so CR CR LF is two line ends: CR, then CR LF.
                if (i < bytes.size() && bytes[i] == partner) ++i;
                break;
            }
            paragraph.text += byte;
        }
        paragraph.next = std::uint32_t(i);
        const bool lastLineWithoutEnd = i == bytes.size() && bytes[i - 1] != kCarriageReturn &&
                                        bytes[i - 1] != kLineFeed;
        if (rule == EndMarkRule::DropLoneCtrlZ && lastLineWithoutEnd && i - begin == 1 &&
            paragraph.text == std::string(1, kCtrlZ)) {
            break;
        }
        if (rule == EndMarkRule::DropRunFromLastParagraph && lastLineWithoutEnd) {
            // Trimming shortens the text but leaves next after the dropped bytes.
            std::string& text = paragraph.text;
            while (!text.empty() && (text.back() == kCtrlZ || text.back() == kNul)) text.pop_back();
            if (text.empty()) break;
        }
        out.push_back(std::move(paragraph));
    }
    return out;
}

}  // namespace vxfuzz
