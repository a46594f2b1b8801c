// The program's resources as the platform finds them: the menu and accelerator tables exactly,
// the strings, the icon, the About box template and the demonstration text's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"

namespace {

// Each test builds its own instance from the program's resource list and reads the data back by
// type and name, so the lookup is exercised together with the contents.
class ResourcesTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests use the instance without
    // checking it again.
    void SetUp() override {
        auto list = programResources();
        instance = platform::createInstance(list.data(), list.size());
        ASSERT_NE(instance, nullptr);
    }
    void TearDown() override { platform::destroyInstance(instance); }

    // Returns a reference, so a missing entry cannot be reported as null: it records a failure and
    // hands back an empty entry instead. That entry is static, so the reference outlives the call,
    // and callers check its data before reading through it.
    const ResourceEntry& find(const char* type, const char* name) {
        const ResourceEntry* entry = platform::findResourceEntry(instance, type, name);
        // A name can be an integer id carried in the pointer, which must not be printed as a
        // string.
        EXPECT_NE(entry, nullptr) << (IS_INTRESOURCE(name) ? "#id" : name);
        static const ResourceEntry none{};
        return entry ? *entry : none;
    }

    HINSTANCE instance = nullptr;
};

// A menu item reduced to what the tests compare, with its text owned so that it can be held
// against literal lists.
struct Item {
    std::string text;
    UINT id;
    bool separator;
};

// Reads one level of a popup, in order; children of an item are not followed.
std::vector<Item> itemsOf(const MenuTemplateItem& popup) {
    std::vector<Item> items;
    for (std::size_t i = 0; i < popup.childCount; ++i) {
        const MenuTemplateItem& item = popup.children[i];
        // A std::string cannot be built from a null pointer, so an item without text becomes "". A
        // separator is therefore expected as {"", 0, true}.
        items.push_back({item.text ? item.text : "", item.id, (item.flags & MF_SEPARATOR) != 0});
    }
    return items;
}

TEST_F(ResourcesTest, MenuHasTheFourPopupsWithTheirItemsFoundWithoutRegardToCase) {
    // The tests spell this name three ways, Vellumix here, vellumix for the accelerators and
    // VELLUMIX for the icon, because case must not matter to the lookup.
    const auto* menu = static_cast<const MenuTemplate*>(find(RT_MENU, "Vellumix").data);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->count, 4u);
    const char* popups[] = {"&File", "&Edit", "&View", "&Help"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(menu->items[i].text, popups[i]);
        EXPECT_TRUE(menu->items[i].flags & MF_POPUP);
    }
    // A fatal assertion leaves only the lambda, not the test: a popup of the wrong length is
    // reported, its items are not indexed out of range, and the next popup is still compared.
    auto same = [](const std::vector<Item>& got, const std::vector<Item>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, want[i].text) << i;
            EXPECT_EQ(got[i].id, want[i].id) << i;
            EXPECT_EQ(got[i].separator, want[i].separator) << i;
        }
    };
    same(itemsOf(menu->items[0]), {{"&Open", 204, false}, {"&Reload", 250, false}, {"E&xit", 102, false}});
    same(itemsOf(menu->items[1]), {{"&Paste", 770, false},
                                   {"", 0, true},
                                   {"&Copy", 261, false},
                                   {"Select &All", 260, false},
                                   {"", 0, true},
                                   {"&Find", 262, false},
                                   {"Find &Next", 263, false},
                                   {"Find &Previous", 264, false}});
    // Separators take places of their own, so this popup must give nine items, three of them
    // separators.
    same(itemsOf(menu->items[2]), {{"&Fonts", 203, false}, {"", 0, true}, {"Text &Color", 211, false},
                                   {"", 0, true}, {"&Larger Type", 251, false},
                                   {"&Smaller Type", 252, false}, {"&Normal Size", 253, false},
                                   {"", 0, true}, {"Caret &Browsing", 265, false}});
    same(itemsOf(menu->items[3]), {{"&Look at This!", 103, false}, {"&About", 101, false}});
}

