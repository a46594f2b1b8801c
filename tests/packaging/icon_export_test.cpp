// The theme icons: every PNG size and the SVG show exactly the program's 32 × 32 icon, each icon
// pixel a square of whole pixels, transparent where the icon is.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "resources/resource_data.h"
#include "support/test_support.h"

namespace {

constexpr unsigned char kTransparent = 0xFF;
constexpr std::uint32_t kStandardColours[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// The icon's colour at (x, y) as 0xRRGGBB, or -1 where it is transparent.
long iconColour(int x, int y) {
    const unsigned char index = programIcon.pixels[y * programIcon.width + x];
    return index == kTransparent ? -1 : long(kStandardColours[index]);
}

// One row of the SVG: `<rect x="X" y="Y" width="W" height="1" fill="#rrggbb"/>`.
struct SvgRow {
    int x = 0, y = 0, width = 0;
    long colour = 0;  // 0xRRGGBB
};

// Reads the SVG text from `at` on, one exact piece after another.
class SvgReader {
public:
    explicit SvgReader(std::string_view at) : rest_(at) {}

    // Takes text when the rest begins with it.
    bool literal(std::string_view text) {
        if (rest_.substr(0, text.size()) != text) return false;
        rest_.remove_prefix(text.size());
        return true;
    }
    // Takes one or more decimal digits (at most nine).
    bool number(int& value) {
        constexpr std::size_t kMaxDigits = 9;  // stays inside an int
        std::size_t n = 0;
        value = 0;
        while (n < rest_.size() && rest_[n] >= '0' && rest_[n] <= '9') {
            if (n == kMaxDigits) return false;
            value = value * 10 + (rest_[n++] - '0');
        }
        rest_.remove_prefix(n);
        return n > 0;
    }
    // Takes exactly six lower-case hexadecimal digits.
    bool colour(long& value) {
        constexpr std::size_t kDigits = 6;
        value = 0;
        for (std::size_t n = 0; n < kDigits; ++n) {
            const char c = n < rest_.size() ? rest_[n] : '\0';
            if (c >= '0' && c <= '9') {
                value = value * 16 + (c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value = value * 16 + (c - 'a' + 10);
            } else {
                return false;
            }
        }
        rest_.remove_prefix(kDigits);
        return true;
    }

private:
    std::string_view rest_;
};

// The row that starts at `at`, when it is one.
std::optional<SvgRow> rowAt(std::string_view at) {
    SvgReader in(at);
    SvgRow row;
    if (in.literal("<rect x=\"") && in.number(row.x) && in.literal("\" y=\"") &&
        in.number(row.y) && in.literal("\" width=\"") && in.number(row.width) &&
        in.literal("\" height=\"1\" fill=\"#") && in.colour(row.colour) && in.literal("\"/>"))
        return row;
    return std::nullopt;
}

class IconExport : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string command = std::string(VX_ICON_EXPORT) + " '" + dir.path() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    vxtest::TempDir dir;
};

TEST_F(IconExport, EveryPngSizeIsTheIconScaledByWholePixels) {
    for (int size : {32, 64, 128, 256}) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        const std::string path = dir.file("icon-" + std::to_string(size) + ".png");
        ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path;
        image.format = PNG_FORMAT_RGBA;
        std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) << path;
        ASSERT_EQ(int(image.width), size);
        ASSERT_EQ(int(image.height), size);
        const int scale = size / programIcon.width;
        int wrong = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const unsigned char* p = &rgba[(std::size_t(y) * size + x) * 4];
                const long want = iconColour(x / scale, y / scale);
                const long got = p[3] == 0 ? -1 : long(p[0]) << 16 | long(p[1]) << 8 | p[2];
                if (got != want || (want >= 0 && p[3] != 0xFF)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << size;
    }
}

TEST_F(IconExport, TheSvgDrawsTheSamePixels) {
    std::ifstream in(dir.file("icon.svg"));
    const std::string svg((std::istreambuf_iterator<char>(in)), {});
    ASSERT_NE(svg.find("viewBox=\"0 0 32 32\""), std::string::npos);
    std::vector<long> drawn(std::size_t(programIcon.width) * programIcon.height, -1);
    int rects = 0;
    constexpr std::string_view kRectStart = "<rect";
    for (std::size_t at = svg.find(kRectStart); at != std::string::npos;
         at = svg.find(kRectStart, at + 1)) {
        const std::optional<SvgRow> row = rowAt(std::string_view(svg).substr(at));
        if (!row) continue;
        ASSERT_LE(row->x + row->width, programIcon.width);
        ASSERT_LT(row->y, programIcon.height);
        long* const rowStart = &drawn[std::size_t(row->y) * programIcon.width + row->x];
        for (int i = 0; i < row->width; ++i) {
            EXPECT_EQ(rowStart[i], -1) << "drawn twice";
            rowStart[i] = row->colour;
        }
        ++rects;
    }
    EXPECT_GT(rects, 0);
    int wrong = 0;
    for (int y = 0; y < programIcon.height; ++y)
        for (int x = 0; x < programIcon.width; ++x)
            if (drawn[std::size_t(y) * programIcon.width + x] != iconColour(x, y)) ++wrong;
    EXPECT_EQ(wrong, 0);
}

}  // namespace
