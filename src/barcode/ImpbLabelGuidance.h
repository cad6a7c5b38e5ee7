#pragma once

#include <optional>
#include <string_view>

namespace vell3 {

// What USPS asks of a privately printed IMpb certified-mail label, kept in
// this one place so that it can be corrected. From USPS Publication 199
// (Intelligent Mail Package Barcode Implementation Guide) and USPS's label
// guidance for extra-service labels, as far as it could be read; sizes are in
// mils (thousandths of an inch).

// The banner line above the symbol names the service.
inline constexpr std::string_view kImpbCertifiedBanner = "USPS CERTIFIED MAIL";

// Width of the narrow bar (one module) of the GS1-128 symbol.
inline constexpr int kImpbNarrowBarMinMils = 13;
inline constexpr int kImpbNarrowBarMaxMils = 21;

// Height of the bars on the large symbol.
inline constexpr int kImpbLargeSymbolMinBarHeightMils = 750;

// Light modules on either side of the symbol.
inline constexpr int kImpbQuietZoneMinModules = 10;

// Height of the human-readable tracking number and of the banner.
inline constexpr int kImpbTextMinHeightMils = 90;
inline constexpr int kImpbTextMaxHeightMils = 125;

// The narrowest whole number of device pixels per module at `dpi` pixels per
// inch that keeps the narrow bar within its limits (the narrowest symbol that
// still fits a form), or nothing when no whole number does.
constexpr std::optional<int> ImpbModulePixels(int dpi) {
    if (dpi <= 0) {
        return std::nullopt;
    }
    constexpr int kMilsPerInch = 1000;
    for (int pixels = 1; pixels * kMilsPerInch <= kImpbNarrowBarMaxMils * dpi; ++pixels) {
        if (pixels * kMilsPerInch >= kImpbNarrowBarMinMils * dpi) {
            return pixels;
        }
    }
    return std::nullopt;
}

} // namespace vell3
