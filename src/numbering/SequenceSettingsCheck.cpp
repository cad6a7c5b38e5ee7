#include "SequenceSettingsCheck.h"

#include "IntegerText.h"

#include <algorithm>

namespace vell3 {

namespace {

constexpr std::size_t kSerialDigits = 8;
constexpr std::size_t kCustomerIdDigits = 9;
constexpr std::size_t kMailerNumberDigits = 20;
constexpr std::size_t kCounterStart = 11;
constexpr std::size_t kCounterLength = 8;

bool AllDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Problem(const char* field, const std::string& value, const std::string& file,
                    const char* what) {
    return std::string(field) + "=" + value + " in " + file + " is not " + what + ".";
}

std::optional<std::string> CustomerIdProblem(const AppSettings& settings, const std::string& file) {
    std::string digits = settings.CustID;
    std::erase(digits, '-');
    if (digits.size() == kCustomerIdDigits && AllDigits(digits)) {
        return std::nullopt;
    }
    return Problem("CustID", settings.CustID, file,
                   "a customer ID (DUNS number) of nine digits, as 00-000-0000");
}

std::optional<std::string> SerialProblem(const AppSettings& settings, const std::string& file) {
    const std::string& serial = settings.SerialNum;
    if ((serial.size() == kSerialDigits && AllDigits(serial)) || !ParseInteger(serial)) {
        return std::nullopt;
    }
    return Problem("SerialNum", serial, file, "an identifier serial number of eight digits");
}

std::optional<std::string> MailerNumberProblem(const AppSettings& settings,
                                               const std::string& file) {
    const std::string& number = settings.MailerNum;
    if (number.size() == kMailerNumberDigits && AllDigits(number)) {
        return std::nullopt;
    }
    const std::string counter =
        number.size() > kCounterStart ? number.substr(kCounterStart, kCounterLength) : "";
    if (!ParseInteger(counter)) {
        return std::nullopt;
    }
    return Problem("MailerNum", number, file, "a mailer number of 20 digits");
}

} // namespace

std::optional<std::string> MailerSettingsProblem(const AppSettings& settings,
                                                 const std::string& settingsFile) {
    if (!settings.PrintBarCode) {
        return MailerNumberProblem(settings, settingsFile);
    }
    return LabelSettingsProblem(settings, settingsFile);
}

std::optional<std::string> LabelSettingsProblem(const AppSettings& settings,
                                                const std::string& settingsFile) {
    if (auto problem = CustomerIdProblem(settings, settingsFile)) {
        return problem;
    }
    return SerialProblem(settings, settingsFile);
}

} // namespace vell3
