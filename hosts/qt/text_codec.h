// Text between the program's 8-bit strings and Qt: the program speaks Windows-1252 (messages,
// captions), while file names on Linux are the file system's own bytes (UTF-8).
// Pure conversions; knows nothing of windows.
#pragma once

#include <QString>
#include <string>

namespace host::qt {

// Windows-1252 bytes to text. Every byte maps to one character (the five codes the code page
// leaves unassigned map to the C1 controls of the same value, so nothing is lost).
QString fromWindows1252(const std::string& bytes);
// Text to Windows-1252 bytes; a character the code page cannot hold becomes '?' (one per
// character, also for characters outside the Basic Multilingual Plane).
std::string toWindows1252(const QString& text);
// Text the program shows that may hold a file name: valid UTF-8 with non-ASCII bytes is taken
// as a name from the file system, anything else as Windows-1252.
QString fromProgramText(const std::string& bytes);

}  // namespace host::qt
