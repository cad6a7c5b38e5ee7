#pragma once

#include "BarSymbol.h"
#include "MonoBitmap.h"

#include <vector>

namespace vell3 {

// The bars of Code 128 symbol characters (plain or GS1-128), `scale` pixels a
// module and `height` pixels high, in a frame with `quietZoneModules` light
// modules on either side. A page draws them with DrawBars; TurnBarSymbol
// turns them.
BarSymbol Code128Bars(const std::vector<int>& symbols, int scale, int height, int quietZoneModules);

// The same symbol as a bitmap.
MonoBitmap RenderCode128Symbols(const std::vector<int>& symbols, int scale, int height,
                                int quietZoneModules);

} // namespace vell3
