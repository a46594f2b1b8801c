// Resources: lookups by name and type without regard to case or by number, loading and
// locking without copies, string tables, and refusals of unknown handles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/kernel.h"

namespace {

// A small resource table is registered as an instance, and the kernel calls are then checked
// against that same table. The fixture creates the instance before each of its tests and destroys
// it afterwards, while the last test does both itself so that it can use the handle after
// destruction. Results are compared by address with the static arrays, so the lookups and the lock
// must hand back the original data, not equal copies.
const char kSplash[] = "Look\r\nat this\r\n\x1A";
// The order matters: the lookup test refers to these rows by index. SPLASHTEXT's size leaves out
// the literal's closing NUL, and the string rows carry size 0, so their length has to come from
// the text.
const ResourceEntry kEntries[] = {
    {"TEXT", "SPLASHTEXT", kSplash, sizeof kSplash - 1},
    {RT_STRING, MAKEINTRESOURCE(301), "Vellumix", 0},
    {RT_STRING, MAKEINTRESOURCE(302), "Text Files (*.txt)|*.txt|", 0},
    {RT_DIALOG, "About", "dialog", 6},
    {RT_ICON, MAKEINTRESOURCE(1), "icon", 4},
};

class Resources : public ::testing::Test {
protected:
    void SetUp() override { instance = platform::createInstance(kEntries, std::size(kEntries)); }
    void TearDown() override { platform::destroyInstance(instance); }
    HINSTANCE instance = nullptr;
};

TEST_F(Resources, FindsByNameWithoutCaseAndByNumber) {
    struct Case {
        const char* type;
        const char* name;
        // "#302" means the number 302, while a bare "1" is an ordinary name and misses icon 1.
        // "#6" works for the type too, since RT_STRING is number 6.
        int entry;  // -1: not found
    };
    const Case cases[] = {
        {"TEXT", "SPLASHTEXT", 0}, {"text", "SplashText", 0}, {"TEXT", "SPLASH", -1},
        {"DATA", "SPLASHTEXT", -1}, {RT_STRING, MAKEINTRESOURCE(302), 2},
        {RT_STRING, "#302", 2},     {RT_STRING, MAKEINTRESOURCE(303), -1},
        {RT_DIALOG, "ABOUT", 3},    {RT_ICON, "#1", 4},  {RT_ICON, "1", -1},
        {"#6", MAKEINTRESOURCE(301), 1},
    };
    for (const Case& c : cases) {
        const ResourceEntry* found = platform::findResourceEntry(instance, c.type, c.name);
        if (c.entry < 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            EXPECT_EQ(found, &kEntries[c.entry]);
        }
    }
}

TEST_F(Resources, LoadAndLockGiveTheCompiledData) {
    HRSRC found = FindResource(instance, "splashtext", "Text");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(instance, found), sizeof kSplash - 1);
    HGLOBAL loaded = LoadResource(instance, found);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(LockResource(loaded), static_cast<const void*>(kSplash));
    EXPECT_EQ(UnlockResource(loaded), FALSE);
    // GlobalFree reports failure by returning the handle it was given, so the block must still be
    // live for the next line. FreeResource returns FALSE on success and TRUE for a handle already
    // freed.
    EXPECT_EQ(GlobalFree(loaded), loaded) << "a resource block is freed with FreeResource";
    EXPECT_EQ(FreeResource(loaded), FALSE);
    EXPECT_EQ(LockResource(loaded), nullptr) << "freed";
    EXPECT_EQ(FreeResource(loaded), TRUE);

    EXPECT_EQ(FindResource(instance, "MISSING", "TEXT"), nullptr);
    EXPECT_EQ(LoadResource(instance, nullptr), nullptr);
    EXPECT_EQ(FindResource(nullptr, "SPLASHTEXT", "TEXT"), nullptr);
}

TEST_F(Resources, LoadStringCopiesAsMuchAsFits) {
    char buffer[32];
    EXPECT_EQ(LoadString(instance, 301, buffer, sizeof buffer), 8);
    EXPECT_STREQ(buffer, "Vellumix");
    // The size counts the NUL: 5 bytes hold "Vell" and its terminator, and the result is 4.
    EXPECT_EQ(LoadString(instance, 301, buffer, 5), 4);
    EXPECT_STREQ(buffer, "Vell");
    EXPECT_EQ(LoadString(instance, 303, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(LoadString(instance, 301, buffer, 0), 0);
    EXPECT_EQ(LoadString(instance, 301, nullptr, 10), 0);
}

TEST(ResourceInstances, DestroyedInstanceFindsNothing) {
    HINSTANCE instance = platform::createInstance(kEntries, std::size(kEntries));
    ASSERT_NE(platform::findResourceEntry(instance, "TEXT", "SPLASHTEXT"), nullptr);
    platform::destroyInstance(instance);
    EXPECT_EQ(platform::findResourceEntry(instance, "TEXT", "SPLASHTEXT"), nullptr);
    char buffer[8];
    EXPECT_EQ(LoadString(instance, 301, buffer, sizeof buffer), 0);
}

}  // namespace
