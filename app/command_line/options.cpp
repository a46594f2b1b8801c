// The option parser, the version and file: URI decoding (see options.h).
#include "app/command_line/options.h"

#include "app/command_line/version.h"

namespace {

// Splits a command line into options and operands by a table of rules, and turns a name that may
// be a file: URI into a path. parseArguments looks words up with findLong and findShort and
// returns values as plain text, leaving their checks to the caller. Operands then go through
// localPathOf, joined by joinWords first where several words make one name. The functions share no
// state; problems come back as an error text or nullopt.
constexpr std::string_view kFileScheme = "file:";
constexpr std::string_view kAuthorityStart = "//";
constexpr std::string_view kLocalHost = "localhost";
constexpr int kHexBase = 16;
constexpr int kHexLetterValue = 10;

// The result points into the caller's table. The test for an empty longName keeps "--=x", whose
// name part is empty, from matching a rule that has no long name.
const OptionRule* findLong(std::span<const OptionRule> rules, std::string_view name) {
    for (const OptionRule& rule : rules)
        if (!rule.longName.empty() && rule.longName == name) return &rule;
    return nullptr;
}

const OptionRule* findShort(std::span<const OptionRule> rules, char name) {
    for (const OptionRule& rule : rules)
        if (rule.shortName != '\0' && rule.shortName == name) return &rule;
    return nullptr;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + kHexLetterValue;
    if (c >= 'A' && c <= 'F') return c - 'A' + kHexLetterValue;
    return -1;
}

// Folds ASCII capitals in `text` but not in `prefix`, so `prefix` must be given in lower case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::string_view programVersion() { return kProgramVersion; }

ParsedArguments parseArguments(std::span<const OptionRule> rules, int argc,
                               const char* const* argv) {
    ParsedArguments parsed;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--") {
            ++i;
            break;
        }
        // An empty word is an operand too. `i` stays on this word, so the last loop copies it.
        if (word.size() < 2 || word[0] != '-') break;  // the first operand

        const OptionRule* rule = nullptr;
        std::optional<std::string> inlineValue;
        if (word[1] == '-') {
            std::string_view name = word.substr(2);
            // Splits at the first '=', so "--output=a=b" has the value "a=b". An empty value after
            // '=' still counts as given: "--help=" is refused.
            if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
                inlineValue = std::string(name.substr(equals + 1));
                name = name.substr(0, equals);
            }
            rule = findLong(rules, name);
            if (rule == nullptr) {
                parsed.error = "unknown option '--" + std::string(name) + "'";
                return parsed;
            }
            if (!rule->takesValue && inlineValue) {
                parsed.error = "option '--" + std::string(name) + "' takes no value";
                return parsed;
            }
        } else {
            rule = findShort(rules, word[1]);
            if (rule == nullptr) {
                parsed.error = "unknown option '" + std::string(word.substr(0, 2)) + "'";
                return parsed;
            }
            // Short options cannot be bundled: the rest of the word is a value ("-s256" gives
            // "256") or an error ("-hx").
            if (word.size() > 2) {
                if (!rule->takesValue) {
                    parsed.error = "unknown option '" + std::string(word) + "'";
                    return parsed;
                }
                inlineValue = std::string(word.substr(2));
            }
        }

        ParsedOption option{rule->id, {}};
        if (rule->takesValue) {
            if (inlineValue) {
                option.value = *inlineValue;
            } else if (i + 1 < argc) {
                // Takes the next word whatever it looks like, so "-o -" works and "--font --all"
                // makes "--all" the face. Advancing `i` keeps the value from being read again as
                // an option.
                option.value = argv[++i];
            } else {
                parsed.error = "option '" + std::string(word) + "' needs a value";
                return parsed;
            }
        }
        parsed.options.push_back(std::move(option));
    }
    for (; i < argc; ++i) parsed.operands.emplace_back(argv[i]);
    return parsed;
}

std::string joinWords(const std::vector<std::string>& words) {
    std::string joined;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += words[i];
    }
    return joined;
}

std::optional<std::string> localPathOf(std::string_view name) {
    if (!startsWithIgnoringCase(name, kFileScheme)) return std::string(name);
    std::string_view rest = name.substr(kFileScheme.size());
    if (rest.substr(0, kAuthorityStart.size()) == kAuthorityStart) {
        rest = rest.substr(kAuthorityStart.size());
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        // The sizes must match because the comparison tests a prefix alone; "localhost.example"
        // would pass otherwise.
        const bool local = host.empty() || (host.size() == kLocalHost.size() &&
                                            startsWithIgnoringCase(host, kLocalHost));
        if (!local) return std::nullopt;
        rest = rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/') return std::nullopt;  // only absolute paths are local

    // A query or fragment is no part of a file's name.
    if (const std::size_t cut = rest.find_first_of("?#"); cut != std::string_view::npos)
        rest = rest.substr(0, cut);
    // Escapes are decoded after the cut, so "%23" puts a '#' into the name instead of starting a
    // fragment.
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // An escape cut off by the end of the name, such as "%4", counts as a bad digit. For "%20"
        // the digits 2 and 0 give 2 * 16 + 0 = 32, a space.
        const int high = i + 1 < rest.size() ? hexValue(rest[i + 1]) : -1;
        const int low = i + 2 < rest.size() ? hexValue(rest[i + 2]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        const char decoded = char(high * kHexBase + low);
        if (decoded == '\0') return std::nullopt;  // a NUL would cut the name short
        path += decoded;
        i += 2;
    }
    return path;
}
