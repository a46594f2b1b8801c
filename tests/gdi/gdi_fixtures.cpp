// Fixtures of the graphics tests (see gdi_fixtures.h).
#include "gdi_fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace gditest {

LOGFONT logFont(const char* face, LONG lfHeight, LONG weight, bool italic) {
    LOGFONT lf{};
    lf.lfHeight = lfHeight;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
    return lf;
}

std::string outputDir() {
    const char* env = std::getenv("VX_TEST_OUTPUT_DIR");
    std::string dir = env && *env ? env : VX_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace gditest
