// The Color common dialog on Qt: the starting colour and the 16 custom colours of CHOOSECOLOR.
#include <QColorDialog>
#include <algorithm>

#include "hosts/qt/dialogs.h"
#include "hosts/qt/host_context.h"

namespace host::qt {
namespace {

constexpr int kCustomColours = 16;

QColor toQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF toColorRef(const QColor& c) { return RGB(BYTE(c.red()), BYTE(c.green()), BYTE(c.blue())); }

}  // namespace

bool runColorDialog(QWidget* owner, CHOOSECOLOR& record) {
    const int custom = std::min(kCustomColours, QColorDialog::customCount());
    if (record.lpCustColors)
        for (int i = 0; i < custom; ++i) QColorDialog::setCustomColor(i, toQColor(record.lpCustColors[i]));

    QColorDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("vx-color-dialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setCurrentColor(toQColor((record.Flags & CC_RGBINIT) ? record.rgbResult : RGB(0, 0, 0)));
    int result;
    {
        ModalScope modal;
        result = dialog.exec();
    }
    // The custom colours belong to the program, whether or not the choice was accepted.
    if (record.lpCustColors)
        for (int i = 0; i < custom; ++i) record.lpCustColors[i] = toColorRef(QColorDialog::customColor(i));
    if (result != QDialog::Accepted) return false;
    record.rgbResult = toColorRef(dialog.selectedColor());
    return true;
}

}  // namespace host::qt
