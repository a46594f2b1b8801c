// Problem reports: the one way the program shows a failure to the user, as a caller's text and
// the name of an error code in a stop-icon message box.
#pragma once

#include "base/error_code.h"

// Size of the formatted message, NUL included; longer messages are cut to fit.
constexpr int kProblemMessageSize = 256;
// Caption and style of every problem report (MB_OK | MB_ICONHAND | MB_TASKMODAL).
inline constexpr const char kProblemCaption[] = "We have a problem...";
constexpr unsigned kProblemBoxStyle = 0x2010;

// Shows `text` (code 0) or "text name-of-code" (any other code) and returns when the box is
// closed. A null text counts as an empty one.
void reportProblem(const char* text, ErrorCode code);
