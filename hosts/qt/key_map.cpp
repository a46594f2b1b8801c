// Qt key codes to virtual-key codes.
#include "hosts/qt/key_map.h"

#include <Qt>

namespace host::qt {
namespace {

struct KeyPair {
    int qtKey;
    WPARAM virtualKey;
};

constexpr WPARAM VK_F1_CODE = VK_F1;
constexpr int kFunctionKeys = 12;

constexpr KeyPair kNamedKeys[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},        {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},       {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},
    // The =/+ key gives '=' or, shifted, '+'; the keypad's + and - come as the same keys.
    {Qt::Key_Equal, VK_OEM_PLUS},  {Qt::Key_Plus, VK_OEM_PLUS},   {Qt::Key_Minus, VK_OEM_MINUS},
};

}  // namespace

WPARAM virtualKeyOf(int qtKey) {
    // Letters and digits share their codes with the virtual keys ('A'..'Z', '0'..'9').
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return WPARAM(qtKey);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return WPARAM(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeys)
        return VK_F1_CODE + WPARAM(qtKey - Qt::Key_F1);
    for (const KeyPair& pair : kNamedKeys)
        if (pair.qtKey == qtKey) return pair.virtualKey;
    return 0;
}

bool translatedByPlatform(WPARAM virtualKey) {
    return (virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9') ||
           virtualKey == VK_SPACE;
}

}  // namespace host::qt
