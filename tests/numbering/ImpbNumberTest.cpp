/*
 * Checks the IMpb number functions against fixed cases: the mod-10 check digit, building a
 * 22-digit tracking number from Mailer ID, service type and serial, reading a typed or scanned
 * form number, stepping a form number or a serial, and the text of each error. The parameterised
 * suites pass their case structs through one helper, ExpectResult, which compares an ImpbResult
 * with either the expected digits or the expected ImpbError together with its message. PrintTo
 * overloads let gtest name a failing case by its inputs. Refusal cases also pin the order of
 * validation, so an input with several faults reports the first field checked.
 */
#include "ImpbNumber.h"
#include "UserError.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>

namespace vell3 {
namespace {

// What a scanner types for the FNC1 between routing and tracking number.
constexpr char kGs = '\x1d';

// Either the digits expected or the error.
struct Expected {
    // Exactly one of the two is set, by whichever constructor built the value.
    std::optional<std::string> digits;
    std::optional<ImpbError> error;

    // Both constructors are implicit, so one Values list can mix digit strings and errors as
    // expected outcomes.
    Expected(const char* d) : digits(d) {}
    Expected(ImpbError e) : error(e) {}
};

// gtest finds this overload in the same namespace and uses it to print a case parameter when a
// test fails.
void PrintTo(const Expected& e, std::ostream* os) {
    if (e.digits) {
        *os << *e.digits;
    } else {
        *os << "error " << static_cast<int>(*e.error);
    }
}

// The ASSERTs stop the check before Value() or Error() is called on the wrong kind of result,
// which would throw std::logic_error as the last test shows. A success must carry an empty
// message, and a refusal must carry exactly ImpbErrorMessage of its error.
void ExpectResult(const ImpbResult& result, const Expected& expected) {
    if (expected.digits) {
        ASSERT_TRUE(result.Ok()) << result.Message();
        EXPECT_EQ(result.Value(), *expected.digits);
        EXPECT_EQ(result.Message(), "");
    } else {
        ASSERT_FALSE(result.Ok()) << result.Value();
        EXPECT_EQ(result.Error(), *expected.error);
        EXPECT_EQ(result.Message(), ImpbErrorMessage(*expected.error));
    }
}

// Weights alternate 3 and 1 starting from the rightmost digit, and the check digit tops the sum up
// to a multiple of 10. For 000…001 the sum is 1 x 3 = 3, giving 7. For 420…0 the leftmost 4 sits
// at the 21st place from the right and takes weight 3, the 2 takes weight 1: 12 + 2 = 14, giving
// 6.
TEST(ImpbCheckDigit, FollowsTheMod10RuleOfPublication199) {
    const struct {
        const char* digits;
        char check;
    } cases[] = {
        {"921239123456781234567", '0'},     // Pub 199's example
        {"9207190235890900003840620", '5'}, // a real 26-digit certified number
        {"7112345678912345678", '7'},       // the legacy 20-digit format, same rule
        {"958907105270012345678", '1'},     // a PS Form 3800 sold by USPS
        {"958907105270012345679", '8'},
        // 9x3 + 5 + 8x3 + 9 + 7 + 1x3 + 1 = 76 -> 4 (weights 3 and 1 from the right)
        {"958907110000000000000", '4'},
        {"000000000000000000000", '0'},
        {"000000000000000000001", '7'},
        {"999999999999999999999", '3'}, // 11 x 27 + 10 x 9 = 387
        {"420000000000000000000", '6'},
    };
    // Streaming the digits names the failing row, since the loop does not go through PrintTo.
    for (const auto& c : cases) {
        EXPECT_EQ(ImpbCheckDigit(c.digits), c.check) << c.digits;
    }
}

// A blank or a letter O throws std::invalid_argument here rather than giving an ImpbError, because
// ImpbCheckDigit returns a plain char and has no result to carry a refusal.
TEST(ImpbCheckDigit, RefusesWhatIsNotDigits) {
    EXPECT_THROW(ImpbCheckDigit("95890710527001234567 8"), std::invalid_argument);
    EXPECT_THROW(ImpbCheckDigit("9589O7105270012345678"), std::invalid_argument);
}

struct BuildCase {
    const char* mailerId;
    const char* serviceType;
    const char* serial;
    Expected expected;
};

void PrintTo(const BuildCase& c, std::ostream* os) {
    *os << c.mailerId << ' ' << c.serviceType << ' ' << c.serial << " -> ";
    PrintTo(c.expected, os);
}

// The fixture only fixes the parameter type; the two suites below supply the cases.
class BuildImpbNumberTest : public ::testing::TestWithParam<BuildCase> {};

TEST_P(BuildImpbNumberTest, FormsTheTrackingNumberOrSaysWhy) {
    const BuildCase& c = GetParam();
    SCOPED_TRACE(std::string(c.mailerId) + " " + c.serviceType + " " + c.serial);
    ExpectResult(BuildImpbNumber(c.mailerId, c.serviceType, c.serial), c.expected);
}

// The cases show the layout: 92, the service type, a 9-digit Mailer ID and a 7-digit serial make
// 21 digits, then the check digit. For example 92 071 902358909 0003840 gives check 3. A 6-digit
// Mailer ID takes 93 and a 10-digit serial instead, so the total stays 22 either way.
INSTANTIATE_TEST_SUITE_P(
    Numbers, BuildImpbNumberTest,
    ::testing::Values(BuildCase{"902358909", "071", "0003840", "9207190235890900038403"},
                      BuildCase{"123456", "071", "0000012345", "9307112345600000123452"},
                      BuildCase{"000000", "000", "0000000000", "9300000000000000000000"},
                      BuildCase{"999999999", "999", "9999999", "9299999999999999999990"},
                      BuildCase{"876543", "123", "9999999999", "9312387654399999999993"}));

// Mailer IDs of 5, 8 or 10 digits, or with a letter or a leading blank, fail on length or
// characters. A 9-digit ID must begin with 9, and a 6-digit one must not. The serial width follows
// the Mailer ID, so 7 digits with 123456 is refused.
INSTANTIATE_TEST_SUITE_P(
    Refusals, BuildImpbNumberTest,
    ::testing::Values(BuildCase{"", "071", "0003840", ImpbError::MailerIdDigits},
                      BuildCase{"12345", "071", "0003840", ImpbError::MailerIdDigits},
                      BuildCase{"9023589090", "071", "0003840", ImpbError::MailerIdDigits},
                      BuildCase{"90235890", "071", "0003840", ImpbError::MailerIdDigits},
                      BuildCase{"12345a", "071", "0000012345", ImpbError::MailerIdDigits},
                      BuildCase{" 902358909", "071", "0003840", ImpbError::MailerIdDigits},
                      BuildCase{"123456789", "071", "0003840", ImpbError::MailerIdFirstDigit},
                      BuildCase{"912345", "071", "0000012345", ImpbError::MailerIdFirstDigit},
                      BuildCase{"902358909", "71", "0003840", ImpbError::ServiceTypeDigits},
                      BuildCase{"902358909", "0711", "0003840", ImpbError::ServiceTypeDigits},
                      BuildCase{"902358909", "07a", "0003840", ImpbError::ServiceTypeDigits},
                      BuildCase{"902358909", "", "0003840", ImpbError::ServiceTypeDigits},
                      BuildCase{"902358909", "071", "003840", ImpbError::SerialDigits},
                      BuildCase{"902358909", "071", "0000012345", ImpbError::SerialDigits},
                      BuildCase{"123456", "071", "0003840", ImpbError::SerialDigits},
                      BuildCase{"123456", "071", "00000123456", ImpbError::SerialDigits},
                      BuildCase{"902358909", "071", "00038x0", ImpbError::SerialDigits},
                      // The Mailer ID is looked at first, then the code, then the serial.
                      BuildCase{"12345", "7", "1", ImpbError::MailerIdDigits},
                      BuildCase{"902358909", "7", "1", ImpbError::ServiceTypeDigits}));

// A 9-digit ID gives 7 serial digits and a 6-digit ID gives 10. std::get throws
// std::bad_variant_access when the other alternative is held, so a wrong kind of answer fails the
// test.
TEST(ImpbSerialLength, FollowsTheMailerId) {
    EXPECT_EQ(std::get<std::size_t>(ImpbSerialLength("902358909")), 7U);
    EXPECT_EQ(std::get<std::size_t>(ImpbSerialLength("012345")), 10U);
    EXPECT_EQ(std::get<ImpbError>(ImpbSerialLength("812345678")), ImpbError::MailerIdFirstDigit);
    EXPECT_EQ(std::get<ImpbError>(ImpbSerialLength("1234567")), ImpbError::MailerIdDigits);
}

struct ReadCase {
    // Kept as std::string rather than const char* so cases can be built by concatenation with the
    // GS character.
    std::string typed;
    Expected expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.typed) << " -> ";
    PrintTo(c.expected, os);
}

class ReadImpbFormNumberTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadImpbFormNumberTest, KeepsTheTrackingNumberOrSaysWhy) {
    const ReadCase& c = GetParam();
    SCOPED_TRACE(::testing::PrintToString(c.typed));
    ExpectResult(ReadImpbFormNumber(c.typed), c.expected);
}

