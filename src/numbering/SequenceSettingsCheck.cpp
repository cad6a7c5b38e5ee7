/*
 * Checks the settings a print numbers from and returns the first refusal as one sentence naming
 * the field, its value and the settings file, or nothing. LabelFormat is checked first. The
 * standard (UsesImpbNumbers) and the mode (PrintBarCode) then choose among the legacy CustID and
 * SerialNum checks, the IMpb MailerID, ServiceType and IMpbSerial checks, or a check of MailerNum
 * alone. The public functions run the one-field helpers in order and stop at the first problem.
 */
#include "SequenceSettingsCheck.h"

#include "ImpbNumber.h"
#include "IntegerText.h"
#include "LabelNumberLayout.h"
#include "Text.h"

#include <algorithm>

namespace vell3 {

namespace {

// Also true for an empty string, so every caller compares the length as well.
bool AllDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// For example ServiceType "12" from settings.ini gives "ServiceType=12 in settings.ini is not a
// service type code (STC) of 3 digits."
std::string Problem(const char* field, const std::string& value, const std::string& file,
                    const std::string& what) {
    return std::string(field) + "=" + value + " in " + file + " is not " + what + ".";
}

std::optional<std::string> CustomerIdProblem(const AppSettings& settings, const std::string& file) {
    std::string digits = settings.CustID;
    // Dashes are dropped wherever they stand, so 00-000-0000 and the same nine digits without
    // dashes both pass; any other separator fails the digit test.
    std::erase(digits, '-');
    if (digits.size() == label_number::kCustomerIdDigits && AllDigits(digits)) {
        return std::nullopt;
    }
    return Problem("CustID", settings.CustID, file,
                   "a customer ID (DUNS number) of nine digits, as 00-000-0000");
}

std::optional<std::string> SerialProblem(const AppSettings& settings, const std::string& file) {
    const std::string& serial = settings.SerialNum;
    // A value of the wrong length also passes when ParseInteger refuses it, so the step rejects
    // non-numbers in its own words; only a parsable value of the wrong length is reported here.
    if ((serial.size() == label_number::kSerialDigits && AllDigits(serial)) ||
        !ParseInteger(serial)) {
        return std::nullopt;
    }
    return Problem("SerialNum", serial, file, "an identifier serial number of eight digits");
}

std::optional<std::string> MailerNumberProblem(const AppSettings& settings,
                                               const std::string& file) {
    const std::string& number = settings.MailerNum;
    if (number.size() == label_number::kLegacyDigits && AllDigits(number)) {
        return std::nullopt;
    }
    // Only the counter part, starting at kSerialStart, decides whether a malformed number is
    // reported; a number too short to reach it gives an empty counter.
    const std::string counter =
        number.size() > label_number::kSerialStart
            ? number.substr(label_number::kSerialStart, label_number::kSerialDigits)
            : "";
    if (!ParseInteger(counter)) {
        return std::nullopt;
    }
    return Problem("MailerNum", number, file, "a mailer number of 20 digits");
}

std::optional<std::string> LabelFormatProblem(const AppSettings& settings,
                                              const std::string& file) {
    const std::string& format = settings.LabelFormat;
    // Empty is accepted, and the comparison ignores case.
    if (format.empty() || EqualsNoCase(format, kLabelFormatLegacy) ||
        EqualsNoCase(format, kLabelFormatImpb)) {
        return std::nullopt;
    }
    return Problem("LabelFormat", format, file, "Legacy or IMpb");
}

std::optional<std::string> FormNumberProblem(const AppSettings& settings, const std::string& file) {
    // Stepping by zero serves only as a test: a result that converts to false means MailerNum
    // cannot be read as a form number.
    if (StepImpbFormNumber(settings.MailerNum, 0)) {
        return std::nullopt;
    }
    return Problem("MailerNum", settings.MailerNum, file,
                   "an IMpb form number of 22 digits with a right check digit");
}

} // namespace

std::optional<std::string> MailerSettingsProblem(const AppSettings& settings,
                                                 const std::string& settingsFile) {
    if (auto problem = LabelFormatProblem(settings, settingsFile)) {
        return problem;
    }
    const bool impb = UsesImpbNumbers(settings);
    // Pre-printed mode checks MailerNum alone; barcode mode checks what the label is built from.
    if (!settings.PrintBarCode) {
        return impb ? FormNumberProblem(settings, settingsFile)
                    : MailerNumberProblem(settings, settingsFile);
    }
    return impb ? ImpbLabelSettingsProblem(settings, settingsFile)
                : LegacyLabelSettingsProblem(settings, settingsFile);
}

std::optional<std::string> LabelSettingsProblem(const AppSettings& settings,
                                                const std::string& settingsFile) {
    if (auto problem = LabelFormatProblem(settings, settingsFile)) {
        return problem;
    }
    return UsesImpbNumbers(settings) ? ImpbLabelSettingsProblem(settings, settingsFile)
                                     : LegacyLabelSettingsProblem(settings, settingsFile);
}

std::optional<std::string> LegacyLabelSettingsProblem(const AppSettings& settings,
                                                      const std::string& settingsFile) {
    if (auto problem = CustomerIdProblem(settings, settingsFile)) {
        return problem;
    }
    return SerialProblem(settings, settingsFile);
}

std::optional<std::string> ImpbLabelSettingsProblem(const AppSettings& settings,
                                                    const std::string& settingsFile) {
    const std::string& mailerId = settings.MailerID;
    std::optional<std::size_t> serialLength;
    // With no MailerID the serial length stays unknown, and either serial length is accepted
    // further on.
    if (!mailerId.empty()) {
        const auto length = ImpbSerialLength(mailerId);
        if (std::holds_alternative<ImpbError>(length)) {
            return Problem("MailerID", mailerId, settingsFile,
                           "a USPS Mailer ID of 9 digits beginning with 9, or of 6 digits "
                           "beginning with 0 to 8");
        }
        serialLength = std::get<std::size_t>(length);
    }
    const std::string& serviceType = settings.ServiceType;
    // An empty service type is passed over; ImpbLabelNotSetUp reports it.
    if (!serviceType.empty() &&
        (serviceType.size() != label_number::kServiceTypeDigits || !AllDigits(serviceType))) {
        return Problem("ServiceType", serviceType, settingsFile,
                       "a service type code (STC) of 3 digits");
    }
    const std::string& serial = settings.IMpbSerial;
    // The conditional binds looser than ||, so with no known length the serial may have either the
    // long or the short Mailer ID serial length; with a known length it must match exactly.
    if (serial.empty() ||
        (AllDigits(serial) &&
         (serialLength ? serial.size() == *serialLength
                       : serial.size() == label_number::kLongMailerIdSerialDigits ||
                             serial.size() == label_number::kShortMailerIdSerialDigits))) {
        return std::nullopt;
    }
    if (!serialLength) {
        return Problem("IMpbSerial", serial, settingsFile, "an IMpb serial of 7 or 10 digits");
    }
    return Problem("IMpbSerial", serial, settingsFile,
                   "an IMpb serial of " + std::to_string(*serialLength) + " digits, as the " +
                       std::to_string(mailerId.size()) + "-digit MailerID requires");
}

bool ImpbLabelNotSetUp(const AppSettings& settings) {
    // Only emptiness is tested; malformed values are left to ImpbLabelSettingsProblem.
    return settings.MailerID.empty() || settings.ServiceType.empty();
}

} // namespace vell3
