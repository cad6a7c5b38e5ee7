/*
 * Classifies and reformats label number texts by their shape. The text is trimmed, its digits are
 * pulled out, and it is compared with those digits bare or grouped in fours. An IMpb number is
 * logged as bare digits and shown regrouped.
 */
#include "LabelNumberText.h"

namespace vell3 {

namespace {

constexpr std::size_t kGroupWidth = 4;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string DigitsOf(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if (IsDigit(c)) {
            digits += c;
        }
    }
    return digits;
}

} // namespace

std::string GroupImpbNumber(std::string_view number) {
    std::string grouped;
    // An empty number gives an empty string.
    for (std::size_t start = 0; start < number.size(); start += kGroupWidth) {
        if (start > 0) {
            grouped += ' ';
        }
        grouped += number.substr(start, kGroupWidth);
    }
    return grouped;
}

LabelNumberKind KindOfLabelNumber(std::string_view stored) {
    const std::string_view text = Trimmed(stored);
    const std::string digits = DigitsOf(text);
    // "7112 3456 7890 0000 0423" equals its 20 digits grouped in fours, so it is Legacy. A dash or
    // a doubled blank makes any text Other.
    if (text != digits && text != GroupImpbNumber(digits)) {
        return LabelNumberKind::Other;
    }
    if (digits.size() == kLegacyLabelNumberLength) {
        return LabelNumberKind::Legacy;
    }
    if (digits.size() == kImpbNumberLength) {
        return LabelNumberKind::Impb;
    }
    return LabelNumberKind::Other;
}

// The text is not trimmed, but the check trims and DigitsOf drops blanks, so a padded IMpb number
// is still logged as 22 digits.
std::string MailerNumberToLog(std::string_view printed) {
    if (KindOfLabelNumber(printed) == LabelNumberKind::Impb) {
        return DigitsOf(printed);
    }
    return std::string(printed);
}

std::string MailerNumberShown(std::string_view stored) {
    const std::string_view text = Trimmed(stored);
    if (KindOfLabelNumber(text) == LabelNumberKind::Impb) {
        return GroupImpbNumber(DigitsOf(text));
    }
    return std::string(text);
}

} // namespace vell3
