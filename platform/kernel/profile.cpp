// Profile (settings) files: sections in square brackets, lines of key=value, comments starting
// with ';'. Reading never changes the file; a write changes one key (or removes a key or a
// section), keeps every other line byte for byte, and replaces the file by renaming a complete
// temporary file over it, so a crash leaves either the old file or the new one. A settings file
// that is a symbolic link is written through to the link's target.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel.h"

namespace {

constexpr const char kSettingsFolderName[] = "vellumix";
// A settings file beyond this size is not a settings file of ours; it is left alone.
constexpr std::size_t kMaxProfileBytes = 16u << 20;
// Links followed from the settings file to the file it stands for, as the kernel's own limit
// for a path; a longer chain is taken as a loop.
constexpr int kMaxLinkHops = 40;
// Room for a link's target; a longer target is refused.
constexpr std::size_t kLinkTargetBufferSize = 4096;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// ---- The file as lines ---------------------------------------------------------------------

enum class LineKind { Other, Section, Key };

struct Line {
    std::string raw;  // the line as stored, without its '\n' (a '\r' before it stays)
    LineKind kind = LineKind::Other;
    std::string name;   // section name or key, trimmed
    std::string value;  // key lines: the value, trimmed
};

void classify(Line& line) {
    std::string_view text = trim(line.raw);
    line.kind = LineKind::Other;
    if (text.empty() || text.front() == ';') return;
    if (text.front() == '[') {
        std::string_view inner = text.substr(1);
        std::size_t close = inner.find(']');
        if (close != std::string_view::npos) inner = inner.substr(0, close);
        line.kind = LineKind::Section;
        line.name = std::string(trim(inner));
        return;
    }
    std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) return;
    line.kind = LineKind::Key;
    line.name = std::string(trim(text.substr(0, eq)));
    line.value = std::string(trim(text.substr(eq + 1)));
}

bool isCommentOrBlank(const Line& line) {
    const std::string_view text = trim(line.raw);
    return text.empty() || text.front() == ';';
}

struct Profile {
    std::vector<Line> lines;
    bool endsWithNewline = true;
    bool crlf = false;  // the file's lines end in CR LF; new lines follow suit
};

Profile parse(const std::string& content) {
    Profile profile;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        Line line;
        if (end == std::string::npos) {
            line.raw = content.substr(start);
            profile.endsWithNewline = false;
            start = content.size();
        } else {
            line.raw = content.substr(start, end - start);
            start = end + 1;
        }
        profile.lines.push_back(std::move(line));
    }
    for (Line& line : profile.lines) classify(line);
    profile.crlf = !profile.lines.empty() && !profile.lines[0].raw.empty() &&
                   profile.lines[0].raw.back() == '\r';
    return profile;
}

std::string serialize(const Profile& profile) {
    std::string out;
    for (std::size_t i = 0; i < profile.lines.size(); ++i) {
        out += profile.lines[i].raw;
        if (i + 1 < profile.lines.size() || profile.endsWithNewline) out += '\n';
    }
    return out;
}

Line makeLine(const Profile& profile, std::string text) {
    Line line;
    line.raw = std::move(text);
    if (profile.crlf) line.raw += '\r';
    classify(line);
    return line;
}

// ---- Paths and file access -----------------------------------------------------------------

std::string settingsFolder() {
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            const passwd* entry = ::getpwuid(::getuid());
            home = entry != nullptr ? entry->pw_dir : nullptr;
        }
        base = std::string(home != nullptr ? home : ".") + "/.config";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/" + kSettingsFolderName + "/";
}

// A name without a directory lives in the settings folder; any other name is used as given.
std::optional<std::string> resolve(const char* fileName) {
    if (fileName == nullptr || fileName[0] == '\0') return std::nullopt;
    if (std::strchr(fileName, '/') != nullptr) return std::string(fileName);
    return settingsFolder() + fileName;
}

enum class ReadResult { Ok, Missing, Failed };

// Reads a settings file whole. Only a regular file is read (a FIFO or device in its place
// must not block or stream forever).
ReadResult readProfileFile(const std::string& path, std::string& content, mode_t* mode) {
    content.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        std::size_t(info.st_size) > kMaxProfileBytes) {
        ::close(fd);
        return ReadResult::Failed;
    }
    if (mode != nullptr) *mode = info.st_mode & 07777;
    char chunk[8192];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return ReadResult::Failed;
        }
        if (got == 0) break;
        content.append(chunk, std::size_t(got));
        if (content.size() > kMaxProfileBytes) {
            ::close(fd);
            return ReadResult::Failed;
        }
    }
    ::close(fd);
    return ReadResult::Ok;
}

