/*
 * Implements the lazily rendered barcode component for Code 128 and POSTNET. Every setter stores
 * its value and marks both the bars and the bitmap stale. Bars() renders the upright symbol and
 * turns it only when stale, and Bitmap() rasterises those bars only when its own flag is set, so a
 * run of setters costs one render on the next read. Text is filtered for the symbology each time
 * it is stored, and any other symbology is refused with std::invalid_argument.
 */
#include "BarcodeBmp.h"

#include "Code128.h"
#include "Postnet.h"

#include <algorithm>
#include <stdexcept>

namespace vell3 {

namespace {

constexpr int kEmptyWidthModules = 20;
constexpr int kCode128FixedModules = 22; // both quiet zones and the stop's bar
constexpr int kCode128SymbolModules = 11;
constexpr int kPostnetFixedModules = 23; // quiet zones, frame bars, last space
constexpr int kPostnetDigitModules = 10; // five bars, each after a space
constexpr std::size_t kPostnetMaxDigits = 11;
constexpr int kTextBandModules = 5;

[[noreturn]] void Unsupported(TBarCodeType type) {
    throw std::invalid_argument("barcode type " + std::to_string(static_cast<int>(type)) +
                                " is not supported");
}

} // namespace

std::string FilterBarcodeText(TBarCodeType type, std::string_view text) {
    std::string kept;
    if (type == bcCode128) {
        for (const char c : text) {
            const auto code = static_cast<unsigned char>(c);
            if (code >= 1 && code <= 128) {
                kept.push_back(c);
            }
        }
        return kept;
    }
    if (type == bcPOSTNET) {
        for (const char c : text) {
            if (c >= '0' && c <= '9' && kept.size() < kPostnetMaxDigits) {
                kept.push_back(c);
            }
        }
        return kept;
    }
    Unsupported(type);
}

// Width is modules times scale. For Code 128, each symbol character counts 11 modules (start,
// check and stop included), and the fixed 22 covers both 10-module quiet zones plus the stop's two
// extra modules. "A" encodes to 4 characters, so the width is 22 + 44 = 66 modules. POSTNET gives
// 23 + 10 × (digits + 1), so five digits make 83 modules.
int BarcodeWidthFor(int scale, TBarCodeType type, std::string_view text) {
    if (type != bcCode128 && type != bcPOSTNET) {
        Unsupported(type);
    }
    // An empty text still gets a 20-module frame, in which RenderBarcode draws no bars.
    if (text.empty()) {
        return kEmptyWidthModules * scale;
    }
    if (type == bcCode128) {
        const auto symbols = static_cast<int>(EncodeCode128(text).size());
        return scale * (kCode128FixedModules + kCode128SymbolModules * symbols);
    }
    const auto digits = static_cast<int>(text.size());
    return scale * (kPostnetFixedModules + kPostnetDigitModules * (digits + 1));
}

TBarcodeBmp::TBarcodeBmp() = default;

const BarSymbol& TBarcodeBmp::Bars() const {
    if (stale_) {
        RenderBarcode();
    }
    return bars_;
}

const MonoBitmap& TBarcodeBmp::Bitmap() const {
    if (bitmapStale_) {
        bitmap_ = RasterizeBars(Bars());
        bitmapStale_ = false;
    }
    return bitmap_;
}

void TBarcodeBmp::SetHeight(int height) {
    height_ = height;
    Changed();
}

void TBarcodeBmp::SetScale(int scale) {
    scale_ = scale;
    Changed();
}

void TBarcodeBmp::SetInterpret(bool interpret) {
    interpret_ = interpret;
    Changed();
}

void TBarcodeBmp::SetRotate(TbcRotate rotate) {
    rotate_ = rotate;
    Changed();
}

void TBarcodeBmp::SetBarcodeType(TBarCodeType type) {
    // The text is filtered before type_ is assigned, so an unsupported type throws and leaves both
    // the text and the type unchanged.
    text_ = FilterBarcodeText(type, text_);
    type_ = type;
    Changed();
}

void TBarcodeBmp::SetBarcodeText(std::string_view text) {
    text_ = FilterBarcodeText(type_, text);
    Changed();
}

void TBarcodeBmp::SetFont(const BarcodeFont& font) {
    font_ = font;
    Changed();
}

int TBarcodeBmp::TextBandHeight() const {
    // With scale 2 and Interpret on, Code 128 bars stop 10 pixels above the bottom of the frame.
    return interpret_ && type_ == bcCode128 ? kTextBandModules * scale_ : 0;
}

void TBarcodeBmp::RenderBarcode() const {
    BarSymbol upright;
    upright.width = std::max(0, BarcodeWidthFor(scale_, type_, text_));
    upright.height = std::max(0, height_);
    if (!text_.empty()) {
        if (type_ == bcCode128) {
            RenderCode128(upright);
        } else {
            RenderPostnet(upright);
        }
    }
    // The turn is applied to the bars' rectangles: the same picture as
    // turning the pixels, without touching a pixel.
    bars_ = TurnBarSymbol(upright, static_cast<int>(rotate_));
    // Rendering clears stale_ and sets bitmapStale_, because a bitmap made from the old bars no
    // longer matches the new ones.
    stale_ = false;
    bitmapStale_ = true;
}

void TBarcodeBmp::RenderCode128(BarSymbol& symbol) const {
    std::string modules;
    for (const int value : EncodeCode128(text_)) {
        modules += Code128Pattern(value);
    }
    AppendModuleBars(modules, kQuietZoneModules * scale_, scale_, 0, height_ - TextBandHeight(),
                     symbol.bars);
}

void TBarcodeBmp::RenderPostnet(BarSymbol& symbol) const {
    if (scale_ < 1 || height_ < 1) {
        return;
    }
    // Full bars run the whole height, and half bars run from height / 2 down. With height 50, a
    // half bar covers rows 25 to 49.
    const int halfTop = height_ / 2;
    int x = kQuietZoneModules * scale_;
    bool first = true;
    for (const bool full : PostnetBars(text_)) {
        if (!first) {
            x += scale_; // the space before every bar but the opening frame bar
        }
        first = false;
        const int top = full ? 0 : halfTop;
        if (height_ > top) {
            symbol.bars.push_back(Bar{x, top, scale_, height_ - top});
        }
        x += scale_;
    }
}

} // namespace vell3
