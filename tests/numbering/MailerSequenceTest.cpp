/*
 * Checks how mailer and label numbers step: StepSerial's eight-digit counter, AdvanceMailerNumber
 * in barcode, pre-printed and IMpb modes, StepBackMailerNumber undoing a step so a value confirmed
 * from the menu is the next one printed, and SequenceSnapshot putting stepped fields back. Small
 * helpers fill only the AppSettings fields each mode reads. A refused step throws UserError and
 * leaves every field as it was.
 */
#include "MailerSequence.h"
#include "UserError.h"

#include <gtest/gtest.h>

namespace vell3 {
namespace {

// Counting up past 99999999 lands on 00000001, so 00000000 is reached only by counting down; a
// short input such as "42" comes back padded to eight digits.
TEST(StepSerial, WrapsAndSkipsZeroOnTheWayUp) {
    const struct {
        const char* serial;
        int step;
        const char* expected;
    } cases[] = {
        {"00000041", +1, "00000042"}, {"99999998", +1, "99999999"}, {"99999999", +1, "00000001"},
        {"00000000", +1, "00000001"}, {"00000001", -1, "00000000"}, {"00000000", -1, "99999999"},
        {"00000100", -1, "00000099"}, {"42", +1, "00000043"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StepSerial(c.serial, c.step), c.expected) << c.serial << ' ' << c.step;
    }
}

TEST(StepSerial, NonNumericSerialFailsWithTheConversionMessage) {
    // Empty and all-blank serials fail like a stray letter, and the message quotes the serial
    // exactly as given.
    for (const char* serial : {"0000004x", "", "        "}) {
        try {
            StepSerial(serial, +1);
            FAIL() << serial;
        } catch (const UserError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "'" + std::string(serial) + "' is not a valid integer value");
        }
    }
}

AppSettings BarcodeMode(const char* serial) {
    AppSettings s;
    s.PrintBarCode = true;
    s.SerialNum = serial;
    return s;
}

// Increment picks the direction of the pre-printed counter: true counts up, false counts down.
AppSettings PrePrinted(const char* mailerNum, bool increment) {
    AppSettings s;
    s.PrintBarCode = false;
    s.Increment = increment;
    s.MailerNum = mailerNum;
    return s;
}

TEST(AdvanceMailerNumber, BarcodeModeStepsTheSerial) {
    AppSettings s = BarcodeMode("00000041");
    AdvanceMailerNumber(s);
    EXPECT_EQ(s.SerialNum, "00000042");
    s.SerialNum = "99999999";
    AdvanceMailerNumber(s);
    EXPECT_EQ(s.SerialNum, "00000001");
}

// Stepping back undoes advancing except at zero: 00000000 steps back to 99999999, which advances
// to 00000001, so a confirmed 00000000 is never printed in barcode mode.
TEST(AdvanceMailerNumber, MenuConfirmationStepsBackSoTheNextPrintUsesTheConfirmedSerial) {
    AppSettings s = BarcodeMode("00000041");
    AdvanceMailerNumber(s);   // the dialog shows 00000042
    s.SerialNum = "00000100"; // the user confirms 00000100
    StepBackMailerNumber(s);
    EXPECT_EQ(s.SerialNum, "00000099");
    AdvanceMailerNumber(s);
    EXPECT_EQ(s.SerialNum, "00000100");

    s.SerialNum = "00000000";
    StepBackMailerNumber(s);
    EXPECT_EQ(s.SerialNum, "99999999");
    AdvanceMailerNumber(s);
    EXPECT_EQ(s.SerialNum, "00000001");
}

// The counter is substr(11, 8): 00000041 becomes 00000042 and the last character is recomputed as
// 3; stepping back restores only those eight characters, which is all that is checked.
TEST(AdvanceMailerNumber, PrePrintedCountsInCharacters12To19AndRebuildsTheNumber) {
    // Positions 1-2 "99" become "71"; 3-11 stay; a fresh check digit.
    AppSettings up = PrePrinted("99123456789000000419", true);
    AdvanceMailerNumber(up);
    EXPECT_EQ(up.MailerNum, "71123456789000000423");
    StepBackMailerNumber(up);
    EXPECT_EQ(up.MailerNum.substr(11, 8), "00000041");

    // Counting down from counter 00000000 wraps to 99999999 with check digit 4; stepping back here
    // counts up, so 99999999 wraps to 00000001.
    AppSettings down = PrePrinted("71000000000000000000", false);
    AdvanceMailerNumber(down);
    EXPECT_EQ(down.MailerNum.substr(11, 8), "99999999");
    EXPECT_EQ(down.MailerNum, "71000000000999999994");
    // Confirming 99999999 from the menu while counting down stores 00000001...
    StepBackMailerNumber(down);
    EXPECT_EQ(down.MailerNum.substr(11, 8), "00000001");
    // ...and the next print uses 00000000.
    AdvanceMailerNumber(down);
    EXPECT_EQ(down.MailerNum.substr(11, 8), "00000000");
}

// After each throw the field still holds the bad value, so a failed step never needs undoing; a
// number of only ten characters is refused by the backward step too.
TEST(AdvanceMailerNumber, FailedStepChangesNothing) {
    AppSettings barcode = BarcodeMode("12a45678");
    EXPECT_THROW(AdvanceMailerNumber(barcode), UserError);
    EXPECT_EQ(barcode.SerialNum, "12a45678");

    AppSettings prePrinted = PrePrinted("71123456789000x00423", true);
    EXPECT_THROW(AdvanceMailerNumber(prePrinted), UserError);
    EXPECT_EQ(prePrinted.MailerNum, "71123456789000x00423");

    AppSettings shortNumber = PrePrinted("7112345678", true);
    EXPECT_THROW(StepBackMailerNumber(shortNumber), UserError);
    EXPECT_EQ(shortNumber.MailerNum, "7112345678");
}

// MailerNum comes back as 71000000000000000000, the value the fresh AppSettings held when the
// snapshot was taken, since BarcodeMode never sets it.
TEST(SequenceSnapshot, PutsTheThreeValuesBack) {
    AppSettings s = BarcodeMode("00000041");
    s.CustID = "12-345-6789";
    const auto saved = SequenceSnapshot::Of(s);
    AdvanceMailerNumber(s);
    s.CustID = "00-000-0000";
    s.MailerNum.assign(1, 'x'); // not = "x": GCC 12 at -O3 warns of an overlap (-Wrestrict)
    saved.RestoreInto(s);
    EXPECT_EQ(s.SerialNum, "00000041");
    EXPECT_EQ(s.CustID, "12-345-6789");
    EXPECT_EQ(s.MailerNum, "71000000000000000000");
}

// SerialNum stays at 00000041 so the IMpb tests can show the legacy serial untouched.
AppSettings ImpbBarcode(const char* mailerId, const char* serial) {
    AppSettings s = BarcodeMode("00000041");
    s.LabelFormat = "IMpb";
    s.MailerID = mailerId;
    s.ServiceType = "071";
    s.IMpbSerial = serial;
    return s;
}

// A 9-digit Mailer ID takes a 7-digit serial and a 6-digit one a 10-digit serial; an empty serial
// starts at 1 at that width, and with no Mailer ID both steps do nothing rather than throw.
TEST(AdvanceMailerNumber, ImpbBarcodeModeStepsTheImpbSerialAndNotTheLegacyOne) {
    AppSettings s = ImpbBarcode("902358909", "0003840");
    AdvanceMailerNumber(s);
    EXPECT_EQ(s.IMpbSerial, "0003841");
    EXPECT_EQ(s.SerialNum, "00000041");
    StepBackMailerNumber(s);
    EXPECT_EQ(s.IMpbSerial, "0003840");

    // No label printed yet: the first serial is 1, as wide as the Mailer ID
    // requires.
    AppSettings first = ImpbBarcode("123456", "");
    AdvanceMailerNumber(first);
    EXPECT_EQ(first.IMpbSerial, "0000000001");

    // Without a Mailer ID the serial's width is not known: nothing steps.
    AppSettings unset = ImpbBarcode("", "");
    AdvanceMailerNumber(unset);
    StepBackMailerNumber(unset);
    EXPECT_EQ(unset.IMpbSerial, "");
}

// At 9999999 the advance throws instead of wrapping, and the serial keeps its value.
TEST(AdvanceMailerNumber, TheImpbSerialNeverWraps) {
    AppSettings s = ImpbBarcode("902358909", "9999999");
    try {
        AdvanceMailerNumber(s);
        ADD_FAILURE() << "wrapped to " << s.IMpbSerial;
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The IMpb serials of this Mailer ID are used up: the next label would repeat a "
                  "number already printed.");
    }
    EXPECT_EQ(s.IMpbSerial, "9999999");

