// Fuzz target: the paragraph store and the inline markup. A document, a skip text and the
// markup state left by an earlier document come from the input; the loaded store is held
// against a model of loading (skip position, the 4500-paragraph stop, the ESC E switch, NUL
// cuts, length counts) and of the escape codes, and its cursor is probed at the edges.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/pending_mends.h"
#include "fuzz/reference_split.h"
#include "fuzz/targets.h"
#include "hosts/headless/headless_host.h"
#include "platform/kernel.h"
#include "store/markup.h"
#include "store/text_container.h"
#include "textsrc/file_src.h"
#include "textsrc/string_src.h"
#include "unicode/cp1252.h"
#include "unicode/utf8.h"

namespace vxfuzz {
namespace {

// One flag byte carries all the choices: bits 0 to 2 are switches, bits 3 and 4 the style, bit 5
// the skip text. 0x2A, for example, means markup already on, style 1 and a skip text, loaded from
// memory.
constexpr std::uint8_t kUseFileSource = 1 << 0;
constexpr std::uint8_t kMarkupAlreadyOn = 1 << 1;
constexpr std::uint8_t kModeTrueTypeBefore = 1 << 2;
constexpr int kStyleShift = 3;
constexpr std::uint8_t kStyleMask = 3;
constexpr std::uint8_t kHasSkipText = 1 << 5;
constexpr int kCursorProbes = 2;

constexpr char kSettingsFile[] = "vellumix.ini";
constexpr char kSkipSection[] = "SkipPast";
constexpr char kSkipKey[] = "StrToSkipPast";
constexpr int kSkipTextBufferSize = 80;
// Passed as the size in place of 80, so that with the zero-filled buffer the last byte stays NUL.
constexpr int kSkipTextLimit = 79;
constexpr std::size_t kMaxStoredParagraphs = 4500;
constexpr std::uint8_t kHighestFontIndex = 7;

struct MarkupState {
    bool enabled = false;
    std::int16_t mode = kModeAntialiased;
    std::int16_t style = 0;
};

// What one stored paragraph must look like. When hasAttrs is set, attrs holds exactly one entry
// per character of text.
struct ModelParagraph {
    std::string text;
    std::vector<std::uint8_t> attrs;  // empty: no attribute block
    bool hasAttrs = false;
};

// The escape codes, straight from their table.
void parseModel(const std::string& raw, MarkupState& state, ModelParagraph& out) {
    // Codes change state only for the characters after them, and state is the caller's, so a style
    // still on at the end runs into the next paragraph. From style 0, antialiased, the bytes a,
    // ESC B, b, ESC Z, c give the text "abc" with attributes 0, 1, 1.
    for (std::size_t i = 0; i < raw.size();) {
        const unsigned char byte = static_cast<unsigned char>(raw[i]);
        if (byte != kEscape) {
            out.text += char(byte);
            out.attrs.push_back(
                std::uint8_t(state.style + (state.mode == kModeTrueType ? kPlainFontOffset : 0)));
            ++i;
            continue;
        }
        // An escape as the last byte has no letter to read: it is dropped and changes nothing.
        if (i + 1 >= raw.size()) break;
        switch (raw[i + 1]) {
            case 'A': state.mode = kModeAntialiased; break;
            case 'T': state.mode = kModeTrueType; break;
            case 'N': state.style = 0; break;
            case 'B': state.style = 1; break;
            case 'I': state.style = 2; break;
            case 'H': state.style = 3; break;
            // An unknown letter changes no state but is still consumed together with its escape,
            // so neither reaches the text.
            default: break;
        }
        i += 2;
    }
}

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// The skip text as the Windows-1252 bytes of its characters: a text of valid UTF-8 holding a
// multi-byte sequence is read as UTF-8, anything else byte for byte; empty when a character
// has no Windows-1252 byte (such a text is never found in a Windows-1252 document).
std::string skipBytesIn1252(const std::string& skip) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(skip.data());
    const bool multiByte = std::any_of(skip.begin(), skip.end(),
                                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // Pure ASCII has the same bytes in both encodings, and invalid UTF-8 stands for itself, so
    // neither needs converting.
    if (!multiByte || !unicode::isValidUtf8(bytes, skip.size())) return skip;
    std::u32string characters;
    unicode::Utf8Decoder decoder;
    decoder.decode(bytes, skip.size(), characters);
    decoder.finish(characters);
    std::string out;
    for (char32_t c : characters) {
        const int b = unicode::windows1252From(c);
        if (b < 0) return std::string();
        out += char(b);
    }
    return out;
}

std::size_t skipPositionModel(const std::string& doc, const std::string& skipText) {
    if (skipText.empty()) return 0;
    const std::string skip = skipBytesIn1252(skipText);
    if (skip.empty()) return 0;
    // The text must lie wholly within the first kSkipSearchBytes. The scans for the line end stop
    // there too, so the result never passes the end of the document.
    const std::string head = doc.substr(0, kSkipSearchBytes);
    std::size_t i = head.find(skip);
    if (i == std::string::npos) return 0;
    while (i < head.size() && !isLineEnd(head[i])) ++i;
    while (i < head.size() && isLineEnd(head[i])) ++i;
    // The rest of the matching line goes, and with it the whole run of line ends after it, blank
    // lines included. For "ab SKIP cd\r\n\r\nText" and the skip text "SKIP", i goes from 3 to 10
    // to 14, the T.
    return i;
}

struct StoreModel {
    std::vector<ModelParagraph> paragraphs;
    std::uint16_t lengthCounts[kLengthCountEntries] = {};
    bool hasMarkup = false;
    MarkupState after;
};

// Takes the markup state by value, so the caller can build several models from the same starting
// state; the state the load ends in comes back in `after`.
StoreModel loadModel(const std::vector<RefParagraph>& lines, MarkupState state) {
    StoreModel model;
    bool first = true;
    for (std::size_t n = 0; n < std::min(lines.size(), kMaxStoredParagraphs); ++n) {
        ModelParagraph entry;
        std::string bytes = lines[n].text.substr(0, lines[n].text.find('\0'));
        // An empty paragraph is stored but not counted in lengthCounts, and it leaves `first` set.
        if (bytes.empty()) {
            model.paragraphs.push_back(entry);
            continue;
        }
        // The switch is looked for in the first paragraph of two bytes or more, not simply in
        // paragraph 0. After the lines "" and "x", a third line starting with ESC E still turns
        // markup on.
        if (first && bytes.size() > 1) {
            if (static_cast<unsigned char>(bytes[0]) == kEscape && bytes[1] == kMarkupOnLetter) {
                model.hasMarkup = true;
                state.enabled = true;
                bytes.erase(0, 2);
            }
            first = false;
        }
        if (!bytes.empty()) {
            if (state.enabled) {
                parseModel(bytes, state, entry);
                // A paragraph made up of codes alone keeps no text, so it must have no attribute
                // block either.
                entry.hasAttrs = !entry.text.empty();
                if (!entry.hasAttrs) entry.attrs.clear();
            } else {
                entry.text = bytes;
            }
        }
        // Counts the bytes without the ESC E switch but with the other codes still in: ESC E ESC B
        // "hi" counts as 4 though 2 characters are stored. Longer paragraphs share the last entry.
        ++model.lengthCounts[std::min<std::size_t>(bytes.size(), kLengthCountEntries - 1)];
        model.paragraphs.push_back(std::move(entry));
    }
    model.after = state;
    return model;
}

// The first way the loaded store differs from the model, or nothing.
std::string differences(const TextContainer& store, const StoreModel& model) {
    auto said = [](const char* format, auto... values) {
        char text[256];
        std::snprintf(text, sizeof text, format, values...);
        return std::string(text);
    };
    // Checked first because the loop below indexes the store by the model's paragraph numbers.
    if (store.count() != model.paragraphs.size()) {
        return said("%u paragraphs stored, the rules give %zu", unsigned(store.count()),
                    model.paragraphs.size());
    }
    // Only the document's own ESC E sets this. With markup left on by an earlier document it stays
    // 0, although the paragraphs still get attributes.
    if (store.hasMarkup() != (model.hasMarkup ? 1 : 0)) return said("hasMarkup %d", int(store.hasMarkup()));
    for (std::size_t i = 0; i < model.paragraphs.size(); ++i) {
        const Paragraph& got = store.paragraphs()[i];
        const ModelParagraph& want = model.paragraphs[i];
        const char32_t* gotText = store.paragraphText(int(i), 0).text;
        const std::u32string text = gotText ? std::u32string(gotText, got.length) : std::u32string();
        // Besides equal text, the pointer must be null exactly when the paragraph is empty.
        if (text != widened1252(want.text) || (gotText == nullptr) != want.text.empty()) {
            return said("paragraph %zu: %zu characters stored, the codes leave %zu", i, text.size(),
                        want.text.size());
        }
        if (gotText && gotText[got.length] != 0) return said("paragraph %zu lacks its NUL", i);
        if ((got.attrs != nullptr) != want.hasAttrs) {
            return said("paragraph %zu: attribute block %s", i, got.attrs ? "present" : "missing");
        }
        // The text comparison above has already shown the lengths equal, so k stays inside
        // want.attrs as well.
        for (std::size_t k = 0; got.attrs && k < got.length; ++k) {
            if (got.attrs[k] > kHighestFontIndex || got.attrs[k] != want.attrs[k]) {
                return said("paragraph %zu character %zu: attribute %d, the codes give %d", i, k,
                            int(got.attrs[k]), int(want.attrs[k]));
            }
        }
    }
    if (std::memcmp(store.lengthCounts(), model.lengthCounts, sizeof model.lengthCounts) != 0) {
        return "the length counts differ from the paragraphs' lengths";
    }
    // These are globals the load has just changed, so the comparison must come before
    // resetMarkupState.
    if (markupEnabled != (model.after.enabled ? 1 : 0) || markupMode != model.after.mode ||
        markupStyle != model.after.style) {
        return said("the markup state after loading is (%d, %c, %d)", int(markupEnabled),
                    char(markupMode), int(markupStyle));
    }
    return std::string();
}

void expectCursor(TextContainer& store, std::uint16_t paragraphWord, std::uint16_t charWord) {
    // Reaches up to two paragraph numbers past the last: with 3 paragraphs p runs from 0 to 4, and
    // 3 and 4 must be refused with the cursor left where it was.
    const int p = paragraphWord % (store.count() + 2);
    const std::uint16_t before = store.curParagraph();
    const char32_t* text = store.gotoParagraph(p);
    if (p >= store.count()) {
        expect(text == nullptr && store.curParagraph() == before,
               "gotoParagraph(%d) past the %u paragraphs moves the cursor or gives text", p,
               unsigned(store.count()));
        return;
    }
    const Paragraph& paragraph = store.paragraphs()[p];
    const char32_t* characters = store.paragraphText(p, 0).text;
    expect(text == characters && store.curParagraph() == p, "gotoParagraph(%d)", p);
    // Runs from 0 to length + 1. At length itself, where the closing NUL lies, getText must
    // already give null.
    const std::uint16_t c = std::uint16_t(charWord % (paragraph.length + 2));
    store.setCurChar(c);
    const bool inside = c < paragraph.length;
    const char32_t* at = store.getText();
    expect(inside ? at == characters + c : at == nullptr, "getText at (%d, %u)", p, c);
    const std::uint8_t* attrs = store.getAttrs();
    // Attributes kept only because markup was on beforehand are not handed out: hasMarkup must be
    // set too.
    const bool withAttrs = inside && store.hasMarkup() && paragraph.attrs;
    expect(withAttrs ? attrs == paragraph.attrs.get() + c : attrs == nullptr, "getAttrs at (%d, %u)",
           p, c);
    store.setCurChar(0);
}

}  // namespace

void paragraphStore(const std::uint8_t* data, std::size_t size) {
    environment();
    InputReader in(data, size);
    const std::uint8_t flags = in.byte();
    std::uint16_t probes[2 * kCursorProbes];
    // The fixed-size parameters come first, so without a skip text the document starts at byte 9
    // of the input.
    for (std::uint16_t& probe : probes) probe = in.word();
    std::string skipWanted;
    if (flags & kHasSkipText) skipWanted = std::string(in.until('\n'));
    const std::string_view rest = in.rest();

    // The settings file holds the skip text (or none); the store reads it as the program does.
    const std::string settings = environment().settingsDir + "/" + kSettingsFile;
    ::unlink(settings.c_str());
    // A carriage return would break the one-line setting, so such a text is not written. The model
    // uses what is read back below, not skipWanted, so whatever the settings file does to the text
    // applies to both sides.
    if (!skipWanted.empty() && skipWanted.find('\r') == std::string::npos) {
        WritePrivateProfileString(kSkipSection, kSkipKey, skipWanted.c_str(), kSettingsFile);
    }
    char skipText[kSkipTextBufferSize] = {};
    GetPrivateProfileString(kSkipSection, kSkipKey, "", skipText, kSkipTextLimit, kSettingsFile);

    MarkupState before;
    before.enabled = (flags & kMarkupAlreadyOn) != 0;
    before.mode = (flags & kModeTrueTypeBefore) ? kModeTrueType : kModeAntialiased;
    before.style = std::int16_t((flags >> kStyleShift) & kStyleMask);
    // The globals must hold the starting state before the store is constructed, since loading
    // reads and changes them; the model starts from the same `before`.
    markupEnabled = before.enabled ? 1 : 0;
    markupMode = before.mode;
    markupStyle = before.style;

    // The bytes the source holds: all of them in a file; up to the first NUL, at most the cap,
    // in memory.
    std::string doc(rest);
    // Declared out here so that the file's path stays valid until the store has loaded.
    std::unique_ptr<MemoryFile> file;
    TextSrc* source = nullptr;
    if (flags & kUseFileSource) {
        file = std::make_unique<MemoryFile>(doc);
        auto* fileSource = new FileSrc;
        if (!expect(file->ok() && fileSource->open(file->path().c_str()) == kNoProblem,
                    "the file source opens")) {
            delete fileSource;
            return;
        }
        source = fileSource;
    } else {
        // The NUL cut comes before the cap, so the model sees the same bytes as the source opened
        // from a C string.
        doc = doc.substr(0, doc.find('\0')).substr(0, kMaxStringSrcBytes);
        auto* memorySource = new StringSrc;
        if (memorySource->open(doc.c_str()) != kNoProblem) {
            expect(doc.empty(), "a memory source over %zu bytes does not open", doc.size());
            delete memorySource;
            return;
        }
        source = memorySource;
    }

    // The store and its markup are checked here on the bytes as Windows-1252 characters; the
    // decoders have the text sources target.
    source->setEncodingChoice(unicode::EncodingChoice::Windows1252);
    host::HeadlessHost& screen = *environment().screen;
    // Emptied just before the load, so that the count checked below belongs to this document
    // alone.
    screen.messageBoxes.clear();
    // The constructor does the whole load and takes over the source, which must not be used or
    // deleted here afterwards.
    TextContainer store(source);

    const std::string body = doc.substr(skipPositionModel(doc, skipText));
    // The difference under the mended rule, unless the store follows an old rule still accepted.
    const std::vector<EndMarkRule> rules = acceptedEndMarkRules();
    const auto differenceUnder = [&](EndMarkRule rule) {
        return differences(store, loadModel(splitParagraphs(body, kParagraphBufferSize, rule), before));
    };
    // The message kept is the one under the first rule; a later rule can only clear it, by
    // matching the store completely.
    std::string difference = differenceUnder(rules.front());
    for (std::size_t k = 1; !difference.empty() && k < rules.size(); ++k) {
        if (differenceUnder(rules[k]).empty()) difference.clear();
    }
    expect(difference.empty(), "%s", difference.c_str());
    expect(store.source() == nullptr, "the store deletes its source after loading");
    // The box is due as soon as the store is full: a document of exactly 4500 paragraphs gives
    // one, 4499 give none.
    expect(screen.messageBoxes.size() == (store.count() >= kMaxStoredParagraphs ? 1u : 0u),
           "%zu message boxes for %u paragraphs", screen.messageBoxes.size(), unsigned(store.count()));

    for (int k = 0; k < kCursorProbes; ++k) expectCursor(store, probes[2 * k], probes[2 * k + 1]);
    // Zero and negative sizes have different errors. The last call asks for at least 1 because an
    // empty store's count of 0 would itself be refused.
    expect(store.reserve(0) == kBadParam && store.reserve(-1) == kTooMany &&
               store.reserve(kMaxTableEntries + 1) == kTooMany &&
               store.reserve(std::max<int>(store.count(), 1)) == kNoProblem,
           "reserve's bounds");
    // The markup state is process-wide and would otherwise carry over into the next input.
    resetMarkupState();
}

}  // namespace vxfuzz
