// Shared test helpers: a temporary folder removed afterwards, a scoped XDG_CONFIG_HOME override
// (so settings never touch the user's own files), writing a file with given bytes, and the
// folder where tests leave output for a person to look at, and a font file's text for tests
// that need a face without outlines. Knows nothing of the program.
#pragma once

#include <string>
#include <string_view>

namespace vxtest {

// A fresh, empty folder under the system's temporary folder; removed with everything in it
// when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's path, without a trailing slash.
    const std::string& path() const { return path_; }
    // path() + "/" + name.
    std::string file(std::string_view name) const;

private:
    std::string path_;
};

// Points XDG_CONFIG_HOME at a fresh temporary folder for the object's lifetime and restores
// the previous value (or its absence) afterwards. The settings folder is then
// configHome() + "/vellumix/".
class ScopedConfigHome {
public:
    ScopedConfigHome();
    ~ScopedConfigHome();
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

    const std::string& configHome() const { return dir_.path(); }
    // configHome() + "/vellumix" (not created by this object).
    std::string settingsDir() const;

private:
    TempDir dir_;
    bool hadPrevious_ = false;
    std::string previous_;
};

// Writes exactly `bytes` to `path` (created or truncated); returns false on any failure.
bool writeFile(const std::string& path, std::string_view bytes);
// The whole content of `path`, or an empty string when it cannot be read.
std::string readFile(const std::string& path);
// Whether `path` names an existing file system entry.
bool exists(const std::string& path);

// Code points as Windows-1252 bytes, the form most tests state their texts in; a character
// the code page lacks becomes '?'. The first form stops at the first NUL (null: empty).
std::string bytesOf(const char32_t* text);
std::string bytesOf(const char32_t* text, std::size_t n);
// Windows-1252 bytes as code points.
std::u32string wideOf(std::string_view bytes);

// The folder for test output (PNG pictures and the like): $VX_TEST_OUTPUT_DIR when set, else
// the build's test-output folder; created when missing. No trailing slash.
std::string testOutputDir();

// A bitmap-only face of one 8-pixel strike (ascent 7, descent 1) holding the letter A, in the
// text format FreeType reads, so the test needs no bitmap fonts installed on the machine.
inline constexpr char kBitmapOnlyFace[] =
    "STARTFONT 2.1\n"
    "FONT -fixture-strike-medium-r-normal--8-80-75-75-c-80-iso8859-1\n"
    "SIZE 8 75 75\n"
    "FONTBOUNDINGBOX 8 8 0 -1\n"
    "STARTPROPERTIES 4\n"
    "FONT_ASCENT 7\n"
    "FONT_DESCENT 1\n"
    "CHARSET_REGISTRY \"ISO8859\"\n"
    "CHARSET_ENCODING \"1\"\n"
    "ENDPROPERTIES\n"
    "CHARS 1\n"
    "STARTCHAR A\n"
    "ENCODING 65\n"
    "SWIDTH 500 0\n"
    "DWIDTH 8 0\n"
    "BBX 8 8 0 -1\n"
    "BITMAP\n"
    "18\n24\n42\n7E\n42\n42\n42\n00\n"
    "ENDCHAR\n"
    "ENDFONT\n";

}  // namespace vxtest
