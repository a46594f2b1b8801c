// Running `hb-shape` and reading its JSON output.
#include "shaping_command.h"

#include <cstdio>

namespace vxtest {

// Builds one shell command, collects all it prints and picks the glyphs out by text search instead
// of a JSON parser. The text travels as hexadecimal code points, so its characters need no shell
// quoting. If the pipe can't be opened, the output stays empty and so does the result.
std::vector<CommandGlyph> shapingCommandGlyphs(const std::string& fontPath,
                                               const std::u32string& text, long em26_6,
                                               const char* script, bool rightToLeft,
                                               const std::u32string& before,
                                               const std::u32string& after) {
    auto unicodesOf = [](const std::u32string& t) {
        std::string unicodes;
        for (char32_t c : t) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%sU+%04X", unicodes.empty() ? "" : ",", unsigned(c));
            unicodes += hex;
        }
        return unicodes;
    };
    // Without glyph names "g" is printed as a number, which the %u below relies on.
    std::string command = "hb-shape --no-glyph-names --output-format=json --font-size=" +
                          std::to_string(em26_6) + " --script=" + script +
                          " --direction=" + (rightToLeft ? "rtl" : "ltr") +
                          " --unicodes=" + unicodesOf(text);
    if (!before.empty()) command += " --unicodes-before=" + unicodesOf(before);
    if (!after.empty()) command += " --unicodes-after=" + unicodesOf(after);
    command += " '" + fontPath + "'";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
        pclose(pipe);
    }
    // Each glyph is an object that starts {"g":id,"cl":cluster,"dx":…,"dy":…,"ax":… in that order.
    constexpr const char* kGlyphStart = "{\"g\":";
    std::vector<CommandGlyph> glyphs;
    // Searching from one past the last match keeps the loop moving, whether or not that object
    // parsed.
    for (std::size_t at = out.find(kGlyphStart); at != std::string::npos;
         at = out.find(kGlyphStart, at + 1)) {
        CommandGlyph g{};
        // An object counts only when all five fields were read in this order; whatever follows
        // "ax" is ignored.
        if (std::sscanf(out.c_str() + at, "{\"g\":%u,\"cl\":%d,\"dx\":%ld,\"dy\":%ld,\"ax\":%ld",
                        &g.glyph, &g.cluster, &g.dx, &g.dy, &g.ax) == 5) {
            glyphs.push_back(g);
        }
    }
    return glyphs;
}

}  // namespace vxtest
