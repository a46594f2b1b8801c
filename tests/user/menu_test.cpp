// Menus from a template, their changes as the host sees them, WM_INITMENU before a popup
// opens and WM_COMMAND when an item is chosen; and the scroll bar's state and codes.
#include "user_fixture.h"

namespace usertest {
namespace {

// Each item gives its text, command id, flags, popup items and their number. The number must match
// the array, because the pointer carries no length.
const MenuTemplateItem kFile[] = {{"&Open", 204, 0, nullptr, 0}, {"E&xit", 102, 0, nullptr, 0}};
const MenuTemplateItem kEdit[] = {{"&Paste", 770, 0, nullptr, 0}};
const MenuTemplateItem kView[] = {
    {"&Fonts", 203, 0, nullptr, 0}, {nullptr, 0, MF_SEPARATOR, nullptr, 0},
    {"Text &Color", 211, MF_GRAYED, nullptr, 0}};
// Items that open a popup have no command of their own: their id stays 0 and MF_POPUP makes the
// last two fields count.
const MenuTemplateItem kBar[] = {{"&File", 0, MF_POPUP, kFile, 2},
                                 {"&Edit", 0, MF_POPUP, kEdit, 1},
                                 {"&View", 0, MF_POPUP, kView, 3}};
const MenuTemplate kMenu{kBar, 3};
const ResourceEntry kResources[] = {{RT_MENU, "VXMENU", &kMenu, 0}};

class MenuTest : public UserTest {
protected:
    // The instance lives as long as the test object. The derived destructor runs before the base
    // one, so the instance goes before the fixture is torn down.
    MenuTest() : instance(platform::createInstance(kResources, std::size(kResources))) {}
    ~MenuTest() override { platform::destroyInstance(instance); }
    HINSTANCE instance;
};

TEST_F(MenuTest, ALoadedMenuIsTheTemplateAndTheHostSeesItsState) {
    // The resource is stored as VXMENU, so finding it under this spelling shows that case is
    // ignored.
    HMENU bar = LoadMenu(instance, "VxMenu");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(LoadMenu(instance, "other"), nullptr);
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW, 300, 200, bar);
    EXPECT_EQ(GetMenu(w), bar);
    EXPECT_EQ(GetMenuItemCount(bar), 3);
    HMENU view = GetSubMenu(bar, 2);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(GetMenuItemID(view, 0), 203u);
    // The three answers differ by kind of item: a command gives its id, a separator 0, and an item
    // that opens a popup gives -1.
    EXPECT_EQ(GetMenuItemID(view, 1), 0u);
    EXPECT_EQ(GetMenuItemID(bar, 0), UINT(-1));
    EXPECT_EQ(GetMenuState(view, 211, MF_BYCOMMAND), UINT(MF_GRAYED));
    EXPECT_EQ(GetSubMenu(bar, 3), nullptr);

    // The view is a copy taken now, so it would not follow later menu changes. Texts keep their
    // '&' for the host to interpret.
    const user::WindowView v = user::viewOf(w);
    ASSERT_EQ(v.menu.size(), 3u);
    EXPECT_EQ(v.menu[0].text, "&File");
    ASSERT_EQ(v.menu[0].children.size(), 2u);
    EXPECT_EQ(v.menu[0].children[1].text, "E&xit");
    EXPECT_EQ(v.menu[0].children[1].id, 102u);
    EXPECT_TRUE(v.menu[2].children[1].separator);
    EXPECT_TRUE(v.menu[2].children[2].grayed);
}

TEST_F(MenuTest, InitMenuComesBeforeThePopupAndItsChangesAreWhatOpens) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW, 300, 200, LoadMenu(instance, "VXMENU"));
    ValidateRect(w, nullptr);
    handler = [&](HWND hwnd, UINT m, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_INITMENU) return std::nullopt;
        EXPECT_EQ(reinterpret_cast<HMENU>(wParam), GetMenu(hwnd));
        // Item 770 sits in the Edit popup, yet the bar's handle is enough, because a search by
        // command descends into popups.
        EnableMenuItem(GetMenu(hwnd), 770, MF_BYCOMMAND | MF_GRAYED);
        return 0;
    };
    user::menuOpening(w);
    EXPECT_EQ(receivedOf(WM_INITMENU).size(), 1u) << "sent at once";
    // The view has to be read after menuOpening returns, since a program may change its items
    // while handling WM_INITMENU.
    EXPECT_TRUE(user::viewOf(w).menu[1].children[0].grayed);

    user::menuCommand(w, 204);
    EXPECT_TRUE(receivedOf(WM_COMMAND).empty()) << "posted, not sent";
    drainQueue();
    ASSERT_EQ(receivedOf(WM_COMMAND).size(), 1u);
    // The whole wParam is compared, so the high word must be zero for a menu choice.
    EXPECT_EQ(receivedOf(WM_COMMAND)[0].wParam, 204u);
}

