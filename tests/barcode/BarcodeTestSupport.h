#pragma once

#include "BarcodeBmp.h"
#include "Code128.h"
#include "MonoBitmap.h"
#include "Postnet.h"

#include <string>

namespace vell3::testing {

// Reads one row of a bitmap back as modules of `scale` pixels, "1" dark,
// after checking that every module is uniformly dark or light.
inline std::string ModulesOfRow(const MonoBitmap& bitmap, int y, int scale) {
    std::string modules;
    for (int x = 0; x + scale <= bitmap.Width(); x += scale) {
        const bool dark = bitmap.IsBlack(x, y);
        for (int k = 1; k < scale; ++k) {
            if (bitmap.IsBlack(x + k, y) != dark) {
                return "module at x=" + std::to_string(x) + " is not uniform";
            }
        }
        modules.push_back(dark ? '1' : '0');
    }
    return modules;
}

// The properties of one symbol of the component.
struct SymbolProfile {
    TBarCodeType type = bcCode128;
    int scale = 1;
    int height = 50;
    bool interpret = true;
    TbcRotate rotate = bcNoRotate;
    std::string text;
};

inline void Apply(const SymbolProfile& p, TBarcodeBmp& barcode) {
    barcode.SetBarcodeType(p.type);
    barcode.SetScale(p.scale);
    barcode.SetHeight(p.height);
    barcode.SetInterpret(p.interpret);
    barcode.SetRotate(p.rotate);
    barcode.SetBarcodeText(p.text);
}

// The symbol as the component rendered it pixel by pixel before it drew bars,
// the yardstick of the bars: every dark module filled into an upright bitmap
// (a POSTNET half bar in its lower half, the Code 128 text band left white),
// then the whole bitmap turned.
inline MonoBitmap PixelRenderedSymbol(const SymbolProfile& p) {
    const std::string text = FilterBarcodeText(p.type, p.text);
    MonoBitmap bitmap(BarcodeWidthFor(p.scale, p.type, text), p.height);
    int x = kQuietZoneModules * p.scale;
    if (!text.empty() && p.type == bcCode128) {
        const int band = p.interpret ? 5 * p.scale : 0;
        for (const int value : EncodeCode128(text)) {
            for (const char module : Code128Pattern(value)) {
                if (module == '1') {
                    bitmap.FillRect(x, 0, p.scale, p.height - band, MonoBitmap::kBlack);
                }
                x += p.scale;
            }
        }
    } else if (!text.empty()) {
        bool first = true;
        for (const bool full : PostnetBars(text)) {
            x += first ? 0 : p.scale;
            first = false;
            const int top = full ? 0 : p.height / 2;
            bitmap.FillRect(x, top, p.scale, p.height - top, MonoBitmap::kBlack);
            x += p.scale;
        }
    }
    return RotateBitmap(bitmap, static_cast<int>(p.rotate));
}

} // namespace vell3::testing
