// Files dropped on the window: each drop becomes a group of names; the groups are tried newest
// first, each in the order of its drop, until one file opens. Groups none of whose files
// opened stay for the next drop to try again after its own.
#include "shell/drop_list.h"

#include <new>
#include <string>
#include <vector>

#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace {

constexpr UINT kQueryFileCount = 0xFFFF;

void freeGroup(DropGroup* group) {
    for (DroppedFile* file = group->files; file != nullptr;) {
        DroppedFile* next = file->next;
        delete[] file->name;
        delete file;
        file = next;
    }
    delete group;
}

// A new DroppedFile holding drop file `index`, or null when memory is short (the file is then
// passed over as one that cannot be opened).
DroppedFile* readDroppedFile(HDROP drop, UINT index) {
    UINT length = DragQueryFile(drop, index, nullptr, 0);
    auto* file = new (std::nothrow) DroppedFile();
    if (file == nullptr) return nullptr;
    file->name = new (std::nothrow) char[length + 1]();
    if (file->name == nullptr) {
        delete file;
        return nullptr;
    }
    DragQueryFile(drop, index, file->name, length + 1);
    return file;
}

}  // namespace

void freeDropList() {
    for (DropGroup* group = shell.dropList; group != nullptr;) {
        DropGroup* next = group->next;
        freeGroup(group);
        group = next;
    }
    shell.dropList = nullptr;
}

void MainWindow::onDropFiles(HDROP drop) {
    UINT count = DragQueryFile(drop, kQueryFileCount, nullptr, 0);
    auto* group = new (std::nothrow) DropGroup();
    if (group != nullptr) {
        DroppedFile** tail = &group->files;
        for (UINT i = 0; i < count; ++i) {
            if (DroppedFile* file = readDroppedFile(drop, i); file != nullptr) {
                *tail = file;
                tail = &file->next;
            }
        }
        group->next = shell.dropList;
        shell.dropList = group;
    }
    DragFinish(drop);

    // The names are tried from a copy: opening a file can show a report whose modal loop
    // dispatches another drop, which may change or free the list while it is being walked.
    std::vector<std::string> names;
    for (DropGroup* g = shell.dropList; g != nullptr; g = g->next)
        for (DroppedFile* file = g->files; file != nullptr; file = file->next)
            names.emplace_back(file->name);
    for (const std::string& name : names) {
        // A file that fails is passed over without a report.
        if (openFileByName(name.c_str(), true) == kNoProblem) {
            freeDropList();
            return;
        }
    }
}