TEST_F(MenuTest, AppendDeleteAndEnableByCommandAndByPosition) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW, 300, 200, LoadMenu(instance, "VXMENU"));
    HMENU file = GetSubMenu(GetMenu(w), 0);
    ASSERT_TRUE(AppendMenu(file, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenu(file, MF_STRING, 240, "&1 /tmp/a.txt"));
    ASSERT_TRUE(AppendMenu(file, MF_STRING, 241, "&2 /tmp/b.txt"));
    // Two items came from the template and three were appended.
    EXPECT_EQ(GetMenuItemCount(file), 5);
    char text[32];
    // The answer counts the characters copied, without the NUL.
    EXPECT_EQ(GetMenuString(file, 241, text, sizeof text, MF_BYCOMMAND), 13);
    EXPECT_STREQ(text, "&2 /tmp/b.txt");
    // By command the search reaches into the popups of the bar.
    EXPECT_TRUE(DeleteMenu(GetMenu(w), 240, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(file), 4);
    // The item was already removed through the bar, so the same id is no longer found.
    EXPECT_FALSE(DeleteMenu(file, 240, MF_BYCOMMAND));
    // The return value is the state before the call, so the second call reports the graying done
    // by the first. An id that is not found gives -1.
    EXPECT_EQ(EnableMenuItem(file, 0, MF_BYPOSITION | MF_GRAYED), UINT(MF_ENABLED));
    EXPECT_EQ(EnableMenuItem(file, 0, MF_BYPOSITION | MF_ENABLED), UINT(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(file, 999, MF_BYCOMMAND | MF_GRAYED), UINT(-1));
    EXPECT_TRUE(DrawMenuBar(w));
    EXPECT_EQ(user::viewOf(w).menu[0].children.size(), 4u);

    HMENU extra = LoadMenu(instance, "VXMENU");
    // The Edit popup of the second menu already hangs in that menu's bar. The bar itself has no
    // owner yet, so it can be taken as a popup just below.
    EXPECT_FALSE(AppendMenu(GetMenu(w), MF_POPUP, reinterpret_cast<UINT_PTR>(GetSubMenu(extra, 1)),
                            "&Held")) << "a popup belongs to one menu";
    ASSERT_TRUE(AppendMenu(GetMenu(w), MF_POPUP, reinterpret_cast<UINT_PTR>(extra), "&More"));
    EXPECT_FALSE(AppendMenu(GetMenu(w), MF_POPUP, 12345, "&Bad")) << "not a menu";
    // The new item stands at position 3, behind the template's three, and its children are the
    // three items of the loaded bar.
    EXPECT_EQ(user::viewOf(w).menu[3].children.size(), 3u);
    EXPECT_TRUE(DeleteMenu(GetMenu(w), 3, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(extra), -1) << "deleting a popup item destroys the popup";
}

TEST_F(MenuTest, DestroyingTheWindowDestroysItsMenu) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW, 300, 200, LoadMenu(instance, "VXMENU"));
    // Both handles are fetched while the window lives, because afterwards GetMenu has no window to
    // ask. Destruction runs from the window to the bar and on to its popups, after which each
    // handle answers -1.
    HMENU bar = GetMenu(w);
    HMENU file = GetSubMenu(bar, 0);
    DestroyWindow(w);
    EXPECT_EQ(GetMenuItemCount(bar), -1);
    EXPECT_EQ(GetMenuItemCount(file), -1);
    EXPECT_FALSE(AppendMenu(file, MF_STRING, 1, "x"));
}

using ScrollBarTest = UserTest;

TEST_F(ScrollBarTest, RangeAndPositionAreKeptClampedAndShown) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL);
    ASSERT_TRUE(SetScrollRange(w, SB_VERT, 0, 5000, FALSE));
    // SetScrollPos returns the position it replaces. 9000 is beyond the range and is stored as
    // 5000, but the call still answers the earlier 4000.
    EXPECT_EQ(SetScrollPos(w, SB_VERT, 4000, TRUE), 0);
    EXPECT_EQ(SetScrollPos(w, SB_VERT, 9000, TRUE), 4000);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 5000);
    // Starting from -1, which is neither limit, shows that both values were written.
    int lo = -1, hi = -1;
    ASSERT_TRUE(GetScrollRange(w, SB_VERT, &lo, &hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 5000);
    const user::ScrollView v = user::viewOf(w).vscroll;
    EXPECT_TRUE(v.present);
    EXPECT_EQ(v.maxPos, 5000);
    EXPECT_EQ(v.pos, 5000);
    // SB_CTL names a scroll bar control, not a bar on the window's own frame, so it is refused
    // here.
    EXPECT_FALSE(SetScrollRange(w, SB_CTL, 0, 1, FALSE));
    EXPECT_FALSE(user::viewOf(makeWindow()).vscroll.present);
}

TEST_F(ScrollBarTest, ActionsArriveAsVScrollCodesAndTheThumbStaysWhereTheProgramPutIt) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL);
    ValidateRect(w, nullptr);
    SetScrollRange(w, SB_VERT, 0, 5000, FALSE);
    SetScrollPos(w, SB_VERT, 100, TRUE);
    received.clear();
    // Only the thumb codes carry a position; the others are expected with 0. The two tracking
    // steps must both arrive, because the queue may not merge them.
    const struct {
        WPARAM code;
        int pos;
        WORD expectedPos;
    } actions[] = {
        {SB_LINEDOWN, 0, 0},       {SB_PAGEUP, 0, 0},
        {SB_THUMBTRACK, 2000, 2000}, {SB_THUMBTRACK, 2600, 2600},
        {SB_THUMBPOSITION, 2600, 2600}, {SB_ENDSCROLL, 0, 0},
        {SB_THUMBPOSITION, 99999, 5000},  // beyond the range: the range's end
    };
    for (const auto& a : actions) user::scrollAction(w, a.code, a.pos);
    drainQueue();
    const std::vector<Received> got = receivedOf(WM_VSCROLL);
    ASSERT_EQ(got.size(), std::size(actions));
    for (std::size_t i = 0; i < got.size(); ++i) {
        // The code fills wParam alone and the position travels in the low word of lParam, unlike
        // Win32, which packs both into wParam.
        EXPECT_EQ(got[i].wParam, actions[i].code) << i;
        EXPECT_EQ(LOWORD(got[i].lParam), actions[i].expectedPos) << i;
    }
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 100) << "only the program moves the thumb";
}

}  // namespace
}  // namespace usertest
