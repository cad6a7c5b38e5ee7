#pragma once

#include <string_view>
#include <vector>

#include "MonoBitmap.h"

namespace vell3 {

// One dark bar of a symbol: a rectangle in pixels of the symbol's frame, x to
// the right and y downwards from the frame's top-left corner.
struct Bar {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Bar&) const = default;
};

// A symbol as its dark bars: the frame is the whole symbol, quiet zones
// included (what a bitmap of the symbol would cover, white), and each bar lies
// inside it. Adjacent dark modules form one bar, so a page draws one filled
// rectangle per bar and a printer renders it at its own resolution.
struct BarSymbol {
    int width = 0;
    int height = 0;
    std::vector<Bar> bars;

    bool operator==(const BarSymbol&) const = default;
};

// The dark runs of a row of modules ("1" dark, anything else light), `scale`
// pixels a module from `x`, each a bar from `y` down `height` pixels. Nothing
// for a scale or height below 1.
void AppendModuleBars(std::string_view modules, int x, int scale, int y, int height,
                      std::vector<Bar>& bars);

// The symbol turned by 0, 90, 180 or 270 degrees (quarter turns clockwise as
// the symbol is viewed), exactly as RotateBitmap turns its pixels: a half turn
// keeps the frame's size, a quarter turn swaps it.
BarSymbol TurnBarSymbol(const BarSymbol& symbol, int quarterTurns);

// The symbol as a bitmap: a white frame with its bars black.
MonoBitmap RasterizeBars(const BarSymbol& symbol);

} // namespace vell3
