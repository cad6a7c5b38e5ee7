/*
 * Builds, reads and steps 22-digit IMpb tracking numbers. BuildImpbNumber joins a channel, service
 * type, Mailer ID and serial and appends the check digit. ReadImpbFormNumber pulls the 22 digits
 * out of typed or scanned text, and the two step functions count a form number or a serial forward
 * or back. All of them share StepDigits for carrying within a fixed width and ImpbCheckDigit for
 * the last digit, and they return refusals as an ImpbError inside an ImpbResult rather than
 * throwing.
 */
#include "ImpbNumber.h"

#include "LabelNumber.h"
#include "LabelNumberLayout.h"
#include "UserError.h"

#include <algorithm>
#include <stdexcept>

namespace vell3 {

namespace {

// In scanned text a GS separates the routing part from the tracking number; ReadImpbFormNumber
// also skips one GS in front of everything.
constexpr char kGroupSeparator = '\x1d'; // what a scanner types for FNC1
constexpr std::string_view kRoutingAi = "420";
constexpr std::size_t kBodyLength = kImpbNumberLength - 1;
constexpr std::size_t kZipLength = 5;
constexpr std::size_t kZipPlus4Length = 9;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsDigit);
}

// Adds `step` to a digit text in place, keeping its width; false (and the
// text unspecified) when the result would need another digit or fall below 0.
bool StepDigits(std::string& digits, int step) {
    // The magnitude goes through long long so that negating the smallest int cannot overflow.
    // Digits then change from the right, with the carry acting as a borrow when counting down. For
    // example, "0999" + 1 turns 9+1=10 into 0 with carry 1 three times, then 0+1 gives "1000";
    // "1000" - 1 borrows back to "0999".
    const bool up = step >= 0;
    unsigned long long magnitude =
        up ? static_cast<unsigned long long>(step)
           : static_cast<unsigned long long>(-static_cast<long long>(step));
    unsigned carry = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (magnitude == 0 && carry == 0) {
            return true;
        }
        const int operand = static_cast<int>(magnitude % 10 + carry);
        magnitude /= 10;
        int digit = *it - '0' + (up ? operand : -operand);
        carry = 0;
        if (digit > 9) {
            digit -= 10;
            carry = 1;
        } else if (digit < 0) {
            digit += 10;
            carry = 1;
        }
        *it = static_cast<char>('0' + digit);
    }
    // Leftover magnitude or carry means the result needs one more digit or falls below zero. For
    // example, "99" + 1 ends with carry 1, so the caller can refuse instead of wrapping to "00".
    return magnitude == 0 && carry == 0;
}

// Callers check the length first, because this indexes position kBodyLength.
bool CheckDigitRight(std::string_view number) {
    return ImpbCheckDigit(number.substr(0, kBodyLength)) == number[kBodyLength];
}

bool IsRouting(std::string_view digits) {
    return (digits.size() == kRoutingAi.size() + kZipLength ||
            digits.size() == kRoutingAi.size() + kZipPlus4Length) &&
           digits.substr(0, kRoutingAi.size()) == kRoutingAi;
}

} // namespace