// A valid 22-digit tracking number, reused behind the routing prefixes so that only the prefix
// differs between cases.
const std::string kTracking = "9207190235890900038403";

// Blanks and tabs are dropped anywhere. Without a GS, 30 digits are read as 420, a 5-digit ZIP and
// the 22 digits, and 34 digits as 420, a ZIP+4 and the 22 digits. A GS after the routing, or also
// one in front of it, is accepted, and only the 22 digits are kept.
INSTANTIATE_TEST_SUITE_P(
    Accepted, ReadImpbFormNumberTest,
    ::testing::Values(ReadCase{"9589071052700123456781", "9589071052700123456781"},
                      ReadCase{"9589 0710 5270 0123 4567 81", "9589071052700123456781"},
                      ReadCase{"  9589\t0710 52700123 4567 81 ", "9589071052700123456781"},
                      // A bare number may itself begin with 420: 22 digits are never routed.
                      ReadCase{"4200000000000000000006", "4200000000000000000006"},
                      ReadCase{"42062704" + kTracking, kTracking.c_str()},
                      ReadCase{"420627041234" + kTracking, kTracking.c_str()},
                      ReadCase{"42062704" + std::string(1, kGs) + kTracking, kTracking.c_str()},
                      ReadCase{"420627041234" + std::string(1, kGs) + kTracking, kTracking.c_str()},
                      ReadCase{std::string(1, kGs) + "42062704" + kGs + kTracking,
                               kTracking.c_str()},
                      ReadCase{"420 62704 9207 1902 3589 0900 0384 03", kTracking.c_str()},
                      // With a GS the routing is known to be a ZIP+4 whatever follows.
                      ReadCase{"420000000000" + std::string(1, kGs) + "9500000000000000000008",
                               "9500000000000000000008"}));