bool makeFolders(const std::string& folder) {
    if (folder.empty()) return true;
    std::string partial;
    std::size_t pos = 0;
    while (pos <= folder.size()) {
        std::size_t next = folder.find('/', pos);
        if (next == std::string::npos) next = folder.size();
        partial = folder.substr(0, next);
        if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
        pos = next + 1;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += std::size_t(put);
    }
    return true;
}

// A settings file kept as a symbolic link (to a file in a folder of the user's own, say) is
// written through the link: the file replaced is the link's final target. Empty when the
// chain of links cannot be read or loops.
std::optional<std::string> finalTarget(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::vector<char> target(kLinkTargetBufferSize);
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || std::size_t(length) >= target.size()) return std::nullopt;
        std::string next(target.data(), std::size_t(length));
        if (next.front() != '/') {
            // A relative target counts from the folder that holds the link.
            const std::size_t slash = current.rfind('/');
            if (slash != std::string::npos) next = current.substr(0, slash + 1) + next;
        }
        current = std::move(next);
    }
    return std::nullopt;
}

// Makes a rename in `folder` durable: without this a power cut can bring back the old entry.
bool syncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Writes `content` to a temporary file beside `path` and renames it over `path`, then makes
// the rename itself durable.
bool replaceFile(const std::string& path, const std::string& content, std::optional<mode_t> mode) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!makeFolders(folder)) return false;
    std::string temp = (folder.empty() ? std::string() : folder + "/") + "." + base + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
    if (ok && mode) ok = ::fchmod(fd, *mode) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    return syncFolder(folder);
}

// ---- Lookups -------------------------------------------------------------------------------

// The value of `key` in the first section named `section` that holds it.
std::optional<std::string> findValue(const Profile& profile, std::string_view section,
                                     std::string_view key) {
    bool inSection = false;
    for (const Line& line : profile.lines) {
        if (line.kind == LineKind::Section) {
            inSection = equalNoCase(line.name, section);
        } else if (inSection && line.kind == LineKind::Key && equalNoCase(line.name, key)) {
            return std::string(line.value);
        }
    }
    return std::nullopt;
}

std::optional<Profile> loadProfile(const char* fileName) {
    std::optional<std::string> path = resolve(fileName);
    if (!path) return std::nullopt;
    std::string content;
    if (readProfileFile(*path, content, nullptr) != ReadResult::Ok) return std::nullopt;
    return parse(content);
}

// Copies a list of names, each followed by a NUL, with one more NUL at the end, as far as it
// fits; returns the characters copied without the final NUL.
DWORD copyNameList(const std::vector<std::string_view>& names, char* buffer, DWORD size) {
    if (size < 2) {
        if (size == 1) buffer[0] = '\0';
        return 0;
    }
    DWORD used = 0;
    for (std::string_view name : names) {
        if (used + name.size() + 1 > size - 1) break;
        std::memcpy(buffer + used, name.data(), name.size());
        used += DWORD(name.size());
        buffer[used++] = '\0';
    }
    buffer[used] = '\0';
    return used;
}

// A text that a line of the file can hold as a section name, key or value without changing
// the file's structure: no line breaks (and, where given, none of `forbidden`).
bool fitsOnLine(const char* text, const char* forbidden = "") {
    for (const char* p = text; *p; ++p) {
        if (*p == '\n' || *p == '\r' || std::strchr(forbidden, *p) != nullptr) return false;
    }
    return true;
}

}  // namespace

namespace platform {

const char* settingsDirectory() {
    // Recomputed on every call, since the environment may change between calls (tests).
    static std::string folder;
    folder = settingsFolder();
    return folder.c_str();
}

}  // namespace platform

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* buffer, DWORD size, const char* fileName) {
    if (buffer == nullptr || size == 0) return 0;
    std::optional<Profile> profile = loadProfile(fileName);
    if (section == nullptr || key == nullptr) {
        std::vector<std::string_view> names;
        if (profile) {
            bool inSection = false;
            for (const Line& line : profile->lines) {
                if (line.kind == LineKind::Section) {
                    inSection = section != nullptr && equalNoCase(line.name, section);
                    if (section == nullptr) names.push_back(line.name);
                } else if (section != nullptr && inSection && line.kind == LineKind::Key) {
                    names.push_back(line.name);
                }
            }
        }
        return copyNameList(names, buffer, size);
    }
    std::optional<std::string> value;
    if (profile) value = findValue(*profile, section, key);
    std::string_view text = value ? std::string_view(*value)
                                  : std::string_view(defaultValue ? defaultValue : "");
    const std::size_t copied = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return DWORD(copied);
}

