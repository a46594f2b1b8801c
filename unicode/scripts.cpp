// Scripts through GLib's copy of the Unicode Script property (g_unichar_get_script), the same
// data the shaping library of the platform is built with.
#include "unicode/scripts.h"

#include <glib.h>

#include <algorithm>

#include "unicode/bidi.h"

namespace unicode {

namespace {

// Every character below the combining diacritical marks is Latin or common and never needs
// shaping or reordering: the fast path of text in the Windows-1252 range.
constexpr char32_t kFirstMaybeShaped = 0x0300;
constexpr char32_t kLastCodePoint = 0x10FFFF;

constexpr ScriptTag kShapedScripts[] = {
    scriptTag("Arab"), scriptTag("Syrc"), scriptTag("Hebr"), scriptTag("Thaa"),
    scriptTag("Nkoo"), scriptTag("Deva"), scriptTag("Beng"), scriptTag("Guru"),
    scriptTag("Gujr"), scriptTag("Orya"), scriptTag("Taml"), scriptTag("Telu"),
    scriptTag("Knda"), scriptTag("Mlym"), scriptTag("Sinh"), scriptTag("Thai"),
    scriptTag("Laoo"), scriptTag("Khmr"), scriptTag("Mymr"), scriptTag("Tibt"),
    scriptTag("Mong"), scriptTag("Adlm"), scriptTag("Rohg"), scriptTag("Mand"),
    scriptTag("Java"), scriptTag("Bali"), scriptTag("Tale"), scriptTag("Talu"),
};

bool joinsNeighbours(ScriptTag s) {
    return s == kScriptCommon || s == kScriptInherited || s == kScriptUnknown;
}

}  // namespace

ScriptTag scriptOf(char32_t c) {
    if (c > kLastCodePoint) return kScriptUnknown;
    const GUnicodeScript script = g_unichar_get_script(gunichar(c));
    if (script == G_UNICODE_SCRIPT_COMMON) return kScriptCommon;
    if (script == G_UNICODE_SCRIPT_INHERITED) return kScriptInherited;
    const guint32 tag = g_unicode_script_to_iso15924(script);
    return tag == 0 ? kScriptUnknown : ScriptTag(tag);
}

bool isCombiningMark(char32_t c) {
    if (c < kFirstMaybeShaped || c > kLastCodePoint) return false;
    const GUnicodeType type = g_unichar_type(gunichar(c));
    return type == G_UNICODE_NON_SPACING_MARK || type == G_UNICODE_SPACING_MARK ||
           type == G_UNICODE_ENCLOSING_MARK;
}

std::vector<ScriptRun> scriptRuns(const char32_t* text, std::size_t n) {
    std::vector<ScriptRun> runs;
    if (text == nullptr || n == 0) return runs;
    // The script the text's leading common characters take: the first real one.
    ScriptTag current = kScriptCommon;
    for (std::size_t i = 0; i < n; ++i) {
        const ScriptTag s = scriptOf(text[i]);
        if (!joinsNeighbours(s)) {
            current = s;
            break;
        }
    }
    runs.push_back(ScriptRun{0, 0, current});
    for (std::size_t i = 0; i < n; ++i) {
        const ScriptTag s = scriptOf(text[i]);
        if (!joinsNeighbours(s) && s != runs.back().script) {
            if (runs.back().length == 0) {
                runs.back().script = s;
            } else {
                runs.push_back(ScriptRun{i, 0, s});
            }
        }
        ++runs.back().length;
    }
    return runs;
}

bool scriptNeedsShaping(ScriptTag script) {
    return std::find(std::begin(kShapedScripts), std::end(kShapedScripts), script) !=
           std::end(kShapedScripts);
}

bool needsShapedPath(char32_t c) {
    if (c < kFirstMaybeShaped) return false;
    return isCombiningMark(c) || scriptNeedsShaping(scriptOf(c)) || mayNeedReordering(c);
}

bool textNeedsShapedPath(const char32_t* text, std::size_t n) {
    if (text == nullptr) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] >= kFirstMaybeShaped && needsShapedPath(text[i])) return true;
    }
    return false;
}

}  // namespace unicode
