// The object behind a window: the window procedure hands every message to its one operation.
#pragma once

#include "platform/win.h"

class Window {
public:
    virtual ~Window() = default;
    // Handles one message of the window; the result goes back through the window procedure.
    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};
