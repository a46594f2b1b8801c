// The viewer's command line: --help, --version, --encoding=NAME, "--" and the one file name
// that the rest of the line makes (its words joined by single spaces, a file: URI read as its
// path).
#pragma once

#include <optional>
#include <string>

#include "unicode/encoding.h"

// Exit codes of the programs' command lines.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // the work itself failed (a file could not be read or written)
constexpr int kExitUsage = 2;    // the command line was wrong

enum class ViewerAction { Run, ShowHelp, ShowVersion, Refuse };

struct ViewerCommand {
    ViewerAction action = ViewerAction::Run;
    std::string fileName;  // Run: the document to open; empty for none
    // Run: the encoding documents are read in, when the line chose one instead of detection.
    std::optional<unicode::EncodingChoice> encoding;
    std::string message;   // ShowHelp / ShowVersion: the text for standard output;
                           // Refuse: the one line for standard error, newline included
};

ViewerCommand readViewerCommandLine(int argc, const char* const* argv);
