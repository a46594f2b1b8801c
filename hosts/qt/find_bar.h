// The find bar under a window's client area: the search text, a "Match case" box, the status
// line the program writes and a close button. Every change and every Enter, Shift+Enter, F3,
// Shift+F3 or Esc goes to the platform as a find-bar action, the text as UTF-8; the bar decides
// nothing itself.
#pragma once

#include <QWidget>
#include <string>

#include "platform/win_types.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace host::qt {

class FindBar : public QWidget {
public:
    explicit FindBar(QWidget* parent);

    // Opens the bar for the platform's find window `bar` with the text (UTF-8) and box given.
    void open(HWND bar, const std::string& text, bool matchCase);
    void setStatus(const std::string& text);
    void focusText();
    void close(HWND bar);  // hides the bar when it shows `bar`
    HWND bar() const { return bar_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report(DWORD flags);
    DWORD caseFlag() const;

    HWND bar_ = nullptr;
    QLineEdit* text_;
    QCheckBox* matchCase_;
    QLabel* status_;
    bool filling_ = false;  // the program's own text is going in: no action to report
};

}  // namespace host::qt
