// The Open common dialog on Qt: OPENFILENAME's filters, starting selection and buffers over a
// QFileDialog. File names travel as the file system's own bytes.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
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

// The dialog's least size, in logical pixels: room for the name column beside the others.
constexpr int kLeastDialogWidth = 760;
constexpr int kLeastDialogHeight = 460;
// The share of the screen the dialog may take at most.
constexpr double kMostScreenShare = 0.9;
constexpr int kNameColumn = 0;

// The detail view's columns after the name (size, type, date) always fit what they show; the
// name takes the rest. Qt's own widths cut "145 bytes" and "plain text document" short.
void fitColumns(QFileDialog& dialog) {
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details) return;
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    for (int column = 0; column < header->count(); ++column)
        header->setSectionResizeMode(column, column == kNameColumn ? QHeaderView::Stretch
                                                                   : QHeaderView::ResizeToContents);
}

// Large enough for its columns, within the screen, and centred on the owner's window (on the
// screen when there is none).
void placeDialog(QFileDialog& dialog, QWidget* owner) {
    QWidget* anchor = owner ? owner->window() : nullptr;
    QScreen* screen = anchor && anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    QSize size = dialog.sizeHint().expandedTo(QSize(kLeastDialogWidth, kLeastDialogHeight));
    if (available.isValid())
        size = size.boundedTo(QSize(int(available.width() * kMostScreenShare),
                                    int(available.height() * kMostScreenShare)));
    dialog.resize(size);
    const QPoint centre = anchor && anchor->isVisible() ? anchor->frameGeometry().center()
                                                        : available.center();
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(centre);
    if (available.isValid()) {
        frame.moveLeft(std::clamp(frame.left(), available.left(),
                                  std::max(available.left(), available.right() - frame.width())));
        frame.moveTop(std::clamp(frame.top(), available.top(),
                                 std::max(available.top(), available.bottom() - frame.height())));
    }
    dialog.move(frame.topLeft());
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

    fitColumns(dialog);
    placeDialog(dialog, owner);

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
