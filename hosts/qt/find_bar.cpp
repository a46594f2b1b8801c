// The find bar's widgets and its keys: typing and the box report an edit, Enter and F3 the
// next match, with Shift the previous one, Esc and the close button the bar's end.
#include "hosts/qt/find_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "hosts/qt/host_context.h"
#include "hosts/qt/text_codec.h"
#include "platform/internal/host_bridge.h"
#include "platform/user.h"

namespace host::qt {

namespace {

// Builds a one-row search bar and turns its edits, keys and clicks into flag sets that report()
// sends for the window held in bar_. open() sets that window and fills the controls, and close()
// clears it; report() itself hides nothing, so Esc only asks for the end. The search text travels
// as UTF-8, while the status line arrives as Windows-1252.
constexpr int kMarginPx = 4;
constexpr int kSpacingPx = 6;
constexpr int kTextMinWidthPx = 160;

}  // namespace

FindBar::FindBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("vx-findbar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kMarginPx, kMarginPx, kMarginPx, kMarginPx);
    row->setSpacing(kSpacingPx);
    auto* label = new QLabel(QStringLiteral("Find:"), this);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("vx-findtext"));
    text_->setMinimumWidth(kTextMinWidthPx);
    label->setBuddy(text_);
    matchCase_ = new QCheckBox(QStringLiteral("Match case"), this);
    matchCase_->setObjectName(QStringLiteral("vx-matchcase"));
    // Taking no focus, the box leaves the keyboard in the text field, the one widget whose keys
    // eventFilter() watches, so Enter, F3 and Esc still work after a click here.
    matchCase_->setFocusPolicy(Qt::NoFocus);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("vx-findstatus"));
    auto* closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("vx-findclose"));
    closeButton->setText(QStringLiteral("\u00D7"));
    closeButton->setFocusPolicy(Qt::NoFocus);
    row->addWidget(label);
    row->addWidget(text_, 1);
    row->addWidget(matchCase_);
    row->addWidget(status_, 1);
    row->addWidget(closeButton);
    text_->installEventFilter(this);
    connect(text_, &QLineEdit::textChanged, this, [this] {
        if (!filling_) report(FR_EDITED | FR_FINDNEXT | FR_DOWN);
    });
    connect(matchCase_, &QCheckBox::toggled, this, [this] {
        if (!filling_) report(FR_EDITED | FR_FINDNEXT | FR_DOWN);
    });
    connect(closeButton, &QToolButton::clicked, this, [this] { report(FR_DIALOGTERM); });
    hide();
}

void FindBar::open(HWND bar, const std::string& text, bool matchCase) {
    bar_ = bar;
    // setText() and setChecked() emit their change signals at once; without this flag, opening the
    // bar with a new text would report an edit and ask for a search.
    filling_ = true;
    text_->setText(QString::fromStdString(text));
    matchCase_->setChecked(matchCase);
    status_->clear();
    filling_ = false;
    show();
    focusText();
}

void FindBar::setStatus(const std::string& text) { status_->setText(fromWindows1252(text)); }

void FindBar::focusText() {
    text_->setFocus(Qt::OtherFocusReason);
    text_->selectAll();
}

// A late close for a window the bar no longer shows is ignored, so it cannot hide a bar since
// opened for another.
void FindBar::close(HWND bar) {
    if (bar != bar_) return;
    bar_ = nullptr;
    hide();
    if (parentWidget()) parentWidget()->setFocus(Qt::OtherFocusReason);
}

DWORD FindBar::caseFlag() const { return matchCase_->isChecked() ? FR_MATCHCASE : 0; }

void FindBar::report(DWORD flags) {
    if (!bar_) return;
    user::findBarAction(bar_, text_->text().toStdString(), flags | caseFlag());
    delivered();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift leaves FR_DOWN out: Shift+F3 reports FR_FINDNEXT alone, plain F3 adds FR_DOWN, and
        // report() adds FR_MATCHCASE when the box is checked.
        const bool back = key->modifiers() & Qt::ShiftModifier;
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_F3:
                report(FR_FINDNEXT | (back ? 0 : FR_DOWN));
                return true;
            case Qt::Key_Escape:
                report(FR_DIALOGTERM);
                return true;
            default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace host::qt
