// Settings values that cannot number a mailer or a label are refused with the
// field, the value and the file; values that are no number at all are left to
// the step's own words.

#include "SequenceSettingsCheck.h"

#include <gtest/gtest.h>

namespace vell3 {
namespace {

// One row of the legacy table: barcode chooses barcode or pre-printed mode, and the two texts are
// what MailerSettingsProblem and LabelSettingsProblem must return for the same settings.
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

// Each expected text names the field, its value as written and the path passed in, then says what
// the value should have been.
TEST_P(SequenceSettingsCheck, TellsTheFieldTheValueAndTheFile) {
    const Case& c = GetParam();
    AppSettings s;
    s.PrintBarCode = c.barcode;
    s.CustID = c.custId;
    s.SerialNum = c.serial;
    s.MailerNum = c.mailerNum;
    // A null text maps to an empty optional, so one EXPECT_EQ covers both "no problem" and the
    // exact message.
    const auto expected = [](const char* text) {
        return text == nullptr ? std::optional<std::string>()
                               : std::optional<std::string>(std::string(text));
    };
    EXPECT_EQ(MailerSettingsProblem(s, "/home/ann/my.ini"), expected(c.mailerProblem));
    EXPECT_EQ(LabelSettingsProblem(s, "/home/ann/my.ini"), expected(c.labelProblem));
}

// A well-formed 20-digit legacy mailer number for rows not about MailerNum; the label check passes
// even with the bad mailer numbers below, so only the pre-printed mailer check reads it.
constexpr const char* kGood = "71123456789000000423";

// The serial must be exactly eight digits, so -5 and 123456789 fail, while 12ab draws no problem
// and is left to StepSerial's own conversion message. CustID needs nine digits with or without
// dashes. In PrePrintedIgnoresTheSerial both CustID and the serial are bad, yet the label message
// names only CustID, so the customer ID is checked first and one problem is reported. MailerNum
// must be 20 digits: a 21st digit or a '-' fails, but an 'x' is left to the step.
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

// With IMpb numbers: the label standard, the Mailer ID, the service type code
// and the IMpb serial (barcode mode and labels), the 22-digit form number
// (pre-printed mode).
struct ImpbCase {
    const char* name;
    bool barcode;
    // LabelFormat is matched regardless of case: "impb" passes like "IMpb".
    const char* labelFormat;
    const char* mailerId;
    const char* serviceType;
    // The IMpb serial's required width follows the Mailer ID: 7 digits for a 9-digit ID, 10 for a
    // 6-digit one; empty passes.
    const char* serial;
    const char* mailerNum;
    const char* mailerProblem; // nullptr: none
    const char* labelProblem;
};

class ImpbSettingsCheck : public ::testing::TestWithParam<ImpbCase> {};

// Besides the IMpb fields, the legacy CustID and SerialNum get values the legacy table refuses, so
// any legacy check reached here would show in the result.
TEST_P(ImpbSettingsCheck, TellsTheFieldTheValueAndTheFile) {
    const ImpbCase& c = GetParam();
    AppSettings s;
    s.PrintBarCode = c.barcode;
    s.LabelFormat = c.labelFormat;
    s.MailerID = c.mailerId;
    s.ServiceType = c.serviceType;
    s.IMpbSerial = c.serial;
    s.MailerNum = c.mailerNum;
    // Legacy values that could not number anything: never looked at here.
    s.CustID = "ab";
    s.SerialNum = "-5";
    const auto expected = [](const char* text) {
        return text == nullptr ? std::optional<std::string>()
                               : std::optional<std::string>(std::string(text));
    };
    EXPECT_EQ(MailerSettingsProblem(s, "/home/ann/my.ini"), expected(c.mailerProblem));
    EXPECT_EQ(LabelSettingsProblem(s, "/home/ann/my.ini"), expected(c.labelProblem));
}

// A 22-digit IMpb form number whose last digit is its right check digit; ending in 2 instead, the
// pre-printed check refuses it.
constexpr const char* kForm = "9589071052700123456781";

// "USPS" is neither standard and is refused. A Mailer ID of 8 digits, or of 9 digits not starting
// with 9, is refused. The serial 0000012345 passes with a 6-digit ID but not with the 9-digit one,
// so its width is checked against the ID; with no ID only 7 or 10 digits pass, and a signed value
// fails even at 10 characters. Empty Mailer ID and service type pass. Pre-printed rows check only
// the form number for mailers but still check the Mailer ID for labels.
INSTANTIATE_TEST_SUITE_P(
    Values, ImpbSettingsCheck,
    ::testing::Values(
        ImpbCase{"NineDigitMailerId", true, "IMpb", "902358909", "071", "0003840", kForm, nullptr,
                 nullptr},
        ImpbCase{"SixDigitMailerId", true, "impb", "123456", "071", "0000012345", kForm, nullptr,
                 nullptr},
        // Nothing printed yet; not set yet (the print commands' own refusal).
        ImpbCase{"NoSerialYet", true, "IMpb", "902358909", "071", "", kForm, nullptr, nullptr},
        ImpbCase{"NotSetUp", true, "IMpb", "", "", "", kForm, nullptr, nullptr},
        ImpbCase{"UnknownStandard", true, "USPS", "902358909", "071", "0003840", kForm,
                 "LabelFormat=USPS in /home/ann/my.ini is not Legacy or IMpb.",
                 "LabelFormat=USPS in /home/ann/my.ini is not Legacy or IMpb."},
        ImpbCase{"MailerIdOfEightDigits", true, "IMpb", "90235890", "071", "0003840", kForm,
                 "MailerID=90235890 in /home/ann/my.ini is not a USPS Mailer ID of 9 digits "
                 "beginning with 9, or of 6 digits beginning with 0 to 8.",
                 "MailerID=90235890 in /home/ann/my.ini is not a USPS Mailer ID of 9 digits "
                 "beginning with 9, or of 6 digits beginning with 0 to 8."},
        ImpbCase{"NineDigitsNotBeginningWith9", true, "IMpb", "123456789", "071", "0003840", kForm,
                 "MailerID=123456789 in /home/ann/my.ini is not a USPS Mailer ID of 9 digits "
                 "beginning with 9, or of 6 digits beginning with 0 to 8.",
                 "MailerID=123456789 in /home/ann/my.ini is not a USPS Mailer ID of 9 digits "
                 "beginning with 9, or of 6 digits beginning with 0 to 8."},
        ImpbCase{"TwoDigitServiceType", true, "IMpb", "902358909", "71", "0003840", kForm,
                 "ServiceType=71 in /home/ann/my.ini is not a service type code (STC) of 3 "
                 "digits.",
                 "ServiceType=71 in /home/ann/my.ini is not a service type code (STC) of 3 "
                 "digits."},
        ImpbCase{"SerialOfTheOtherMailerId", true, "IMpb", "902358909", "071", "0000012345", kForm,
                 "IMpbSerial=0000012345 in /home/ann/my.ini is not an IMpb serial of 7 digits, "
                 "as the 9-digit MailerID requires.",
                 "IMpbSerial=0000012345 in /home/ann/my.ini is not an IMpb serial of 7 digits, "
                 "as the 9-digit MailerID requires."},
        ImpbCase{"SerialWithoutMailerId", true, "IMpb", "", "071", "12345", kForm,
                 "IMpbSerial=12345 in /home/ann/my.ini is not an IMpb serial of 7 or 10 digits.",
                 "IMpbSerial=12345 in /home/ann/my.ini is not an IMpb serial of 7 or 10 digits."},
        ImpbCase{"NegativeSerial", true, "IMpb", "123456", "071", "-000000001", kForm,
                 "IMpbSerial=-000000001 in /home/ann/my.ini is not an IMpb serial of 10 digits, "
                 "as the 6-digit MailerID requires.",
                 "IMpbSerial=-000000001 in /home/ann/my.ini is not an IMpb serial of 10 digits, "
                 "as the 6-digit MailerID requires."},
        // Pre-printed mode numbers mailers from the 22-digit form number;
        // labels still carry the Mailer ID and the serial.
        ImpbCase{"PrePrintedForm", false, "IMpb", "", "", "", kForm, nullptr, nullptr},
        ImpbCase{"PrePrintedLegacyNumber", false, "IMpb", "", "", "", "71000000000000000000",
                 "MailerNum=71000000000000000000 in /home/ann/my.ini is not an IMpb form number "
                 "of 22 digits with a right check digit.",
                 nullptr},
        ImpbCase{"PrePrintedWrongCheckDigit", false, "IMpb", "", "", "", "9589071052700123456782",
                 "MailerNum=9589071052700123456782 in /home/ann/my.ini is not an IMpb form "
                 "number of 22 digits with a right check digit.",
                 nullptr},
        ImpbCase{"PrePrintedGrouped", false, "IMpb", "", "", "", "9589 0710 5270 0123 4567 81",
                 "MailerNum=9589 0710 5270 0123 4567 81 in /home/ann/my.ini is not an IMpb form "
                 "number of 22 digits with a right check digit.",
                 nullptr},
        ImpbCase{"PrePrintedLabelsNeedTheirValues", false, "IMpb", "12345", "", "", kForm, nullptr,
                 "MailerID=12345 in /home/ann/my.ini is not a USPS Mailer ID of 9 digits "
                 "beginning with 9, or of 6 digits beginning with 0 to 8."}),
    [](const auto& info) { return std::string(info.param.name); });

// ImpbLabelNotSetUp stays true while either MailerID or ServiceType is empty, turns false only
// once both hold something, and clearing one makes it true again; only emptiness is exercised, not
// validity.
TEST(ImpbLabelNotSetUp, UntilTheMailerIdAndTheServiceTypeAreSet) {
    AppSettings s;
    s.LabelFormat = "IMpb";
    EXPECT_TRUE(ImpbLabelNotSetUp(s));
    s.MailerID = "902358909";
    EXPECT_TRUE(ImpbLabelNotSetUp(s));
    s.ServiceType = "071";
    EXPECT_FALSE(ImpbLabelNotSetUp(s));
    s.MailerID.clear();
    EXPECT_TRUE(ImpbLabelNotSetUp(s));
}

// The legacy checks do not change once a settings file names the legacy
// standard, or an empty one.
TEST(SequenceSettingsCheckLegacy, AnEmptyOrLegacyStandardIsTheLegacyCheck) {
    // With "Legacy", "legacy" or an empty LabelFormat, MailerID "bad" is never reported, so these
    // spellings skip every IMpb field and fall back on the legacy checks.
    for (const char* format : {"Legacy", "legacy", ""}) {
        AppSettings s;
        s.LabelFormat = format;
        s.CustID = "12-345-6789";
        s.SerialNum = "-5";
        s.MailerID = "bad";
        // Both checks return the same text, and the dashed nine-digit CustID draws no complaint
        // ahead of the serial.
        const std::string problem =
            "SerialNum=-5 in f.ini is not an identifier serial number of eight digits.";
        EXPECT_EQ(MailerSettingsProblem(s, "f.ini"), problem) << format;
        EXPECT_EQ(LabelSettingsProblem(s, "f.ini"), problem) << format;
    }
}

} // namespace
} // namespace vell3
