// The first page on the screen: once the host has shown the first frame that holds a page of
// the document, the window is sent kFirstPagePresented (work start-up left for later is done
// then). For benchmarks, with VELLUMIX_EXIT_AFTER_FIRST_PAINT=1 in the environment, the
// program instead reports on standard error when that frame was shown, and ends.
#pragma once

#include "platform/win_types.h"

// Posted to the window whose first document page has reached the screen.
constexpr UINT kFirstPagePresented = WM_USER + 1;

// The paint handler has put a page of the document on hwnd's surface.
void documentPageDrawn(HWND hwnd);