// Entries are compared by position, so the same set in another order fails. With FVIRTKEY an entry
// names a key and its exact shift state, which is why Ctrl with VK_OEM_PLUS is listed both with
// and without FSHIFT; with fVirt 0 it names a character, as '/' does.
TEST_F(ResourcesTest, AcceleratorsInTheirOrder) {
    const auto* table = static_cast<const AccelTemplate*>(find(RT_ACCELERATOR, "vellumix").data);
    ASSERT_NE(table, nullptr);
    struct Want {
        BYTE fVirt;
        WORD key;
        WORD cmd;
    } want[] = {
        {0, 15, 204},
        {0, 6, 203},
        {FVIRTKEY | FSHIFT, WORD(VK_INSERT), 770},
        {FVIRTKEY, WORD(VK_PRIOR), 206},
        {FVIRTKEY, WORD(VK_NEXT), 207},
        {FVIRTKEY, WORD(VK_UP), 208},
        {FVIRTKEY, WORD(VK_DOWN), 209},
        {FVIRTKEY | FCONTROL, WORD(VK_HOME), 231},
        {FVIRTKEY | FCONTROL, WORD(VK_END), 232},
        // The everyday keys, after the seed's own.
        {FVIRTKEY, WORD(VK_SPACE), 207},
        {FVIRTKEY | FSHIFT, WORD(VK_SPACE), 206},
        {FVIRTKEY, WORD(VK_HOME), 231},
        {FVIRTKEY, WORD(VK_END), 232},
        {FVIRTKEY | FCONTROL, WORD('Q'), 102},
        {FVIRTKEY | FCONTROL, WORD(VK_OEM_PLUS), 251},
        {FVIRTKEY | FCONTROL | FSHIFT, WORD(VK_OEM_PLUS), 251},
        {FVIRTKEY | FCONTROL, WORD(VK_ADD), 251},
        {FVIRTKEY | FCONTROL, WORD(VK_OEM_MINUS), 252},
        {FVIRTKEY | FCONTROL, WORD(VK_SUBTRACT), 252},
        {FVIRTKEY | FCONTROL, WORD('0'), 253},
        {FVIRTKEY, WORD(VK_F5), 250},
        {FVIRTKEY | FCONTROL, WORD('C'), 261},
        {FVIRTKEY | FCONTROL, WORD(VK_INSERT), 261},
        {FVIRTKEY | FCONTROL, WORD('A'), 260},
        {0, WORD('/'), 262},
        {FVIRTKEY, WORD(VK_F3), 263},
        {FVIRTKEY | FSHIFT, WORD(VK_F3), 264},
        {FVIRTKEY, WORD(VK_F7), 265},
    };
    // Must be fatal, since the loop runs to the table's count and indexes want with it.
    ASSERT_EQ(table->count, std::size(want));
    for (std::size_t i = 0; i < table->count; ++i) {
        EXPECT_EQ(table->entries[i].fVirt, want[i].fVirt) << i;
        EXPECT_EQ(table->entries[i].key, want[i].key) << i;
        EXPECT_EQ(table->entries[i].cmd, want[i].cmd) << i;
    }
}

