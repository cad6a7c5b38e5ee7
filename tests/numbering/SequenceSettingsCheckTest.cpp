// Settings values that cannot number a mailer or a label are refused with the
// field, the value and the file; values that are no number at all are left to
// the step's own words.

#include "SequenceSettingsCheck.h"

#include <gtest/gtest.h>

namespace vell3 {
namespace {

struct Case {
    const char* name;
    bool barcode;
    const char* custId;
    const char* serial;
    const char* mailerNum;
    const char* mailerProblem; // nullptr: none
    const char* labelProblem;
};

class SequenceSettingsCheck : public ::testing::TestWithParam<Case> {};

TEST_P(SequenceSettingsCheck, TellsTheFieldTheValueAndTheFile) {
    const Case& c = GetParam();
    AppSettings s;
    s.PrintBarCode = c.barcode;
    s.CustID = c.custId;
    s.SerialNum = c.serial;
    s.MailerNum = c.mailerNum;
    const auto expected = [](const char* text) {
        return text == nullptr ? std::optional<std::string>()
                               : std::optional<std::string>(std::string(text));
    };
    EXPECT_EQ(MailerSettingsProblem(s, "/home/ann/my.ini"), expected(c.mailerProblem));
    EXPECT_EQ(LabelSettingsProblem(s, "/home/ann/my.ini"), expected(c.labelProblem));
}

constexpr const char* kGood = "71123456789000000423";

INSTANTIATE_TEST_SUITE_P(
    Values, SequenceSettingsCheck,
    ::testing::Values(
        Case{"Usable", true, "12-345-6789", "00000041", kGood, nullptr, nullptr},
        Case{"NineDigitsWithoutDashes", true, "123456789", "00000041", kGood, nullptr, nullptr},
        // The unset customer ID is the print commands' own refusal.
        Case{"UnsetCustomerId", true, "00-000-0000", "00000041", kGood, nullptr, nullptr},
        Case{"NegativeSerial", true, "12-345-6789", "-5", kGood,
             "SerialNum=-5 in /home/ann/my.ini is not an identifier serial number of eight "
             "digits.",
             "SerialNum=-5 in /home/ann/my.ini is not an identifier serial number of eight "
             "digits."},
        Case{"NineDigitSerial", true, "12-345-6789", "123456789", kGood,
             "SerialNum=123456789 in /home/ann/my.ini is not an identifier serial number of "
             "eight digits.",
             "SerialNum=123456789 in /home/ann/my.ini is not an identifier serial number of "
             "eight digits."},
        // No number at all: the step says "'12ab' is not a valid integer value".
        Case{"SerialNoNumber", true, "12-345-6789", "12ab", kGood, nullptr, nullptr},
        Case{"LettersInTheCustomerId", true, "ab-cde-fghi", "00000041", kGood,
             "CustID=ab-cde-fghi in /home/ann/my.ini is not a customer ID (DUNS number) of nine "
             "digits, as 00-000-0000.",
             "CustID=ab-cde-fghi in /home/ann/my.ini is not a customer ID (DUNS number) of nine "
             "digits, as 00-000-0000."},
        Case{"ShortCustomerId", true, "12-345", "00000041", kGood,
             "CustID=12-345 in /home/ann/my.ini is not a customer ID (DUNS number) of nine "
             "digits, as 00-000-0000.",
             "CustID=12-345 in /home/ann/my.ini is not a customer ID (DUNS number) of nine "
             "digits, as 00-000-0000."},
        // Pre-printed mode numbers mailers from MailerNum alone; labels
        // always carry the customer ID and the serial.
        Case{"PrePrintedIgnoresTheSerial", false, "ab", "-5", kGood, nullptr,
             "CustID=ab in /home/ann/my.ini is not a customer ID (DUNS number) of nine digits, "
             "as 00-000-0000."},
        Case{"LongMailerNumber", false, "12-345-6789", "00000041", "711234567890000004239",
             "MailerNum=711234567890000004239 in /home/ann/my.ini is not a mailer number of 20 "
             "digits.",
             nullptr},
        Case{"SignInTheMailerNumber", false, "12-345-6789", "00000041", "71123456789-00000423",
             "MailerNum=71123456789-00000423 in /home/ann/my.ini is not a mailer number of 20 "
             "digits.",
             nullptr},
        Case{"MailerCounterNoNumber", false, "12-345-6789", "00000041", "71123456789000x00423",
             nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vell3
