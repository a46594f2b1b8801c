// The font dialog's face list: TrueType families with Windows-1252 coverage and the styles
// they really have, sorted.
#include <gtest/gtest.h>

#include <algorithm>
#include <strings.h>

#include "platform/internal/surface.h"
#include "platform/user.h"

namespace {

const host::FontFace* find(const std::vector<host::FontFace>& faces, const std::string& family) {
    for (const host::FontFace& f : faces)
        if (f.family == family) return &f;
    return nullptr;
}

TEST(FaceList, TrueTypeFamiliesWithTheirRealStyles) {
    const DWORD flags = CF_SCREENFONTS | CF_TTONLY | CF_SCALABLEONLY | CF_ANSIONLY;
    const std::vector<host::FontFace> faces = gdi::enumerateFaces(flags);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end(), [](const auto& a, const auto& b) {
        return strcasecmp(a.family.c_str(), b.family.c_str()) < 0;
    }));
    const host::FontFace* serif = find(faces, "Liberation Serif");
    ASSERT_NE(serif, nullptr);
    EXPECT_EQ(serif->styles, (std::vector<std::string>{"Regular", "Italic", "Bold", "Bold Italic"}));
    EXPECT_EQ(serif->weights, (std::vector<int>{400, 400, 700, 700}));
    EXPECT_EQ(serif->italics, (std::vector<bool>{false, true, false, true}));
    // Normal width only: the condensed cuts and the extra-light face are not styles here.
    const host::FontFace* sans = find(faces, "DejaVu Sans");
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(sans->styles, (std::vector<std::string>{"Book", "Oblique", "Bold", "Bold Oblique"}));
    // CFF-flavoured OpenType and Type 1 faces are not TrueType.
    EXPECT_EQ(find(faces, "Nimbus Roman"), nullptr);
    for (const host::FontFace& f : faces) {
        EXPECT_EQ(f.styles.size(), f.weights.size());
        EXPECT_EQ(f.styles.size(), f.italics.size());
        for (std::size_t i = 1; i < f.styles.size(); ++i)
            EXPECT_TRUE(f.weights[i] != f.weights[i - 1] || f.italics[i] != f.italics[i - 1])
                << f.family << ": no style twice";
    }
    // Without the TrueType-only flag the scalable CFF faces come in.
    EXPECT_NE(find(gdi::enumerateFaces(CF_SCREENFONTS | CF_SCALABLEONLY | CF_ANSIONLY), "Nimbus Roman"),
              nullptr);
    const auto mono = gdi::enumerateFaces(flags | CF_FIXEDPITCHONLY);
    EXPECT_NE(find(mono, "Liberation Mono"), nullptr);
    EXPECT_EQ(find(mono, "Liberation Serif"), nullptr);
}

}  // namespace
