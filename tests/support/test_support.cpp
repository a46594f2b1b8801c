// Shared test helpers: temporary folders, settings isolation, file writing and the test output
// folder (see test_support.h). Tests include it as "support/test_support.h".
#include "test_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "unicode/cp1252.h"

namespace vxtest {

// Converts test texts between code points and Windows-1252 bytes, and gives tests folders, files
// and a settings location of their own. ScopedConfigHome builds on TempDir: its folder exists
// before the environment variable points there and outlives the restoring. A TempDir that cannot
// be made ends the program, while the file helpers report failure through their results.
std::string bytesOf(const char32_t* text) {
    return text ? bytesOf(text, std::char_traits<char32_t>::length(text)) : std::string();
}

std::string bytesOf(const char32_t* text, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        // A negative code means the code page has no such character; U+20AC gives 0x80.
        const int code = unicode::windows1252From(text[i]);
        out += code >= 0 ? char(code) : '?';
    }
    return out;
}

std::u32string wideOf(std::string_view bytes) {
    std::u32string out;
    // Without the cast, a byte such as 0xE9 would be negative where char is signed.
    for (char b : bytes) out += unicode::unicodeFrom1252(std::uint8_t(b));
    return out;
}

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "vxtest-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so the pattern must be a writable string.
    if (char* made = ::mkdtemp(pattern.data())) {
        path_ = made;
    } else {
        std::fprintf(stderr, "vxtest::TempDir: cannot create %s\n", pattern.c_str());
        std::abort();
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports failures without throwing, which a destructor must not do.
    fs::remove_all(path_, ec);
}

std::string TempDir::file(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

ScopedConfigHome::ScopedConfigHome() {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
        hadPrevious_ = true;
        // Copied, since the setenv below may invalidate the pointer getenv returned.
        previous_ = old;
    }
    ::setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
}

ScopedConfigHome::~ScopedConfigHome() {
    if (hadPrevious_) {
        ::setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

std::string ScopedConfigHome::settingsDir() const { return dir_.path() + "/vellumix"; }

bool writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so a late write error, such as a full disk, still shows in the
    // result.
    out.close();
    return bool(out);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as existing.
    return fs::exists(fs::symlink_status(path, ec));
}

std::string testOutputDir() {
    std::string dir;
    // A variable set to an empty string counts as unset.
    if (const char* env = std::getenv("VX_TEST_OUTPUT_DIR"); env && *env) {
        dir = env;
    } else {
#ifdef VX_TEST_OUTPUT_DIR
        dir = VX_TEST_OUTPUT_DIR;
#else
        dir = "test-output";
#endif
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

}  // namespace vxtest
