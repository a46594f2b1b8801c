// Finding and opening faces: one FreeType library, one fontconfig configuration, a cache of
// name matches (fontconfig's match is slow next to a table lookup) and of open faces.
#include "platform/gdi/font_library.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <tuple>

namespace gdi {
namespace {

constexpr int kBoldFrom = 600;  // lfWeight at or above which a bold face is asked for

struct Caches {
    FT_Library library = nullptr;
    FcConfig* config = nullptr;
    std::map<std::tuple<std::string, bool, bool>, FaceMatch> matches;
    std::map<std::pair<std::string, int>, std::weak_ptr<OpenFace>> faces;
    std::map<std::tuple<std::string, bool, bool>, std::unique_ptr<FallbackChain>> chains;
};

// Kept reachable for the whole process: faces of fonts still alive at exit are closed by
// their owners' destructors, which may run after any static destructor here.
Caches& caches() {
    static auto* c = new Caches;
    return *c;
}

std::string lowered(const std::string& s) {
    std::string out = s;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

}  // namespace

FT_Library freetype() {
    Caches& c = caches();
    if (!c.library && FT_Init_FreeType(&c.library) != 0) c.library = nullptr;
    return c.library;
}

FcConfig* fontconfig() {
    Caches& c = caches();
    if (!c.config) {
        // The process's current configuration, which a window host loads for its own fonts
        // too: loading it is the slow part, so it is loaded once for both. The reference we
        // hold keeps it alive when the host lets go of it first; it is dropped at exit.
        c.config = FcConfigReference(nullptr);
        if (c.config) {
            std::atexit([] {
                FcConfigDestroy(caches().config);
                caches().config = nullptr;
            });
        }
    }
    return c.config;
}

namespace {

// The file, face index and simulations of a pattern fontconfig prepared for rendering; false
// when it names no file.
bool readMatch(FcPattern* prepared, FaceMatch& found) {
    FcChar8* file = nullptr;
    int index = 0;
    FcBool embolden = FcFalse;
    FcMatrix* matrix = nullptr;
    if (FcPatternGetString(prepared, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
    found.path = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(prepared, FC_INDEX, 0, &index) == FcResultMatch) {
        found.faceIndex = index;
    }
    if (FcPatternGetBool(prepared, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) {
        found.embolden = embolden == FcTrue;
    }
    if (FcPatternGetMatrix(prepared, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix &&
        matrix->xy != 0.0) {
        found.oblique = true;
        found.matrix = FT_Matrix{FT_Fixed(matrix->xx * 0x10000), FT_Fixed(matrix->xy * 0x10000),
                                 FT_Fixed(matrix->yx * 0x10000), FT_Fixed(matrix->yy * 0x10000)};
    }
    return true;
}

// The request for a family and style, with fontconfig's substitutions applied; null when no
// pattern can be made.
FcPattern* requestPattern(FcConfig* config, const std::string& family, bool bold, bool italic) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    // An empty name asks for the default face, as a font mapper gives for FF_DONTCARE.
    const std::string name = family.empty() ? std::string("sans-serif") : family;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

}  // namespace

bool matchFace(const std::string& family, LONG weight, bool italic, FaceMatch& out) {
    const bool bold = weight >= kBoldFrom;
    const auto key = std::make_tuple(lowered(family), bold, italic);
    Caches& c = caches();
    if (auto it = c.matches.find(key); it != c.matches.end()) {
        out = it->second;
        return true;
    }
    FcConfig* config = fontconfig();
    if (!config) return false;
    FcPattern* pattern = requestPattern(config, family, bold, italic);
    if (!pattern) return false;
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FaceMatch found;
    const bool ok = readMatch(match, found);
    FcPatternDestroy(match);
    if (!ok) return false;
    c.matches.emplace(key, found);
    out = found;
    return true;
}

FallbackChain::~FallbackChain() {
    for (FallbackFace& f : faces) {
        if (f.coverage) FcCharSetDestroy(f.coverage);
    }
}

int FallbackChain::faceFor(char32_t c, std::size_t from) const {
    for (std::size_t k = from; k < faces.size(); ++k) {
        if (FcCharSetHasChar(faces[k].coverage, FcChar32(c))) return int(k);
    }
    return -1;
}

const FallbackChain& fallbackChain(const std::string& family, bool bold, bool italic) {
    Caches& c = caches();
    const auto key = std::make_tuple(lowered(family), bold, italic);
    std::unique_ptr<FallbackChain>& chain = c.chains[key];
    if (chain) return *chain;
    chain = std::make_unique<FallbackChain>();
    FcConfig* config = fontconfig();
    FcPattern* pattern = config ? requestPattern(config, family, bold, italic) : nullptr;
    if (!pattern) return *chain;
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(config, pattern, FcTrue, nullptr, &result);
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcPattern* prepared = FcFontRenderPrepare(config, pattern, sorted->fonts[i]);
        if (!prepared) continue;
        FcBool outline = FcFalse;
        FcCharSet* coverage = nullptr;
        FallbackFace face;
        if (FcPatternGetBool(prepared, FC_OUTLINE, 0, &outline) == FcResultMatch &&
            outline == FcTrue &&
            FcPatternGetCharSet(prepared, FC_CHARSET, 0, &coverage) == FcResultMatch &&
            coverage && readMatch(prepared, face.match)) {
            face.coverage = FcCharSetCopy(coverage);
            chain->faces.push_back(std::move(face));
        }
        FcPatternDestroy(prepared);
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
    return *chain;
}

OpenFace::~OpenFace() {
    if (face) FT_Done_Face(face);
}

std::shared_ptr<OpenFace> openFace(const std::string& path, int faceIndex) {
    Caches& c = caches();
    const auto key = std::make_pair(path, faceIndex);
    if (auto it = c.faces.find(key); it != c.faces.end()) {
        if (auto alive = it->second.lock()) return alive;
    }
    FT_Library library = freetype();
    if (!library) return nullptr;
    auto opened = std::make_shared<OpenFace>();
    if (FT_New_Face(library, path.c_str(), faceIndex, &opened->face) != 0) {
        opened->face = nullptr;
        return nullptr;
    }
    c.faces[key] = opened;
    return opened;
}

}  // namespace gdi
