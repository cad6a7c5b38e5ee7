// Several programs on one table: locks, share modes and record counts.

#include "DbfLayout.h"
#include "LockRetry.h"
#include "TTzDbf.h"
#include "TableTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vell3::tables::test {
namespace {

// Every table in this file has a character, a numeric and a memo field, so each append also writes
// to the memo file that belongs to the table.
const std::vector<std::string> kFields = {"who,C,8,0", "seq,N,6,0", "notes,M,10,0"};

// SetUp creates shared.dbf once in the parent process. Each test then opens it again through
// OpenShared, either in this process or in forked children, in the way a separate program would.
class SharedUseTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        path_ = PathOf("shared.dbf");
        // The creator is local to SetUp. Its object no longer exists when the test body starts.
        TTzDbf creator;
        creator.SetDbfFields(kFields);
        creator.SetDbfFileName(path_);
        creator.Open();
    }

    // Turning off create-if-not-found makes a missing file an open error instead of a new empty
    // table. The table is shared unless the caller set exclusive beforehand, as several tests do.
    void OpenShared(TTzDbf& table) {
        table.SetCreateIfNotFound(false);
        table.SetDbfFileName(path_);
        table.Open();
    }

    // Takes no lock itself, so on a shared table the caller must hold the append lock first. The
    // memo line encodes who and seq: who "p2" with seq 7 gives "p2 note 7", which the concurrent
    // test checks later.
    static void Append(TTzDbf& table, const std::string& who, int seq) {
        table.ClearRecord();
        table.SetField("who", who);
        table.SetField("seq", std::to_string(seq));
        table.SetMField("notes", {who + " note " + std::to_string(seq)});
        table.AppendRec();
    }

    // A pipe the parent waits on until the child has done its part.
    struct Signal {
        // pipe fills fds[0] with the read end and fds[1] with the write end. A fork copies both
        // ends, so one process can Send and the other can Wait.
        int fds[2] = {-1, -1};
        Signal() { EXPECT_EQ(pipe(fds), 0); }
        ~Signal() {
            close(fds[0]);
            close(fds[1]);
        }
        void Send() const {
            const char c = 1;
            EXPECT_EQ(write(fds[1], &c, 1), 1);
        }
        // Blocks in read until one byte arrives, so each Send releases one Wait.
        void Wait() const {
            char c = 0;
            EXPECT_EQ(read(fds[0], &c, 1), 1);
        }
    };

    // Full path of the shared table. SetUp sets it, and every open and raw byte read uses it.
    std::string path_;
};

