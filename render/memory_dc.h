// The memory device context in which text is measured and glyphs are drawn: white background,
// black text, no clip region, default text alignment.
#pragma once

#include "platform/win_types.h"

// A memory DC compatible with reference (null: with the screen); null when none can be made.
// The caller deletes it.
HDC makeMemoryDC(HDC reference);
