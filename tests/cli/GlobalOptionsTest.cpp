/*
 * Runs the command-line tool through RunCli with a fresh config folder and checks how it treats
 * its own options before any subcommand. Help and version answer on standard output with status 0;
 * usage mistakes answer on standard error with status 2 and a hint to try --help. An option's
 * value may be joined with '=' or given as the next argument, and anything after the subcommand's
 * name goes to that subcommand unread. One test parses the help's subcommand list and runs each
 * listed name to prove the tool dispatches it.
 */
#include "CliRunner.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vell3::test {
namespace {

TEST(GlobalOptions, HelpAndVersionAnswerOnStandardOutput) {
    TempFolder config;
    const CliResult help = RunCli({"--help"}, config.Path());
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: vell3-cli [OPTION]... SUBCOMMAND [ARG]...\n"))
        << help.out;
    // The leading newline makes each option or subcommand match only at a line start with its own
    // indentation, never mid-line.
    for (const char* line :
         {"\n      --program-folder=DIR", "\n      --settings=FILE", "\n  -h, --help",
          "\n      --version", "\n  dbf ", "\n  label ", "\n  print ", "\n  settings "}) {
        EXPECT_NE(help.out.find(line), std::string::npos) << line;
    }
    // The short option must give byte-identical help.
    EXPECT_EQ(RunCli({"-h"}, config.Path()).out, help.out);

    const CliResult version = RunCli({"--version"}, config.Path());
    EXPECT_EQ(version.status, 0);
    // VELL3_VERSION_TEXT is a string macro, so the literal pieces join at compile time into one
    // expected first line.
    EXPECT_TRUE(
        version.out.starts_with("vell3-cli (Vell3 Certified Mail) " VELL3_VERSION_TEXT "\n"))
        << version.out;
    EXPECT_TRUE(version.err.empty()) << version.err;
}

// The help lists every subcommand with its arguments and purpose, and each
// name it lists is one the tool runs: that subcommand answers an argument it
// cannot take with its own usage, not the tool's.
TEST(GlobalOptions, HelpListsEverySubcommandTheToolRuns) {
    TempFolder config;
    const std::string help = RunCli({"--help"}, config.Path()).out;
    const std::string heading =
        "Subcommands (each prints its own usage when its arguments are wrong):\n";
    const std::size_t start = help.find(heading);
    ASSERT_NE(start, std::string::npos) << help;
    std::vector<std::string> listed;
    std::istringstream lines(help.substr(start + heading.size()));
    // The list ends at the first empty line or at the end of the text.
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        // A subcommand's line; a synopsis too long for its column puts the
        // purpose on a line of its own.
        ASSERT_TRUE(line.starts_with("  ")) << line;
        // Two spaces then a non-blank open a subcommand's line; a deeper-indented line carries a
        // wrapped purpose and is skipped. The name runs from column 2 to the next space, so "  dbf
        // info ..." gives "dbf".
        if (line[2] != ' ') {
            listed.push_back(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    // The list must be complete and in exactly this order.
    EXPECT_EQ(listed,
              (std::vector<std::string>{"barcodes", "dbf", "export", "import", "label", "log",
                                        "massprint", "print", "report", "settings"}));
    for (const std::string& name : listed) {
        // An option no subcommand takes proves the name is dispatched: the answer is that
        // subcommand's usage, unlike the global usage an unknown name gets below.
        const CliResult result = RunCli({name, "--no-such-option"}, config.Path());
        EXPECT_EQ(result.status, 2) << name;
        EXPECT_TRUE(result.err.starts_with("usage: vell3-cli " + name + " ")) << result.err;
        EXPECT_EQ(result.out, "") << name;
    }
    const CliResult unknown = RunCli({"nosuchcommand"}, config.Path());
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.starts_with("usage: vell3-cli [--program-folder DIR]")) << unknown.err;
}

TEST(GlobalOptions, BadUsageSaysWhatAndExitsTwo) {
    // Each case pairs arguments with the start of the expected error; every case must also carry
    // the --help hint.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "vell3-cli: missing subcommand\n"},
        {{"--bogus", "settings"}, "vell3-cli: Unknown option 'bogus'.\n"},
        {{"--settings"}, "vell3-cli: Missing value after '--settings'.\n"},
        {{"--program-folder", "/tmp"}, "vell3-cli: missing subcommand\n"},
    };
    // A fresh config folder per case keeps one run's files out of the next.
    for (const auto& c : cases) {
        TempFolder config;
        const CliResult result = RunCli(c.args, config.Path());
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_TRUE(result.out.empty());
        EXPECT_TRUE(result.err.starts_with(c.message)) << result.err;
        EXPECT_NE(result.err.find("Try 'vell3-cli --help'"), std::string::npos);
    }
}

TEST(GlobalOptions, BothSpellingsOfAValueWork) {
    // Runs once with "--program-folder DIR" as two arguments and once as "--program-folder=DIR".
    for (const bool joined : {false, true}) {
        TempFolder config;
        TempFolder program;
        const std::vector<std::string> args =
            joined ? std::vector<std::string>{"--program-folder=" + program.Path(), "settings"}
                   : std::vector<std::string>{"--program-folder", program.Path(), "settings"};
        const CliResult result = RunCli(args, config.Path());
        EXPECT_EQ(result.status, 0) << result.err;
        // The address folder is the program folder with Addresses appended directly, as in the
        // first-save test's "/opt/vell3/Addresses".
        EXPECT_NE(result.out.find("\nAddressFolder=" + program.Path() + "Addresses\n"),
                  std::string::npos)
            << result.out;
    }
}

TEST(GlobalOptions, SubcommandArgumentsPassThroughUntouched) {
    TempFolder config;
    // Options of the tool and of Qt after the subcommand's name are the
    // subcommand's own: here a customer ID without digits.
    for (const char* customerId : {"--help", "--version", "-reverse", "--settings"}) {
        const CliResult result = RunCli({"label", customerId, "00000001"}, config.Path());
        EXPECT_EQ(result.status, 0) << customerId << ": " << result.err;
        EXPECT_EQ(result.out, "71000000000000000015\n7100 0000 0000 0000 0015\n") << customerId;
    }
}

} // namespace
} // namespace vell3::test
