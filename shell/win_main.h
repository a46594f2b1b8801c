// The program's entry point, called by the process entry (app/) once a host is installed.
#pragma once

#include "platform/win_types.h"
#include "unicode/encoding.h"

// cmdLine is the whole command-line tail as one NUL-terminated string. Returns the exit code.
int WinMain(HINSTANCE instance, HINSTANCE prevInstance, const char* cmdLine, int cmdShow);

// The encoding every document opened by name is read in from now on, instead of detecting it
// (the process entry's --encoding= option); called before WinMain.
void setDocumentEncoding(unicode::EncodingChoice choice);
