// Report > Clear's table work: the save into a new or an existing table, the
// refusals that leave the log whole, and the emptying.

#include "ClearLog.h"
#include "LogTable.h"
#include "TableTestSupport.h"
#include "Text.h"
#include "UserError.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>

namespace vell3::log {
namespace {

using tables::TTzDbf;
using Kind = ClearLogChoice::Kind;

// Each test works on a log at Reports/report3.dbf under the base fixture's folder. Most tests also
// expect the base fixture's errors_ to stay empty.
class ClearLogTest : public tables::test::TableTest {
protected:
    std::string LogPath() const { return PathOf("Reports/report3.dbf"); }

    // Every row gets the same date, and by default the same mailer number, so rows differ only by
    // name unless a test passes another number. An ASSERT failure here returns from this helper
    // only, not from the test.
    void AddRows(const std::string& path, const std::vector<std::string>& names,
                 const std::string& mailernum = "7112 3456 7890 0000 0423") {
        for (const auto& name : names) {
            LogRecord record;
            record.sentname[0] = name;
            record.mailernum = mailernum;
            record.rdate = {2026, 1, 2};
            ASSERT_TRUE(AppendLogRecord(path, record));
        }
    }

    // Opens without creating, so reading a missing table cannot make a file. A row that is marked
    // deleted but not packed still appears, with " (deleted)" after its name.
    std::vector<std::string> Names(const std::string& path) {
        TTzDbf table;
        table.SetCreateIfNotFound(false);
        table.SetDbfFileName(path);
        table.Open();
        std::vector<std::string> names;
        for (table.First(); !table.Eof(); table.Next()) {
            names.push_back(Trim(table.GetField("sentname0")) +
                            (table.Deleted() ? std::string(" (deleted)") : std::string()));
        }
        table.Close();
        return names;
    }

    // The chooser always answers with the given kind and target. An empty target stands for a save
    // dialog that was cancelled.
    ClearLogResult Clear(Kind kind, const std::string& target = {},
                         const ClearLogTelling& telling = {}) {
        return ClearLog(
            LogPath(),
            [&] {
                return ClearLogChoice{kind, target};
            },
            telling);
    }