// Wrong totals such as 28 digits (420 + 5 + 20) are length errors, as are 21 or 23 digits after a
// GS. A CR LF, hyphens or a trailing GS are character errors. A prefix other than 420, a routing
// of 4 or 7 ZIP digits before a GS, and an empty routing between two GS are routing errors.
// 42162704 plus the number has the right 30 digits but begins with 421.
INSTANTIATE_TEST_SUITE_P(
    Refused, ReadImpbFormNumberTest,
    ::testing::Values(
        ReadCase{"", ImpbError::FormNumberLength},
        ReadCase{"958907105270012345678", ImpbError::FormNumberLength},      // 21 digits
        ReadCase{"95890710527001234567810", ImpbError::FormNumberLength},    // 23 digits
        ReadCase{"92071902358909000038406205", ImpbError::FormNumberLength}, // 26 digits
        ReadCase{"4206270492071902358909000384", ImpbError::FormNumberLength},
        ReadCase{"42062704" + std::string(1, kGs) + "920719023589090003840",
                 ImpbError::FormNumberLength},
        ReadCase{"42062704" + std::string(1, kGs) + "92071902358909000384031",
                 ImpbError::FormNumberLength},
        ReadCase{"9589O71052700123456781", ImpbError::FormNumberCharacters},
        ReadCase{"9589-0710-5270-0123-4567-81", ImpbError::FormNumberCharacters},
        ReadCase{"9589071052700123456781\r\n", ImpbError::FormNumberCharacters},
        ReadCase{"42062704" + std::string(1, kGs) + kTracking + kGs,
                 ImpbError::FormNumberCharacters},
        ReadCase{"9589071052700123456782", ImpbError::FormNumberCheckDigit},
        ReadCase{"9589071052700123457781", ImpbError::FormNumberCheckDigit},
        ReadCase{"9207190235890900038430", ImpbError::FormNumberCheckDigit}, // two swapped
        ReadCase{"42062704" + std::string(1, kGs) + "9207190235890900038404",
                 ImpbError::FormNumberCheckDigit},
        ReadCase{"42162704" + kTracking, ImpbError::FormNumberRouting},
        ReadCase{"521234567890" + kTracking, ImpbError::FormNumberRouting},
        ReadCase{"4206270" + std::string(1, kGs) + kTracking, ImpbError::FormNumberRouting},
        ReadCase{"4206270412" + std::string(1, kGs) + kTracking, ImpbError::FormNumberRouting},
        ReadCase{"52062704" + std::string(1, kGs) + kTracking, ImpbError::FormNumberRouting},
        ReadCase{std::string(1, kGs) + kGs + kTracking, ImpbError::FormNumberRouting}));

