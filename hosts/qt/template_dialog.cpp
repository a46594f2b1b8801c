// Dialogs from the program's templates on Qt: static texts, icons and push buttons at the
// pixel positions user/ computed; every button, Enter, Esc and the close box go to the dialog
// procedure as WM_COMMAND until it ends the dialog.
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "hosts/qt/dialogs.h"
#include "hosts/qt/host_context.h"
#include "hosts/qt/text_codec.h"
#include "platform/internal/host_bridge.h"

namespace host::qt {
namespace {

constexpr DWORD kStaticKindMask = 0x000F;
constexpr DWORD kButtonKindMask = 0x000F;

// A static control shows '&' as the mark of a mnemonic ("&&" is one '&').
QString withoutMnemonics(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) out += QLatin1Char('&');
            // Steps onto the character after the mark and keeps it, unless it is the second half
            // of "&&", already added above; a lone '&' at the end vanishes. "R&&D &Co&" becomes
            // "R&D Co".
            ++i;
            if (i < text.size() && text[i] != QLatin1Char('&')) out += text[i];
            continue;
        }
        out += text[i];
    }
    return out;
}

// Device pixels to Qt's logical units, truncated. The width comes from the difference, not the
// scaled edges: at a ratio of 1.5, left 10 and right 110 give x 6 and width 66.
QRect logicalRect(const RECT& r, double dpr) {
    return QRect(int(r.left / dpr), int(r.top / dpr), int((r.right - r.left) / dpr),
                 int((r.bottom - r.top) / dpr));
}

class TemplateDialog : public QDialog {
public:
    TemplateDialog(QWidget* owner, HWND dialog, const DialogLayout& layout)
        : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowCloseButtonHint),
          dialog_(dialog) {
        setObjectName(QStringLiteral("vx-template-dialog"));
        setWindowTitle(fromWindows1252(layout.caption));
        // Inside the class this is the widget's own ratio; it hides the host's free function of
        // the same name.
        const double dpr = devicePixelRatio();
        const QRect frame = logicalRect(layout.rect, dpr);
        setFixedSize(frame.size());
        QPoint origin = frame.topLeft();
        // With an owner, the frame's position counts from the owner's top-left corner.
        if (owner) origin = owner->mapToGlobal(origin);
        move(origin);
        for (const DialogControl& control : layout.controls) addControl(control, layout, dpr);
    }

    // The procedure answers first, then delivered() pumps messages while a ModalScope is open;
    // only afterwards is the end checked, so an end from either closes the window. It calls done()
    // because reject() is overridden to come back here.
    void command(int id) {
        user::dialogCommand(dialog_, id);
        delivered();
        if (user::dialogEnded(dialog_)) done(0);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: command(IDOK); return;
        case Qt::Key_Escape: command(IDCANCEL); return;
        default: QDialog::keyPressEvent(event);
        }
    }
    void closeEvent(QCloseEvent* event) override {
        // Refusing the event keeps the window up unless command() finds that the procedure ended
        // the dialog.
        event->ignore();
        command(IDCANCEL);
    }
    // QDialog's own ways out (Esc through its shortcut machinery) ask the procedure too.
    void reject() override { command(IDCANCEL); }

private:
    void addControl(const DialogControl& control, const DialogLayout& layout, double dpr) {
        const QRect where = logicalRect(control.rect, dpr);
        const QString text = fromWindows1252(control.text);
        const QString name = QStringLiteral("control-%1").arg(control.id);
        if (control.className == "BUTTON" || control.className == "button") {
            // The text keeps its '&', which QPushButton itself reads as the mnemonic mark; the
            // label below needs it stripped.
            auto* button = new QPushButton(text, this);
            button->setObjectName(name);
            button->setGeometry(where);
            button->setDefault((control.style & kButtonKindMask) == BS_DEFPUSHBUTTON);
            const int id = control.id;
            connect(button, &QPushButton::clicked, this, [this, id] { command(id); });
            return;
        }
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setGeometry(where);
        const DWORD kind = control.style & kStaticKindMask;
        if (kind == SS_ICON) {
            // A control's own image wins over the layout's icon; with neither, the image is null
            // and the label stays empty.
            const QImage icon = iconToImage(control.iconImage ? control.iconImage : layout.icon);
            label->setPixmap(QPixmap::fromImage(icon));
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return;
        }
        label->setText(withoutMnemonics(text));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment((kind == SS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    }

    HWND dialog_;
};

}  // namespace

void runTemplateDialog(QWidget* owner, HWND dialog, const DialogLayout& layout) {
    // command() looks for the end only after a command, so a dialog that has already ended would
    // otherwise stay up until the user acted.
    if (user::dialogEnded(dialog)) return;
    TemplateDialog window(owner, dialog, layout);
    // Must be open before exec() so that delivered() pumps messages; declared after the window, it
    // is destroyed first.
    ModalScope modal;
    window.exec();
}

}  // namespace host::qt
