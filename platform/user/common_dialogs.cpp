// The common dialogs (Open, Font, Color): the record is checked here, the dialog itself is run
// by the host. ChooseFont gathers the faces its flags allow from gdi/, so hosts never look
// fonts up themselves. CommDlgExtendedError reports why the last call failed (0: cancelled).
#include <cstring>

#include "platform/internal/host.h"
#include "platform/internal/surface.h"
#include "platform/user.h"
#include "platform/user/user_objects.h"

using namespace user::detail;

namespace {

void fail(DWORD error) { state().commonDialogError = error; }

// Offsets of the file part and the extension in a chosen path, as the record reports them.
void setOffsets(OPENFILENAME& d) {
    const char* path = d.lpstrFile;
    const std::size_t length = strnlen(path, d.nMaxFile);
    std::size_t file = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (path[i] == '/' || path[i] == '\\') file = i + 1;
    }
    std::size_t ext = 0;
    for (std::size_t i = file; i < length; ++i) {
        if (path[i] == '.') ext = i + 1;
    }
    d.nFileOffset = WORD(std::min<std::size_t>(file, 0xFFFF));
    d.nFileExtension = WORD(std::min<std::size_t>(ext, 0xFFFF));
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* dialog) {
    fail(0);
    if (!dialog || dialog->lStructSize == 0) return fail(CDERR_STRUCTSIZE), FALSE;
    if (!dialog->lpstrFile || dialog->nMaxFile == 0) return fail(CDERR_INITIALIZATION), FALSE;
    host::Host* h = host::current();
    if (!h) return fail(CDERR_DIALOGFAILURE), FALSE;
    if (!h->openFileDialog(*dialog)) return FALSE;
    // The host fills the program's buffers; they are terminated within their sizes whatever
    // it wrote.
    dialog->lpstrFile[dialog->nMaxFile - 1] = '\0';
    if (dialog->lpstrFileTitle && dialog->nMaxFileTitle > 0) {
        dialog->lpstrFileTitle[dialog->nMaxFileTitle - 1] = '\0';
    }
    setOffsets(*dialog);
    return TRUE;
}

BOOL ChooseFont(CHOOSEFONT* dialog) {
    fail(0);
    if (!dialog || dialog->lStructSize == 0) return fail(CDERR_STRUCTSIZE), FALSE;
    if (!dialog->lpLogFont) return fail(CDERR_INITIALIZATION), FALSE;
    if ((dialog->Flags & CF_LIMITSIZE) && dialog->nSizeMax < dialog->nSizeMin) {
        return fail(CFERR_MAXLESSTHANMIN), FALSE;
    }
    if (!(dialog->Flags & (CF_SCREENFONTS | CF_PRINTERFONTS))) return fail(CFERR_NOFONTS), FALSE;
    const std::vector<host::FontFace> faces = gdi::enumerateFaces(dialog->Flags);
    if (faces.empty()) return fail(CFERR_NOFONTS), FALSE;
    host::Host* h = host::current();
    if (!h) return fail(CDERR_DIALOGFAILURE), FALSE;
    if (!h->fontDialog(*dialog, faces)) return FALSE;
    dialog->lpLogFont->lfFaceName[LF_FACESIZE - 1] = '\0';
    return TRUE;
}

BOOL ChooseColor(CHOOSECOLOR* dialog) {
    fail(0);
    if (!dialog || dialog->lStructSize == 0) return fail(CDERR_STRUCTSIZE), FALSE;
    if (!dialog->lpCustColors) return fail(CDERR_INITIALIZATION), FALSE;
    host::Host* h = host::current();
    if (!h) return fail(CDERR_DIALOGFAILURE), FALSE;
    return h->colorDialog(*dialog) ? TRUE : FALSE;
}

DWORD CommDlgExtendedError() { return state().commonDialogError; }

namespace user {

void commonDialogError(DWORD extendedError) { fail(extendedError); }

}  // namespace user
