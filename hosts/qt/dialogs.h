// The modal interactions of the Qt host: message boxes, the Open, Font and Color common
// dialogs, and dialogs built from the program's templates. Each runs inside a ModalScope so
// the program's windows keep painting while it waits.
#pragma once

#include <string>
#include <vector>

#include "platform/internal/host.h"
#include "platform/user.h"

class QWidget;

namespace host::qt {

int runMessageBox(QWidget* owner, const std::string& text, const std::string& caption, UINT style);
bool runOpenFileDialog(QWidget* owner, OPENFILENAME& dialog);
bool runFontDialog(QWidget* owner, CHOOSEFONT& dialog, const std::vector<FontFace>& faces,
                   int logPixelsY);
bool runColorDialog(QWidget* owner, CHOOSECOLOR& dialog);
void runTemplateDialog(QWidget* owner, HWND dialog, const DialogLayout& layout);

// One filter of OPENFILENAME: the name shown and its patterns ("*.doc", "*.txt;*.text").
struct FileFilter {
    std::string name;
    std::string patterns;
};
// lpstrFilter's NUL-separated pairs, ended by an empty string (or a name without patterns).
// Reads no further than that end; null gives no filters.
std::vector<FileFilter> parseFilterPairs(const char* filter);
// The file name part of a path (after the last '/').
std::string fileTitleOf(const std::string& path);

}  // namespace host::qt
