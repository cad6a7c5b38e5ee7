/*
 * Builds GS1-128 symbol characters from digit element strings, including the IMpb form of a
 * routing element plus a tracking number, and spells symbol characters out as modules.
 * EncodeImpbGs1_128 validates its inputs and hands them to EncodeGs1_128Digits. That function
 * encodes in code set C and closes the symbol with EndCode128.
 */
#include "Gs1_128.h"

#include "Code128.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vell3 {

namespace {

constexpr std::string_view kRoutingAi =
    "420"; // GS1: ship-to postal code within one postal authority
constexpr std::size_t kZipLength = 5;
constexpr std::size_t kZipPlus4Length = 9;
constexpr std::size_t kTrackingNumberLength = 22;

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::vector<int> EncodeGs1_128Digits(const std::vector<std::string_view>& elementStrings) {
    if (elementStrings.empty()) {
        throw std::invalid_argument("a GS1-128 symbol needs an element string");
    }
    // The FNC1 right after Start C marks the symbol as GS1-128; each later FNC1 separates element
    // strings.
    std::vector<int> symbols{kCode128StartC, kCode128Fnc1};
    for (std::size_t i = 0; i < elementStrings.size(); ++i) {
        const std::string_view element = elementStrings[i];
        if (element.empty() || element.size() % 2 != 0 || !AllDigits(element)) {
            throw std::invalid_argument("\"" + std::string(element) +
                                        "\" is not an even number of digits for code set C");
        }
        if (i > 0) {
            symbols.push_back(kCode128Fnc1);
        }
        // Digits go in pairs as code set C values: "42012345" becomes 42, 01, 23, 45.
        for (std::size_t k = 0; k < element.size(); k += 2) {
            symbols.push_back((element[k] - '0') * 10 + (element[k + 1] - '0'));
        }
    }
    EndCode128(symbols);
    return symbols;
}

std::vector<int> EncodeImpbGs1_128(std::string_view zipDigits, std::string_view trackingNumber) {
    if (trackingNumber.size() != kTrackingNumberLength || !AllDigits(trackingNumber)) {
        throw std::invalid_argument("\"" + std::string(trackingNumber) +
                                    "\" is not a 22-digit tracking number");
    }
    // An empty ZIP yields the tracking number as the only element string, with no routing element.
    if (zipDigits.empty()) {
        return EncodeGs1_128Digits({trackingNumber});
    }
    if ((zipDigits.size() != kZipLength && zipDigits.size() != kZipPlus4Length) ||
        !AllDigits(zipDigits)) {
        throw std::invalid_argument("\"" + std::string(zipDigits) +
                                    "\" is not a 5-digit ZIP code or ZIP+4");
    }
    // The routing element is "420" followed by the ZIP. That makes 8 digits for a ZIP and 12 for a
    // ZIP+4, both even as code set C requires.
    const std::string routing = std::string(kRoutingAi) + std::string(zipDigits);
    return EncodeGs1_128Digits({routing, trackingNumber});
}

std::string Code128Modules(const std::vector<int>& symbols) {
    std::string modules;
    for (const int value : symbols) {
        modules += Code128Pattern(value);
    }
    return modules;
}

} // namespace vell3
