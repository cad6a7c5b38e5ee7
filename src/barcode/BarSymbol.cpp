/*
 * Builds and transforms bar symbols. AppendModuleBars turns a row of modules into bar rectangles,
 * TurnBarSymbol rotates a symbol's frame and bars by whole quarter turns, and RasterizeBars paints
 * the bars into a bitmap the size of the frame.
 */
#include "BarSymbol.h"

namespace vell3 {

void AppendModuleBars(std::string_view modules, int x, int scale, int y, int height,
                      std::vector<Bar>& bars) {
    if (scale < 1 || height < 1) {
        return;
    }
    // Each maximal run of '1's becomes one bar. For "0110111" at x = 10 with scale 2, the runs are
    // modules 1–2 and 4–6, giving a bar at x 12 of width 4 and a bar at x 18 of width 6.
    std::size_t i = 0;
    while (i < modules.size()) {
        if (modules[i] != '1') {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < modules.size() && modules[end] == '1') {
            ++end;
        }
        bars.push_back(
            Bar{x + static_cast<int>(i) * scale, y, static_cast<int>(end - i) * scale, height});
        i = end;
    }
}

BarSymbol TurnBarSymbol(const BarSymbol& symbol, int quarterTurns) {
    // Turns are taken modulo 4 with a non-negative result, so -1 acts as 3 and 5 acts as 1.
    const int turns = ((quarterTurns % 4) + 4) % 4;
    const int w = symbol.width;
    const int h = symbol.height;
    BarSymbol result;
    result.width = turns % 2 == 0 ? w : h;
    result.height = turns % 2 == 0 ? h : w;
    result.bars.reserve(symbol.bars.size());
    for (const Bar& bar : symbol.bars) {
        switch (turns) {
        case 0:
            result.bars.push_back(bar);
            break;
        case 1: // the source's pixel (x, y) lands on (h - 1 - y, x)
            // Example: in a 100 × 50 frame, the bar {10, 0, 2, 50} becomes the bar {0, 10, 50, 2}
            // in a 50 × 100 frame.
            result.bars.push_back(Bar{h - bar.y - bar.height, bar.x, bar.height, bar.width});
            break;
        case 2: // (x, y) lands on (w - 1 - x, h - 1 - y)
            result.bars.push_back(
                Bar{w - bar.x - bar.width, h - bar.y - bar.height, bar.width, bar.height});
            break;
        default: // (x, y) lands on (y, w - 1 - x)
            result.bars.push_back(Bar{bar.y, w - bar.x - bar.width, bar.height, bar.width});
            break;
        }
    }
    return result;
}

MonoBitmap RasterizeBars(const BarSymbol& symbol) {
    MonoBitmap bitmap(symbol.width, symbol.height);
    for (const Bar& bar : symbol.bars) {
        bitmap.FillRect(bar.x, bar.y, bar.width, bar.height, MonoBitmap::kBlack);
    }
    return bitmap;
}

} // namespace vell3
