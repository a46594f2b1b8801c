// Modal interaction on the headless host: a message box's loop dispatching the main window's
// paint (and the paint guard the program keeps), dialogs from templates with Enter and Esc,
// and the common dialogs' checks.
#include <cstring>

#include "user_fixture.h"

namespace usertest {
namespace {

using ModalTest = UserTest;

TEST_F(ModalTest, AMessageBoxShownInsideAPaintLetsTheNextPaintInAndItIsGuarded) {
    HWND w = makeWindow();
    // Clears any region still to be painted, so that the count of paints starts with the
    // InvalidateRect after the handler is set.
    ValidateRect(w, nullptr);
    bool inPaint = false;
    int paintsStarted = 0, paintsGuarded = 0;
    handler = [&](HWND hwnd, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT) return std::nullopt;
        if (inPaint) {  // the program's guard: no BeginPaint while a paint is running
            ++paintsGuarded;
            return 0;
        }
        inPaint = true;
        ++paintsStarted;
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        // Only the first paint opens the box; the one drained later would otherwise open a second.
        if (paintsStarted == 1) {
            // BeginPaint has just emptied the update region, so the window has to be invalidated
            // after it for the box's loop to have a paint to dispatch.
            InvalidateRect(hwnd, nullptr, FALSE);  // something else needs painting meanwhile
            MessageBox(hwnd, "Error from show", "We have a problem...", MB_OK | MB_ICONHAND);
        }
        EndPaint(hwnd, &ps);
        inPaint = false;
        return 0;
    };
    InvalidateRect(w, nullptr, FALSE);
    // UpdateWindow sends WM_PAINT directly, so the first paint, the box inside it and the guarded
    // paint are all over when it returns.
    UpdateWindow(w);
    EXPECT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(paintsGuarded, 1) << "the modal loop dispatched the paint";
    EXPECT_TRUE(GetUpdateRect(w, nullptr, FALSE)) << "the guarded paint left its region";
    drainQueue();  // the main loop paints it later
    EXPECT_EQ(paintsStarted, 2);
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
}

TEST_F(ModalTest, TheModalLoopDeliversPostedMessagesToo) {
    HWND w = makeWindow();
    ValidateRect(w, nullptr);
    PostMessage(w, WM_USER, 7, 0);
    // Runs inside MessageBox, and the posted message must have arrived by then. The same count
    // after the box closes shows that it is not delivered twice.
    host.onMessageBox = [&](const host::HeadlessHost::MessageBoxRecord&) {
        EXPECT_EQ(receivedOf(WM_USER).size(), 1u);
    };
    MessageBox(w, "text", "caption", MB_OK);
    EXPECT_EQ(receivedOf(WM_USER).size(), 1u);
}

// The About box's shape: caption, an OK button, a static text and an icon.
const BYTE kIconPixels[32 * 32] = {};
const IconImage kIcon{32, 32, kIconPixels};
// The four numbers at the end are x, y, width and height in dialog units. The text "#1" of the
// icon control names icon resource 1, the entry under MAKEINTRESOURCE(1) in kResources.
const DialogControlTemplate kControls[] = {
    {"BUTTON", "&OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 52, 101, 38, 15},
    {"STATIC", "Vellumix", -1, SS_CENTER | WS_GROUP, 44, 8, 60, 8},
    {"STATIC", "#1", -1, SS_ICON | WS_GROUP, 63, 52, 16, 16},
};
// The 3 at the end is the number of entries in kControls and has to change with them.
const DialogTemplate kAbout{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                            17, 19, 142, 124, "About Vellumix", nullptr, 0, kControls, 3};
const ResourceEntry kResources[] = {
    {RT_DIALOG, "ABOUT", &kAbout, 0},
    {RT_ICON, MAKEINTRESOURCE(1), &kIcon, 0},
};

// Global because a dialog procedure is a plain function with no way to reach the fixture. It
// outlives each test, so the DialogTest constructor empties it.
std::vector<std::pair<UINT, WPARAM>> dialogLog;

BOOL aboutProc(HWND dialog, UINT m, WPARAM wParam, LPARAM) {
    dialogLog.emplace_back(m, wParam);
    if (m == WM_COMMAND) {
        // The added 100 keeps the result apart from the bare control id and from the -1 of a
        // failed dialog: IDOK (1) gives 101, IDCANCEL (2) gives 102.
        EndDialog(dialog, int(wParam) + 100);
        return TRUE;
    }
    return FALSE;
}

class DialogTest : public UserTest {
protected:
    DialogTest() : instance(platform::createInstance(kResources, std::size(kResources))) {
        dialogLog.clear();
    }
    ~DialogTest() override { platform::destroyInstance(instance); }
    HINSTANCE instance;
};

TEST_F(DialogTest, EnterAndEscReachTheProcedureAsOkAndCancel) {
    HWND owner = makeWindow();
    for (int key : {IDOK, IDCANCEL}) {
        // The four messages expected further down are those of one dialog, so the previous round's
        // must go.
        dialogLog.clear();
        host.dialogAnswers = {key};
        FARPROC proc = MakeProcInstance(aboutProc, instance);
        EXPECT_EQ(proc, &aboutProc);
        // "About" has to find the resource stored as "ABOUT": the lookup ignores case.
        EXPECT_EQ(DialogBox(instance, "About", owner, proc), key + 100);
        FreeProcInstance(proc);
        ASSERT_EQ(dialogLog.size(), 4u);
        EXPECT_EQ(dialogLog[0].first, UINT(WM_INITDIALOG));
        EXPECT_EQ(dialogLog[1], std::make_pair(UINT(WM_COMMAND), WPARAM(key)));
        EXPECT_EQ(dialogLog[2].first, UINT(WM_DESTROY));
        EXPECT_EQ(dialogLog[3].first, UINT(WM_NCDESTROY));
    }
    ASSERT_EQ(host.dialogsShown.size(), 2u);
}

TEST_F(DialogTest, TheTemplateIsConvertedWithTheSystemFontsBaseUnits) {
    HWND owner = makeWindow();
    DialogBox(instance, "ABOUT", owner, aboutProc);
    ASSERT_EQ(host.dialogsShown.size(), 1u);
    const host::DialogLayout& layout = host.dialogsShown[0];
    HDC dc = GetDC(nullptr);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(layout.caption, "About Vellumix");
    // A horizontal unit is a quarter of the average character width and a vertical one an eighth
    // of the height. A font 8 wide and 16 high would turn 17 into 34 and 19 into 38.
    EXPECT_EQ(layout.rect.left, MulDiv(17, tm.tmAveCharWidth, 4));
    EXPECT_EQ(layout.rect.top, MulDiv(19, tm.tmHeight, 8));
    EXPECT_EQ(layout.rect.right - layout.rect.left, MulDiv(142, tm.tmAveCharWidth, 4));
    EXPECT_EQ(layout.rect.bottom - layout.rect.top, MulDiv(124, tm.tmHeight, 8));
    ASSERT_EQ(layout.controls.size(), 3u);
    EXPECT_EQ(layout.controls[0].className, "BUTTON");
    EXPECT_EQ(layout.controls[0].text, "&OK");
    EXPECT_EQ(layout.controls[0].id, IDOK);
    EXPECT_EQ(layout.controls[0].rect.left, MulDiv(52, tm.tmAveCharWidth, 4));
    // The top and the height are rounded separately and then added. With a font 13 high that is
    // 164 + 24 = 188, whereas 116 units converted at once would round to 189.
    EXPECT_EQ(layout.controls[0].rect.bottom,
              MulDiv(101, tm.tmHeight, 8) + MulDiv(15, tm.tmHeight, 8));
    EXPECT_EQ(layout.controls[2].iconImage, &kIcon);
}

BOOL stubbornProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
BOOL endsAtOnceProc(HWND dialog, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) EndDialog(dialog, 9);
    return TRUE;
}

TEST_F(DialogTest, AMissingTemplateFailsAndAProcedureThatNeverEndsDoesNotHang) {
    HWND owner = makeWindow();
    EXPECT_EQ(DialogBox(instance, "NOPE", owner, aboutProc), -1);
    // This is the one dialog counted below: it is shown, its procedure never calls EndDialog, and
    // DialogBox gives up with -1.
    EXPECT_EQ(DialogBox(instance, "ABOUT", owner, stubbornProc), -1);
    EXPECT_EQ(DialogBox(instance, "ABOUT", owner, endsAtOnceProc), 9);
    EXPECT_EQ(host.dialogsShown.size(), 1u) << "a dialog ended in WM_INITDIALOG is never shown";
    EXPECT_FALSE(EndDialog(owner, 1)) << "not a dialog";
}

TEST_F(DialogTest, ChooseFontChecksTheRecordAndHandsTheHostTheFacesItsFlagsAllow) {
    LOGFONT lf{};
    CHOOSEFONT cf{};
    cf.lStructSize = 46;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ANSIONLY | CF_NOSIMULATIONS |
               CF_LIMITSIZE | CF_SCALABLEONLY | CF_TTONLY;
    // A minimum above the maximum matters because CF_LIMITSIZE is set. The record is refused
    // before a dialog comes up, hence the count of 0.
    cf.nSizeMin = 24;
    cf.nSizeMax = 2;
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_EQ(CommDlgExtendedError(), CFERR_MAXLESSTHANMIN);
    EXPECT_EQ(host.fontDialogsShown, 0);

    cf.nSizeMin = 2;
    cf.nSizeMax = 24;
    LOGFONT chosen{};
    chosen.lfHeight = -16;
    chosen.lfWeight = FW_BOLD;
    std::strcpy(chosen.lfFaceName, "Liberation Serif");
    // The host gives these answers in turn: a font with size 120, in tenths of a point and so 12
    // points, then an empty one that stands for Cancel.
    host.fontAnswers = {host::HeadlessHost::FontAnswer{chosen, 120}, std::nullopt};
    ASSERT_TRUE(ChooseFont(&cf));
    EXPECT_STREQ(lf.lfFaceName, "Liberation Serif");
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(cf.iPointSize, 120);
    ASSERT_EQ(host.fontDialogFaces.size(), 1u);
    EXPECT_FALSE(host.fontDialogFaces[0].empty());
    EXPECT_FALSE(ChooseFont(&cf));
    // Cancel and failure both return FALSE; only the error code, 0 here, tells them apart.
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "cancelled";

    host.fontDialogError = CFERR_NOFONTS;
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_EQ(CommDlgExtendedError(), CFERR_NOFONTS);
    host.fontDialogError = 0;
    cf.Flags &= ~CF_SCREENFONTS;  // neither screen nor printer fonts: there are none to offer
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_EQ(CommDlgExtendedError(), CFERR_NOFONTS);
    EXPECT_EQ(host.fontDialogsShown, 3);
    cf.lStructSize = 0;
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

TEST_F(DialogTest, ChooseColorAndAnUnpreparedOpenRecord) {
    COLORREF custom[16] = {};
    CHOOSECOLOR cc{};
    cc.lStructSize = 32;
    cc.rgbResult = RGB(0, 0, 0);
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;
    host.colorAnswers = {RGB(0, 0, 128), std::nullopt};
    ASSERT_TRUE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(0, 0, 128));
    // The second answer is empty and stands for Cancel; the dialog still counts as shown.
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(host.colorDialogsShown, 2);

    OPENFILENAME zero{};  // a record never filled in: the dialog does not come up
    EXPECT_FALSE(GetOpenFileName(&zero));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    EXPECT_EQ(host.openDialogsShown, 0);
}

}  // namespace
}  // namespace usertest
