#pragma once

#include "MonoBitmap.h"

#include <vector>

namespace vell3 {

// Draws Code 128 symbol characters as bars `scale` pixels per module and
// `height` pixels high, with `quietZoneModules` light modules on either side.
MonoBitmap RenderCode128Symbols(const std::vector<int>& symbols, int scale, int height,
                                int quietZoneModules);

} // namespace vell3
