// The five ways a document reaches the view (command line, Open dialog, dropped file,
// clipboard, demonstration text), all ending in perTextSource, and the window titles they set;
// reading the file again. Files are read in the encoding they are detected in (or the command
// line's choice), pasted text as the clipboard's Unicode, the demonstration text as
// Windows-1252.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/problem_report.h"
#include "resources/resource_ids.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "textsrc/file_src.h"
#include "textsrc/string_src.h"
#include "unicode/encoding.h"
#include "unicode/utf8.h"

namespace {

constexpr int kTitleBufferSize = 256;
constexpr DWORD kOpenFileNameSize = 72;
constexpr DWORD kOpenDialogFlags =
    OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
static_assert(kOpenDialogFlags == 0x1814);

constexpr const char kFileTitleSeparator[] = ": ";
constexpr const char kPastedTitle[] = " (Pasted Text)";
// A paste keeps at most what a memory source holds; the user is told, as when a document has
// more paragraphs than the store holds, in the same kind of box.
constexpr char kPasteCutText[] =
    "The clipboard holds more text than can be pasted: only its beginning was taken";
constexpr char kPasteCutCaption[] = "For Your Information";
constexpr UINT kPasteCutStyle = MB_OK | MB_ICONHAND | MB_TASKMODAL;
constexpr const char kSplashTitle[] = " (Look At This!)";
// Looked up without regard to case; the resource is stored as SPLASHTEXT.
constexpr const char kSplashName[] = "SplashText";
constexpr const char kSplashType[] = "TEXT";

}  // namespace

void MainWindow::setTitle(const char* suffix) {
    char program[kTitleSize] = {};
    LoadString(shell.appInstance, IDS_TITLE, program, kTitleSize);
    char title[kTitleBufferSize];
    // A name too long for the title buffer is cut at its end.
    std::snprintf(title, sizeof title, "%s%s", program, suffix);
    SetWindowText(hwnd, title);
}

ErrorCode MainWindow::perTextSource(TextSrc* source, const char* name) {
    // Whatever the outcome, the old text is gone: readers must not keep its offsets.
    const ErrorCode replaced = view.setTextSource(source);
    NotifyAccessibleEvent(hwnd, AccessibleEvent::TextReplaced);
    if (replaced != kNoProblem) return replaced;
    if (ErrorCode code = autoSize(); code != kNoProblem) return code;
    shell.documentLoaded = true;
    if (name != nullptr) addRecentFile(name);
    if (ErrorCode code = view.reDraw(hwnd); code != kNoProblem)
        reportProblem("Vert Scroll ", code);
    SetScrollPos(hwnd, SB_VERT, 0, TRUE);
    makeItShow(true);
    return kNoProblem;
}

ErrorCode MainWindow::openFileByName(const char* name, bool addToRecent) {
    auto* source = new (std::nothrow) FileSrc();
    if (source == nullptr) return kNewFailed;
    if (ErrorCode code = source->open(name); code != kNoProblem) {
        delete source;  // never handed to the view, so still ours
        return code;
    }
    source->setEncodingChoice(shell.encodingChoice);
    // perTextSource may add `name` to the recent files and thereby overwrite the buffer it
    // lives in; the title is made from a copy taken now.
    std::string title = std::string(kFileTitleSeparator) + name;
    std::string path = name;
    if (ErrorCode code = perTextSource(source, addToRecent ? name : nullptr); code != kNoProblem)
        return code;
    setTitle(title.c_str());
    documentPath_ = std::move(path);
    return kNoProblem;
}

void MainWindow::cmReload() {
    if (documentPath_.empty() || !shell.documentLoaded) return;
    auto* source = new (std::nothrow) FileSrc();
    if (source == nullptr) {
        reportProblem("Failure using text file", kNewFailed);
        return;
    }
    // A file that cannot be read now leaves the document on the screen as it was.
    if (ErrorCode code = source->open(documentPath_.c_str()); code != kNoProblem) {
        delete source;
        reportProblem("Failure using text file", code);
        return;
    }
    const std::int16_t topParagraph = view.topParagraph(), topChar = view.topChar();
    const ErrorCode replaced = view.setTextSource(source);
    NotifyAccessibleEvent(hwnd, AccessibleEvent::TextReplaced);
    if (ErrorCode code = replaced; code != kNoProblem) {
        reportProblem("Failure using text file", code);
        makeItShow(true);
        return;
    }
    // The window keeps its size: the user is reading on where they were.
    RECT client = {};
    GetClientRect(hwnd, &client);
    view.setClientRect(client);
    ErrorCode placed = view.placeTop(topParagraph, topChar) ? view.reDraw(hwnd)
                                                            : view.toBottom(hwnd);
    if (placed != kNoProblem) reportProblem("Vert Scroll ", placed);
    updateScrollThumb();
    makeItShow(true);
}

