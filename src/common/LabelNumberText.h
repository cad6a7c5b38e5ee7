#pragma once

#include <string>
#include <string_view>

namespace vell3 {

// The two standards of label numbers as texts: the legacy 20-digit number
// ("71", customer ID, serial, check digit), kept in the mailing log grouped in
// five fours, and USPS's 22-digit IMpb tracking number, kept as its 22 digits
// because grouped it (27 characters) does not fit the log's 25-character
// field. Shared by the print path, which stores a number, and the reports,
// which show it.

inline constexpr std::size_t kLegacyLabelNumberLength = 20;
inline constexpr std::size_t kImpbNumberLength = 22;

// Groups of four digits from the left joined by single spaces, for humans:
// "9207 1902 3589 0900 0384 03". Nothing is checked; the last group holds
// what is left.
std::string GroupImpbNumber(std::string_view number);

enum class LabelNumberKind {
    Legacy, // 20 digits, or the legacy grouping "7112 3456 7890 0000 0423"
    Impb,   // 22 digits, or grouped in fours "9207 1902 3589 0900 0384 03"
    Other,
};

// Which standard a stored label number text follows, from its shape alone
// (blanks around it ignored, as a table field pads them; check digits are not
// looked at, so a number is recognised as what was printed).
LabelNumberKind KindOfLabelNumber(std::string_view stored);

// What the mailing log keeps of a number as printed (its grouped form): an
// IMpb number as its 22 digits, any other text as it stands (the legacy
// number grouped, as the log has always kept it).
std::string MailerNumberToLog(std::string_view printed);

// A number as the log keeps it, for the user: an IMpb number grouped in
// fours, any other text (a legacy row) as stored, blanks around it removed.
std::string MailerNumberShown(std::string_view stored);

} // namespace vell3
