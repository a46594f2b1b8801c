// The fuzz targets' shared environment and helpers (see fuzz_support.h).
#include "fuzz/fuzz_support.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "hosts/headless/headless_host.h"
#include "unicode/cp1252.h"

namespace vxfuzz {

std::u32string widened1252(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (const char b : bytes) out += unicode::unicodeFrom1252(static_cast<unsigned char>(b));
    return out;
}
namespace {

namespace fs = std::filesystem;

// The longest description an oracle failure prints.
constexpr std::size_t kMaxFailureText = 2048;
// A folder in memory when the machine has one: the settings writes of the targets fsync.
constexpr const char kMemoryFolder[] = "/dev/shm";
constexpr const char kSystemFontConfig[] = "/etc/fonts/fonts.conf";

void abortOnFailure(const std::string& what) {
    std::fprintf(stderr, "==== oracle failure: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

FailureHandler& handler() {
    static FailureHandler current = abortOnFailure;
    return current;
}

bool writeWhole(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

// fontconfig reads its configuration once, on first use: this one is the configuration in
// force (a test runner may have set its own through FONTCONFIG_FILE) plus the private folder.
std::string fontConfigText(const std::string& fontDir, const std::string& cacheDir) {
    const char* inherited = std::getenv("FONTCONFIG_FILE");
    const std::string base = inherited != nullptr && inherited[0] != '\0' ? inherited : kSystemFontConfig;
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
           "  <include ignore_missing=\"yes\">" + base + "</include>\n"
           "  <dir>" + fontDir + "</dir>\n"
           "  <cachedir>" + cacheDir + "</cachedir>\n</fontconfig>\n";
}

Environment* makeEnvironment() {
    auto* env = new Environment;
    std::error_code ec;
    const fs::path base = fs::is_directory(kMemoryFolder, ec) ? fs::path(kMemoryFolder)
                                                              : fs::temp_directory_path(ec);
    std::string pattern = (base / "vxfuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        abortOnFailure("cannot make a scratch folder under " + base.string());
    }
    env->scratch = pattern;
    const std::string configHome = env->scratch + "/config";
    env->settingsDir = configHome + "/vellumix";
    env->fontDir = env->scratch + "/fonts";
    fs::create_directories(env->settingsDir, ec);
    fs::create_directories(env->fontDir, ec);
    fs::create_directories(env->scratch + "/fontcache", ec);
    ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);

    // The face is in place before fontconfig scans the folder, so that its family name is
    // known; each input of the font target then replaces the file's content.
    writeWhole(env->fontDir + "/" + kFuzzFaceFileName, fuzzFaceBytes());
    const std::string conf = env->scratch + "/fonts.conf";
    writeWhole(conf, fontConfigText(env->fontDir, env->scratch + "/fontcache"));
    ::setenv("FONTCONFIG_FILE", conf.c_str(), 1);

    // Kept for the whole process: the platform layer keeps state across inputs, as a run of
    // the program does. The folder goes at exit.
    env->screen = new host::HeadlessHost;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(environment().scratch, ignored);
    });
    return env;
}

}  // namespace

void setFailureHandler(FailureHandler newHandler) {
    handler() = newHandler != nullptr ? newHandler : abortOnFailure;
}

bool expect(bool ok, const char* what, ...) {
    if (ok) return true;
    char text[kMaxFailureText];
    va_list args;
    va_start(args, what);
    std::vsnprintf(text, sizeof text, what, args);
    va_end(args);
    handler()(text);
    return false;
}

const Environment& environment() {
    static Environment* env = makeEnvironment();
    return *env;
}

const std::string& fuzzFaceBytes() {
    static const std::string* bytes = [] {
        std::ifstream in(VX_FUZZ_FACE_PATH, std::ios::binary);
        return new std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    return *bytes;
}

MemoryFile::MemoryFile(std::string_view bytes) {
    fd_ = ::memfd_create("vxfuzz", MFD_CLOEXEC);
    if (fd_ < 0) return;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (put <= 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        done += std::size_t(put);
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::string_view InputReader::until(std::uint8_t stop) {
    const std::size_t start = pos_;
    while (pos_ < size_ && data_[pos_] != stop) ++pos_;
    const std::string_view taken(reinterpret_cast<const char*>(data_) + start, pos_ - start);
    if (pos_ < size_) ++pos_;
    return taken;
}

std::string_view InputReader::rest() {
    const std::string_view taken(reinterpret_cast<const char*>(data_) + pos_, size_ - pos_);
    pos_ = size_;
    return taken;
}

}  // namespace vxfuzz
