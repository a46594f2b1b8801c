// The platform's font enumeration for the font dialog: the families fontconfig lists, kept to
// what the dialog's flags allow (TrueType outlines, Windows-1252 coverage, fixed pitch), with
// the regular, bold, italic and bold italic faces each family really has.
#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>

#include "platform/gdi/font_instance.h"
#include "platform/gdi/font_library.h"
#include "platform/internal/surface.h"
#include "platform/win_types.h"

namespace gdi {
namespace {

constexpr int kFirstPrintable = 0x20, kLastPrintable = 0x7E;
constexpr int kFirstHigh = 0x80, kLastHigh = 0xFF;
constexpr int kRegularWeight = 400, kBoldWeight = 700;

// Every printable character of Windows-1252 (the five undefined codes and DEL excepted).
bool covers1252(FcCharSet* charset) {
    for (int c = kFirstPrintable; c <= kLastHigh; ++c) {
        if (c > kLastPrintable && c < kFirstHigh) continue;
        const char32_t u = unicodeOf1252(std::uint8_t(c));
        if (u == 0) continue;
        if (!FcCharSetHasChar(charset, FcChar32(u))) return false;
    }
    return true;
}

// 400 or 700 for the weights a LOGFONT can ask for, 0 for any other (light, semibold, ...).
int logWeightOf(int fcWeight) {
    const double ot = FcWeightToOpenTypeDouble(fcWeight);
    if (ot >= 350 && ot <= 450) return kRegularWeight;
    if (ot >= 650 && ot <= 750) return kBoldWeight;
    return 0;
}

struct StyleEntry {
    std::string name;
    int weight;
    bool italic;
};

}  // namespace

std::vector<host::FontFace> enumerateFaces(DWORD flags) {
    std::vector<host::FontFace> out;
    FcConfig* config = fontconfig();
    if (!config) return out;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT,
                                            FC_FONTFORMAT, FC_CHARSET, FC_SPACING, FC_WIDTH, FC_OUTLINE,
                                            FC_SCALABLE, nullptr);
    if (!pattern || !objects) {
        if (pattern) FcPatternDestroy(pattern);
        if (objects) FcObjectSetDestroy(objects);
        return out;
    }
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcFontSet* set = FcFontList(config, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!set) return out;

    // Family (first name, as LOGFONT takes it) -> (weight, italic) -> style name.
    std::map<std::string, std::map<std::pair<int, bool>, std::string>> families;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* p = set->fonts[i];
        FcChar8 *family = nullptr, *style = nullptr, *format = nullptr;
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, spacing = FC_PROPORTIONAL;
        int width = FC_WIDTH_NORMAL;
        FcBool scalable = FcFalse;
        FcCharSet* charset = nullptr;
        if (FcPatternGetString(p, FC_FAMILY, 0, &family) != FcResultMatch || !family) continue;
        FcPatternGetString(p, FC_STYLE, 0, &style);
        FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(p, FC_SLANT, 0, &slant);
        FcPatternGetInteger(p, FC_SPACING, 0, &spacing);
        FcPatternGetBool(p, FC_SCALABLE, 0, &scalable);
        FcPatternGetInteger(p, FC_WIDTH, 0, &width);
        // Condensed and expanded cuts are not styles a LOGFONT of the family can reach.
        if (width != FC_WIDTH_NORMAL) continue;
        if ((flags & CF_SCALABLEONLY) && scalable != FcTrue) continue;
        if (flags & CF_TTONLY) {
            // glyf outlines only: CFF-flavoured OpenType and Type 1 are not TrueType.
            if (FcPatternGetString(p, FC_FONTFORMAT, 0, &format) != FcResultMatch || !format ||
                std::strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0) {
                continue;
            }
        }
        if ((flags & CF_FIXEDPITCHONLY) && spacing != FC_MONO) continue;
        if (flags & CF_ANSIONLY) {
            if (FcPatternGetCharSet(p, FC_CHARSET, 0, &charset) != FcResultMatch || !charset ||
                !covers1252(charset)) {
                continue;
            }
        }
        const int logWeight = logWeightOf(weight);
        if (logWeight == 0) continue;
        const bool italic = slant != FC_SLANT_ROMAN;
        auto& styles = families[reinterpret_cast<const char*>(family)];
        const std::string name = style ? reinterpret_cast<const char*>(style) : "";
        styles.emplace(std::make_pair(logWeight, italic), name);
    }
    FcFontSetDestroy(set);

    for (const auto& [family, styles] : families) {
        host::FontFace face;
        face.family = family;
        for (const auto& [key, name] : styles) {  // regular, italic, bold, bold italic
            face.styles.push_back(name);
            face.weights.push_back(key.first);
            face.italics.push_back(key.second);
        }
        out.push_back(std::move(face));
    }
    std::stable_sort(out.begin(), out.end(), [](const host::FontFace& a, const host::FontFace& b) {
        return strcasecmp(a.family.c_str(), b.family.c_str()) < 0;
    });
    return out;
}

}  // namespace gdi
