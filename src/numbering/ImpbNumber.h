#pragma once

#include "LabelNumberText.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace vell3 {

// USPS's 22-digit Intelligent Mail package barcode (IMpb) tracking number
// (USPS Publication 199): channel application identifier, 3-digit service type
// code, Mailer ID, serial and a MOD 10 check digit. Channel "92" goes with a
// 9-digit Mailer ID (it begins with 9) and a 7-digit serial, channel "93" with
// a 6-digit Mailer ID (it begins with 0 to 8) and a 10-digit serial. The forms
// USPS sells carry channel "95" numbers of USPS's own layout: any 22 digits
// whose check digit is right are taken as a form number. The number's length
// (kImpbNumberLength), its grouping for humans (GroupImpbNumber) and the
// standard of a stored number (KindOfLabelNumber) are in LabelNumberText.h.

// Why an IMpb number, or a part of one, is refused; ImpbErrorMessage gives
// the text the user sees.
enum class ImpbError {
    MailerIdDigits,       // not 6 or 9 digits
    MailerIdFirstDigit,   // 9 digits not beginning with 9, or 6 beginning with 9
    ServiceTypeDigits,    // not 3 digits
    SerialDigits,         // not the 7 or 10 digits the Mailer ID requires
    SerialUsedUp,         // counting up would leave the serial's range
    SerialBelowFirst,     // counting down from a serial of all zeros
    FormNumberLength,     // not 22 digits, nor routing + 22 digits
    FormNumberCharacters, // something other than digits, blanks and a GS
    FormNumberRouting,    // what stands before the 22 digits is not "420" + ZIP
    FormNumberCheckDigit, // the last digit is not the check digit of the others
    FormNumberRangeEnd,   // stepping past 21 nines or below 21 zeros
};

// The exact text shown to the user for an error.
std::string_view ImpbErrorMessage(ImpbError error);

// A digit text, or the reason there is none.
class ImpbResult {
public:
    ImpbResult(std::string digits) : value_(std::move(digits)) {}
    ImpbResult(ImpbError error) : value_(error) {}

    bool Ok() const { return std::holds_alternative<std::string>(value_); }
    explicit operator bool() const { return Ok(); }
    // The digits; throws std::logic_error when there is an error instead.
    const std::string& Value() const;
    // The digits; throws UserError with the error's message when there are none.
    const std::string& ValueOrThrow() const;
    // The error; throws std::logic_error when there are digits instead.
    ImpbError Error() const;
    // The error's message, empty when there are digits.
    std::string_view Message() const;

private:
    std::variant<std::string, ImpbError> value_;
};

// The MOD 10 check digit of the digits before it: the same rule as the
// 20-digit label number's (Gs1CheckDigit), weight 3 on the digit next to the
// check digit, then 1 and 3 alternating to the left. Throws
// std::invalid_argument for a text that is not all digits.
char ImpbCheckDigit(std::string_view digits);

// The length of the serial that goes with a Mailer ID: 7 for a 9-digit Mailer
// ID beginning with 9, 10 for a 6-digit one beginning with 0 to 8; else the
// Mailer ID's error.
std::variant<std::size_t, ImpbError> ImpbSerialLength(std::string_view mailerId);

// The tracking number of a Mailer ID, service type code and serial, all given
// as exact digit texts (nothing is padded or trimmed).
ImpbResult BuildImpbNumber(std::string_view mailerId, std::string_view serviceType,
                           std::string_view serial);

// The 22-digit tracking number in a form number as typed or scanned: the 22
// digits with any blanks (spaces, tabs), or the routing "420" + 5-digit ZIP or
// ZIP+4 in front, with or without a GS character (0x1D, the scanner's FNC1)
// between routing and tracking number; a GS in front of everything is
// ignored. Without a GS the digit count decides: 22 is a bare number, 30 has
// a 5-digit ZIP, 34 a ZIP+4 in front. The check digit must be right.
ImpbResult ReadImpbFormNumber(std::string_view typed);

// The next form number of a pad of pre-printed forms: the 21 digits before
// the check digit stepped as one number by `step`, carrying across digits,
// kept at 21 digits, and a fresh check digit; nothing is forced in front. The
// number must be 22 digits with a right check digit. Stepping past 21 nines
// or below 21 zeros is refused rather than wrapped, as no form carries such a
// number and a wrap would reach numbers already used.
ImpbResult StepImpbFormNumber(std::string_view number, int step);

// Steps the barcode-mode serial (the serial of the last IMpb label printed) by
// `step`, keeping its width, which must be the one the Mailer ID requires.
// All zeros stands for "no label printed yet", so counting up starts at 1.
// It never wraps: past all nines counting up is refused (a wrap would print
// numbers already used), and below all zeros counting down.
ImpbResult StepImpbSerial(std::string_view mailerId, std::string_view serial, int step);

} // namespace vell3
