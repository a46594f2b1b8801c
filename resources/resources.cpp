// The program's resource list and the small resources: the main menu, the accelerator table,
// the string table and the About box template. The platform's resource calls find each entry by
// type and name without regard to case.
#include "resources/resources.h"

#include <array>
#include <cstring>

#include "platform/win_types.h"
#include "resources/resource_data.h"
#include "resources/resource_ids.h"

// ---- Menu "VELLUMIX" -----------------------------------------------------------------------
// The recent files are appended to the File popup while the program runs.
namespace {

constexpr MenuTemplateItem kFileItems[] = {
    {"&Open", IDM_OPEN, MF_STRING, nullptr, 0},
    {"&Reload", IDM_RELOAD, MF_STRING, nullptr, 0},
    {"E&xit", IDM_EXIT, MF_STRING, nullptr, 0},
};
constexpr MenuTemplateItem kEditItems[] = {
    {"&Paste", IDM_PASTE, MF_STRING, nullptr, 0},
    {nullptr, 0, MF_SEPARATOR, nullptr, 0},
    {"&Copy", IDM_COPY, MF_STRING, nullptr, 0},
    {"Select &All", IDM_SELECTALL, MF_STRING, nullptr, 0},
    {nullptr, 0, MF_SEPARATOR, nullptr, 0},
    {"&Find", IDM_FIND, MF_STRING, nullptr, 0},
    {"Find &Next", IDM_FINDNEXT, MF_STRING, nullptr, 0},
    {"Find &Previous", IDM_FINDPREV, MF_STRING, nullptr, 0},
};
constexpr MenuTemplateItem kViewItems[] = {
    {"&Fonts", IDM_FONTS, MF_STRING, nullptr, 0},
    {nullptr, 0, MF_SEPARATOR, nullptr, 0},
    {"Text &Color", IDM_TEXTCOLOR, MF_STRING, nullptr, 0},
    {nullptr, 0, MF_SEPARATOR, nullptr, 0},
    {"&Larger Type", IDM_FONTLARGER, MF_STRING, nullptr, 0},
    {"&Smaller Type", IDM_FONTSMALLER, MF_STRING, nullptr, 0},
    {"&Normal Size", IDM_FONTNORMAL, MF_STRING, nullptr, 0},
    {nullptr, 0, MF_SEPARATOR, nullptr, 0},
    {"Caret &Browsing", IDM_CARET, MF_STRING, nullptr, 0},
};
constexpr MenuTemplateItem kHelpItems[] = {
    {"&Look at This!", IDM_LOOKATTHIS, MF_STRING, nullptr, 0},
    {"&About", IDM_ABOUT, MF_STRING, nullptr, 0},
};
constexpr MenuTemplateItem kMenuBar[] = {
    {"&File", 0, MF_POPUP, kFileItems, std::size(kFileItems)},
    {"&Edit", 0, MF_POPUP, kEditItems, std::size(kEditItems)},
    {"&View", 0, MF_POPUP, kViewItems, std::size(kViewItems)},
    {"&Help", 0, MF_POPUP, kHelpItems, std::size(kHelpItems)},
};

// ---- Accelerators "VELLUMIX" ---------------------------------------------------------------
// Ctrl+O and Ctrl+F are character entries: they match the control characters 15 and 6 that
// TranslateMessage makes of the keys. The rest are virtual keys.
constexpr BYTE kCtrlO = 15;
constexpr BYTE kCtrlF = 6;
constexpr BYTE kSlash = '/';
constexpr ACCEL kAccelEntries[] = {
    {0, kCtrlO, IDM_OPEN},
    {0, kCtrlF, IDM_FONTS},
    {FVIRTKEY | FSHIFT, VK_INSERT, IDM_PASTE},
    {FVIRTKEY, VK_PRIOR, IDM_PAGEUP},
    {FVIRTKEY, VK_NEXT, IDM_PAGEDOWN},
    {FVIRTKEY, VK_UP, IDM_LINEUP},
    {FVIRTKEY, VK_DOWN, IDM_LINEDOWN},
    {FVIRTKEY | FCONTROL, VK_HOME, IDM_TOP},
    {FVIRTKEY | FCONTROL, VK_END, IDM_BOTTOM},
    // The everyday keys of a viewer. Menus show the first entry of a command, so Ctrl++
    // comes before its shifted and keypad forms.
    {FVIRTKEY, VK_SPACE, IDM_PAGEDOWN},
    {FVIRTKEY | FSHIFT, VK_SPACE, IDM_PAGEUP},
    {FVIRTKEY, VK_HOME, IDM_TOP},
    {FVIRTKEY, VK_END, IDM_BOTTOM},
    {FVIRTKEY | FCONTROL, 'Q', IDM_EXIT},
    {FVIRTKEY | FCONTROL, VK_OEM_PLUS, IDM_FONTLARGER},
    {FVIRTKEY | FCONTROL | FSHIFT, VK_OEM_PLUS, IDM_FONTLARGER},
    {FVIRTKEY | FCONTROL, VK_ADD, IDM_FONTLARGER},
    {FVIRTKEY | FCONTROL, VK_OEM_MINUS, IDM_FONTSMALLER},
    {FVIRTKEY | FCONTROL, VK_SUBTRACT, IDM_FONTSMALLER},
    {FVIRTKEY | FCONTROL, '0', IDM_FONTNORMAL},
    {FVIRTKEY, VK_F5, IDM_RELOAD},
    // Selecting, copying and finding. The slash is a character entry, so it is the typed
    // character whatever key makes it; Ctrl+Shift+F stays the Fonts character above.
    {FVIRTKEY | FCONTROL, 'C', IDM_COPY},
    {FVIRTKEY | FCONTROL, VK_INSERT, IDM_COPY},
    {FVIRTKEY | FCONTROL, 'A', IDM_SELECTALL},
    {0, kSlash, IDM_FIND},
    {FVIRTKEY, VK_F3, IDM_FINDNEXT},
    {FVIRTKEY | FSHIFT, VK_F3, IDM_FINDPREV},
    // A caret to read and select with the keyboard, switched as web browsers switch theirs.
    {FVIRTKEY, VK_F7, IDM_CARET},
};

// ---- About box "ABOUT" ---------------------------------------------------------------------
constexpr int kNoId = -1;
constexpr DWORD kStaticStyle = WS_CHILD | WS_VISIBLE | WS_GROUP;
constexpr DialogControlTemplate kAboutControls[] = {
    {"BUTTON", "&OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 52, 101, 38, 15},
    {"STATIC", "The Vellumix developers", IDC_ABOUT_MAKER, kStaticStyle | SS_CENTER, 28, 86, 92, 9},
    {"STATIC", "Vellumix", kNoId, kStaticStyle | SS_CENTER, 44, 8, 60, 8},
    {"STATIC", "#1", kNoId, kStaticStyle | SS_ICON, 63, 52, 16, 16},
    {"STATIC", "Antialiased Viewer 1.0", kNoId, kStaticStyle | SS_CENTER, 36, 24, 76, 8},
};

// ---- Strings -------------------------------------------------------------------------------
constexpr const char* kClassName = "Vellumix";
constexpr const char* kTitle = "Vellumix";
// Pairs of description and pattern; the last character is the separator the shell replaces by
// NUL to make the dialog's filter list.
constexpr const char* kFilterString =
    "Document Files(*.DOC)|*.doc|Text Files(*.TXT)|*.txt|All Files(*.*)|*.*|";

const std::array<ResourceEntry, 9>& resourceList() {
    static const std::array<ResourceEntry, 9> list = {{
        {RT_MENU, "VELLUMIX", &mainMenu, sizeof mainMenu},
        {RT_ACCELERATOR, "VELLUMIX", &mainAccelerators, sizeof mainAccelerators},
        {RT_GROUP_ICON, "VELLUMIX", &programIcon, sizeof programIcon},
        {RT_ICON, MAKEINTRESOURCE(IDI_PROGRAM_IMAGE), &programIcon, sizeof programIcon},
        {RT_DIALOG, "ABOUT", &aboutDialog, sizeof aboutDialog},
        {RT_STRING, MAKEINTRESOURCE(IDS_CLASSNAME), kClassName, std::strlen(kClassName)},
        {RT_STRING, MAKEINTRESOURCE(IDS_TITLE), kTitle, std::strlen(kTitle)},
        {RT_STRING, MAKEINTRESOURCE(IDS_FILTERSTRING), kFilterString, std::strlen(kFilterString)},
        {"TEXT", "SPLASHTEXT", splashTextBytes().data(), splashTextBytes().size()},
    }};
    return list;
}

}  // namespace

const MenuTemplate mainMenu = {kMenuBar, std::size(kMenuBar)};
const AccelTemplate mainAccelerators = {kAccelEntries, std::size(kAccelEntries)};
const DialogTemplate aboutDialog = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                    17,
                                    19,
                                    142,
                                    124,
                                    "About Vellumix",
                                    nullptr,
                                    0,
                                    kAboutControls,
                                    std::size(kAboutControls)};

std::span<const ResourceEntry> programResources() { return resourceList(); }