void MainWindow::initOpenDialog() {
    shell.initialDir[0] = '\0';
    shell.fileName[0] = '\0';
    int loaded = LoadString(shell.appInstance, IDS_FILTERSTRING, shell.filterBuffer,
                            kPathBufferSize);
    if (loaded <= 0) {
        // openDialog stays all zero, so the dialog does not come up while the program runs.
        reportProblem("Error Loading IDS_FILTERSTRING", kNoProblem);
        return;
    }
    // The string's last character is its separator; each becomes the NUL between filters.
    char separator = shell.filterBuffer[loaded - 1];
    for (int i = 0; i < loaded; ++i)
        if (shell.filterBuffer[i] == separator) shell.filterBuffer[i] = '\0';

    shell.openDialog = OPENFILENAME{};
    shell.openDialog.lStructSize = kOpenFileNameSize;
    shell.openDialog.hwndOwner = hwnd;
    shell.openDialog.lpstrFilter = shell.filterBuffer;
    shell.openDialog.nFilterIndex = 1;
    shell.openDialog.lpstrFile = shell.fileName;
    shell.openDialog.nMaxFile = kPathBufferSize;
    shell.openDialog.lpstrFileTitle = shell.fileTitle;
    shell.openDialog.nMaxFileTitle = kPathBufferSize;
    shell.openDialog.lpstrInitialDir = shell.initialDir;
    shell.openDialog.Flags = kOpenDialogFlags;
}

void MainWindow::cmOpen() {
    if (shell.openDialogPending) {
        shell.openDialogPending = false;
        initOpenDialog();
    }
    if (!GetOpenFileName(&shell.openDialog)) return;  // cancelled or failed: no report
    if (ErrorCode code = openFileByName(shell.fileName, true); code != kNoProblem)
        reportProblem("Failure using text file", code);
}

void MainWindow::cmPaste() {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return;
    if (!OpenClipboard(hwnd)) return;
    HGLOBAL data = GetClipboardData(CF_UNICODETEXT);
    if (data == nullptr) {
        CloseClipboard();
        return;
    }
    const auto* text = static_cast<const char32_t*>(GlobalLock(data));
    // The pasted text goes to the memory source as UTF-8, cut to the source's cap between two
    // characters, never inside one.
    std::string utf8;
    bool refused = text == nullptr;
    bool clipped = false;
    if (text != nullptr) {
        char bytes[unicode::kMaxUtf8Bytes];
        for (const char32_t* c = text; *c != 0; ++c) {
            const int n = unicode::encodeUtf8(*c, bytes);
            if (utf8.size() + std::size_t(n) > kMaxStringSrcBytes) {
                clipped = true;
                break;
            }
            utf8.append(bytes, std::size_t(n));
        }
    }
    GlobalUnlock(data);
    CloseClipboard();

    auto* source = new (std::nothrow) StringSrc();
    if (source == nullptr) {
        reportProblem("Failed new StringSrc", kNewFailed);
        return;
    }
    source->setEncodingChoice(unicode::EncodingChoice::Utf8);
    // The source keeps its own copy.
    ErrorCode opened = refused ? kNullPointer : source->open(utf8.c_str());
    if (opened != kNoProblem) {
        delete source;
        reportProblem("Failed StringSrc open", opened);
        return;
    }
    const bool cut = clipped || source->cut;  // the view owns the source from here on
    if (ErrorCode code = perTextSource(source, nullptr); code != kNoProblem) {
        reportProblem("Cannot perTextSource", code);
        return;
    }
    documentPath_.clear();
    setTitle(kPastedTitle);
    if (cut) MessageBox(hwnd, kPasteCutText, kPasteCutCaption, kPasteCutStyle);
}

ErrorCode MainWindow::showSplashText() {
    HRSRC found = FindResource(shell.appInstance, kSplashName, kSplashType);
    if (found == nullptr) return kNullPointer;
    HGLOBAL loaded = LoadResource(shell.appInstance, found);
    if (loaded == nullptr) return kAllocationFailed;
    auto release = [loaded] {
        UnlockResource(loaded);
        FreeResource(loaded);
    };
    const char* bytes = static_cast<const char*>(LockResource(loaded));
    if (bytes == nullptr) {
        release();
        return kNullPointer;
    }
    // The text ends at its first NUL, and never beyond the resource's own size.
    std::string text(bytes, strnlen(bytes, SizeofResource(shell.appInstance, found)));

    auto* source = new (std::nothrow) StringSrc();
    if (source == nullptr) {
        release();
        return kNewFailed;
    }
    // The demonstration text is Windows-1252, whatever its bytes look like.
    source->setEncodingChoice(unicode::EncodingChoice::Windows1252);
    if (ErrorCode code = source->open(text.c_str()); code != kNoProblem) {
        delete source;
        release();
        return code;
    }
    if (ErrorCode code = perTextSource(source, nullptr); code != kNoProblem) {
        release();
        return code;
    }
    documentPath_.clear();
    setTitle(kSplashTitle);
    release();
    return kNoProblem;
}
