// vell3-cli import and export: name-and-address text files and address
// databases, headless.

#include "CliRunner.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace vell3::test {
namespace {

// Two CRLF lines of seven fields: the first quotes every field and leaves two address fields as
// "", the second is unquoted, holds literal quote marks inside a field and has non-ASCII letters.
// An import of both must dump as kAnn followed by kZoe.
const std::string kTwoLines = "\"Ann Lee\",\"12 Elm St\",\"\",\"\",\"Dayton\",\"OH\",\"45402\"\r\n"
                              "Zoë \"Z\" Ng,,,,Köln,NW,50667\r\n";
// The dump of the first line: its two empty address fields do not appear in ADDRESS, which keeps
// only "Ann Lee" and "12 Elm St".
const std::string kAnn = "{\"deleted\":false,\"ADDRESS\":[\"Ann Lee\",\"12 Elm St\"],"
                         "\"CITY\":\"Dayton\",\"STATE\":\"OH\",\"ZIP\":\"45402\"}\n";
// The unquoted quote marks of the second line are kept as plain characters and appear JSON-escaped
// in the dump; its three empty address fields are absent as well.
const std::string kZoe = "{\"deleted\":false,\"ADDRESS\":[\"Zoë \\\"Z\\\" Ng\"],"
                         "\"CITY\":\"Köln\",\"STATE\":\"NW\",\"ZIP\":\"50667\"}\n";

// Each test gets a fresh settings folder and a fresh folder for its files, so no settings or
// databases carry over from one test to the next.
class TextFileCommand : public ::testing::Test {
protected:
    TempFolder config_;
    TempFolder files_;

