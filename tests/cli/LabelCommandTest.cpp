/*
 * Drives the label subcommand and checks its standard output, standard error and exit status
 * exactly. Given a customer ID and a serial it prints a 20-digit legacy number and the same digits
 * in groups of four; with --impb it builds a 22-digit tracking number from a Mailer ID, a service
 * type and a serial; with --check it validates a typed or scanned tracking number and prints its
 * 22 digits. A broken rule exits 1 with one sentence on standard error, and a wrong argument count
 * exits 2 with a usage text.
 */
#include "CliRunner.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vell3::test {
namespace {

// expected holds both output lines, the plain number and its grouped form.
struct LabelCase {
    const char* customerId;
    const char* serial;
    const char* expected;
};

// Shows a case by its two inputs in test names and failures.
void PrintTo(const LabelCase& c, std::ostream* out) {
    *out << '"' << c.customerId << "\" \"" << c.serial << '"';
}

class LabelCommand : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelCommand, PrintsNumberAndGroupedForm) {
    TempFolder config;
    const LabelCase& c = GetParam();
    const CliResult result = RunCli({"label", c.customerId, c.serial}, config.Path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.expected);
}

// The legacy number is 71, the customer ID's digits zero-padded on the left to nine, the
// eight-digit serial and a check digit: 12-345-6789 and 00000042 give 71 123456789 00000042 and
// then 3. Dashes, blanks and letters add no digit, so "-1-2-3-4-5-" gives 000012345 and an ID
// without digits gives nine zeros.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelCommand,
    ::testing::Values(
        LabelCase{"12-345-6789", "00000042", "71123456789000000423\n7112 3456 7890 0000 0423\n"},
        LabelCase{"12-345-6789", "00000001", "71123456789000000010\n7112 3456 7890 0000 0010\n"},
        LabelCase{"00-000-0000", "00000001", "71000000000000000015\n7100 0000 0000 0000 0015\n"},
        // Every dash goes, wherever it stands.
        LabelCase{"-1-2-3-4-5-", "00000001", "71000012345000000012\n7100 0012 3450 0000 0012\n"},
        // An untouched masked field: blanks between the dashes.
        LabelCase{"  -   -    ", "        ", "71000000000000000008\n7100 0000 0000 0000 0008\n"},
        LabelCase{"AB-CDE-FGHI", "00000001", "71000000000000000015\n7100 0000 0000 0000 0015\n"}));

// args follow "label"; out and err must match in full, empty strings included.
struct ImpbCase {
    std::vector<std::string> args;
    int status;
    const char* out;
    const char* err;
};

// Shows a case as its arguments, each quoted.
void PrintTo(const ImpbCase& c, std::ostream* out) {
    for (const std::string& arg : c.args) {
        *out << '"' << arg << "\" ";
    }
}

class ImpbLabelCommand : public ::testing::TestWithParam<ImpbCase> {};

TEST_P(ImpbLabelCommand, AnswersTheTrackingNumberOrWhatIsWrong) {
    TempFolder config;
    const ImpbCase& c = GetParam();
    std::vector<std::string> args{"label"};
    // Prepends the subcommand name to the case's arguments.
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult result = RunCli(args, config.Path());
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
}

// The GS control character, which a scanned form number may hold between the ZIP part and the 22
// digits.
const char* const kGs = "\x1d";

// A tracking number is 92 for a 9-digit Mailer ID or 93 for a 6-digit one, then the service type,
// the Mailer ID, the serial and a check digit: 902358909, 071 and 0003840 give 92 071 902358909
// 0003840 and then 3, 22 digits. The grouped form leaves two digits in its last group; --check
// prints the digits only, and each failing case breaks one rule.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImpbLabelCommand,
    ::testing::Values(
        ImpbCase{{"--impb", "902358909", "071", "0003840"},
                 0,
                 "9207190235890900038403\n9207 1902 3589 0900 0384 03\n",
                 ""},
        ImpbCase{{"--impb", "123456", "071", "0000012345"},
                 0,
                 "9307112345600000123452\n9307 1123 4560 0000 1234 52\n",
                 ""},
        // A serial of the other Mailer ID's length, a 9-digit ID not starting with 9.
        ImpbCase{{"--impb", "902358909", "071", "0000012345"},
                 1,
                 "",
                 "The IMpb serial must be 7 digits with a 9-digit Mailer ID and 10 digits with a "
                 "6-digit Mailer ID.\n"},
        ImpbCase{{"--impb", "123456789", "071", "0003840"},
                 1,
                 "",
                 "A 9-digit Mailer ID begins with 9 and a 6-digit Mailer ID with 0 to 8.\n"},
        ImpbCase{{"--impb", "902358909", "71", "0003840"},
                 1,
                 "",
                 "The service type code must be 3 digits.\n"},
        // Typed with blanks, in one argument or several.
        ImpbCase{{"--check", "9589 0710 5270 0123 4567 81"}, 0, "9589071052700123456781\n", ""},
        ImpbCase{{"--check", "9589", "0710", "5270", "0123", "4567", "81"},
                 0,
                 "9589071052700123456781\n",
                 ""},
        // Scanned: "420" and the ZIP (or ZIP+4) in front, a GS between or not.
        ImpbCase{{"--check", std::string("42062704") + kGs + "9207190235890900038403"},
                 0,
                 "9207190235890900038403\n",
                 ""},
        ImpbCase{{"--check", "420021341234"
                             "9207190235890900038403"},
                 0,
                 "9207190235890900038403\n",
                 ""},
        ImpbCase{{"--check", "9589071052700123456782"},
                 1,
                 "",
                 "The check digit of the form number is wrong: compare the number with the "
                 "form.\n"},
        ImpbCase{{"--check", "958907105270012345678"},
                 1,
                 "",
                 "The form number must have 22 digits (as scanned: \"420\", the ZIP code and the "
                 "22 digits).\n"},
        ImpbCase{{"--check", "95890710527001234567811"},
                 1,
                 "",
                 "The form number must have 22 digits (as scanned: \"420\", the ZIP code and the "
                 "22 digits).\n"},
        ImpbCase{{"--check", "9589O71052700123456781"},
                 1,
                 "",
                 "The form number may hold only digits and blanks.\n"},
        ImpbCase{{"--check", "999627049207190235890900038403"},
                 1,
                 "",
                 "A scanned form number begins with \"420\" and a 5-digit ZIP code or ZIP+4 "
                 "before its 22 digits.\n"}));

// Too few or too many arguments for either form, and --impb or --check short of values, give
// status 2, a usage text and nothing on standard output.
TEST(LabelCommandUsage, WrongArgumentCountIsAUsageError) {
    TempFolder config;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"label"}, std::vector<std::string>{"label", "123456789"},
          std::vector<std::string>{"label", "1", "2", "3"},
          std::vector<std::string>{"label", "--impb", "902358909", "071"},
          std::vector<std::string>{"label", "--check"}}) {
        const CliResult result = RunCli(args, config.Path());
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.out.empty());
        EXPECT_NE(result.err.find("usage"), std::string::npos);
    }
}

// A name the tool does not know is a usage error as well.
TEST(LabelCommandUsage, UnknownSubcommandIsAUsageError) {
    TempFolder config;
    const CliResult result = RunCli({"no-such-command"}, config.Path());
    EXPECT_EQ(result.status, 2);
}

} // namespace
} // namespace vell3::test
