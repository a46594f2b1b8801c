// The whole Win32-shaped platform interface the program is written against.
#pragma once

#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/win_types.h"