// A value that does not begin with a decimal number (after blanks and an optional sign) gives
// the default, as a missing key does; a negative number gives 0.
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* fileName) {
    if (section == nullptr || key == nullptr) return UINT(defaultValue);
    std::optional<Profile> profile = loadProfile(fileName);
    std::optional<std::string> value;
    if (profile) value = findValue(*profile, section, key);
    if (!value) return UINT(defaultValue);
    const char* p = value->c_str();
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    if (*p < '0' || *p > '9') return UINT(defaultValue);
    long long number = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        number = number * 10 + (*p - '0');
        if (number > INT32_MAX) number = INT32_MAX;
    }
    return negative ? 0u : UINT(number);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName) {
    if (section == nullptr || !fitsOnLine(section, "]")) return FALSE;
    // The key line is written trimmed, so it is the trimmed key that must not read as a
    // section or a comment.
    if (key != nullptr && (!fitsOnLine(key, "=") || trim(key).empty() || trim(key)[0] == '[' ||
                           trim(key)[0] == ';')) {
        return FALSE;
    }
    if (value != nullptr && !fitsOnLine(value)) return FALSE;
    if (trim(section).empty()) return FALSE;
    std::optional<std::string> named = resolve(fileName);
    if (!named) return FALSE;
    std::optional<std::string> path = finalTarget(*named);
    if (!path) return FALSE;

    std::string content;
    mode_t mode = 0;
    std::optional<mode_t> keepMode;
    switch (readProfileFile(*path, content, &mode)) {
        case ReadResult::Ok: keepMode = mode; break;
        case ReadResult::Missing: break;
        case ReadResult::Failed: return FALSE;  // never replace a file we could not read
    }
    Profile profile = parse(content);
    std::vector<Line>& lines = profile.lines;
    const std::string_view sectionName = trim(section);

    if (key == nullptr) {
        // Remove every section of that name with all its lines.
        std::vector<Line> kept;
        bool inSection = false;
        for (Line& line : lines) {
            if (line.kind == LineKind::Section) inSection = equalNoCase(line.name, sectionName);
            if (!inSection) kept.push_back(std::move(line));
        }
        lines = std::move(kept);
    } else if (value == nullptr) {
        std::vector<Line> kept;
        bool inSection = false;
        for (Line& line : lines) {
            if (line.kind == LineKind::Section) inSection = equalNoCase(line.name, sectionName);
            const bool drop = inSection && line.kind == LineKind::Key && equalNoCase(line.name, trim(key));
            if (!drop) kept.push_back(std::move(line));
        }
        lines = std::move(kept);
    } else {
        const std::string_view keyName = trim(key);
        bool inSection = false;
        std::optional<std::size_t> keyLine, sectionEnd;
        for (std::size_t i = 0; i < lines.size() && !keyLine; ++i) {
            const Line& line = lines[i];
            if (line.kind == LineKind::Section) {
                inSection = equalNoCase(line.name, sectionName);
                if (inSection && !sectionEnd) sectionEnd = i + 1;
            } else if (inSection) {
                if (line.kind == LineKind::Key && equalNoCase(line.name, keyName)) keyLine = i;
                // A new key goes after the section's last key or other content: the comments
                // and blank lines below it lead into what follows.
                if (line.kind != LineKind::Other || !isCommentOrBlank(line)) {
                    if (sectionEnd && *sectionEnd <= i) sectionEnd = i + 1;
                }
            }
        }
        if (keyLine) {
            // Keep the key as the file spells it; only the value changes.
            lines[*keyLine] = makeLine(profile, lines[*keyLine].name + "=" + value);
        } else if (sectionEnd) {
            lines.insert(lines.begin() + std::ptrdiff_t(*sectionEnd),
                         makeLine(profile, std::string(keyName) + "=" + value));
        } else {
            if (!lines.empty() && !trim(lines.back().raw).empty()) {
                lines.push_back(makeLine(profile, ""));
            }
            lines.push_back(makeLine(profile, "[" + std::string(sectionName) + "]"));
            lines.push_back(makeLine(profile, std::string(keyName) + "=" + value));
            profile.endsWithNewline = true;
        }
    }

    const std::string updated = serialize(profile);
    if (updated == content && keepMode) return TRUE;  // nothing changed; leave the file alone
    return replaceFile(*path, updated, keepMode) ? TRUE : FALSE;
}