std::string_view ImpbErrorMessage(ImpbError error) {
    switch (error) {
    case ImpbError::MailerIdDigits:
        return "The Mailer ID must be 6 or 9 digits.";
    case ImpbError::MailerIdFirstDigit:
        return "A 9-digit Mailer ID begins with 9 and a 6-digit Mailer ID with 0 to 8.";
    case ImpbError::ServiceTypeDigits:
        return "The service type code must be 3 digits.";
    case ImpbError::SerialDigits:
        return "The IMpb serial must be 7 digits with a 9-digit Mailer ID and 10 digits with a "
               "6-digit Mailer ID.";
    case ImpbError::SerialUsedUp:
        return "The IMpb serials of this Mailer ID are used up: the next label would repeat a "
               "number already printed.";
    case ImpbError::SerialBelowFirst:
        return "The next IMpb serial must be 1 or more: a serial of all zeros is never printed.";
    case ImpbError::FormNumberLength:
        return "The form number must have 22 digits (as scanned: \"420\", the ZIP code and the 22 "
               "digits).";
    case ImpbError::FormNumberCharacters:
        return "The form number may hold only digits and blanks.";
    case ImpbError::FormNumberRouting:
        return "A scanned form number begins with \"420\" and a 5-digit ZIP code or ZIP+4 before "
               "its 22 digits.";
    case ImpbError::FormNumberCheckDigit:
        return "The check digit of the form number is wrong: compare the number with the form.";
    case ImpbError::FormNumberRangeEnd:
        return "The form number cannot be counted further this way: the digits before its check "
               "digit are at the end of their range.";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer, since
    // every listed error returns from the switch.
    throw std::invalid_argument("unknown IMpb error " + std::to_string(static_cast<int>(error)));
}

// Value is for code that has already checked Ok(), so misuse is a logic_error; ValueOrThrow turns
// the same case into a UserError with the user-facing message.
const std::string& ImpbResult::Value() const {
    if (!Ok()) {
        throw std::logic_error("no IMpb digits: " + std::string(Message()));
    }
    return std::get<std::string>(value_);
}

const std::string& ImpbResult::ValueOrThrow() const {
    if (!Ok()) {
        throw UserError(std::string(Message()));
    }
    return std::get<std::string>(value_);
}

ImpbError ImpbResult::Error() const {
    if (Ok()) {
        throw std::logic_error("an IMpb result with digits has no error");
    }
    return std::get<ImpbError>(value_);
}

std::string_view ImpbResult::Message() const {
    return Ok() ? std::string_view{} : ImpbErrorMessage(std::get<ImpbError>(value_));
}

char ImpbCheckDigit(std::string_view digits) {
    if (!AllDigits(digits)) {
        throw std::invalid_argument("a check digit needs digits, not \"" + std::string(digits) +
                                    "\"");
    }
    return Gs1CheckDigit(digits);
}

// The digit-and-length test comes first, so a 9-character text with a letter reports
// MailerIdDigits. After that the first digit must match the length: "912345678" is long, while
// "912345" and "812345678" fail with MailerIdFirstDigit.
std::variant<std::size_t, ImpbError> ImpbSerialLength(std::string_view mailerId) {
    if (!AllDigits(mailerId) || (mailerId.size() != label_number::kLongMailerIdDigits &&
                                 mailerId.size() != label_number::kShortMailerIdDigits)) {
        return ImpbError::MailerIdDigits;
    }
    const bool long_ = mailerId.size() == label_number::kLongMailerIdDigits;
    if ((mailerId.front() == '9') != long_) {
        return ImpbError::MailerIdFirstDigit;
    }
    return long_ ? label_number::kLongMailerIdSerialDigits
                 : label_number::kShortMailerIdSerialDigits;
}

// Checks run Mailer ID, then service type, then serial, so the first bad part is the one reported.
// The channel prefix is chosen by the Mailer ID's length, and the check digit is computed over the
// 21 digits built before it.
ImpbResult BuildImpbNumber(std::string_view mailerId, std::string_view serviceType,
                           std::string_view serial) {
    const auto serialLength = ImpbSerialLength(mailerId);
    if (const auto* error = std::get_if<ImpbError>(&serialLength)) {
        return *error;
    }
    if (serviceType.size() != label_number::kServiceTypeDigits || !AllDigits(serviceType)) {
        return ImpbError::ServiceTypeDigits;
    }
    if (serial.size() != std::get<std::size_t>(serialLength) || !AllDigits(serial)) {
        return ImpbError::SerialDigits;
    }
    std::string number(mailerId.size() == label_number::kLongMailerIdDigits
                           ? label_number::kLongMailerIdChannel
                           : label_number::kShortMailerIdChannel);
    number.append(serviceType).append(mailerId).append(serial);
    number += ImpbCheckDigit(number);
    return number;
}

ImpbResult ReadImpbFormNumber(std::string_view typed) {
    std::string digits;
    std::size_t separatorAt = std::string::npos;
    bool leadingSeparator = false;
    // Blanks are dropped and digits are gathered. A GS before any digit counts once as the
    // symbol's leading FNC1; any later GS records how many digits came before it as the
    // routing/number split. A second split is refused. A GS right after the leading one sets the
    // split at 0, and the empty routing then fails IsRouting.
    for (const char c : typed) {
        if (IsBlank(c)) {
            continue;
        }
        if (c == kGroupSeparator) {
            if (digits.empty() && !leadingSeparator) {
                leadingSeparator = true; // the FNC1 that marks a GS1 symbol
            } else if (separatorAt == std::string::npos) {
                separatorAt = digits.size();
            } else {
                return ImpbError::FormNumberCharacters;
            }
            continue;
        }
        if (!IsDigit(c)) {
            return ImpbError::FormNumberCharacters;
        }
        digits += c;
    }
    std::string number;
    if (separatorAt != std::string::npos) {
        if (!IsRouting(std::string_view(digits).substr(0, separatorAt))) {
            return ImpbError::FormNumberRouting;
        }
        number = digits.substr(separatorAt);
        if (number.size() != kImpbNumberLength) {
            return ImpbError::FormNumberLength;
        }
    } else if (digits.size() == kImpbNumberLength) {
        number = digits;
    } else if (digits.size() == kRoutingAi.size() + kZipLength + kImpbNumberLength ||
               digits.size() == kRoutingAi.size() + kZipPlus4Length + kImpbNumberLength) {
        // Without a GS only the count decides: 30 digits means "420" plus a ZIP, 34 means "420"
        // plus a ZIP+4, and the last 22 are the tracking number.
        if (!IsRouting(std::string_view(digits).substr(0, digits.size() - kImpbNumberLength))) {
            return ImpbError::FormNumberRouting;
        }
        number = digits.substr(digits.size() - kImpbNumberLength);
    } else {
        return ImpbError::FormNumberLength;
    }
    if (!CheckDigitRight(number)) {
        return ImpbError::FormNumberCheckDigit;
    }
    return number;
}

ImpbResult StepImpbFormNumber(std::string_view number, int step) {
    // Characters are checked before length, so a number with a blank reports FormNumberCharacters;
    // this function takes a bare number, not typed text.
    if (!AllDigits(number)) {
        return ImpbError::FormNumberCharacters;
    }
    if (number.size() != kImpbNumberLength) {
        return ImpbError::FormNumberLength;
    }
    if (!CheckDigitRight(number)) {
        return ImpbError::FormNumberCheckDigit;
    }
    std::string body(number.substr(0, kBodyLength));
    // Only the 21 body digits step, at a fixed width. For example, a body ending in ...0009
    // stepped by +1 ends in ...0010, and a fresh check digit replaces the old one.
    if (!StepDigits(body, step)) {
        return ImpbError::FormNumberRangeEnd;
    }
    body += ImpbCheckDigit(body);
    return body;
}

ImpbResult StepImpbSerial(std::string_view mailerId, std::string_view serial, int step) {
    const auto serialLength = ImpbSerialLength(mailerId);
    if (const auto* error = std::get_if<ImpbError>(&serialLength)) {
        return *error;
    }
    if (serial.size() != std::get<std::size_t>(serialLength) || !AllDigits(serial)) {
        return ImpbError::SerialDigits;
    }
    std::string stepped(serial);
    if (!StepDigits(stepped, step)) {
        // A step of 0 never fails, so the sign of step tells which end was hit. For example,
        // "9999999" + 1 is SerialUsedUp and "0000000" - 1 is SerialBelowFirst.
        return step > 0 ? ImpbError::SerialUsedUp : ImpbError::SerialBelowFirst;
    }
    return stepped;
}

} // namespace vell3
