// The platform's kernel services: file primitives, profile (settings) files, global memory,
// resources and small arithmetic helpers. Knows nothing of windows or drawing.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

// ---- File primitives -----------------------------------------------------------------------
// _lopen opens a regular file for reading (OF_READ, optionally OF_SHARE_DENY_WRITE, which takes
// an advisory shared lock). Anything that is not a regular file fails at once. Returns
// HFILE_ERROR on failure.
HFILE _lopen(const char* path, int mode);
// origin: 0 from the start, 1 from the current position, 2 from the end. Returns the new
// position, or -1 on failure.
LONG _llseek(HFILE file, LONG offset, int origin);
// Returns the number of bytes read, or (UINT)-1 on failure.
UINT _lread(HFILE file, void* buffer, UINT count);
HFILE _lclose(HFILE file);

// ---- Profile files -------------------------------------------------------------------------
// A file name without a directory lives in the settings folder ($XDG_CONFIG_HOME/vellumix/,
// default ~/.config/vellumix/). Sections and keys match without regard to case; values are
// verbatim with surrounding blanks trimmed. A write changes one key, keeps every other line,
// and replaces the file atomically (temporary file + rename).
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* fileName);
// Copies at most size - 1 characters and a NUL; returns the number copied.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* buffer, DWORD size, const char* fileName);
// value null deletes the key; key null deletes the section.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName);

namespace platform {
// The folder that holds profile files without a directory ("the Windows directory"),
// with a trailing slash. Created on first write.
const char* settingsDirectory();
}  // namespace platform

// ---- Global memory -------------------------------------------------------------------------
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);  // returns null on success
DWORD GlobalSize(HGLOBAL block);
namespace platform {
// For tests: the next `count` GlobalAlloc calls fail (return null), as a refused block would.
void failNextGlobalAllocs(int count);

// Uninitialised memory for a block of `bytes` that is filled once from its start (large text):
// one of several megabytes is placed and advised so that the system may back it with huge
// pages, which makes first writing it several times cheaper. Null when refused or for 0 bytes.
// freeLargeBlock takes back such a block (or null).
void* allocateLargeBlock(std::size_t bytes);
void freeLargeBlock(void* block);
// Gives the whole pages inside [start, start + bytes) of a large block back to the system: the
// block stays allocated (and is still freed whole), but what those pages held is gone and they
// take no memory until written again. For a part of a block that will not be read any more.
void releaseLargeBlockPages(void* start, std::size_t bytes);
}  // namespace platform

// ---- Resources -----------------------------------------------------------------------------
// The program's resources are data tables compiled into the program (resources/), installed for
// an instance at start; names and types match without regard to case, or by number when given
// as MAKEINTRESOURCE (a string-table entry is found by its id).

// A menu template: a tree of items. A popup has children and no command.
struct MenuTemplateItem {
    const char* text;  // with '&' mnemonics; null for a separator
    UINT id;           // command identifier (0 for popups and separators)
    UINT flags;        // MF_POPUP, MF_SEPARATOR, MF_GRAYED
    const MenuTemplateItem* children;  // for a popup
    std::size_t childCount;
};
struct MenuTemplate {
    const MenuTemplateItem* items;  // the menu bar's popups
    std::size_t count;
};

struct AccelTemplate {
    const ACCEL* entries;
    std::size_t count;
};

// A dialog template in dialog units (converted with the system font's base units).
struct DialogControlTemplate {
    const char* className;  // "BUTTON", "STATIC"
    const char* text;       // caption; for an icon control the icon resource name or "#1"
    int id;
    DWORD style;  // WS_*, SS_*, BS_*
    short x, y, cx, cy;
};
struct DialogTemplate {
    DWORD style;
    short x, y, cx, cy;
    const char* caption;
    const char* fontName;  // null: the system font
    short fontSize;
    const DialogControlTemplate* controls;
    std::size_t controlCount;
};

// An icon image: width × height pixels of 4-bit indices into the 16 standard VGA colours,
// one byte per pixel; 0xFF marks a transparent pixel.
struct IconImage {
    int width;
    int height;
    const BYTE* pixels;
};

struct ResourceEntry {
    const char* type;  // RT_* or a custom type name such as "TEXT"
    const char* name;  // a name, or MAKEINTRESOURCE(id)
    const void* data;  // MenuTemplate, AccelTemplate, DialogTemplate, IconImage, const char*
                       // (string), or raw bytes for custom types
    std::size_t size;  // bytes of data for raw and string resources
};

namespace platform {
// Makes `instance` own the given resources (the table must outlive the instance).
HINSTANCE createInstance(const ResourceEntry* entries, std::size_t count);
void destroyInstance(HINSTANCE instance);
// The entry found for a type and name, or null.
const ResourceEntry* findResourceEntry(HINSTANCE instance, const char* type, const char* name);
}  // namespace platform

HRSRC FindResource(HINSTANCE instance, const char* name, const char* type);
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
void* LockResource(HGLOBAL resource);
BOOL UnlockResource(HGLOBAL resource);
BOOL FreeResource(HGLOBAL resource);
DWORD SizeofResource(HINSTANCE instance, HRSRC resource);
// Copies string `id` (at most size - 1 characters and a NUL); returns the number copied,
// 0 when there is no such string.
int LoadString(HINSTANCE instance, UINT id, char* buffer, int size);

// ---- Arithmetic ----------------------------------------------------------------------------
// a × b / c, computed in 64 bits and rounded to nearest (halves away from zero); -1 when c is 0
// or the result does not fit in 32 bits.
int MulDiv(int a, int b, int c);
