// The Open common dialog on Qt: OPENFILENAME's filters, starting selection and buffers over a
// QFileDialog. File names travel as the file system's own bytes.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "hosts/qt/dialogs.h"
#include "hosts/qt/host_context.h"
#include "hosts/qt/text_codec.h"

namespace host::qt {
namespace {

// Qt separates the patterns of one filter with blanks, the record with ';'.
QString qtPatterns(const std::string& patterns) {
    QString text = fromWindows1252(patterns);
    text.replace(QLatin1Char(';'), QLatin1Char(' '));
    return text.simplified();
}

bool copyWithNul(const QByteArray& bytes, char* buffer, DWORD size) {
    if (!buffer || std::size_t(bytes.size()) + 1 > size) return false;
    std::memcpy(buffer, bytes.constData(), std::size_t(bytes.size()));
    buffer[bytes.size()] = '\0';
    return true;
}

}  // namespace

std::vector<FileFilter> parseFilterPairs(const char* filter) {
    std::vector<FileFilter> filters;
    if (!filter) return filters;
    const char* p = filter;
    while (*p) {
        FileFilter f;
        f.name = p;
        p += f.name.size() + 1;
        if (!*p) break;  // a name without patterns ends the list
        f.patterns = p;
        p += f.patterns.size() + 1;
        filters.push_back(std::move(f));
    }
    return filters;
}

std::string fileTitleOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool runOpenFileDialog(QWidget* owner, OPENFILENAME& record) {
    if (!record.lpstrFile || record.nMaxFile == 0) return false;
    const QString title = record.lpstrTitle ? fromWindows1252(record.lpstrTitle) : QStringLiteral("Open");
    QFileDialog dialog(owner, title);
    dialog.setObjectName(QStringLiteral("vx-open-dialog"));
    // Qt's own dialog on every platform: the filters below must match regardless of case.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);

    const std::vector<FileFilter> filters = parseFilterPairs(record.lpstrFilter);
    QStringList names;
    for (const FileFilter& f : filters)
        names << fromWindows1252(f.name) + QStringLiteral(" (") + qtPatterns(f.patterns) +
                     QStringLiteral(")");
    if (!names.isEmpty()) {
        dialog.setNameFilters(names);
        const qsizetype index =
            std::clamp<qsizetype>(qsizetype(record.nFilterIndex), 1, names.size()) - 1;
        dialog.selectNameFilter(names[index]);
    }

    // The last chosen name is the starting selection; otherwise the initial folder.
    const QString last =
        QFile::decodeName(QByteArray(record.lpstrFile, qsizetype(strnlen(record.lpstrFile, record.nMaxFile))));
    if (!last.isEmpty()) {
        const QFileInfo info(last);
        if (info.dir().exists()) dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    } else if (record.lpstrInitialDir && *record.lpstrInitialDir) {
        dialog.setDirectory(QFile::decodeName(record.lpstrInitialDir));
    }

    int result;
    {
        ModalScope modal;
        result = dialog.exec();
    }
    if (result != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || !QFileInfo(chosen.first()).isFile()) return false;

    // A name that does not fit the program's buffers is refused: cutting it would name
    // another file.
    const QByteArray name = QFile::encodeName(chosen.first());
    const std::string titleBytes = fileTitleOf(std::string(name.constData(), std::size_t(name.size())));
    const QByteArray fileTitle(titleBytes.data(), qsizetype(titleBytes.size()));
    if (std::size_t(name.size()) + 1 > record.nMaxFile) return false;
    if (record.lpstrFileTitle && record.nMaxFileTitle &&
        std::size_t(fileTitle.size()) + 1 > record.nMaxFileTitle)
        return false;
    copyWithNul(name, record.lpstrFile, record.nMaxFile);
    if (record.lpstrFileTitle && record.nMaxFileTitle)
        copyWithNul(fileTitle, record.lpstrFileTitle, record.nMaxFileTitle);
    record.nFileOffset = WORD(name.size() - fileTitle.size());
    const qsizetype dot = fileTitle.lastIndexOf('.');
    record.nFileExtension = WORD(record.nFileOffset + (dot >= 0 ? dot + 1 : fileTitle.size()));
    // With the patterns hidden, Qt reports the filter by its name alone.
    const QString selected = dialog.selectedNameFilter();
    for (std::size_t i = 0; i < filters.size(); ++i) {
        if (selected == names[qsizetype(i)] || selected == fromWindows1252(filters[i].name).trimmed()) {
            record.nFilterIndex = DWORD(i + 1);
            break;
        }
    }
    return true;
}

}  // namespace host::qt
