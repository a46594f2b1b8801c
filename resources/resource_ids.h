// Identifiers shared by the resources and the shell: menu and accelerator commands, string-table
// entries and the About box's controls. Numbers only; no behaviour.
#pragma once

// Menu and accelerator commands (wParam of WM_COMMAND).
constexpr unsigned IDM_ABOUT = 101;
constexpr unsigned IDM_EXIT = 102;
constexpr unsigned IDM_LOOKATTHIS = 103;
constexpr unsigned IDM_FONTS = 203;
constexpr unsigned IDM_OPEN = 204;
constexpr unsigned IDM_PAGEUP = 206;
constexpr unsigned IDM_PAGEDOWN = 207;
constexpr unsigned IDM_LINEUP = 208;
constexpr unsigned IDM_LINEDOWN = 209;
constexpr unsigned IDM_TEXTCOLOR = 211;
constexpr unsigned IDM_TOP = 231;
constexpr unsigned IDM_BOTTOM = 232;
constexpr unsigned IDM_RECENT1 = 240;  // the recent files are IDM_RECENT1 + 0..3
constexpr unsigned IDM_RELOAD = 250;       // read the document again from its file
constexpr unsigned IDM_FONTLARGER = 251;   // one point larger
constexpr unsigned IDM_FONTSMALLER = 252;  // one point smaller
constexpr unsigned IDM_FONTNORMAL = 253;   // the start size
constexpr unsigned IDM_SELECTALL = 260;  // select the whole document
constexpr unsigned IDM_COPY = 261;       // the selection to the clipboard
constexpr unsigned IDM_FIND = 262;       // open the find bar
constexpr unsigned IDM_FINDNEXT = 263;   // the next match (opens the bar when none is open)
constexpr unsigned IDM_FINDPREV = 264;   // the previous match
constexpr unsigned IDM_CARET = 265;      // caret browsing on or off
constexpr unsigned IDM_PASTE = 770;

// String table.
constexpr unsigned IDS_CLASSNAME = 301;
constexpr unsigned IDS_TITLE = 302;
constexpr unsigned IDS_FILTERSTRING = 303;

// The About box's control that carries the maker's name.
constexpr int IDC_ABOUT_MAKER = 108;

// The icon image of the program's icon group, as the About box's icon control names it.
constexpr unsigned IDI_PROGRAM_IMAGE = 1;
