// Several desks on one shared DataFolder: two processes print at once into
// one mailing log with one customer ID. One desk, two programs: two scripts
// print at once with one settings file.

#include "CliRunner.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

namespace vell3::test {
namespace {

constexpr int kDesks = 2;
constexpr int kMailersPerDesk = 50;

std::string DeskSettings(const std::string& share) {
    return "[Type]\nCompany=Ambervale\nBarCodeApp=0\n"
           "[YourAddress]\nLine1=Acme Legal LLP\nCity=Dayton\nState=OH\nZip=45402\n"
           "[Values]\nCustID=12-345-6789\nSerialNum=00000000\n"
           "[System Path]\nDataFolder=" +
           share + "\n";
}

// The mailer numbers of a log's rows; a number seen twice fails the test.
std::set<std::string> LoggedNumbers(const std::string& log, const std::string& config,
                                    size_t expectedRows) {
    const CliResult dump = RunCli({"dbf", "dump", log}, config);
    EXPECT_EQ(dump.status, 0) << dump.err;
    static const std::regex mailerNumber(R"re("mailernum":"([0-9 ]+)")re", std::regex::icase);
    std::set<std::string> numbers;
    size_t rows = 0;
    for (auto it = std::sregex_iterator(dump.out.begin(), dump.out.end(), mailerNumber);
         it != std::sregex_iterator(); ++it) {
        ++rows;
        EXPECT_TRUE(numbers.insert((*it)[1]).second) << (*it)[1] << " printed twice";
    }
    EXPECT_EQ(rows, expectedRows);
    return numbers;
}

// Runs `prints` prints in each of `programs` child processes at once, each
// with the arguments `args(program, print)`; a failed print fails the test.
void PrintAtOnce(int programs, int prints,
                 const std::function<std::vector<std::string>(int, int)>& args,
                 const std::function<std::string(int)>& config, const TempFolder& output) {
    std::vector<pid_t> children;
    for (int p = 0; p < programs; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0; i < prints; ++i) {
                const CliResult result = RunCli(args(p, i), config(p));
                if (result.status != 0) {
                    WriteFile(output.File("error" + std::to_string(p)), result.err);
                    ::_exit(1);
                }
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (int p = 0; p < programs; ++p) {
        int status = 0;
        ::waitpid(children[static_cast<size_t>(p)], &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "program " << p << ": " << ReadFile(output.File("error" + std::to_string(p)));
    }
}

// Two scripts on one desk: one settings file, no DataFolder. Each print takes
// the number the other saved, so the log holds every number once and the
// settings file ends at the last.
TEST(OneSettingsFile, TwoProgramsPrintingAtOnceNeverPrintANumberTwice) {
    constexpr int kPrograms = 2;
    constexpr int kPrints = 25;
    TempFolder desk;
    TempFolder output;
    WriteFile(desk.File("vell3.ini"), "[Type]\nCompany=Ambervale\nBarCodeApp=0\n"
                                      "[YourAddress]\nLine1=Acme Legal LLP\nCity=Dayton\n"
                                      "State=OH\nZip=45402\n"
                                      "[Values]\nCustID=12-345-6789\nSerialNum=00000000\n");
    PrintAtOnce(
        kPrograms, kPrints,
        [&](int p, int i) {
            return std::vector<std::string>{
                "--program-folder",
                desk.Path(),
                "print",
                "--pdf",
                output.File("p" + std::to_string(p) + "-" + std::to_string(i) + ".pdf"),
                "--dpi",
                "72",
                "--line",
                "John Smith"};
        },
        [&](int) { return desk.Path(); }, output);
    const std::set<std::string> numbers =
        LoggedNumbers(desk.File("Reports/report3.dbf"), desk.Path(), kPrograms * kPrints);
    EXPECT_EQ(numbers.size(), static_cast<size_t>(kPrograms * kPrints));
    EXPECT_NE(ReadFile(desk.File("vell3.ini")).find("SerialNum=00000050"), std::string::npos);
}

TEST(SharedDataFolder, TwoDesksPrintingAtOnceLogOneHundredDifferentNumbers) {
    TempFolder share;
    TempFolder output;
    std::vector<std::unique_ptr<TempFolder>> configs;
    for (int d = 0; d < kDesks; ++d) {
        configs.push_back(std::make_unique<TempFolder>());
        WriteFile(configs.back()->File("vell3.ini"), DeskSettings(share.Path()));
    }
    PrintAtOnce(
        kDesks, kMailersPerDesk,
        [&](int d, int i) {
            return std::vector<std::string>{
                "print",
                "--pdf",
                output.File("desk" + std::to_string(d) + "-" + std::to_string(i) + ".pdf"),
                "--dpi",
                "72",
                "--line",
                "John Smith",
                "--city",
                "Boston",
                "--state",
                "MA",
                "--zip",
                "02134"};
        },
        [&](int d) { return configs[static_cast<size_t>(d)]->Path(); }, output);
    const std::set<std::string> numbers = LoggedNumbers(
        share.File("Reports/report3.dbf"), configs[0]->Path(), kDesks * kMailersPerDesk);
    EXPECT_EQ(numbers.size(), static_cast<size_t>(kDesks * kMailersPerDesk));
}

} // namespace
} // namespace vell3::test
