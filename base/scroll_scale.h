// The scale shared by the scroll bar (shell) and the view's position estimate: positions run
// from 0 (the top of the document) to kScrollScale (its end).
#pragma once

#include <cstdint>

constexpr std::int32_t kScrollScale = 5000;
