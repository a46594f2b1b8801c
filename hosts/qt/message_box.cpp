// Message boxes on Qt: the MB_ style's buttons and icon, the answer as an ID* code.
#include <QMessageBox>
#include <QPushButton>

#include "hosts/qt/dialogs.h"
#include "hosts/qt/host_context.h"
#include "hosts/qt/text_codec.h"

namespace host::qt {
namespace {

constexpr UINT kButtonsMask = 0x000F;
constexpr UINT kIconMask = 0x00F0;
constexpr UINT kYesNoCancel = 0x0003;

QMessageBox::Icon iconOf(UINT style) {
    switch (style & kIconMask) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

int runMessageBox(QWidget* owner, const std::string& text, const std::string& caption, UINT style) {
    QMessageBox box(owner);
    box.setObjectName(QStringLiteral("vx-message-box"));
    box.setWindowTitle(fromWindows1252(caption));
    // The program's text is shown as it stands, never interpreted as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(fromWindows1252(text));
    box.setIcon(iconOf(style));

    struct Answer {
        QAbstractButton* button;
        int id;
    };
    std::vector<Answer> answers;
    auto add = [&](QMessageBox::StandardButton which, int id) {
        answers.push_back({box.addButton(which), id});
    };
    switch (style & kButtonsMask) {
    case MB_OKCANCEL: add(QMessageBox::Ok, IDOK); add(QMessageBox::Cancel, IDCANCEL); break;
    case MB_YESNO: add(QMessageBox::Yes, IDYES); add(QMessageBox::No, IDNO); break;
    case kYesNoCancel:
        add(QMessageBox::Yes, IDYES); add(QMessageBox::No, IDNO); add(QMessageBox::Cancel, IDCANCEL);
        break;
    default: add(QMessageBox::Ok, IDOK); break;
    }
    box.setDefaultButton(static_cast<QPushButton*>(answers.front().button));
    // Esc answers Cancel when there is one, else the only button.
    box.setEscapeButton(answers.back().button);
    {
        ModalScope modal;
        box.exec();
    }
    for (const Answer& a : answers)
        if (box.clickedButton() == a.button) return a.id;
    return answers.back().id;
}

}  // namespace host::qt
