// The list of files dropped on the window that could not be opened yet: one group per drop,
// newest first, each holding its files in the order of the drop. A group stays only while none
// of the files tried so far could be opened; the next drop tries them again after its own.
#pragma once

struct DroppedFile {
    char* name = nullptr;         // owned NUL-terminated copy of the file name
    DroppedFile* next = nullptr;  // the next file of the same drop
};

struct DropGroup {
    DropGroup* next = nullptr;     // the next older group
    DroppedFile* files = nullptr;  // the first file of this drop
};

// Frees every group of the shell's dropList with its files and names, and empties the list.
void freeDropList();
