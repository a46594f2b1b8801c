// Command-line options of the installed programs: a small table-driven parser (long and short
// options, "--" ends them, the first other word starts the operands), the program version and
// the decoding of file:// URIs that file managers pass. Knows nothing of windows or documents.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The version of the programs, from the build's project version ("X.Y.Z").
std::string_view programVersion();

// One option a program accepts. `id` is the program's own number for it.
struct OptionRule {
    int id;
    std::string_view longName;  // without the leading "--"; empty when there is none
    char shortName;             // without the leading '-'; '\0' when there is none
    bool takesValue;            // "--name VALUE", "--name=VALUE", "-n VALUE" or "-nVALUE"
};

struct ParsedOption {
    int id;
    std::string value;  // empty for an option without a value
};

struct ParsedArguments {
    std::vector<ParsedOption> options;  // in the order given
    std::vector<std::string> operands;  // every word from the first non-option on
    std::string error;                  // a one-line reason; empty when the line was good
};

// Reads argv[1..argc-1]. Options are taken up to "--" or up to the first word that is not an
// option ("-" alone is such a word); everything from there on is an operand, even words that
// look like options. An unknown option or a missing value fills `error` and stops.
ParsedArguments parseArguments(std::span<const OptionRule> rules, int argc,
                               const char* const* argv);

// The words joined by single spaces, as the viewer has always read its command line.
std::string joinWords(const std::vector<std::string>& words);

// The path a name stands for: a "file:" URI (empty host or "localhost", %XX escapes) becomes
// its decoded path; any other name is returned as it is. nullopt for a URI that names no local
// file or whose escapes are broken or would put a NUL into the path.
std::optional<std::string> localPathOf(std::string_view name);
