// Every subcommand tells a failure the one way: an engine error's full text
// with its number as the exit status, any other error's text with status 1.

#include "CliRunner.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vell3::test {
namespace {

// Settings under which the serial reads as a number, so the damaged table is what fails.
constexpr const char* kSettings = "[Values]\nCustID=12-345-6789\nSerialNum=00000041\n";
// SerialNum holds letters, so the serial cannot be read as an integer; the cases using it expect
// kBadSerial and status 1.
constexpr const char* kBadSerialSettings = "[Values]\nCustID=12-345-6789\nSerialNum=12ab\n";
// The engine's text as it reaches standard error, number first and with a CRLF ending; the test
// matches only the start of standard error.
constexpr const char* kNotATable = "Error # 210 (Not a dBASE data file)\r\n";
constexpr const char* kBadSerial = "'12ab' is not a valid integer value\n";

// One subcommand run with its expected exit status and the start of its standard error; name
// becomes the instance's test name.
struct FailureCase {
    const char* name;
    std::vector<std::string> args; // after the global options; files in the test's folder
    const char* settings;
    int status;
    const char* errStart;
};

class FailureReporting : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureReporting, TheMessageAndTheStatus) {
    const FailureCase& c = GetParam();
    TempFolder config;
    TempFolder folder;
    // Holds text, not a table, so a subcommand opening it meets engine error 210.
    WriteFile(folder.File("damaged.dbf"), "not a table\n");
    std::filesystem::create_directories(folder.File("Reports"));
    // A second file of the same text under Reports, beside the one in the folder itself.
    WriteFile(folder.File("Reports/report3.dbf"), "not a table\n");
    WriteFile(folder.File("people.txt"),
              "\"Ann Lee\",\"\",\"\",\"\",\"Dayton\",\"OH\",\"45402\"\n");
    // Each case writes its own settings into the program folder and passes them with --settings.
    WriteFile(folder.File("vell3.ini"), c.settings);
    std::vector<std::string> args{"--program-folder", folder.Path(), "--settings",
                                  folder.File("vell3.ini")};
    for (const std::string& arg : c.args) {
        // Only arguments with these suffixes are file names; they are made into paths inside the
        // folder, while subcommand words and options pass unchanged.
        args.push_back(arg.ends_with(".dbf") || arg.ends_with(".txt") || arg.ends_with(".pdf")
                           ? folder.File(arg)
                           : arg);
    }
    // Each case runs with its own fresh config folder, apart from the program folder holding the
    // files.
    const CliResult result = RunCli(args, config.Path());
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_TRUE(result.err.starts_with(c.errStart)) << result.err;
    // A failure leaves standard output empty; everything goes to standard error.
    EXPECT_EQ(result.out, "");
}

// Print, LogClear and Report name no table, yet expect the same error 210 as the cases naming
// damaged.dbf; the lambda names each instance after its name field.
INSTANTIATE_TEST_SUITE_P(
    Subcommands, FailureReporting,
    ::testing::Values(
        FailureCase{"DbfInfo", {"dbf", "info", "damaged.dbf"}, kSettings, 210, kNotATable},
        FailureCase{"Export", {"export", "damaged.dbf", "out.txt"}, kSettings, 210, kNotATable},
        FailureCase{"Import",
                    {"import", "people.txt", "damaged.dbf", "--append"},
                    kSettings,
                    210,
                    kNotATable},
        FailureCase{"MassPrint", {"massprint", "damaged.dbf"}, kSettings, 210, kNotATable},
        FailureCase{"Print", {"print", "--pdf", "m.pdf"}, kSettings, 210, kNotATable},
        FailureCase{"LogClear", {"log", "clear", "--no-save"}, kSettings, 210, kNotATable},
        FailureCase{"Report", {"report", "short", "--pdf", "r.pdf"}, kSettings, 210, kNotATable},
        // The sequence of the settings cannot step.
        FailureCase{"Barcodes", {"barcodes", "--count", "1"}, kBadSerialSettings, 1, kBadSerial},
        FailureCase{
            "PrintBadSerial", {"print", "--pdf", "m.pdf"}, kBadSerialSettings, 1, kBadSerial}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vell3::test