    // Returns the UserError's text, or an empty string when the clear throws none. Any other
    // exception passes through to the test.
    std::string ClearError(const std::string& target) {
        try {
            Clear(Kind::Save, target);
        } catch (const UserError& error) {
            return error.what();
        }
        return {};
    }
};

// The proposed name is the short date with its slashes removed. 3 Dec 2026 in M/d/yyyy is
// "12/3/2026", which gives "1232026.dbf"; dots in dd.MM.yyyy are kept.
TEST_F(ClearLogTest, TheProposedNameIsTheDayWithoutSlashes) {
    const std::string previous = tables::ShortDateFormat();
    tables::SetShortDateFormat("M/d/yyyy");
    EXPECT_EQ(ProposedSaveFileName({2026, 12, 3}), "1232026.dbf");
    tables::SetShortDateFormat("dd.MM.yyyy");
    EXPECT_EQ(ProposedSaveFileName({2026, 12, 3}), "03.12.2026.dbf");
    // Puts back the previous date format so later tests see it unchanged.
    tables::SetShortDateFormat(previous);
}

TEST_F(ClearLogTest, AnEmptyLogAsksNothing) {
    // Creates the log with no rows. The chooser must then never be called.
    OpenLogForPrinting(LogPath());
    bool asked = false;
    EXPECT_EQ(ClearLog(LogPath(),
                       [&] {
                           asked = true;
                           return ClearLogChoice{Kind::Discard, {}};
                       }),
              ClearLogResult::AlreadyEmpty);
    EXPECT_FALSE(asked);
}

TEST_F(ClearLogTest, CancelChangesNothing) {
    AddRows(LogPath(), {"A", "B"});
    const std::string before = tables::test::ReadFileBytes(LogPath());
    // A cancel leaves the log byte for byte unchanged.
    EXPECT_EQ(Clear(Kind::Cancel), ClearLogResult::Cancelled);
    EXPECT_EQ(tables::test::ReadFileBytes(LogPath()), before);
}

TEST_F(ClearLogTest, DiscardEmptiesTheLog) {
    AddRows(LogPath(), {"A", "B", "C"});
    EXPECT_EQ(Clear(Kind::Discard), ClearLogResult::Cleared);
    EXPECT_TRUE(Names(LogPath()).empty());
    EXPECT_TRUE(errors_.empty());
}

TEST_F(ClearLogTest, ACancelledSaveDialogStillClears) {
    AddRows(LogPath(), {"A"});
    // An empty target saves nothing but still empties the log, so the rows are discarded.
    EXPECT_EQ(Clear(Kind::Save, ""), ClearLogResult::Cleared);
    EXPECT_TRUE(Names(LogPath()).empty());
}

TEST_F(ClearLogTest, ANewFileIsAnExactCopyOfTheLog) {
    AddRows(LogPath(), {"A", "B"});
    const std::string before = tables::test::ReadFileBytes(LogPath());
    // A target that does not exist becomes a byte-for-byte copy of the log.
    EXPECT_EQ(Clear(Kind::Save, PathOf("saved.dbf")), ClearLogResult::Cleared);
    EXPECT_EQ(tables::test::ReadFileBytes(PathOf("saved.dbf")), before);
    EXPECT_TRUE(Names(LogPath()).empty());
    // Nothing else is left beside the copy.
    std::vector<std::string> files;
    // Only Reports and the copy may be in the folder: the save leaves no extra file beside them.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Reports", "saved.dbf"}));
}

TEST_F(ClearLogTest, AnExistingTableGetsTheRowsAfterItsOwn) {
    AddRows(PathOf("earlier.dbf"), {"old 1", "old 2"});
    AddRows(LogPath(), {"A", "B"});
    // An existing table keeps its own rows, and the log's rows are added after them in order.
    EXPECT_EQ(Clear(Kind::Save, PathOf("earlier.dbf")), ClearLogResult::Cleared);
    EXPECT_EQ(Names(PathOf("earlier.dbf")), (std::vector<std::string>{"old 1", "old 2", "A", "B"}));
    EXPECT_TRUE(Names(LogPath()).empty());
}

// A clear killed between its save and the emptying (a real SIGKILL at that
// moment, in a process of its own) left the rows in both tables. Done again
// into the same table, it adds none of them a second time and says so; the
// rows printed since are added.
TEST_F(ClearLogTest, AClearKilledAfterItsSaveAndDoneAgainSavesNoRowTwice) {
    AddRows(PathOf("earlier.dbf"), {"old"});
    AddRows(LogPath(), {"A", "B"});
    // The child kills itself in the saved callback, after the save and before the emptying. The
    // expectation shows that RunInChild gives -1 for a child killed this way.
    const int status = tables::test::RunInChild([&] {
        ClearLogTelling telling;
        telling.saved = [] { ::raise(SIGKILL); };
        Clear(Kind::Save, PathOf("earlier.dbf"), telling);
        return 0;
    });
    EXPECT_EQ(status, -1) << "the clear was not killed";
    EXPECT_EQ(Names(PathOf("earlier.dbf")), (std::vector<std::string>{"old", "A", "B"}));
    EXPECT_EQ(Names(LogPath()), (std::vector<std::string>{"A", "B"}));

    std::vector<std::string> notices;
    ClearLogTelling telling;
    telling.notice = [&](const std::string& message) { notices.push_back(message); };
    // The second clear finds both rows already in earlier.dbf, adds neither, reports the count 2
    // in its notice and then empties the log.
    EXPECT_EQ(Clear(Kind::Save, PathOf("earlier.dbf"), telling), ClearLogResult::Cleared);
    EXPECT_EQ(Names(PathOf("earlier.dbf")), (std::vector<std::string>{"old", "A", "B"}));
    EXPECT_TRUE(Names(LogPath()).empty());
    EXPECT_EQ(notices, std::vector<std::string>{
                           "The 2 rows of the report were already in \"" + PathOf("earlier.dbf") +
                           "\" (saved by a clear that was stopped before it emptied the report); "
                           "they were not added again."});
}

// A save stopped part way (here: only the first of three rows got in) is
// completed with the rows it did not get to.
TEST_F(ClearLogTest, ASaveStoppedPartWayIsCompleted) {
    AddRows(LogPath(), {"A", "B", "C"});
    std::vector<std::string> notices;
    {
        // The first row alone, as a save cut short leaves it.
        TTzDbf earlier;
        earlier.SetCreateIfNotFound(false);
        earlier.SetDbfFileName(PathOf("earlier.dbf"));
        // earlier.dbf starts as a copy of the log. Rows 2 and 3 are deleted and packed away, which
        // needs the exclusive open. Only row A is left, as a save cut short would leave it.
        std::filesystem::copy_file(LogPath(), PathOf("earlier.dbf"));
        earlier.SetExclusive(true);
        earlier.Open();
        earlier.Go(2);
        earlier.DeleteRec();
        earlier.Go(3);
        earlier.DeleteRec();
        earlier.Pack();
        earlier.Close();
    }
    ASSERT_EQ(Names(PathOf("earlier.dbf")), std::vector<std::string>{"A"});
    ClearLogTelling telling;
    telling.notice = [&](const std::string& message) { notices.push_back(message); };
    // Only B and C are added. The notice gives 1 row of 3 already present and 2 added.
    EXPECT_EQ(Clear(Kind::Save, PathOf("earlier.dbf"), telling), ClearLogResult::Cleared);
    EXPECT_EQ(Names(PathOf("earlier.dbf")), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(notices,
              std::vector<std::string>{
                  "1 row of the report's 3 rows were already in \"" + PathOf("earlier.dbf") +
                  "\" (saved by a clear that was stopped); the other 2 rows were added."});
    // Rows alike in everything but the mailer number are other mailers.
    AddRows(LogPath(), {"C"}, "7112 3456 7890 0000 0430");
    std::vector<std::string> again;
    telling.notice = [&](const std::string& message) { again.push_back(message); };
    EXPECT_EQ(Clear(Kind::Save, PathOf("earlier.dbf"), telling), ClearLogResult::Cleared);
    EXPECT_EQ(Names(PathOf("earlier.dbf")), (std::vector<std::string>{"A", "B", "C", "C"}));
    EXPECT_TRUE(again.empty());
}

// Another program with the log open: the clearing cannot have the log to
// itself, so it stops before saving anything (no row could come in between
// the save and the emptying).
TEST_F(ClearLogTest, ALogOpenElsewhereIsNeitherSavedNorEmptied) {
    AddRows(LogPath(), {"A", "B"});
    // A second handle on the log, held open for the whole clear.
    TTzDbf other("Elsewhere");
    ConfigureLogTable(other, LogPath());
    other.Open();
    // The clear stops with the engine's error 32 before it saves anything. No saved.dbf exists,
    // and the log keeps A and B once the other handle is closed.
    const auto error = tables::test::ErrorOf([&] { Clear(Kind::Save, PathOf("saved.dbf")); });
    EXPECT_EQ(error.number, 32);
    EXPECT_FALSE(std::filesystem::exists(PathOf("saved.dbf")));
    other.Close();
    EXPECT_EQ(Names(LogPath()), (std::vector<std::string>{"A", "B"}));
}

// The log as its own target would be appended to itself: refused with a
// message of its own, not an engine halt, and the log stays as it was.
TEST_F(ClearLogTest, TheLogItselfAsTargetIsRefused) {
    AddRows(LogPath(), {"A", "B"});
    const std::string before = tables::test::ReadFileBytes(LogPath());
    // The plain path and one through "Reports/../" both count as the log itself. Each gets
    // LogSavedIntoItselfMessage, as a UserError rather than an engine error, so errors_ stays
    // empty.
    for (const std::string& target : {LogPath(), PathOf("Reports/../Reports/report3.dbf")}) {
        EXPECT_EQ(ClearError(target), LogSavedIntoItselfMessage(target));
    }
    EXPECT_EQ(tables::test::ReadFileBytes(LogPath()), before);
    EXPECT_TRUE(errors_.empty());
}

// A save that fails leaves the log whole and no half-written copy behind.
struct FailedSave {
    const char* name;
    std::function<std::string(const std::string& dir)> target;
    long long fileSizeLimit; // -1: none
};

// Lifts the file-size limit even when a test stops between setting and lifting it, so later tests
// are not cut short.
class FailedSaveTest : public ClearLogTest, public ::testing::WithParamInterface<FailedSave> {
protected:
    void TearDown() override {
        tables::test::LimitFileSize(-1);
        ClearLogTest::TearDown();
    }
};

TEST_P(FailedSaveTest, LeavesTheLogWhole) {
    AddRows(LogPath(), {"A", "B", "C"});
    const std::string before = tables::test::ReadFileBytes(LogPath());
    const std::string target = GetParam().target(dir_);
    // An empty read stands for a target that did not exist before. In that case, the check at the
    // end requires that nothing was created.
    const auto targetBefore = tables::test::ReadFileBytes(target);
    tables::test::LimitFileSize(GetParam().fileSizeLimit);
    const std::string message = ClearError(target);
    tables::test::LimitFileSize(-1);
    EXPECT_TRUE(message.starts_with("The report could not be saved to \"" + target + "\": "))
        << message;
    // Every failure message starts with the target and ends with two carriage returns and the note
    // that the report was not cleared.
    EXPECT_TRUE(message.ends_with("\r\rThe report has not been cleared.")) << message;
    EXPECT_EQ(tables::test::ReadFileBytes(LogPath()), before);
    EXPECT_EQ(Names(LogPath()), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(errors_.empty());
    if (targetBefore.empty()) {
        EXPECT_FALSE(std::filesystem::exists(target));
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            // No leftover file whose name begins with "saved.dbf." may remain beside the target.
            EXPECT_FALSE(entry.path().filename().string().starts_with("saved.dbf."))
                << entry.path();
        }
    }
}

// The three failures: a target whose folder is a regular file, a 600-byte size limit during the
// copy to a new file, and an existing file that is not a table, given as the table to append to.
INSTANTIATE_TEST_SUITE_P(
    Targets, FailedSaveTest,
    ::testing::Values(FailedSave{"FolderUnderAFile",
                                 [](const std::string& dir) {
                                     tables::test::WriteFileBytes(dir + "/plain", "a file");
                                     return dir + "/plain/saved.dbf";
                                 },
                                 -1},
                      FailedSave{"FullDiskOnCopy",
                                 [](const std::string& dir) { return dir + "/saved.dbf"; }, 600},
                      FailedSave{"NotATableToAppendTo",
                                 [](const std::string& dir) {
                                     tables::test::WriteFileBytes(dir + "/saved.dbf",
                                                                  "not a table\n");
                                     return dir + "/saved.dbf";
                                 },
                                 -1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vell3::log