TEST_F(ResourcesTest, StringTable) {
    char buffer[256];
    // The result counts characters without the terminator: 8 for the name, which fits in the 14
    // allowed.
    EXPECT_EQ(LoadString(instance, IDS_CLASSNAME, buffer, 14), 8);
    EXPECT_STREQ(buffer, "Vellumix");
    EXPECT_EQ(LoadString(instance, IDS_TITLE, buffer, 80), 8);
    EXPECT_STREQ(buffer, "Vellumix");
    // The '|' separators come back untouched; loading does not turn them into the NULs that a file
    // dialog's filter takes.
    LoadString(instance, IDS_FILTERSTRING, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Document Files(*.DOC)|*.doc|Text Files(*.TXT)|*.txt|All Files(*.*)|*.*|");
    // An id with no string gives 0.
    EXPECT_EQ(LoadString(instance, 304, buffer, sizeof buffer), 0);
}

TEST_F(ResourcesTest, IconIsOne32By32ImageOfTheStandardColoursWithAGrayRamp) {
    const auto* group = static_cast<const IconImage*>(find(RT_GROUP_ICON, "VELLUMIX").data);
    const auto* image = static_cast<const IconImage*>(find(RT_ICON, MAKEINTRESOURCE(1)).data);
    ASSERT_NE(group, nullptr);
    // Compares addresses, not pixels: the group entry and the icon entry must share one image.
    EXPECT_EQ(group, image);
    ASSERT_EQ(image->width, 32);
    ASSERT_EQ(image->height, 32);
    bool used[16] = {};
    int transparent = 0;
    for (int i = 0; i < 32 * 32; ++i) {
        BYTE p = image->pixels[i];
        // 0xFF marks a transparent pixel and is taken out first, as it would fail the colour range
        // check below.
        if (p == 0xFF) {
            ++transparent;
            continue;
        }
        // Fatal because p indexes the 16 flags on the next statement.
        ASSERT_LT(p, 16) << i;
        used[p] = true;
    }
    // Black, dark gray, light gray and white: the edges of the letter step through the grays.
    EXPECT_TRUE(used[0] && used[8] && used[7] && used[15]);
    EXPECT_GT(transparent, 0);
    // Fewer than 512 of the 1024 pixels may be transparent, so more than half of the icon is
    // drawn.
    EXPECT_LT(transparent, 32 * 32 / 2);
}

TEST_F(ResourcesTest, AboutBoxTemplate) {
    const auto* dialog = static_cast<const DialogTemplate*>(find(RT_DIALOG, "About").data);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    // Positions and sizes are in dialog units, which follow the dialog's font, not in pixels.
    EXPECT_EQ(dialog->x, 17);
    EXPECT_EQ(dialog->y, 19);
    EXPECT_EQ(dialog->cx, 142);
    EXPECT_EQ(dialog->cy, 124);
    EXPECT_STREQ(dialog->caption, "About Vellumix");
    EXPECT_EQ(dialog->fontName, nullptr);  // the system font
    ASSERT_EQ(dialog->controlCount, 5u);
    struct Want {
        const char* cls;
        int id;
        DWORD kind;
        short x, y, cx, cy;
    } want[] = {
        {"BUTTON", 1, BS_PUSHBUTTON, 52, 101, 38, 15},
        {"STATIC", 108, SS_CENTER, 28, 86, 92, 9},
        {"STATIC", -1, SS_CENTER, 44, 8, 60, 8},
        {"STATIC", -1, SS_ICON, 63, 52, 16, 16},
        {"STATIC", -1, SS_CENTER, 36, 24, 76, 8},
    };
    for (int i = 0; i < 5; ++i) {
        const DialogControlTemplate& c = dialog->controls[i];
        EXPECT_STREQ(c.className, want[i].cls) << i;
        // Three of the statics share the id -1, so they can be told apart only by their position
        // in the template.
        EXPECT_EQ(c.id, want[i].id) << i;
        // The low four bits hold the kind of button or static; the mask drops window styles such
        // as WS_GROUP and WS_TABSTOP, which are checked separately.
        EXPECT_EQ(c.style & 0xF, want[i].kind) << i;
        EXPECT_EQ(c.x, want[i].x) << i;
        EXPECT_EQ(c.y, want[i].y) << i;
        EXPECT_EQ(c.cx, want[i].cx) << i;
        EXPECT_EQ(c.cy, want[i].cy) << i;
        // The first control is exempt from the group check and is held to WS_TABSTOP after the
        // loop.
        if (i > 0) {
            EXPECT_TRUE(c.style & WS_GROUP) << i;
        }
    }
    EXPECT_TRUE(dialog->controls[0].style & WS_TABSTOP);
    EXPECT_STREQ(dialog->controls[0].text, "&OK");
    EXPECT_STREQ(dialog->controls[2].text, "Vellumix");
    EXPECT_STREQ(dialog->controls[3].text, "#1");  // names icon resource 1
}

// The demonstration text split at CR LF, as the paragraph reader will see it.
std::vector<std::string> splashLines(const ResourceEntry& entry, std::string& tail) {
    // The size is passed explicitly because the data contains NULs, at which a plain C string
    // would end.
    std::string bytes(static_cast<const char*>(entry.data), entry.size);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Stepping past both bytes of each CR LF keeps empty paragraphs: "ab\r\n\r\nZ" gives "ab" and
    // "", and leaves "Z" as the tail.
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    tail = bytes.substr(start);
    return lines;
}

TEST_F(ResourcesTest, SplashTextHasFortyParagraphsInTheirMarkupAndEndsInCtrlZAndNuls) {
    const ResourceEntry& entry = find("text", "SplashText");
    ASSERT_NE(entry.data, nullptr);
    std::string tail;
    std::vector<std::string> lines = splashLines(entry, tail);
    ASSERT_EQ(lines.size(), 40u);

    // After the last CR LF: one Ctrl+Z, then nothing but NUL fill.
    ASSERT_GE(tail.size(), 2u);
    EXPECT_EQ(tail[0], '\x1A');
    // The search starts after the Ctrl+Z, so finding nothing means that the rest is all NULs.
    EXPECT_EQ(tail.find_first_not_of('\0', 1), std::string::npos);
    // The fill brings the whole entry to a multiple of 64 bytes.
    EXPECT_EQ(entry.size % 64, 0u);
    for (const std::string& line : lines) {
        // The length 4 is needed: without it the set would end at its NUL and miss both NUL and
        // Ctrl+Z. A CR or LF found here would be a lone one, since pairs were removed by the
        // split.
        EXPECT_EQ(line.find_first_of(std::string("\r\n\0\x1A", 4)), std::string::npos) << line;
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
    }

    // Kept apart from the letters that follow, because a hex escape takes in every hex digit after
    // it: "\x1BE" would be read as one number.
    const std::string esc = "\x1B";
    EXPECT_EQ(lines[0], esc + "E" + esc + "T" + esc + "I" + "Type can look pretty rough,");
    EXPECT_EQ(lines[1], esc + "A" + "but it doesn't have to!");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], esc + "T" + esc + "NCompare the " + esc + "Hquality of the type!" + esc +
                            "N   (Windows' True Type)");
    EXPECT_EQ(lines[4], esc + "A" + esc + "NCompare the " + esc + "Hquality of the type!" + esc +
                            "N   (Our antialiased type)");
    EXPECT_EQ(lines[6], esc + "N");

    // The program's name in style H, the word antialiased in style I.
    auto named = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the paragraph begins with the name.
        return l.rfind(esc + "HVellumix" + esc + "N", 0) == 0;
    });
    ASSERT_NE(named, lines.end());
    EXPECT_NE(named->find(esc + "Iantialiased" + esc + "N"), std::string::npos);

    const std::string rule = esc + "N" + std::string(29, '*');
    // Whole paragraphs are compared, so a rule with one asterisk more or less is not counted.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), rule), 2);

    auto heading = std::find(lines.begin(), lines.end(),
                             esc + "HSuggested Uses for Antialiased Text" + esc +
                                 "N in Windows Applications");
    ASSERT_NE(heading, lines.end());
    int listItems = 0;
    // Each comparison adds 0 or 1; list items before the heading would not be counted.
    for (auto it = heading; it != lines.end(); ++it) listItems += it->rfind("... ", 0) == 0;
    EXPECT_EQ(listItems, 4);

    // The last paragraph is the closing line inviting questions; only the two opening groups
    // and the code-only paragraph carry codes besides the named ones.
    EXPECT_NE(lines.back().find("Questions"), std::string::npos);
    EXPECT_EQ(lines.back().find(esc), std::string::npos);
    // Counts only paragraphs with no bytes at all; lines[6], which holds just a code, is not among
    // the 17.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string()), 17);
}

}  // namespace
