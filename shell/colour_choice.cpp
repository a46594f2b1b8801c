// The text colour: the Text Color command with its common dialog, and the palette object
// rebuilt from the text and background colours while the colours are new.
#include <new>

#include "base/problem_report.h"
#include "engine/type_engine.h"
#include "render/ramp_palette.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "shell/shell_state.h"

namespace {

constexpr DWORD kChooseColorSize = 32;
constexpr double kLinearGamma = 1.0;

}  // namespace

void MainWindow::cmFGColor() {
    shell.colorDialog = CHOOSECOLOR{};
    shell.colorDialog.lStructSize = kChooseColorSize;
    shell.colorDialog.hwndOwner = hwnd;
    shell.colorDialog.rgbResult = shell.textColor;
    shell.colorDialog.lpCustColors = shell.customColors.data();
    shell.colorDialog.Flags = CC_RGBINIT;
    if (!ChooseColor(&shell.colorDialog)) return;  // cancelled or failed: nothing changes
    if (shell.colorDialog.rgbResult == shell.textColor) return;

    shell.paletteDirty = true;
    shell.textColor = shell.colorDialog.rgbResult;
    if (ErrorCode code = view.reDraw(hwnd); code != kNoProblem)
        reportProblem("cmFGColor reDraw", code);
    else
        writeLastColor(shell.textColor);
    makeItShow(true);
}

ErrorCode MainWindow::newPalette() {
    if (!shell.paletteDirty) return kNoProblem;
    if (!view.engine()) {
        reportProblem("newPalette when no font defined", kNoProblem);
        return kNoProblem;  // the palette stays dirty
    }
    delete view.engine()->detachPalette();

    auto* palette = new (std::nothrow) RampPalette();
    if (palette == nullptr) return kNewFailed;
    palette->setForeground(RGBTriple::fromColorRef(shell.textColor));
    palette->setBackground(RGBTriple::fromColorRef(shell.backColor));
    palette->setGamma(kLinearGamma);
    if (ErrorCode code = view.engine()->attachPalette(palette); code != kNoProblem) {
        delete palette;  // refused, so still ours
        return code;
    }
    shell.paletteDirty = false;
    return kNoProblem;
}
