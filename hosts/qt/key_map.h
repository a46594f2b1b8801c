// Qt key codes to the platform's virtual-key codes (VK_*). Pure; knows nothing of windows.
#pragma once

#include "platform/win_types.h"

namespace host::qt {

// The virtual-key code of a Qt::Key, or 0 when the key has none the program could use.
WPARAM virtualKeyOf(int qtKey);

// True for the keys whose WM_KEYDOWN the platform's TranslateMessage turns into WM_CHAR
// itself (letters, digits, space), so the host must not deliver their character again.
bool translatedByPlatform(WPARAM virtualKey);

}  // namespace host::qt
