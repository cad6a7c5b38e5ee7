/*
 * Tidies masked ZIP text and picks out its routing digits; an empty field trims to "-" and becomes
 * empty.
 */
#include "Zip.h"

#include "Text.h"

namespace vell3 {

std::string NormalizeZip(std::string_view text) {
    const std::string s = Trim(text);
    if (s == "-") {
        return {};
    }
    const auto dash = s.find('-');
    // find gives the first dash, so only a dash standing last is dropped, as in "12345-".
    if (dash != std::string::npos && dash == s.size() - 1) {
        return s.substr(0, s.size() - 1);
    }
    if (!s.empty() && s[0] == '-') {
        return Trim(std::string_view(s).substr(1));
    }
    return s;
}

std::optional<std::string> ZipRoutingDigits(std::string_view tidiedZip) {
    constexpr std::size_t kZipDigits = 5;
    constexpr std::size_t kZipPlus4Digits = 9;
    const auto allDigits = [](std::string_view text) {
        return text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    std::string digits(tidiedZip);
    // The dashed ZIP+4 "12345-6789" loses its dash; other text must already be five or nine
    // characters, all digits.
    if (digits.size() == kZipPlus4Digits + 1 && digits[kZipDigits] == '-') {
        digits.erase(kZipDigits, 1);
    } else if (digits.size() != kZipDigits && digits.size() != kZipPlus4Digits) {
        return std::nullopt;
    }
    if (!allDigits(digits)) {
        return std::nullopt;
    }
    return digits;
}

} // namespace vell3
