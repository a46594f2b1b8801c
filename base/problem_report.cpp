// Problem reports and the name table of the error codes. The message box goes through the
// platform; whether it could be shown is not looked at (there is nothing else to try).
#include "base/problem_report.h"

#include <cstdio>

#include "platform/win.h"

namespace {

// Indexed by the code; exactly kErrorCodeCount entries, spelled as reports show them.
constexpr const char* kErrorNames[kErrorCodeCount] = {
    "No Problem",
    "File Open Error",
    "File Read Error",
    "File Write Error",
    "File Seek Error",
    "File Create Error",
    "New Failed",
    "Null Handle",
    "Null Pointer",
    "Empty Bitmap",
    "Read Memory Out Of Bounds",
    "Write Memory Out Of Bounds",
    "Font Too Big",
    "Will Not Do It",
    "Windows (GDI) Failed",
    "Allocation Failed",
    "Stream Open",
    "Empty Stream",
    "Too Many",
    "Bad Param",
    "Device Not Palette Relative",
    "Need To Release",
};

constexpr const char kUnknownCodeName[] = "Unknown Problem";

static_assert(kProblemBoxStyle == (MB_OK | MB_ICONHAND | MB_TASKMODAL));

}  // namespace

const char* errorName(ErrorCode code) {
    if (code < 0 || code >= kErrorCodeCount) return kUnknownCodeName;
    return kErrorNames[code];
}

void reportProblem(const char* text, ErrorCode code) {
    if (text == nullptr) text = "";
    char message[kProblemMessageSize];
    if (code == kNoProblem) {
        std::snprintf(message, sizeof message, "%s", text);
    } else {
        std::snprintf(message, sizeof message, "%s %s", text, errorName(code));
    }
    MessageBox(nullptr, message, kProblemCaption, kProblemBoxStyle);
}
