// The process's one FreeType library and its fontconfig configuration, the cache of name
// matches and the cache of open faces. Internal to gdi/ (the only place that sees FreeType).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fontconfig/fontconfig.h>

#include "platform/win_types.h"

namespace gdi {

// The FreeType library, initialised on first use and kept for the whole process.
FT_Library freetype();
// The process's fontconfig configuration with the system's fonts (shared with the window
// host), loaded on first use by whichever asks first.
FcConfig* fontconfig();

// What fontconfig chose for a request: the file, the face in it and the simulations the match
// asks for (a bold or italic request that the family has no real face for).
struct FaceMatch {
    std::string path;
    int faceIndex = 0;
    bool embolden = false;
    bool oblique = false;
    FT_Matrix matrix{0x10000, 0, 0, 0x10000};
};
// Resolves family, weight and italic; false when fontconfig finds no file at all.
bool matchFace(const std::string& family, LONG weight, bool italic, FaceMatch& out);

// The faces fontconfig offers, best first, for characters that a face of this family and style
// lacks: only outline faces, and only those that add characters the ones before them lack.
// Each entry carries the characters it covers, so a character's face is found without
// opening any file.
struct FallbackFace {
    FaceMatch match;
    FcCharSet* coverage = nullptr;  // owned reference
};
struct FallbackChain {
    std::vector<FallbackFace> faces;
    FallbackChain() = default;
    FallbackChain(const FallbackChain&) = delete;
    FallbackChain& operator=(const FallbackChain&) = delete;
    ~FallbackChain();
    // Index of the first face at or after `from` that covers `c`, or -1.
    int faceFor(char32_t c, std::size_t from = 0) const;
};
// Sorted once per family and style and kept for the whole process; never null.
const FallbackChain& fallbackChain(const std::string& family, bool bold, bool italic);

// A face opened from a file, shared by every instance that uses it; closed with the last.
struct OpenFace {
    FT_Face face = nullptr;
    ~OpenFace();
};
std::shared_ptr<OpenFace> openFace(const std::string& path, int faceIndex);

class FontInstance;
// The FreeType face an instance draws from (for the shaping calls, which read its layout
// tables); null for an instance without one.
FT_Face freetypeFaceOf(FontInstance& instance);

}  // namespace gdi
