// The theme icons: every PNG size and the SVG show exactly the program's 32 × 32 icon, each icon
// pixel a square of whole pixels, transparent where the icon is.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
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
    const std::regex rect(R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="1" fill="#([0-9a-f]{6})"/>)re");
    int rects = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator(); ++it) {
        const int x = std::stoi((*it)[1]), y = std::stoi((*it)[2]), width = std::stoi((*it)[3]);
        const long colour = std::stol((*it)[4], nullptr, 16);
        ASSERT_LE(x + width, programIcon.width);
        ASSERT_LT(y, programIcon.height);
        for (int i = 0; i < width; ++i) {
            EXPECT_EQ(drawn[std::size_t(y) * programIcon.width + x + i], -1) << "drawn twice";
            drawn[std::size_t(y) * programIcon.width + x + i] = colour;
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
