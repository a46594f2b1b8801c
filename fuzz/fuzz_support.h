// What every fuzz target shares: the oracle's failure report (an abort under the fuzzer, a test
// failure under the regression replayer), the process-wide scratch environment (headless host,
// private settings folder, private font folder), in-memory files, and a reader that takes a
// target's parameters from the front of its input. Knows nothing of any one target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {
class HeadlessHost;
}

namespace vxfuzz {

// The characters of `bytes` read as Windows-1252, one per byte.
std::u32string widened1252(std::string_view bytes);

// Called when an oracle fails, with a one-line description. The default prints it and aborts,
// which is how the fuzzer learns of a finding; the replayer installs one that records it.
using FailureHandler = void (*)(const std::string& what);
void setFailureHandler(FailureHandler handler);

// Reports `what` (printf-style) through the failure handler when `ok` is false; returns ok.
bool expect(bool ok, const char* what, ...) __attribute__((format(printf, 2, 3)));

// The process-wide environment of the targets, set up on first use and kept until exit: a
// headless 8-bit screen, XDG_CONFIG_HOME pointing at a private folder (settings never touch the
// user's own), and a fontconfig configuration that adds a private font folder to the system's.
// Every target body calls this first, before anything reaches fontconfig.
struct Environment {
    std::string scratch;      // private folder, removed at exit
    std::string settingsDir;  // $XDG_CONFIG_HOME/vellumix
    std::string fontDir;      // the private font folder fontconfig scans
    host::HeadlessHost* screen = nullptr;  // records message boxes; lives until exit
};
const Environment& environment();

// The family name and file of the small face the font target mutates; the file is written into
// the private font folder before fontconfig first scans it.
constexpr const char kFuzzFaceFamily[] = "Vellumix Fuzz Sans";
constexpr const char kFuzzFaceFileName[] = "vellumix-fuzz-sans.ttf";
// The shipped face's bytes (the seed of the font target), or empty when it cannot be read.
const std::string& fuzzFaceBytes();

// A file that lives in memory only (memfd), reachable by a path while the object lives.
class MemoryFile {
public:
    explicit MemoryFile(std::string_view bytes);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

// Takes a target's parameters off the front of the input; past the end every value is 0.
class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t word() { return std::uint16_t(byte() | (byte() << 8)); }
    // Bytes up to (not including) the next `stop` byte, which is consumed; the rest when none.
    std::string_view until(std::uint8_t stop);
    // Everything not yet taken.
    std::string_view rest();

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace vxfuzz
