// The fonts the fuzz targets ask for, made the way the shell hands a choice to the view: a
// LOGFONT of a face at a point size on the 96 dpi screen (TrueType outlines, Windows-1252), and
// a view given that font on a memory DC. One place, so that the same input bytes always pick
// the same font in every target.
#pragma once

#include <cstdio>
#include <memory>

#include "base/error_code.h"
#include "platform/win.h"
#include "view/aa_browse.h"

namespace vxfuzz {

constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;

// face at points, of weight (FW_NORMAL, FW_BOLD, ...), upright unless italic.
inline LOGFONT fontOf(const char* face, int points, LONG weight = FW_NORMAL, bool italic = false) {
    LOGFONT lf{};
    lf.lfHeight = -MulDiv(points, kScreenDpi, kPointsPerInch);
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", face);
    return lf;
}

// A new view given font; error is what setFont answered (the view is returned either way, and
// holds no engine unless error is kNoProblem).
inline std::unique_ptr<aaBrowse> viewInFont(const LOGFONT& font, ErrorCode& error) {
    LOGFONT lf = font;
    CHOOSEFONT choice{};
    choice.lStructSize = sizeof choice;
    choice.lpLogFont = &lf;
    choice.hDC = CreateCompatibleDC(nullptr);
    auto view = std::make_unique<aaBrowse>();
    error = view->setFont(choice);
    DeleteDC(choice.hDC);
    return view;
}

}  // namespace vxfuzz
