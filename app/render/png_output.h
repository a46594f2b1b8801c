// Writing a rendered page as an RGB PNG through libpng, to a file or to standard output.
#pragma once

#include <cstdio>
#include <string>

#include "app/render/page_renderer.h"

// Writes the picture to `stream`; false when libpng or the stream failed.
bool writePngStream(const PagePicture& picture, std::FILE* stream);
// Writes the picture to `path` ("-": standard output). A file is written under a temporary
// name in the same folder and renamed into place, so a failure never leaves half a PNG and a
// reader never sees one. `reason` says what failed.
bool writePngFile(const PagePicture& picture, const std::string& path, std::string& reason);