// Checks the full sentence shown to the user, since only the error code is compared in the suites
// above.
TEST(ReadImpbFormNumber, SaysThatTheCheckDigitIsWrong) {
    const ImpbResult result = ReadImpbFormNumber("9589 0710 5270 0123 4567 82");
    EXPECT_EQ(result.Message(),
              "The check digit of the form number is wrong: compare the number with the form.");
}

struct StepCase {
    const char* number;
    int step;
    Expected expected;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.number << " by " << c.step << " -> ";
    PrintTo(c.expected, os);
}

class StepImpbFormNumberTest : public ::testing::TestWithParam<StepCase> {};

// Only the first 21 digits are treated as a number; the check digit is recomputed after each step.
TEST_P(StepImpbFormNumberTest, StepsTheTwentyOneDigitsBeforeTheCheckDigit) {
    const StepCase& c = GetParam();
    SCOPED_TRACE(std::string(c.number) + " by " + std::to_string(c.step));
    ExpectResult(StepImpbFormNumber(c.number, c.step), c.expected);
}

// Worked case: 958907105270012345678 + 1 = 958907105270012345679, whose check digit is 8 by the
// first test, giving …6798. A carry through the nines, …099…9 + 1 = 958907110000000000000, gets
// check 4. A step of 0 returns the number unchanged.
INSTANTIATE_TEST_SUITE_P(
    Steps, StepImpbFormNumberTest,
    ::testing::Values(StepCase{"9589071052700123456781", +1, "9589071052700123456798"},
                      StepCase{"9589071052700123456798", -1, "9589071052700123456781"},
                      StepCase{"9589071052700123456996", +1, "9589071052700123457009"},
                      StepCase{"9589071052700123457009", -1, "9589071052700123456996"},
                      StepCase{"9589071099999999999992", +1, "9589071100000000000004"},
                      StepCase{"9589071100000000000004", -1, "9589071099999999999992"},
                      // Leading zeros stay: the number is never shortened.
                      StepCase{"0000000000000000000093", +1, "0000000000000000000109"},
                      StepCase{"0000000000000000000000", +1, "0000000000000000000017"},
                      StepCase{"9999999999999999999993", -1, "9999999999999999999986"},
                      // Nothing is forced in front: a number beginning with 71 keeps it.
                      StepCase{"7112345678900000000423", +1, "7112345678900000000430"},
                      StepCase{"9589071052700123456781", 0, "9589071052700123456781"}));

