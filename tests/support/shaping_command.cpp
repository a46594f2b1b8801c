// Running `hb-shape` and reading its JSON output.
#include "shaping_command.h"

#include <cstdio>
#include <regex>

namespace vxtest {

std::vector<CommandGlyph> shapingCommandGlyphs(const std::string& fontPath,
                                               const std::u32string& text, long em26_6,
                                               const char* script, bool rightToLeft) {
    std::string unicodes;
    for (char32_t c : text) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%sU+%04X", unicodes.empty() ? "" : ",", unsigned(c));
        unicodes += hex;
    }
    const std::string command = "hb-shape --no-glyph-names --output-format=json --font-size=" +
                                std::to_string(em26_6) + " --script=" + script +
                                " --direction=" + (rightToLeft ? "rtl" : "ltr") +
                                " --unicodes=" + unicodes + " '" + fontPath + "'";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
        pclose(pipe);
    }
    std::vector<CommandGlyph> glyphs;
    const std::regex item(R"rx(\{"g":(\d+),"cl":(\d+),"dx":(-?\d+),"dy":(-?\d+),"ax":(-?\d+))rx");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), item); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        glyphs.push_back(CommandGlyph{unsigned(std::stoul(m[1])), std::stoi(m[2]),
                                      std::stol(m[3]), std::stol(m[4]), std::stol(m[5])});
    }
    return glyphs;
}

}  // namespace vxtest
