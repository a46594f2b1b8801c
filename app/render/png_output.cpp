// PNG output of rendered pages (see png_output.h).
#include "app/render/png_output.h"

#include <png.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Encodes a picture as PNG onto a stream and, for a named file, wraps that in a temporary file,
// its permissions and a rename. The file writer relies on the stream writer's answer to decide
// whether the rename may happen. Because the rename comes last, after the close, a file already at
// the path stays as it was until the new one is complete.
constexpr int kBytesPerRgbPixel = 3;
// mkstemp needs the name to end in six X characters and overwrites them in place.
constexpr const char kTemporarySuffix[] = ".XXXXXX";

}  // namespace

bool writePngStream(const PagePicture& picture, std::FILE* stream) {
    // A 2 x 1 picture must carry exactly 6 bytes: libpng gets only a pointer and would read past a
    // shorter buffer.
    if (picture.widthPx < 1 || picture.heightPx < 1 ||
        picture.rgb.size() != std::size_t(picture.widthPx) * std::size_t(picture.heightPx) *
                                  kBytesPerRgbPixel)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.widthPx);
    image.height = png_uint_32(picture.heightPx);
    image.format = PNG_FORMAT_RGB;
    const int ok = png_image_write_to_stdio(&image, stream, 0, picture.rgb.data(),
                                            png_int_32(picture.widthPx * kBytesPerRgbPixel),
                                            nullptr);
    png_image_free(&image);
    // The flush brings out write errors that buffering would otherwise hide until the close.
    return ok != 0 && std::fflush(stream) == 0 && !std::ferror(stream);
}

bool writePngFile(const PagePicture& picture, const std::string& path, std::string& reason) {
    if (path == "-") {
        if (writePngStream(picture, stdout)) return true;
        reason = "cannot write the PNG to standard output";
        return false;
    }
    std::string temporary = path + kTemporarySuffix;
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        reason = "cannot create '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::FILE* stream = fdopen(descriptor, "wb");
    if (!stream) {
        reason = "cannot write '" + path + "': " + std::strerror(errno);
        close(descriptor);
        unlink(temporary.c_str());
        return false;
    }
    // mkstemp makes the file private; a picture is as readable as any file the user makes.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put back at once.
    umask(mask);
    constexpr mode_t kReadWriteAll = 0666;
    // A mask of 022 gives 0644 here.
    fchmod(descriptor, kReadWriteAll & ~mask);
    const bool written = writePngStream(picture, stream);
    const bool closed = std::fclose(stream) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        reason = "cannot write '" + path + "'";
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