    // Every command runs with this test's own settings folder.
    CliResult Run(const std::vector<std::string>& args) { return RunCli(args, config_.Path()); }
    // Returns the dump's standard output, one JSON object per record as kAnn and kZoe show. A
    // failed dump is recorded as a failure, but its output is still returned and compared.
    std::string Dump(const std::string& table) {
        const CliResult result = Run({"dbf", "dump", table});
        EXPECT_EQ(result.status, 0) << result.err;
        return result.out;
    }
};

TEST_F(TextFileCommand, ImportCreatesTheDatabaseAndPrintsTheRecordsAppended) {
    WriteFile(files_.File("list.csv"), kTwoLines);
    const CliResult result = Run({"import", files_.File("list.csv"), files_.File("list.dbf")});
    EXPECT_EQ(result.status, 0) << result.err;
    // The output is the count of records appended: two text lines give "2\n".
    EXPECT_EQ(result.out, "2\n");
    EXPECT_EQ(Dump(files_.File("list.dbf")), kAnn + kZoe);
}

TEST_F(TextFileCommand, AnExistingDatabaseNeedsOverwriteOrAppend) {
    WriteFile(files_.File("one.csv"), "Ann Lee,12 Elm St,,,Dayton,OH,45402\n");
    WriteFile(files_.File("list.csv"), kTwoLines);
    ASSERT_EQ(Run({"import", files_.File("one.csv"), files_.File("list.dbf")}).status, 0);
    const std::string before = ReadFile(files_.File("list.dbf"));

    // Without a flag, importing into an existing database is a usage error (status 2). It prints
    // nothing, names both flags and leaves the file byte for byte as it was.
    CliResult result = Run({"import", files_.File("list.csv"), files_.File("list.dbf")});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.out.empty());
    EXPECT_NE(result.err.find("--overwrite"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("--append"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(files_.File("list.dbf")), before);

    // The two new records go after the one already there, and the printed count covers only the
    // records appended.
    result = Run({"import", files_.File("list.csv"), files_.File("list.dbf"), "--append"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "2\n");
    EXPECT_EQ(Dump(files_.File("list.dbf")), kAnn + kAnn + kZoe);

    // --overwrite may stand before the file arguments. It replaces the three records with the
    // single one from one.csv.
    result = Run({"import", "--overwrite", files_.File("one.csv"), files_.File("list.dbf")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "1\n");
    EXPECT_EQ(Dump(files_.File("list.dbf")), kAnn);
}

TEST_F(TextFileCommand, ImportErrors) {
    WriteFile(files_.File("list.csv"), kTwoLines);
    // Each of these is a usage error: the target is missing, both flags are given, or the flag is
    // unknown.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"import", files_.File("list.csv")},
          std::vector<std::string>{"import", files_.File("list.csv"), files_.File("a.dbf"),
                                   "--overwrite", "--append"},
          std::vector<std::string>{"import", files_.File("list.csv"), files_.File("a.dbf"),
                                   "--replace"}}) {
        const CliResult result = Run(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("usage: vell3-cli import"), std::string::npos) << result.err;
    }
    // A source that cannot be read is a run-time failure (status 1), not a usage error. The
    // system's error text ends the message, and no database is created.
    const CliResult result = Run({"import", files_.File("gone.csv"), files_.File("a.dbf")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Cannot read the file \"" + files_.File("gone.csv") +
                              "\": No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(files_.File("a.dbf")));
}

TEST_F(TextFileCommand, ExportWritesTheTextFileAndPrintsTheRecordsWritten) {
    WriteFile(files_.File("list.csv"), kTwoLines);
    ASSERT_EQ(Run({"import", files_.File("list.csv"), files_.File("list.dbf")}).status, 0);
    const CliResult result = Run({"export", files_.File("list.dbf"), files_.File("back.txt")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "2\n");
    // Export quotes every field, writes empty fields as "", doubles embedded quote marks and ends
    // each line with CRLF. The second line therefore differs from the unquoted form it was
    // imported from.
    EXPECT_EQ(ReadFile(files_.File("back.txt")),
              "\"Ann Lee\",\"12 Elm St\",\"\",\"\",\"Dayton\",\"OH\",\"45402\"\r\n"
              "\"Zoë \"\"Z\"\" Ng\",\"\",\"\",\"\",\"Köln\",\"NW\",\"50667\"\r\n");
}

// The path of a standard stream names a link to a pipe or terminal (never
// written here: a link to a pipe of the test's own stands for it). It is
// refused; a link to a file is followed and stays a link.
TEST_F(TextFileCommand, ExportFollowsALinkToAFileAndRefusesAPipeOrAFolder) {
    WriteFile(files_.File("list.csv"), kTwoLines);
    ASSERT_EQ(Run({"import", files_.File("list.csv"), files_.File("list.dbf")}).status, 0);
    // A named pipe that no process ever opens for reading; the test only needs the path to be a
    // pipe.
    ASSERT_EQ(mkfifo(files_.File("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(files_.File("pipe"), files_.File("stdout"));
    std::filesystem::create_directory(files_.File("folder"));
    // Both targets fail with status 1, print nothing to standard output and give the reason for
    // the refusal.
    for (const auto& [name, why] :
         {std::pair{"stdout", "it is a pipe, not a file"}, std::pair{"folder", "it is a folder"}}) {
        const CliResult result = Run({"export", files_.File("list.dbf"), files_.File(name)});
        EXPECT_EQ(result.status, 1) << name;
        EXPECT_TRUE(result.out.empty()) << name;
        EXPECT_EQ(result.err, "Cannot write the file \"" + files_.File(name) + "\": " + why + "\n");
    }
    // After the refusals, the link is still a link and the pipe is still a pipe: neither was
    // replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(files_.File("stdout")));
    EXPECT_TRUE(std::filesystem::is_fifo(files_.File("pipe")));

    // A link to a regular file is written through: "old\r\n" is replaced in back.txt, and link.txt
    // stays a link.
    WriteFile(files_.File("back.txt"), "old\r\n");
    std::filesystem::create_symlink(files_.File("back.txt"), files_.File("link.txt"));
    const CliResult result = Run({"export", files_.File("list.dbf"), files_.File("link.txt")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(std::filesystem::is_symlink(files_.File("link.txt")));
    EXPECT_EQ(ReadFile(files_.File("back.txt")),
              "\"Ann Lee\",\"12 Elm St\",\"\",\"\",\"Dayton\",\"OH\",\"45402\"\r\n"
              "\"Zoë \"\"Z\"\" Ng\",\"\",\"\",\"\",\"Köln\",\"NW\",\"50667\"\r\n");
}

TEST_F(TextFileCommand, ExportOfAMissingDatabaseCreatesNothing) {
    const CliResult result = Run({"export", files_.File("gone.dbf"), files_.File("gone.txt")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "The database \"" + files_.File("gone.dbf") + "\" does not exist.\n");
    // The folder stays empty, so a failed export leaves no output file behind. Giving only the
    // database, with no target, is a usage error (status 2).
    EXPECT_TRUE(std::filesystem::is_empty(files_.Path()));
    EXPECT_EQ(Run({"export", files_.File("gone.dbf")}).status, 2);
}

} // namespace
} // namespace vell3::test
