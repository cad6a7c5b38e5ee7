#include "Code128Bitmap.h"

#include "Gs1_128.h"

namespace vell3 {

MonoBitmap RenderCode128Symbols(const std::vector<int>& symbols, int scale, int height,
                                int quietZoneModules) {
    const std::string modules = Code128Modules(symbols);
    const int width = scale * (2 * quietZoneModules + static_cast<int>(modules.size()));
    MonoBitmap bitmap(width, height);
    int x = quietZoneModules * scale;
    for (const char module : modules) {
        if (module == '1') {
            bitmap.FillRect(x, 0, scale, height, MonoBitmap::kBlack);
        }
        x += scale;
    }
    return bitmap;
}

} // namespace vell3
