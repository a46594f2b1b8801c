// Fuzz target: the text sources. The input's bytes, placed where the input asks relative to the
// read buffer's refills and the memory source's size cap, are read paragraph by paragraph as
// Windows-1252 through the file source (over a memory file) and the memory source (decoded and
// as bytes, which must agree), and loaded into the paragraph store; each result is held against the reference splitter, which states
// the rules in bytes. The reader also reads the same file detected and forced to each
// encoding, held against the reference decoder, and on Windows-1252 against the splitter; one
// file source read as Windows-1252, then detected, then as Windows-1252 again must give what
// each reading gives alone. A UTF-8 text's paragraphs kept as bytes must decode to the
// decoded ones and hold only characters that keep a text its own NFC form; one not kept,
// decoded on from where the bytes stopped, must come out as decoded from its start.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/pending_mends.h"
#include "fuzz/reference_decode.h"
#include "fuzz/reference_split.h"
#include "fuzz/targets.h"
#include "hosts/headless/headless_host.h"
#include "store/markup.h"
#include "store/text_container.h"
#include "textsrc/file_src.h"
#include "textsrc/plain_run.h"
#include "textsrc/string_src.h"
#include "platform/cp1252.h"
#include "unicode/cp1252.h"

namespace vxfuzz {
namespace {

// Capacity selector: below this value the store's own paragraph buffer, else a small buffer
// (kSmallCapacityBase and up) that makes the long-line split cheap to reach.
constexpr std::uint8_t kSmallCapacityFrom = 128;
constexpr std::size_t kSmallCapacityBase = 3;
// Filler lines that put the input where the input's placement byte asks: 62 letters and CR LF.
constexpr std::size_t kFillerLineBytes = 64;
constexpr int kPlacementModes = 4;
constexpr int kCapOffsetBias = 128;  // placement byte - this = distance from the size cap
// The store stops at this many paragraphs.
constexpr std::size_t kMaxStoredParagraphs = 4500;
// The sentinel a destination is filled with, so that unwritten bytes show.
constexpr char kUnwritten = '\x7F';

std::string filler(std::size_t bytes) {
    std::string line(kFillerLineBytes - 2, 'f');
    line += "\r\n";
    std::string out;
    out.reserve(bytes + kFillerLineBytes);
    while (out.size() < bytes) out += line;
    out.resize(bytes);
    return out;
}

// Where the document's own bytes start: nowhere special, across the first or second refill of
// the read buffer, or so that the document ends near the memory source's size cap.
std::string placed(std::uint8_t placement, std::uint8_t offset, std::string_view payload) {
    std::size_t before = 0;
    switch (placement % kPlacementModes) {
        case 1: before = kReadBufferSize - offset; break;
        case 2: before = 2 * std::size_t(kReadBufferSize) - offset; break;
        case 3: {
            const long want = long(kMaxStringSrcBytes) + offset - kCapOffsetBias - long(payload.size());
            before = want > 0 ? std::size_t(want) : 0;
            break;
        }
        default: break;
    }
    return filler(before) + std::string(payload);
}

struct ReadParagraph {
    std::string text;
    std::uint32_t next;
};

// Every paragraph from the start, read as Windows-1252 and narrowed back to its bytes (one
// character a byte); a guard well past the reference's count stops a reader that never ends.
// Of paragraph i the first keep[i] bytes of the destination are kept (the longest the rules
// allow it and the NUL behind it), of any further one the bytes up to its first NUL.
std::vector<ReadParagraph> readAll(TextSrc& source, std::size_t capacity,
                                   const std::vector<std::size_t>& keep) {
    std::vector<ReadParagraph> out;
    std::vector<char> destination(capacity, kUnwritten);
    std::vector<char32_t> wide(capacity, char32_t(kUnwritten));
    source.setEncodingChoice(unicode::EncodingChoice::Windows1252);
    std::uint32_t position = 0;
    std::int16_t endFlag = 0;
    const std::size_t guard = keep.size() + 2;
    std::vector<char> bytes(capacity, kUnwritten);
    while (out.size() <= guard) {
        // The same paragraph read as bytes (as the store keeps a Windows-1252 text) must be
        // the one decoded, with the same facts and the same next position.
        ParagraphFacts facts, byteFacts;
        std::int16_t byteEnd = 0;
        const std::uint32_t byteNext =
            source.readParagraphBytes(position, bytes.data(), std::uint16_t(capacity), byteEnd, &byteFacts);
        position = source.readParagraphW(position, wide.data(), std::uint16_t(capacity), endFlag, &facts);
        expect(byteEnd == endFlag && byteNext == position && byteFacts.stored == facts.stored &&
                   byteFacts.beforeNul == facts.beforeNul && byteFacts.lineEnded == facts.lineEnded,
               "paragraph %zu read as bytes: end %d next %u, %u stored, not end %d next %u, %u stored",
               out.size(), int(byteEnd), byteNext, unsigned(byteFacts.stored), int(endFlag), position,
               unsigned(facts.stored));
        for (std::size_t k = 0; endFlag == 0 && k <= std::min<std::size_t>(facts.stored, capacity - 1); ++k) {
            if (!expect(char32_t(cp1252::toUnicode(std::uint8_t(bytes[k]))) == wide[k],
                        "paragraph %zu read as bytes differs at %zu", out.size(), k)) {
                break;
            }
        }
        if (endFlag != 0) {
            expect(wide[0] == 0, "the end of the data leaves an empty destination");
            expect(bytes[0] == 0, "the end of the data leaves an empty byte destination");
            return out;
        }
        const std::size_t i = out.size();
        // The paragraph's characters: its kept length, or up to its NUL. Only those (and the
        // NUL) are turned back into bytes: the whole buffer after every paragraph made the
        // target too slow to fuzz.
        const std::size_t stored =
            std::size_t(std::find(wide.begin(), wide.end(), char32_t(0)) - wide.begin());
        const std::size_t bytes = i < keep.size() ? std::min(keep[i], capacity) : stored;
        const std::size_t checked = std::min(std::max(bytes, stored + 1), capacity);
        for (std::size_t k = 0; k < checked; ++k) {
            const int byte = unicode::windows1252From(wide[k]);
            expect(byte >= 0, "the reader stored U+%04X, which no Windows-1252 byte gives", unsigned(wide[k]));
            destination[k] = char(byte);
        }
        out.push_back({std::string(destination.data(), bytes), position});
    }
    expect(false, "the reader gave more than %zu paragraphs without reaching the end", guard);
    return out;
}

// The paragraphs of one byte string under each end-mark rule the oracles accept, the mended
// rule's first.
struct Expected {
    Expected(std::string_view bytes, std::size_t capacity) {
        for (const EndMarkRule rule : acceptedEndMarkRules()) {
            byRule.push_back(splitParagraphs(bytes, capacity, rule));
        }
    }
    const std::vector<RefParagraph>& mended() const { return byRule.front(); }
    std::vector<std::vector<RefParagraph>> byRule;
};

// The bytes readAll keeps of each paragraph to tell the reader against any accepted rule.
std::vector<std::size_t> keptBytes(const Expected& expected) {
    std::vector<std::size_t> keep;
    for (const std::vector<RefParagraph>& ref : expected.byRule) {
        if (keep.size() < ref.size()) keep.resize(ref.size(), 0);
        for (std::size_t i = 0; i < ref.size(); ++i) {
            keep[i] = std::max(keep[i], ref[i].text.size() + 1);
        }
    }
    return keep;
}

bool sameParagraphs(const std::vector<ReadParagraph>& got, const std::vector<RefParagraph>& ref) {
    if (got.size() != ref.size()) return false;
    for (std::size_t i = 0; i < ref.size(); ++i) {
        const std::string& text = ref[i].text;
        const std::string& raw = got[i].text;
        if (raw.size() <= text.size() || raw.compare(0, text.size(), text) != 0 ||
            raw[text.size()] != '\0') {
            return false;
        }
        // The position after the last paragraph depends on how the end was found; every
        // other one is where the next paragraph begins.
        if (i + 1 < ref.size() && got[i].next != ref[i].next) return false;
    }
    return true;
}

std::string describe(const std::vector<ReadParagraph>& got, const std::vector<RefParagraph>& ref) {
    std::string out = "got " + std::to_string(got.size()) + " paragraphs, the rules give " +
                      std::to_string(ref.size());
    for (std::size_t i = 0; i < std::min(got.size(), ref.size()); ++i) {
        const std::string& text = ref[i].text;
        const std::string& raw = got[i].text;
        const bool same = raw.size() > text.size() && raw.compare(0, text.size(), text) == 0 &&
                          raw[text.size()] == '\0';
        if (!same || (i + 1 < ref.size() && got[i].next != ref[i].next)) {
            out += "; first difference at paragraph " + std::to_string(i) + " (reference " +
                   std::to_string(text.size()) + " characters, next " + std::to_string(ref[i].next) +
                   "; reader next " + std::to_string(got[i].next) + ")";
            break;
        }
    }
    return out;
}

// The reader's paragraphs must follow the mended end rule, or an old one still accepted.
void expectRules(const char* kind, const std::vector<ReadParagraph>& got, const Expected& expected,
                 std::size_t capacity) {
    for (const std::vector<RefParagraph>& ref : expected.byRule) {
        if (sameParagraphs(got, ref)) return;
    }
    expect(false, "%s, capacity %zu: %s", kind, capacity, describe(got, expected.mended()).c_str());
}

void expectReads(const char* kind, TextSrc& source, std::string_view bytes, std::uint32_t at) {
    char block[64];
    const std::int16_t past = source.read(std::uint32_t(bytes.size()), block, sizeof block);
    expect(past == -1, "%s: read at the size returns %d, not -1", kind, int(past));
    if (bytes.empty()) return;
    const std::uint32_t position = at % std::uint32_t(bytes.size());
    const std::int16_t got = source.read(position, block, sizeof block);
    const std::size_t want = std::min(sizeof block, bytes.size() - position);
    expect(got == std::int16_t(want) && std::memcmp(block, bytes.data() + position, want) == 0,
           "%s: read at %u gives %d bytes, not the %zu there", kind, position, int(got), want);
}

// How a store loaded from doc differs from the reference's paragraphs: at most 4500 of them,
// each up to its first NUL (a document without ESC bytes stays unparsed), counted by length;
// nothing when it matches.
std::string storeDifferences(const TextContainer& store, const std::string& doc,
                             const std::vector<RefParagraph>& ref) {
    const std::size_t kept = std::min(ref.size(), kMaxStoredParagraphs);
    if (store.count() != kept) {
        return "the store holds " + std::to_string(store.count()) + " paragraphs, not " +
               std::to_string(kept);
    }
    if (doc.find('\x1B') != std::string::npos) return std::string();
    std::uint16_t counts[kLengthCountEntries] = {};
    for (std::size_t i = 0; i < kept; ++i) {
        const std::string text = ref[i].text.substr(0, ref[i].text.find('\0'));
        const Paragraph& p = store.paragraphs()[i];
        const char32_t* characters = store.paragraphText(int(i), 0).text;
        const std::u32string stored = characters ? std::u32string(characters, p.length) : std::u32string();
        if (characters && characters[p.length] != 0) return "paragraph " + std::to_string(i) + " lacks its NUL";
        if (stored != widened1252(text) || p.attrs) {
            return "paragraph " + std::to_string(i) + ": " + std::to_string(stored.size()) +
                   " characters stored, " + std::to_string(text.size()) + " read";
        }
        if (!text.empty()) ++counts[std::min<std::size_t>(text.size(), kLengthCountEntries - 1)];
    }
    if (std::memcmp(counts, store.lengthCounts(), sizeof counts) != 0) {
        return "the length counts differ from the paragraphs' lengths";
    }
    return std::string();
}

void expectStore(const std::string& doc, const Expected& expected) {
    resetMarkupState();
    MemoryFile file(doc);
    if (!expect(file.ok(), "cannot make a memory file")) return;
    auto* source = new FileSrc;
    if (!expect(source->open(file.path().c_str()) == kNoProblem, "the store's file source opens")) {
        delete source;
        return;
    }
    // Read as Windows-1252 the store must hold the splitter's paragraphs.
    source->setEncodingChoice(unicode::EncodingChoice::Windows1252);
    host::HeadlessHost& screen = *environment().screen;
    screen.messageBoxes.clear();
    TextContainer store(source);
    std::string difference = storeDifferences(store, doc, expected.mended());
    for (std::size_t k = 1; !difference.empty() && k < expected.byRule.size(); ++k) {
        if (storeDifferences(store, doc, expected.byRule[k]).empty()) difference.clear();
    }
    expect(difference.empty(), "%s", difference.c_str());
    expect(store.source() == nullptr, "the store deletes its source after loading");
    expect(screen.messageBoxes.size() == (store.count() >= kMaxStoredParagraphs ? 1u : 0u),
           "%zu message boxes for %u paragraphs", screen.messageBoxes.size(), unsigned(store.count()));
}

struct ReadWide {
    std::u32string text;
    std::uint32_t next;
};

// Every paragraph of the decoding reader; of paragraph i the first keep[i] characters are kept
// (its reference length and the NUL behind it), of any further one those before its first NUL.
// A UTF-8 text is read as the store reads it: each paragraph first as kept bytes, which where
// they are taken must decode to the paragraph before its first NUL with the same facts and
// next position, and where they are not must leave the position where it was; the decoding
// that goes on from what the bytes checked must then give what decoding from the start gives.
std::vector<ReadWide> readAllW(TextSrc& source, std::size_t capacity,
                               const std::vector<RefWideParagraph>& ref) {
    std::vector<ReadWide> out;
    std::vector<char32_t> destination(capacity, char32_t(kUnwritten));
    std::vector<char> bytes(textsrc::kMaxKeptUtf8BytesPerChar * capacity, kUnwritten);
    std::vector<char32_t> widened(capacity);
    std::vector<char32_t> goneOn(capacity, char32_t(kUnwritten));
    const bool utf8 = source.encoding().encoding == unicode::Encoding::Utf8;
    std::uint32_t position = 0;
    std::int16_t endFlag = 0;
    while (out.size() <= ref.size() + 2) {
        std::int16_t byteEnd = 0;
        bool simple = false;
        ParagraphFacts byteFacts, facts, goneOnFacts;
        CheckedUtf8Start checked;
        const std::uint32_t byteNext =
            utf8 ? source.readParagraphUtf8Bytes(position, bytes.data(), std::uint16_t(capacity), byteEnd,
                                                 &byteFacts, simple, &checked)
                 : position;
        const std::uint32_t asked = position;
        std::int16_t goneOnEnd = 0;
        std::uint32_t goneOnNext = 0;
        if (utf8 && !simple) {
            goneOnNext = source.readParagraphW(position, goneOn.data(), std::uint16_t(capacity), goneOnEnd,
                                               &goneOnFacts, &checked);
        }
        position = source.readParagraphW(position, destination.data(), std::uint16_t(capacity), endFlag, &facts);
        if (simple) {
            expect(byteEnd == endFlag, "paragraph %zu kept as UTF-8 bytes: end %d, decoded %d", out.size(),
                   int(byteEnd), int(endFlag));
            if (endFlag == 0) {
                const std::size_t n = textsrc::widenSimpleUtf8(
                    reinterpret_cast<const std::uint8_t*>(bytes.data()), byteFacts.bytesBeforeNul, widened.data());
                expect(byteNext == position && byteFacts.stored == facts.stored &&
                           byteFacts.beforeNul == facts.beforeNul && byteFacts.lineEnded == facts.lineEnded &&
                           n == facts.beforeNul &&
                           std::equal(widened.begin(), widened.begin() + std::ptrdiff_t(n), destination.begin()),
                       "paragraph %zu kept as UTF-8 bytes: next %u, %u stored, decoded next %u, %u stored",
                       out.size(), byteNext, unsigned(byteFacts.stored), position, unsigned(facts.stored));
                // Only characters that keep a text its own NFC form are kept: ASCII, the
                // two-byte letters no character composes into and the inert three-byte ones.
                const auto keptAs = [](char32_t c) {
                    return c < textsrc::kAsciiEnd || unicode::isNfcKeptTwoByte(c) || unicode::isNfcInert(c);
                };
                const auto outside = std::find_if_not(widened.begin(), widened.begin() + std::ptrdiff_t(n), keptAs);
                expect(outside == widened.begin() + std::ptrdiff_t(n),
                       "paragraph %zu kept as UTF-8 bytes holds U+%04X, which NFC may change", out.size(),
                       outside == widened.begin() + std::ptrdiff_t(n) ? 0u : unsigned(*outside));
            }
        } else {
            expect(byteNext == asked && byteEnd == 0,
                   "paragraph %zu not kept as UTF-8 bytes moved the reader", out.size());
            if (utf8) {
                const std::size_t n = std::min<std::size_t>(facts.stored + 1u, capacity);
                expect(goneOnEnd == endFlag && goneOnNext == position && goneOnFacts.stored == facts.stored &&
                           goneOnFacts.beforeNul == facts.beforeNul && goneOnFacts.lineEnded == facts.lineEnded &&
                           std::equal(goneOn.begin(), goneOn.begin() + std::ptrdiff_t(n), destination.begin()),
                       "paragraph %zu decoded on after %zu checked characters: next %u, %u stored; "
                       "decoded from its start: next %u, %u stored",
                       out.size(), checked.chars, goneOnNext, unsigned(goneOnFacts.stored), position,
                       unsigned(facts.stored));
            }
        }
        if (endFlag != 0) {
            expect(destination[0] == 0, "the end of the decoded data leaves an empty destination");
            return out;
        }
        const std::size_t i = out.size();
        std::size_t chars = 0;
        if (i < ref.size()) {
            chars = std::min(ref[i].text.size() + 1, capacity);
        } else {
            while (chars < capacity && destination[chars] != 0) ++chars;
        }
        out.push_back({std::u32string(destination.data(), chars), position});
    }
    expect(false, "the decoding reader gave more than %zu paragraphs without reaching the end",
           ref.size() + 2);
    return out;
}

constexpr const char* kChoiceNames[] = {"detected", "UTF-8", "UTF-16", "Windows-1252"};

// The decoding reader over the file in each encoding choice.
void expectDecoded(const MemoryFile& file, const std::string& doc, std::size_t capacity,
                   const std::vector<RefParagraph>& byteParagraphs) {
    for (const auto choice : {unicode::EncodingChoice::Detect, unicode::EncodingChoice::Utf8,
                              unicode::EncodingChoice::Utf16, unicode::EncodingChoice::Windows1252}) {
        const char* name = kChoiceNames[int(choice)];
        FileSrc source;
        if (!expect(source.open(file.path().c_str()) == kNoProblem, "the file source opens")) return;
        source.setEncodingChoice(choice);
        const unicode::DetectedEncoding detected = source.encoding();
        const auto ref = splitDecodedParagraphs(doc, detected.encoding, detected.bomBytes, capacity);
        const auto got = readAllW(source, capacity, ref);
        std::size_t same = 0;
        while (same < std::min(got.size(), ref.size()) &&
               got[same].text.size() == ref[same].text.size() + 1 &&
               got[same].text.compare(0, ref[same].text.size(), ref[same].text) == 0 &&
               got[same].text.back() == 0 &&
               (same + 1 == ref.size() || got[same].next == ref[same].next)) {
            ++same;
        }
        if (!expect(same == ref.size() && got.size() == ref.size(),
                    "decoding reader (%s, encoding %d), capacity %zu: %zu paragraphs, the rules "
                    "give %zu; first difference at paragraph %zu",
                    name, int(detected.encoding), capacity, got.size(), ref.size(), same)) {
            return;
        }
        if (detected.encoding != unicode::Encoding::Windows1252) continue;
        // Windows-1252: exactly the splitter's paragraphs, one character per byte.
        bool sameAsBytes = got.size() == byteParagraphs.size();
        for (std::size_t i = 0; sameAsBytes && i < got.size(); ++i) {
            sameAsBytes = got[i].text.substr(0, got[i].text.size() - 1) ==
                              widened1252(byteParagraphs[i].text) &&
                          (i + 1 == got.size() || got[i].next == byteParagraphs[i].next);
        }
        expect(sameAsBytes, "decoding reader (%s) on Windows-1252 differs from the byte rules",
               name);
    }
}

// The file source read as Windows-1252, read again with the encoding detected and then as
// Windows-1252 again: what one reading learnt of the data in its units (a byte, or a UTF-16
// unit in its order) must not change what the other finds.
void expectReadersShareASource(FileSrc& source, const std::string& doc, std::size_t capacity,
                               const Expected& bytes, const std::vector<ReadParagraph>& first) {
    source.setEncodingChoice(unicode::EncodingChoice::Detect);
    const unicode::DetectedEncoding detected = source.encoding();
    const auto ref = splitDecodedParagraphs(doc, detected.encoding, detected.bomBytes, capacity);
    const auto got = readAllW(source, capacity, ref);
    bool same = got.size() == ref.size();
    for (std::size_t i = 0; same && i < ref.size(); ++i) {
        same = got[i].text.size() == ref[i].text.size() + 1 &&
               got[i].text.compare(0, ref[i].text.size(), ref[i].text) == 0 &&
               (i + 1 == ref.size() || got[i].next == ref[i].next);
    }
    expect(same, "the reader (encoding %d) after a Windows-1252 reading of the same source, "
                 "capacity %zu: %zu paragraphs, the rules give %zu",
           int(detected.encoding), capacity, got.size(), ref.size());
    const auto again = readAll(source, capacity, keptBytes(bytes));
    bool sameAsFirst = again.size() == first.size();
    for (std::size_t i = 0; sameAsFirst && i < first.size(); ++i) {
        sameAsFirst = again[i].text == first[i].text && again[i].next == first[i].next;
    }
    expect(sameAsFirst, "reading as Windows-1252 after a detected reading of the same source "
                        "gives other paragraphs, capacity %zu", capacity);
}

}  // namespace

void textSources(const std::uint8_t* data, std::size_t size) {
    environment();
    ::unlink((environment().settingsDir + "/vellumix.ini").c_str());  // no skip text
    InputReader in(data, size);
    const std::uint8_t capacityChoice = in.byte();
    const std::uint8_t placement = in.byte();
    const std::uint8_t offset = in.byte();
    const std::uint32_t readAt = in.word();
    const std::size_t capacity = capacityChoice < kSmallCapacityFrom
                                     ? std::size_t(kParagraphBufferSize)
                                     : kSmallCapacityBase + (capacityChoice - kSmallCapacityFrom);
    const std::string doc = placed(placement, offset, in.rest());

    MemoryFile file(doc);
    if (!expect(file.ok(), "cannot make a memory file")) return;
    FileSrc fileSource;
    if (!expect(fileSource.open(file.path().c_str()) == kNoProblem, "the file source opens")) return;
    expect(fileSource.size == doc.size(), "file size %u, not %zu", fileSource.size, doc.size());
    const Expected fromDoc(doc, capacity);
    const auto fromFile = readAll(fileSource, capacity, keptBytes(fromDoc));
    expectRules("file source", fromFile, fromDoc, capacity);
    expectReads("file source", fileSource, doc, readAt);
    expectDecoded(file, doc, capacity, fromDoc.mended());
    expectReadersShareASource(fileSource, doc, capacity, fromDoc, fromFile);

    // The memory source keeps the text up to its first NUL, at most its cap.
    const std::string text = doc.substr(0, doc.find('\0'));
    const std::string kept = text.substr(0, kMaxStringSrcBytes);
    StringSrc memorySource;
    const ErrorCode opened = memorySource.open(text.c_str());
    if (text.empty()) {
        expect(opened == kEmptyStream, "an empty text opens with %d, not Empty Stream", int(opened));
    } else if (expect(opened == kNoProblem, "the memory source opens (%d)", int(opened))) {
        expect(memorySource.size == kept.size(), "memory size %u, not %zu", memorySource.size, kept.size());
        const Expected fromKept = kept.size() == doc.size() ? fromDoc : Expected(kept, capacity);
        const auto fromMemory = readAll(memorySource, capacity, keptBytes(fromKept));
        expectRules("memory source", fromMemory, fromKept, capacity);
        expectReads("memory source", memorySource, kept, readAt);
        if (kept.size() == doc.size()) {
            bool same = fromMemory.size() == fromFile.size();
            for (std::size_t i = 0; same && i < fromFile.size(); ++i) {
                same = i + 1 == fromFile.size() || fromMemory[i].next == fromFile[i].next;
            }
            expect(same, "the file and memory sources disagree on the same bytes");
        }
    }
    expectStore(doc, capacity == kParagraphBufferSize ? fromDoc : Expected(doc, kParagraphBufferSize));
}

}  // namespace vxfuzz
