/*
 * Lays out a finished run of Code 128 symbol characters as bars inside a frame with quiet zones,
 * or as a bitmap of those bars.
 */
#include "Code128Bitmap.h"

#include "Gs1_128.h"

#include <algorithm>

namespace vell3 {

BarSymbol Code128Bars(const std::vector<int>& symbols, int scale, int height,
                      int quietZoneModules) {
    const std::string modules = Code128Modules(symbols);
    BarSymbol symbol;
    // With 46 modules, 10 quiet modules on each side and scale 2, the frame is 2 × (20 + 46) = 132
    // pixels wide.
    symbol.width = std::max(0, scale * (2 * quietZoneModules + static_cast<int>(modules.size())));
    symbol.height = std::max(0, height);
    AppendModuleBars(modules, quietZoneModules * scale, scale, 0, height, symbol.bars);
    return symbol;
}

MonoBitmap RenderCode128Symbols(const std::vector<int>& symbols, int scale, int height,
                                int quietZoneModules) {
    return RasterizeBars(Code128Bars(symbols, scale, height, quietZoneModules));
}

} // namespace vell3
