// The viewer's options and its usage text (see viewer_command_line.h). New options are one row
// of kViewerOptions and one case of the switch.
#include "app/command_line/viewer_command_line.h"

#include <array>

#include "app/command_line/options.h"

namespace {

// Turns the viewer's arguments into one ViewerCommand that says whether to run, print a text or
// refuse the line. parseArguments splits the line by kViewerOptions and the switch acts on the
// options in order. The operands are then joined into one name, which localPathOf turns into the
// path to open.
constexpr const char kProgramName[] = "vellumix";

enum ViewerOption { kHelp, kVersion, kEncoding };

// The size must match the number of rows, and each id needs its case in the switch.
constexpr std::array<OptionRule, 3> kViewerOptions = {{
    {kHelp, "help", 'h', false},
    {kVersion, "version", '\0', false},
    {kEncoding, "encoding", '\0', true},
}};

constexpr const char kUsage[] =
    "Usage: vellumix [OPTION]... [--] [FILE]\n"
    "Show a plain text document in antialiased type.\n"
    "\n"
    "The rest of the line after the options, its words joined by single spaces, is the name\n"
    "of one file; a file: URI names the file at its path. Without a file the viewer opens\n"
    "empty (or with its demonstration text, as its settings say).\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "      --encoding=NAME  read documents as NAME (utf-8, utf-16 or windows-1252) instead\n"
    "                 of telling from their bytes (a byte-order mark, else valid UTF-8)\n"
    "  --             end the options: a file named --help opens as 'vellumix -- --help'\n"
    "\n"
    "Exit status: 0 when the window was closed, 2 for a wrong command line.\n";

std::string refusal(const std::string& reason) {
    return std::string(kProgramName) + ": " + reason + " (see 'vellumix --help')\n";
}

}  // namespace

ViewerCommand readViewerCommandLine(int argc, const char* const* argv) {
    ViewerCommand command;
    const ParsedArguments parsed = parseArguments(kViewerOptions, argc, argv);
    // A badly formed line is refused before an option takes effect, so "--help --bogus" shows no
    // help.
    if (!parsed.error.empty()) {
        command.action = ViewerAction::Refuse;
        command.message = refusal(parsed.error);
        return command;
    }
    for (const ParsedOption& option : parsed.options) {
        switch (option.id) {
            case kHelp:
                command.action = ViewerAction::ShowHelp;
                command.message = kUsage;
                return command;
            case kVersion:
                command.action = ViewerAction::ShowVersion;
                command.message = std::string(kProgramName) + " " +
                                  std::string(programVersion()) + "\n";
                return command;
            case kEncoding: {
                // A local holds the result so that `encoding` is set only for a known name.
                // Without the option it stays empty, and main leaves the document encoding unset.
                unicode::EncodingChoice choice = unicode::EncodingChoice::Detect;
                if (!unicode::parseEncodingName(option.value, choice)) {
                    command.action = ViewerAction::Refuse;
                    command.message = refusal("unknown encoding '" + option.value +
                                              "': utf-8, utf-16 or windows-1252");
                    return command;
                }
                command.encoding = choice;
                break;
            }
            default: break;
        }
    }
    // "my notes.txt" typed without quotes arrives as two words and becomes one name again. Joining
    // comes before the URI test, so a URI is recognised by the start of the whole name.
    const std::string name = joinWords(parsed.operands);
    const std::optional<std::string> path = localPathOf(name);
    if (!path) {
        command.action = ViewerAction::Refuse;
        command.message = refusal("'" + name + "' names no local file");
        return command;
    }
    // With no operands the joined name is empty, which localPathOf returns unchanged; the empty
    // fileName means no document.
    command.fileName = *path;
    return command;
}
