// Start-up timing for benchmarks: with VELLUMIX_EXIT_AFTER_FIRST_PAINT=1 in the environment the
// program reports on standard error when the first page of its document reached the screen,
// and ends. Without the variable nothing here does anything.
#pragma once

#include "platform/win_types.h"

// The paint handler has put a page of the document on hwnd's surface.
void documentPageDrawn(HWND hwnd);
