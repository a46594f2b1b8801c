// Fixtures of the graphics tests: a logical-font builder and the folder for pictures. The
// screen under test is the headless host's (hosts/headless).
#pragma once

#include <string>

#include "platform/gdi.h"

namespace gditest {

// A logical font of the given face, height and style.
LOGFONT logFont(const char* face, LONG lfHeight, LONG weight = FW_NORMAL, bool italic = false);

// The folder for pictures a person may look at ($VX_TEST_OUTPUT_DIR, else the build's).
std::string outputDir();

}  // namespace gditest