// The body cannot pass all nines upward or all zeros downward. 20 or 23 digits fail on length,
// blanks are refused here although ReadImpbFormNumber accepts them, and a wrong check digit is
// refused before any stepping.
INSTANTIATE_TEST_SUITE_P(
    Refusals, StepImpbFormNumberTest,
    ::testing::Values(StepCase{"9999999999999999999993", +1, ImpbError::FormNumberRangeEnd},
                      StepCase{"0000000000000000000000", -1, ImpbError::FormNumberRangeEnd},
                      StepCase{"71123456789000000423", +1, ImpbError::FormNumberLength},
                      StepCase{"95890710527001234567810", +1, ImpbError::FormNumberLength},
                      StepCase{"9589 0710 5270 0123 4567 81", +1, ImpbError::FormNumberCharacters},
                      StepCase{"9589071052700123456782", +1, ImpbError::FormNumberCheckDigit}));

struct SerialCase {
    const char* mailerId;
    const char* serial;
    int step;
    Expected expected;
};

void PrintTo(const SerialCase& c, std::ostream* os) {
    *os << c.mailerId << ' ' << c.serial << " by " << c.step << " -> ";
    PrintTo(c.expected, os);
}

class StepImpbSerialTest : public ::testing::TestWithParam<SerialCase> {};

// The serial width comes from the Mailer ID, the same rule as in ImpbSerialLength.
TEST_P(StepImpbSerialTest, CountsWithinTheRangeOfTheMailerId) {
    const SerialCase& c = GetParam();
    SCOPED_TRACE(std::string(c.mailerId) + " " + c.serial + " by " + std::to_string(c.step));
    ExpectResult(StepImpbSerial(c.mailerId, c.serial, c.step), c.expected);
}

// Results keep the width with leading zeros, so 0009999 + 1 is 0010000. 9999998 can still step to
// 9999999, and 0000001 can step down to 0000000.
INSTANTIATE_TEST_SUITE_P(Steps, StepImpbSerialTest,
                         ::testing::Values(SerialCase{"902358909", "0003840", +1, "0003841"},
                                           SerialCase{"902358909", "0000000", +1, "0000001"},
                                           SerialCase{"902358909", "0009999", +1, "0010000"},
                                           SerialCase{"902358909", "9999998", +1, "9999999"},
                                           SerialCase{"902358909", "0010000", -1, "0009999"},
                                           SerialCase{"902358909", "0000001", -1, "0000000"},
                                           SerialCase{"123456", "0000012345", +1, "0000012346"},
                                           SerialCase{"123456", "0999999999", +1, "1000000000"},
                                           SerialCase{"123456", "1000000000", -1, "0999999999"}));