    // Confirming a serial of all zeros from the menu cannot step back.
    s.IMpbSerial = "0000000";
    EXPECT_THROW(StepBackMailerNumber(s), UserError);
    EXPECT_EQ(s.IMpbSerial, "0000000");
}

// Everything before the last digit counts as one 21-digit integer and the last digit is
// recomputed: ...6781 becomes ...6798, and counting down 9589071100000000000004 borrows into the
// leading digits to give 9589071099999999999992.
TEST(AdvanceMailerNumber, PrePrintedImpbFormsStepAllTwentyOneDigitsAsIncrementSays) {
    AppSettings up = PrePrinted("9589071052700123456781", true);
    up.LabelFormat = "IMpb";
    AdvanceMailerNumber(up);
    EXPECT_EQ(up.MailerNum, "9589071052700123456798");
    StepBackMailerNumber(up);
    EXPECT_EQ(up.MailerNum, "9589071052700123456781");

    // Counting down across a carry: nothing forced, nothing shortened.
    AppSettings down = PrePrinted("9589071100000000000004", false);
    down.LabelFormat = "IMpb";
    AdvanceMailerNumber(down);
    EXPECT_EQ(down.MailerNum, "9589071099999999999992");
    StepBackMailerNumber(down);
    EXPECT_EQ(down.MailerNum, "9589071100000000000004");

    // A 20-digit legacy number is no IMpb form number.
    AppSettings legacy = PrePrinted("71123456789000000423", true);
    legacy.LabelFormat = "IMpb";
    EXPECT_THROW(AdvanceMailerNumber(legacy), UserError);
    EXPECT_EQ(legacy.MailerNum, "71123456789000000423");
}

// LabelFormat, MailerID, ServiceType and IMpbSerial are restored along with the legacy fields.
TEST(SequenceSnapshot, PutsTheImpbValuesBackToo) {
    AppSettings s = ImpbBarcode("902358909", "0003840");
    const auto saved = SequenceSnapshot::Of(s);
    AdvanceMailerNumber(s);
    s.LabelFormat = "Legacy";
    s.MailerID = "123456";
    s.ServiceType = "999";
    saved.RestoreInto(s);
    EXPECT_EQ(s.LabelFormat, "IMpb");
    EXPECT_EQ(s.MailerID, "902358909");
    EXPECT_EQ(s.ServiceType, "071");
    EXPECT_EQ(s.IMpbSerial, "0003840");
}

} // namespace
} // namespace vell3
