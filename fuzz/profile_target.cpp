// Fuzz target: the settings (profile) files. Any file content, then one write, key deletion or
// section deletion with any section, key and value: a write that is refused leaves the file
// as it was; an accepted write reads back as its value; every other key keeps its value and
// every other line (comments included) survives in order; no temporary file is left behind.
// The reads and name lists are held against a small reader written from the file's rules.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/targets.h"
#include "platform/kernel.h"

namespace vxfuzz {
namespace {

constexpr char kFileName[] = "vellumix.ini";
constexpr std::uint8_t kFieldEnd = 0;
// What the write does: set a value, delete the key, delete the section.
constexpr int kSetValue = 0;
constexpr int kDeleteKey = 1;
constexpr int kDeleteSection = 2;
constexpr int kOperations = 3;
constexpr std::size_t kValueBufferSize = 4096;
// Lines a write may add: a blank line, a section line and the key.
constexpr std::size_t kMostLinesAdded = 3;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return std::string(s);
}

bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto up = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
        if (up(static_cast<unsigned char>(a[i])) != up(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

std::vector<std::string> linesOf(const std::string& content) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(content.substr(start));
            break;
        }
        lines.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// One key line as the rules read it: "[name]" opens a section, "key=value" is a key, lines
// starting with ';' (after blanks) and all others are kept but mean nothing.
struct Entry {
    std::string section, key, value;
};

std::vector<Entry> entriesOf(const std::string& content) {
    std::vector<Entry> entries;
    std::optional<std::string> section;
    for (const std::string& raw : linesOf(content)) {
        const std::string text = trimmed(raw);
        if (text.empty() || text[0] == ';') continue;
        if (text[0] == '[') {
            std::string inner = text.substr(1);
            inner = inner.substr(0, inner.find(']'));
            section = trimmed(inner);
            continue;
        }
        const std::size_t eq = text.find('=');
        if (eq == std::string::npos || !section) continue;
        Entry entry{*section, trimmed(text.substr(0, eq)), trimmed(text.substr(eq + 1))};
        // A name with a NUL in it cannot be asked for through a C string.
        const bool askable = entry.section.find('\0') == std::string::npos &&
                             entry.key.find('\0') == std::string::npos;
        if (askable) entries.push_back(std::move(entry));
    }
    return entries;
}

// The value a read must give: that of the first line of the key in a section of that name.
std::optional<std::string> lookUp(const std::vector<Entry>& entries, std::string_view section,
                                  std::string_view key) {
    for (const Entry& e : entries) {
        // A value reads as a C string, cut at a NUL the file may hold, and the reader's buffer
        // takes kValueBufferSize - 1 characters of it.
        if (sameNoCase(e.section, section) && sameNoCase(e.key, key)) {
            return e.value.substr(0, e.value.find('\0')).substr(0, kValueBufferSize - 1);
        }
    }
    return std::nullopt;
}

// The value of a key, or nothing when the key is missing: a value is the same whatever the
// default, a missing key gives each of two different defaults back.
std::optional<std::string> readBack(const std::string& section, const std::string& key) {
    static char first[kValueBufferSize];
    static char second[kValueBufferSize];
    GetPrivateProfileString(section.c_str(), key.c_str(), "0", first, sizeof first, kFileName);
    GetPrivateProfileString(section.c_str(), key.c_str(), "1", second, sizeof second, kFileName);
    if (std::string(first) != std::string(second)) return std::nullopt;
    return std::string(first);
}

std::optional<std::string> fileContent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    return names;
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Whether every line of `kept` appears in `all`, in order.
bool inOrder(const std::vector<std::string>& kept, const std::vector<std::string>& all) {
    std::size_t at = 0;
    for (const std::string& line : kept) {
        while (at < all.size() && all[at] != line) ++at;
        if (at == all.size()) return false;
        ++at;
    }
    return true;
}

// The section names (section null) or the keys of a section, as a list of NUL-ended names cut to
// the buffer: what the reader gives must be a prefix of the full list, ended by two NULs.
void expectNameList(const char* section, std::uint8_t bufferBytes) {
    std::vector<char> buffer(bufferBytes == 0 ? 1 : bufferBytes, '\x7F');
    const DWORD got = GetPrivateProfileString(section, nullptr, "", buffer.data(),
                                              DWORD(bufferBytes), kFileName);
    if (bufferBytes == 0) {
        expect(got == 0, "a name list into no buffer copies %u", unsigned(got));
        return;
    }
    expect(got < bufferBytes && buffer[got] == '\0' && (got == 0 || buffer[got - 1] == '\0'),
           "a name list into %u bytes: %u copied, not ended by two NULs", unsigned(bufferBytes),
           unsigned(got));
}

}  // namespace

void profileFile(const std::uint8_t* data, std::size_t size) {
    const Environment& env = environment();
    InputReader in(data, size);
    const int operation = in.byte() % kOperations;
    const std::uint8_t listBytes = in.byte();
    const std::string section(in.until(kFieldEnd));
    const std::string key(in.until(kFieldEnd));
    const std::string value(in.until(kFieldEnd));
    const std::string before(in.rest());

    const std::string path = env.settingsDir + "/" + kFileName;
    ::unlink(path.c_str());
    if (!before.empty()) {
        std::ofstream out(path, std::ios::binary);
        out.write(before.data(), std::streamsize(before.size()));
    }
    const std::vector<Entry> entries = entriesOf(before);
    for (const Entry& e : entries) {
        const auto got = readBack(e.section, e.key);
        const auto want = lookUp(entries, e.section, e.key);
        if (!expect(got == want, "reading [%s] %s gives \"%s\", not \"%s\"", e.section.c_str(),
                    e.key.c_str(), got ? got->c_str() : "(none)", want ? want->c_str() : "(none)")) {
            return;
        }
    }
    expectNameList(nullptr, listBytes);
    if (!section.empty()) expectNameList(section.c_str(), listBytes);

    const char* keyArg = operation == kDeleteSection ? nullptr : key.c_str();
    const char* valueArg = operation == kSetValue ? value.c_str() : nullptr;
    const BOOL written = WritePrivateProfileString(section.c_str(), keyArg, valueArg, kFileName);
    const std::string after = fileContent(path).value_or(std::string());

    const std::vector<std::string> left = folderEntries(env.settingsDir);
    expect(left.empty() || (left.size() == 1 && left[0] == kFileName),
           "%zu files in the settings folder after a write", left.size());

    // What a write may be refused for: a section, key or value that a line cannot hold.
    const std::string sectionName = trimmed(section);
    const std::string keyName = trimmed(key);
    const bool sectionFits = !hasLineBreak(section) && section.find(']') == std::string::npos &&
                             !sectionName.empty();
    const bool keyFits = keyArg == nullptr ||
                         (!hasLineBreak(key) && key.find('=') == std::string::npos &&
                          !keyName.empty() && keyName[0] != '[' && keyName[0] != ';');
    const bool valueFits = valueArg == nullptr || !hasLineBreak(value);
    if (!written) {
        expect(after == before, "a refused write changed the file");
        expect(!(sectionFits && keyFits && valueFits),
               "a write of [%s] %s=%s that a line can hold is refused", section.c_str(),
               key.c_str(), value.c_str());
        return;
    }
    expect(sectionFits && keyFits && valueFits,
           "a write of [%s] %s=%s that no line can hold is accepted", section.c_str(), key.c_str(),
           value.c_str());

    // The one key (or all keys of the section) written or deleted; every other key as before.
    auto touched = [&](const Entry& e) {
        if (!sameNoCase(e.section, sectionName)) return false;
        return keyArg == nullptr || sameNoCase(e.key, keyName);
    };
    if (operation == kSetValue) {
        const auto got = readBack(sectionName, keyName);
        expect(got == trimmed(value).substr(0, kValueBufferSize - 1), "[%s] %s reads back \"%s\", not \"%s\"", sectionName.c_str(),
               keyName.c_str(), got ? got->c_str() : "(none)", trimmed(value).c_str());
    } else if (operation == kDeleteKey) {
        expect(!readBack(sectionName, keyName), "[%s] %s is still there after its deletion",
               sectionName.c_str(), keyName.c_str());
    }
    for (const Entry& e : entries) {
        if (touched(e)) continue;
        const auto got = readBack(e.section, e.key);
        const auto want = lookUp(entries, e.section, e.key);
        if (!expect(got == want, "[%s] %s became \"%s\" after a write of [%s] %s", e.section.c_str(),
                    e.key.c_str(), got ? got->c_str() : "(none)", sectionName.c_str(),
                    keyName.c_str())) {
            return;
        }
    }

    // Lines: a value write keeps every line but the key's own and adds at most a few; a key
    // deletion removes only lines of that key; a section deletion only the section's lines.
    const std::vector<std::string> oldLines = linesOf(before);
    const std::vector<std::string> newLines = linesOf(after);
    if (operation == kSetValue) {
        std::vector<std::string> others;
        bool skipped = false;
        bool inSection = false;
        for (const std::string& raw : oldLines) {
            const std::string text = trimmed(raw);
            if (!text.empty() && text[0] == '[') {
                inSection = sameNoCase(trimmed(text.substr(1).substr(0, text.find(']') - 1)), sectionName);
            }
            const std::size_t eq = text.find('=');
            const bool isKeyLine = inSection && !text.empty() && text[0] != '[' && text[0] != ';' &&
                                   eq != std::string::npos && sameNoCase(trimmed(text.substr(0, eq)), keyName);
            if (isKeyLine && !skipped) {
                skipped = true;
                continue;
            }
            others.push_back(raw);
        }
        expect(inOrder(others, newLines) && newLines.size() <= oldLines.size() + kMostLinesAdded,
               "a write of [%s] %s lost or reordered other lines (%zu lines before, %zu after)",
               sectionName.c_str(), keyName.c_str(), oldLines.size(), newLines.size());
    } else {
        // Exactly the key's lines, or every line of the section from its header on, go.
        std::vector<std::string> kept;
        bool inSection = false;
        for (const std::string& raw : oldLines) {
            const std::string text = trimmed(raw);
            const bool header = !text.empty() && text[0] == '[';
            if (header) {
                inSection = sameNoCase(trimmed(text.substr(1).substr(0, text.find(']') - 1)), sectionName);
            }
            const std::size_t eq = text.find('=');
            const bool keyLine = !header && !text.empty() && text[0] != ';' &&
                                 eq != std::string::npos && sameNoCase(trimmed(text.substr(0, eq)), keyName);
            const bool goes = operation == kDeleteSection ? inSection : inSection && keyLine;
            if (!goes) kept.push_back(raw);
        }
        // A file that ended without a line end still does; when its last line went, a blank
        // line before it becomes the end of the file and so reads as no line at all.
        if (!kept.empty() && kept.back().empty() && newLines.size() + 1 == kept.size() &&
            !before.empty() && before.back() != '\n') {
            kept.pop_back();
        }
        expect(newLines == kept, "a deletion in [%s] left %zu lines, not %zu", sectionName.c_str(),
               newLines.size(), kept.size());
    }
}

}  // namespace vxfuzz