// Nothing wraps: 9999999 + 1 is used up and 0000000 - 1 is below the first. A serial of the other
// width, an empty one, or one with a letter O fails on its digits. The Mailer ID is still
// validated.
INSTANTIATE_TEST_SUITE_P(
    Refusals, StepImpbSerialTest,
    ::testing::Values(SerialCase{"902358909", "9999999", +1, ImpbError::SerialUsedUp},
                      SerialCase{"123456", "9999999999", +1, ImpbError::SerialUsedUp},
                      SerialCase{"902358909", "0000000", -1, ImpbError::SerialBelowFirst},
                      SerialCase{"123456", "0000000000", -1, ImpbError::SerialBelowFirst},
                      SerialCase{"123456", "0003840", +1, ImpbError::SerialDigits},
                      SerialCase{"902358909", "0000012345", +1, ImpbError::SerialDigits},
                      SerialCase{"902358909", "", +1, ImpbError::SerialDigits},
                      SerialCase{"902358909", "000384O", +1, ImpbError::SerialDigits},
                      SerialCase{"", "0003840", +1, ImpbError::MailerIdDigits},
                      SerialCase{"123456789", "0003840", +1, ImpbError::MailerIdFirstDigit}));

// Compares each listed error with its exact user text.
TEST(ImpbErrorMessage, IsTheUsersTextForEveryError) {
    const struct {
        ImpbError error;
        const char* message;
    } cases[] = {
        {ImpbError::MailerIdDigits, "The Mailer ID must be 6 or 9 digits."},
        {ImpbError::MailerIdFirstDigit,
         "A 9-digit Mailer ID begins with 9 and a 6-digit Mailer ID with 0 to 8."},
        {ImpbError::ServiceTypeDigits, "The service type code must be 3 digits."},
        {ImpbError::SerialDigits, "The IMpb serial must be 7 digits with a 9-digit Mailer ID and "
                                  "10 digits with a 6-digit Mailer ID."},
        {ImpbError::SerialUsedUp, "The IMpb serials of this Mailer ID are used up: the next label "
                                  "would repeat a number already printed."},
        {ImpbError::SerialBelowFirst,
         "The next IMpb serial must be 1 or more: a serial of all zeros is never printed."},
        {ImpbError::FormNumberLength, "The form number must have 22 digits (as scanned: \"420\", "
                                      "the ZIP code and the 22 digits)."},
        {ImpbError::FormNumberCharacters, "The form number may hold only digits and blanks."},
        {ImpbError::FormNumberRouting, "A scanned form number begins with \"420\" and a 5-digit "
                                       "ZIP code or ZIP+4 before its 22 digits."},
        {ImpbError::FormNumberCheckDigit,
         "The check digit of the form number is wrong: compare the number with the form."},
        {ImpbError::FormNumberRangeEnd,
         "The form number cannot be counted further this way: the digits before its check digit "
         "are at the end of their range."},
    };
    // Collecting the texts in a set and comparing sizes at the end proves that no two of the
    // listed errors share a message.
    std::set<std::string_view> distinct;
    for (const auto& c : cases) {
        EXPECT_EQ(ImpbErrorMessage(c.error), c.message);
        distinct.insert(ImpbErrorMessage(c.error));
    }
    EXPECT_EQ(distinct.size(), std::size(cases));
}

// A result built from a success throws std::logic_error when asked for its error. A refused one
// converts to false and throws std::logic_error when asked for its value.
TEST(ImpbResult, HandsOnlyWhatItHolds) {
    const ImpbResult number = BuildImpbNumber("902358909", "071", "0003840");
    EXPECT_EQ(number.ValueOrThrow(), "9207190235890900038403");
    EXPECT_THROW(static_cast<void>(number.Error()), std::logic_error);

    const ImpbResult refused = StepImpbSerial("902358909", "9999999", +1);
    EXPECT_FALSE(refused);
    EXPECT_THROW(static_cast<void>(refused.Value()), std::logic_error);
    // ValueOrThrow on a refusal throws UserError carrying the error's message; ADD_FAILURE runs
    // only if nothing was thrown.
    try {
        static_cast<void>(refused.ValueOrThrow());
        ADD_FAILURE() << "no UserError";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), ImpbErrorMessage(ImpbError::SerialUsedUp));
    }
}

} // namespace
} // namespace vell3