TEST_F(SharedUseTest, HeldAppendLockRefusesALockElsewhereAtOnce) {
    TTzDbf holder;
    OpenShared(holder);
    ASSERT_TRUE(holder.ALock());
    // The second table opens in a child process, so the conflict is between programs rather than
    // two objects in one process. Exit code 1 means the lock was granted; exit code 2 means it was
    // refused too slowly.
    const int status = RunInChild([&] {
        TTzDbf other;
        OpenShared(other);
        const auto start = std::chrono::steady_clock::now();
        const bool granted = other.ALock();
        const auto spent = std::chrono::steady_clock::now() - start;
        if (granted) {
            return 1;
        }
        // The refusal must come within 500 ms because ALock does not wait for the holder.
        // ALockWithin, tested further down, is the form that waits.
        return spent < std::chrono::milliseconds(500) ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
    // After UnLock, the same attempt in a new child must succeed. This shows the refusal came from
    // the held lock.
    holder.UnLock();
    EXPECT_EQ(RunInChild([&] {
                  TTzDbf other;
                  OpenShared(other);
                  return other.ALock() ? 0 : 1;
              }),
              0);
}

TEST_F(SharedUseTest, ExclusiveOpenFailsWithError32WhileSharedElsewhere) {
    TTzDbf holder;
    OpenShared(holder);
    const int status = RunInChild([&] {
        TTzDbf other;
        // The refusal, not the wait, is the point here.
        other.SetOpenWait(std::chrono::milliseconds(200));
        OpenShared(other);
        // Switching an open shared table to exclusive reopens it. While the parent holds it
        // shared, the reopen fails with error 32, and the message names the file and USE/OpenDbf.
        const EngineError error = ErrorOf([&] { other.SetExclusive(true); });
        if (error.number != 32 ||
            error.FullText() != "Error # 32 (File sharing violation)\r\nFailure to open " + path_ +
                                    " [USE/OpenDbf]") {
            return 1;
        }
        // After the failed switch, the table must not be left active in shared use.
        return other.Active() ? 2 : 0;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(SharedUseTest, SharedOpenFailsWhileExclusiveElsewhere) {
    TTzDbf holder;
    holder.SetExclusive(true);
    OpenShared(holder);
    EXPECT_EQ(RunInChild([&] {
                  TTzDbf other;
                  other.SetOpenWait(std::chrono::milliseconds(200));
                  // The short open wait keeps the refused open from taking long.
                  return ErrorOf([&] { OpenShared(other); }).number == 32 ? 0 : 1;
              }),
              0);
    // Once the exclusive holder closes, a shared open succeeds. ErrorOf reports number 0 when the
    // call raised no error.
    holder.Close();
    EXPECT_EQ(RunInChild([&] {
                  TTzDbf other;
                  return ErrorOf([&] { OpenShared(other); }).number;
              }),
              0);
}

TEST_F(SharedUseTest, PackWhileOpenElsewhereIsAbandonedAndTheTableStaysOpen) {
    TTzDbf table;
    // Bounds how long Pack keeps trying to get the table to itself before it gives up.
    table.SetOpenWait(std::chrono::milliseconds(200));
    OpenShared(table);
    ASSERT_TRUE(table.ALock());
    Append(table, "a", 1);
    table.UnLock();
    TTzDbf other;
    OpenShared(other);
    // Pack needs the table alone. Because `other` is open in this same process, Pack fails with
    // error 32 and records exactly one error.
    const EngineError error = ErrorOf([&] { table.Pack(); });
    EXPECT_EQ(error.number, 32);
    ASSERT_EQ(errors_.size(), 1u);
    // The abandoned pack leaves the table open with its record intact, so appends can go on.
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.RecCount(), 1u);
    ASSERT_TRUE(table.ALock());
    Append(table, "b", 2);
    // The second object of this process sees the record appended through the first without
    // reopening.
    EXPECT_EQ(other.RecCount(), 2u);
    other.Close();
    table.UnLock();
    // With `other` closed and no lock held, Pack succeeds. Nothing is deleted, so the count stays
    // 2.
    EXPECT_TRUE(table.Pack());
    EXPECT_EQ(table.RecCount(), 2u);
}

TEST_F(SharedUseTest, RecordsAppendedElsewhereAreCounted) {
    TTzDbf reader;
    OpenShared(reader);
    EXPECT_EQ(reader.RecCount(), 0u);
    const int status = RunInChild([&] {
        TTzDbf writer;
        OpenShared(writer);
        if (!writer.ALock()) {
            return 1;
        }
        Append(writer, "child", 1);
        Append(writer, "child", 2);
        writer.UnLock();
        return 0;
    });
    ASSERT_EQ(status, 0);
    // The reader learns of the child's two appends without reopening. Its memo, read next, comes
    // from what the child wrote.
    EXPECT_EQ(reader.RecCount(), 2u);
    reader.Last();
    EXPECT_EQ(reader.FieldAsString("who"), "child");
    std::vector<std::string> lines;
    reader.GetMField("notes", lines);
    EXPECT_EQ(lines, std::vector<std::string>{"child note 2"});
}

// A walk that has read the last record it knew of moves on to records
// another program appended meanwhile, hidden deleted ones skipped, and ends
// after them.
TEST_F(SharedUseTest, AWalkMovesOnToRecordsAppendedElsewhereMeanwhile) {
    TTzDbf reader;
    OpenShared(reader);
    ASSERT_TRUE(reader.ALock());
    Append(reader, "parent", 1);
    Append(reader, "parent", 2);
    reader.UnLock();
    // Set before the child deletes record 3, so the reader's next step skips that record.
    reader.SetHideDeletedRecs(true);
    reader.First();
    // The reader is now on record 2, the last record it knew of.
    reader.Next();
    ASSERT_EQ(reader.FieldAsString("seq"), "2");
    const int status = RunInChild([&] {
        TTzDbf writer;
        OpenShared(writer);
        if (!writer.ALock()) {
            return 1;
        }
        Append(writer, "child", 3);
        Append(writer, "child", 4);
        writer.UnLock();
        // The child deletes one of its own appends, record 3, after releasing the append lock.
        writer.Go(3);
        writer.Delete();
        return 0;
    });
    ASSERT_EQ(status, 0);
    // From record 2, Next skips deleted record 3 and lands on the child's record 4.
    reader.Next();
    ASSERT_FALSE(reader.Eof());
    EXPECT_EQ(reader.FieldAsString("who"), "child");
    EXPECT_EQ(reader.FieldAsString("seq"), "4");
    EXPECT_EQ(reader.RecNo(), 4u);
    // Stepping past the end sets Eof but leaves RecNo on 4, the last record.
    reader.Next();
    EXPECT_TRUE(reader.Eof());
    EXPECT_EQ(reader.RecNo(), 4u);
}

// The count is taken when the append lock is: records another program
// appended since this table last looked are not written over.
TEST_F(SharedUseTest, AnAppendAfterTakingTheLockGoesAfterRecordsAppendedElsewhere) {
    TTzDbf first;
    OpenShared(first);
    // The record buffer is used while this table still knows of no records. The child then appends
    // one behind its back.
    first.ClearRecord();
    const int status = RunInChild([&] {
        TTzDbf writer;
        OpenShared(writer);
        if (!writer.ALock()) {
            return 1;
        }
        Append(writer, "child", 1);
        writer.UnLock();
        return 0;
    });
    ASSERT_EQ(status, 0);
    // Taking the lock brings the count up to date, so the next append lands as record 2 and does
    // not overwrite the child's record 1.
    ASSERT_TRUE(first.ALock());
    Append(first, "first", 2);
    Append(first, "first", 3);
    first.UnLock();
    EXPECT_EQ(first.RecCount(), 3u);
    std::vector<std::string> who;
    for (first.First(); !first.Eof(); first.Next()) {
        who.push_back(first.FieldAsString("who"));
    }
    EXPECT_EQ(who, (std::vector<std::string>{"child", "first", "first"}));
}

// The program that appended first and closes last must not write its stale
// count and end-of-file byte over the records appended meanwhile.
TEST_F(SharedUseTest, ClosingAfterAnotherProgramAppendedKeepsItsRecords) {
    TTzDbf first;
    OpenShared(first);
    ASSERT_TRUE(first.ALock());
    Append(first, "first", 1);
    first.UnLock();
    // Two pipes order the processes. The child signals after appending, then stays open until the
    // parent has closed the table and checked the file.
    Signal appended;
    Signal closed;
    const pid_t pid = fork();
    if (pid == 0) {
        int status = 0;
        {
            TTzDbf second;
            OpenShared(second);
            status = second.ALock() ? 0 : 1;
            Append(second, "second", 1);
            Append(second, "second", 2);
            second.UnLock();
            appended.Send();
            closed.Wait(); // stays open until the first program has closed
        }
        _exit(status);
    }
    appended.Wait();
    // The parent closes while the child still holds the table open with two records the parent
    // never appended.
    first.Close();
    {
        // In the dBASE header, the 32-bit record count is at offset 4, the header length at 8 and
        // the record length at 10. The count must be 3: one record from the parent and two from
        // the child.
        const std::string bytes = ReadFileBytes(path_);
        const uint16_t header = Le16At(bytes, 8);
        const uint16_t length = Le16At(bytes, 10);
        EXPECT_EQ(Le32At(bytes, 4), 3u);
        // File size = header + 3 records + 1 end-of-file byte.
        ASSERT_EQ(bytes.size(), header + 3u * length + 1);
        // A record's first byte is its deletion flag. A space here means the record after the
        // parent's is still intact and not deleted.
        EXPECT_EQ(bytes[header + length], ' '); // the second program's first record
        EXPECT_EQ(bytes.back(), 0x1A);
    }
    // Only now may the child close. Its close must also leave the count at 3 and the final byte in
    // place.
    closed.Send();
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string bytes = ReadFileBytes(path_);
    EXPECT_EQ(Le32At(bytes, 4), 3u);
    EXPECT_EQ(bytes.back(), 0x1A);
}

// A program that appended in shared use and ended without closing leaves a
// header count below the records in the file. Opened exclusively later, the
// table must neither hide nor overwrite those records.
TEST_F(SharedUseTest, ExclusiveOpenAfterAnUnclosedSharedAppendKeepsItsRecords) {
    const int status = RunInChild([&] {
        TTzDbf writer;
        OpenShared(writer);
        if (!writer.ALock()) {
            return 1;
        }
        Append(writer, "lost", 1);
        Append(writer, "lost", 2);
        _exit(0); // ends without closing the table
    });
    ASSERT_EQ(status, 0);
    // The header still records 0 although two records were written to the file.
    ASSERT_EQ(Le32At(ReadFileBytes(path_), 4), 0u);
    {
        TTzDbf table;
        table.SetExclusive(true);
        OpenShared(table);
        // The exclusive open reports the 2 records present rather than the header's 0.
        EXPECT_EQ(table.RecCount(), 2u);
        ASSERT_TRUE(table.ALock());
        Append(table, "excl", 3);
        table.UnLock();
    }
    const std::string bytes = ReadFileBytes(path_);
    EXPECT_EQ(Le32At(bytes, 4), 3u);
    // The new record is the third, and the size leaves no room for overwritten or lost records.
    EXPECT_EQ(bytes.size(), Le16At(bytes, 8) + 3u * Le16At(bytes, 10) + 1);
    TTzDbf reader;
    OpenShared(reader);
    const char* expected[] = {"lost", "lost", "excl"};
    int n = 0;
    for (reader.First(); !reader.Eof(); reader.Next(), ++n) {
        ASSERT_LT(n, 3);
        EXPECT_FALSE(reader.Deleted());
        EXPECT_EQ(reader.FieldAsString("who"), expected[n]);
        EXPECT_EQ(reader.FieldAsNumber("seq"), n + 1);
    }
    EXPECT_EQ(n, 3);
}

TEST_F(SharedUseTest, ConcurrentAppendsFromSeveralProgramsAreAllKept) {
    // 4 programs × 40 appends = 160 records expected in the file.
    constexpr int kPrograms = 4;
    constexpr int kEach = 40;
    std::vector<pid_t> children;
    for (int p = 0; p < kPrograms; ++p) {
        const pid_t pid = fork();
        if (pid == 0) {
            int status = 0;
            try {
                TTzDbf table;
                OpenShared(table);
                for (int i = 0; i < kEach; ++i) {
                    // ALock does not wait, so each child retries every 200 µs until it gets the
                    // lock.
                    while (!table.ALock()) {
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                    }
                    Append(table, Numbered("p", p), i);
                    table.UnLock();
                }
                table.Close();
            } catch (...) {
                status = 1;
            }
            _exit(status);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = -1;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string bytes = ReadFileBytes(path_);
    const uint16_t header = Le16At(bytes, 8);
    const uint16_t length = Le16At(bytes, 10);
    // The header count and the file size must both account for all 160 records.
    EXPECT_EQ(Le32At(bytes, 4), static_cast<uint32_t>(kPrograms * kEach));
    EXPECT_EQ(bytes.size(), header + static_cast<size_t>(kPrograms * kEach) * length + 1);
    TTzDbf check;
    check.SetExclusive(true);
    OpenShared(check);
    std::vector<int> seen(kPrograms, 0);
    std::vector<std::string> lines;
    for (check.First(); !check.Eof(); check.Next()) {
        EXPECT_FALSE(check.Deleted());
        const std::string who = check.FieldAsString("who");
        // The second character of who is read as the program's digit, 0 to 3 here.
        const int p = who[1] - '0';
        ASSERT_TRUE(p >= 0 && p < kPrograms) << who;
        // seen[p] counts program p's records so far. They must appear in the order 0 to 39, each
        // with its own memo line.
        EXPECT_EQ(check.FieldAsNumber("seq"), seen[static_cast<size_t>(p)]);
        check.GetMField("notes", lines);
        EXPECT_EQ(lines, std::vector<std::string>{who + " note " +
                                                  std::to_string(seen[static_cast<size_t>(p)])});
        ++seen[static_cast<size_t>(p)];
    }
    // Every program contributed exactly 40 records.
    EXPECT_EQ(seen, std::vector<int>(kPrograms, kEach));
}

// A write the file system refuses (here: beyond the process's file size
// limit, as on a full disk) is an error; the count does not grow and the
// table stays usable.
TEST_F(SharedUseTest, FailedAppendLeavesTheCountAndTheTableUsable) {
    const int status = RunInChild([&] {
        TTzDbf table;
        OpenShared(table);
        if (!table.ALock()) {
            return 1;
        }
        table.ClearRecord();
        table.SetField("who", "ok");
        table.AppendRec();
        // Caps this child's file size at the table's current size, so the next record write is
        // refused.
        LimitFileSize(static_cast<long long>(std::filesystem::file_size(path_)));
        table.ClearRecord();
        table.SetField("who", "refused");
        const EngineError error = ErrorOf([&] { table.AppendRec(); });
        if (error.FullText() != "Error # 101 (Disk write error (probable cause: Disk Full).)\r\n"
                                "File:  " +
                                    path_ + " [Replace/Append/PutDbfRecord]") {
            return 2;
        }
        // After the refused write, the count stays 1 and the table remains open.
        if (table.RecCount() != 1 || !table.Active()) {
            return 3;
        }
        // A memo write under the same cap also fails, with error 1004.
        const EngineError memo = ErrorOf([&] { table.SetMField("notes", {"x"}); });
        if (memo.number != 1004) {
            return 4;
        }
        // -1 lifts the cap. The next append becomes record 2, so the refused append left no gap.
        LimitFileSize(-1);
        table.ClearRecord();
        table.SetField("who", "later");
        table.AppendRec();
        return table.RecCount() == 2 ? 0 : 5;
    });
    EXPECT_EQ(status, 0);
    TTzDbf check;
    OpenShared(check);
    EXPECT_EQ(check.RecCount(), 2u);
    check.Last();
    EXPECT_EQ(check.FieldAsString("who"), "later");
}

// An insert whose post fails must not keep the append lock it took for the
// post: other programs could never append again while this one runs.
TEST_F(SharedUseTest, FailedInsertPostReleasesTheAppendLock) {
    const int status = RunInChild([&] {
        TTzDbf table;
        OpenShared(table);
        // No lock is taken here. The Insert and Post path takes the append lock itself, and Post's
        // write is refused by the cap.
        LimitFileSize(static_cast<long long>(std::filesystem::file_size(path_)));
        table.Insert();
        table.SetFieldAsString("who", "refused");
        if (ErrorOf([&] { table.Post(); }).number != 101) {
            return 1;
        }
        // After the failure, the table must hold no lock at all.
        if (table.Locks() != LockState::None) {
            return 2;
        }
        TTzDbf other;
        OpenShared(other);
        // A second table in the same process can take the append lock, which shows it was
        // released.
        return other.ALock() ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
}

// A post or delete whose write fails must not keep the record lock taken
// for it: the table could take no append lock afterwards, and other programs
// no lock on that record.
TEST_F(SharedUseTest, FailedRecordWritesReleaseTheRecordLock) {
    {
        TTzDbf table;
        OpenShared(table);
        ASSERT_TRUE(table.ALock());
        Append(table, "x", 1);
    }
    const int status = RunInChild([&] {
        TTzDbf table;
        OpenShared(table);
        // A cap at the header length means any write to record 1 or beyond is refused.
        LimitFileSize(table.HeaderLength()); // before record 1
        table.Edit();
        table.SetFieldAsString("who", "changed");
        // The post fails, and the record lock it took must already be gone.
        if (ErrorOf([&] { table.Post(); }).number == 0 || table.Locks() != LockState::None) {
            return 1;
        }
        // Cancel drops the pending edit before the delete is tried.
        table.Cancel();
        if (ErrorOf([&] { table.Delete(); }).number == 0 || table.Locks() != LockState::None) {
            return 2;
        }
        return table.ALock() ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(SharedUseTest, DatasetPostAndInsertWarnWhenTheLockIsRefused) {
    TTzDbf table;
    OpenShared(table);
    ASSERT_TRUE(table.ALock());
    Append(table, "x", 1);
    table.UnLock();

    TTzDbf other;
    OpenShared(other);
    // `other` holds the append lock, so the insert's post below cannot get it.
    ASSERT_TRUE(other.ALock());
    table.Insert();
    table.SetFieldAsString("who", "new");
    // A refused lock produces a warning, not an exception. The insert stays pending and the count
    // stays 1.
    table.Post();
    EXPECT_EQ(warnings_, std::vector<std::string>{"Lock failed [Insert]"});
    EXPECT_EQ(table.State(), DatasetState::Insert);
    EXPECT_EQ(table.RecCount(), 1u);
    other.UnLock();
    // The same post succeeds once the lock is free. The table returns to browsing and holds no
    // lock.
    table.Post();
    EXPECT_EQ(table.RecCount(), 2u);
    EXPECT_EQ(table.State(), DatasetState::Browse);
    EXPECT_EQ(table.Locks(), LockState::None);

    // Holding the append lock itself, the table cannot take a record lock;
    // the edit stays pending until the post succeeds.
    warnings_.clear();
    ASSERT_TRUE(table.ALock());
    table.Edit();
    table.SetFieldAsString("who", "changed");
    table.Post();
    EXPECT_EQ(table.State(), DatasetState::Edit);
    table.UnLock();
    table.Post();
    table.Refresh();
    EXPECT_EQ(table.FieldAsString("who"), "changed");
    ASSERT_TRUE(table.ALock());
    // While the table holds the append lock, the delete is refused with a warning and the record
    // is not deleted.
    table.Delete();
    EXPECT_FALSE(table.Deleted());
    table.UnLock();
    table.Delete();
    ASSERT_TRUE(table.Deleted());
    ASSERT_TRUE(table.ALock());
    // Deleting an already deleted record is a restore. With the append lock held that is refused
    // too, so the record stays deleted.
    table.Delete();
    EXPECT_TRUE(table.Deleted());
    EXPECT_EQ(warnings_, (std::vector<std::string>{"Lock failed [Post]", "Lock failed [Delete]",
                                                   "Lock failed [Restore]"}));
}

} // namespace
} // namespace vell3::tables::test

namespace vell3::tables::test {
namespace {

using namespace std::chrono_literals;

// The same fixture and helpers, grouped under another name for the tests that wait.
class LockWaitTest : public SharedUseTest {};

// The append lock tried again while another program holds it: taken once
// the other lets go within the wait, refused after the wait otherwise.
TEST_F(LockWaitTest, ALockWithinWaitsForTheHolder) {
    TTzDbf holder;
    OpenShared(holder);
    TTzDbf waiter;
    OpenShared(waiter);
    ASSERT_TRUE(holder.ALock());
    auto start = std::chrono::steady_clock::now();
    // With nobody releasing the lock, the waiter waits the full 200 ms, is refused, and is left
    // with no lock.
    EXPECT_FALSE(waiter.ALockWithin(200ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    EXPECT_EQ(waiter.Locks(), LockState::None);

    // The holder lets go after 150 ms, well within the waiter's 5000 ms.
    std::thread release([&holder] {
        std::this_thread::sleep_for(150ms);
        holder.UnLock();
    });
    EXPECT_TRUE(waiter.ALockWithin(5000ms));
    release.join();
    EXPECT_EQ(waiter.Locks(), LockState::Append);
    // The append lock also excludes another table object in the same process.
    EXPECT_FALSE(holder.ALock());
    waiter.UnLock();
    EXPECT_TRUE(holder.ALock());
    holder.UnLock();
}

// The hold lets the lock go however the scope ends, and never releases a
// lock it did not take.
TEST_F(LockWaitTest, AppendLockHoldReleasesOnlyWhatItTook) {
    TTzDbf table;
    OpenShared(table);
    TTzDbf other;
    OpenShared(other);
    try {
        const AppendLockHold hold(table);
        ASSERT_TRUE(hold.Held());
        EXPECT_FALSE(other.ALock());
        // The throw leaves the scope, and the hold's destructor releases the lock.
        throw std::runtime_error("the append failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(table.Locks(), LockState::None);
    ASSERT_TRUE(other.ALock());
    {
        // `other` already holds the lock, so this hold takes nothing. Leaving its scope must not
        // release `other`'s lock, which the next line checks.
        const AppendLockHold refused(table);
        EXPECT_FALSE(refused.Held());
    }
    EXPECT_EQ(other.Locks(), LockState::Append);
    EXPECT_FALSE(table.ALock());
    other.UnLock();
}

// A desk clearing the log holds it alone for a while; another program's open
// waits for it through the engine's open wait: a hold that ends within the
// wait lets the open through, a longer one makes it fail with the sharing
// message once the wait is over.
TEST_F(LockWaitTest, OpeningWaitsForAProgramHoldingTheTableAlone) {
    struct Case {
        std::chrono::milliseconds hold;
        bool opens;
    };
    // The test expects the 1000 ms hold to end within the engine's open wait. The second hold
    // outlasts kTableOpenWait by 2 s.
    for (const Case& c : {Case{1000ms, true}, Case{kTableOpenWait + 2000ms, false}}) {
        SCOPED_TRACE(c.hold.count());
        Signal holding;
        const pid_t child = fork();
        if (child == 0) {
            TTzDbf holder;
            holder.SetExclusive(true);
            OpenShared(holder);
            // Signalled only after the exclusive open, so the parent starts timing while the table
            // is already held.
            holding.Send();
            std::this_thread::sleep_for(c.hold);
            holder.Close();
            _exit(0);
        }
        holding.Wait();
        const auto start = std::chrono::steady_clock::now();
        TTzDbf waiter;
        const EngineError error = ErrorOf([&] { OpenShared(waiter); });
        const auto spent = std::chrono::steady_clock::now() - start;
        if (c.opens) {
            EXPECT_EQ(error.number, 0) << error.FullText();
            EXPECT_TRUE(waiter.Active());
            // The child sleeps after signalling, so the open takes at least the hold, less 200 ms
            // of slack.
            EXPECT_GE(spent, c.hold - 200ms);
        } else {
            EXPECT_EQ(error.FullText(), "Error # 32 (File sharing violation)\r\nFailure to open " +
                                            path_ + " [USE/OpenDbf]");
            EXPECT_FALSE(waiter.Active());
            // The refusal comes no earlier than the open wait and no more than 1.5 s after it.
            EXPECT_GE(spent, kTableOpenWait);
            EXPECT_LT(spent, kTableOpenWait + 1500ms);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

TEST(RetryForTest, TriesOnceForNoWaitAndUntilTheDeadlineOtherwise) {
    int attempts = 0;
    // With no wait, the predicate is tried once even though it returns false.
    EXPECT_FALSE(RetryFor(0ms, 1ms, [&] { return ++attempts > 100; }));
    EXPECT_EQ(attempts, 1);
    attempts = 0;
    // With time left, the predicate is retried every 1 ms and succeeds on the third attempt.
    EXPECT_TRUE(RetryFor(2000ms, 1ms, [&] { return ++attempts == 3; }));
    EXPECT_EQ(attempts, 3);
}

} // namespace
} // namespace vell3::tables::test
