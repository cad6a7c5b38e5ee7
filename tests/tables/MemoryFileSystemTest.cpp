/*
 * Checks the in-memory file system against the system's one and then on its own. A fixture
 * parameterised on a bool runs each lock rule on both: byte-range locks of separate open files,
 * partial unlocks, locks ending on close, read-only limits, and file identity across renames. The
 * plain tests cover what only the memory system offers: faults injected on the nth call of an
 * operation, short reads, a disk capacity and a maximum file size. They also cover open files
 * outliving renames and removals, Create emptying shared contents, the durable image kept apart
 * from the current one, and an observer called before each counted call.
 */
#include "MemoryFileSystem.h"
#include "TableTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace vell3::tables::test {
namespace {

// The lock rules the engine relies on, run on the system's open-file-
// description locks and on their emulation in memory: both must agree.
class LockRulesTest : public TableTest, public ::testing::WithParamInterface<bool> {
protected:
    // A true parameter gives a fresh MemoryFileSystem and a path inside it; false leaves memory_
    // null and uses a path in the test's folder on the real disk. The file must be created before
    // any test opens it.
    void SetUp() override {
        TableTest::SetUp();
        if (GetParam()) {
            memory_ = std::make_unique<MemoryFileSystem>();
            path_ = "/memory/locks.dbf";
        } else {
            path_ = PathOf("locks.dbf");
        }
        ASSERT_NE(Files().Create(path_), nullptr);
    }
    // A null memory_ is what selects the system's files, so both branches of SetUp rely on this
    // choice.
    FileSystem& Files() { return memory_ ? *memory_ : PosixFileSystem(); }
    // Each call opens the file anew, so a, b and c in the tests are separate open files whose
    // locks can conflict with one another.
    std::unique_ptr<TableFile> OpenFile(FileAccess access = FileAccess::ReadWrite) {
        return Files().Open(path_, access);
    }

    std::unique_ptr<MemoryFileSystem> memory_;
    std::string path_;
};

// The last argument true asks for an exclusive lock. Here a holds bytes 10..19 exclusively, so b
// is refused at 15, and at 19..24, which overlaps by byte 19.
TEST_P(LockRulesTest, OverlappingLocksOfTwoOpenFilesExcludeUnlessBothShared) {
    auto a = OpenFile();
    auto b = OpenFile();
    auto c = OpenFile();
    ASSERT_TRUE(a && b && c);
    ASSERT_TRUE(a->TryLock(10, 10, true));
    EXPECT_TRUE(a->TryLock(12, 2, true)) << "a file's own locks never refuse it";
    EXPECT_FALSE(b->TryLock(15, 1, false));
    EXPECT_FALSE(b->TryLock(19, 6, true));
    EXPECT_TRUE(b->TryLock(0, 10, true)) << "the byte before the range is free";
    EXPECT_TRUE(b->TryLock(20, 1, true)) << "the byte after the range is free";

    // Shared locks of a and b on bytes 100..104 coexist; c's exclusive lock on byte 104 conflicts
    // with either of them.
    ASSERT_TRUE(a->TryLock(100, 5, false));
    EXPECT_TRUE(b->TryLock(100, 5, false));
    EXPECT_FALSE(c->TryLock(104, 1, true));
    EXPECT_TRUE(b->Unlock(100, 5));
    EXPECT_FALSE(c->TryLock(104, 1, true)) << "a's shared lock stays";
}

// Unlocking bytes 3..4 out of 0..9 leaves 0..2 and 5..9 held, so b gets 3..4 but neither byte 2
// nor byte 5.
TEST_P(LockRulesTest, UnlockingPartOfARangeKeepsTheRest) {
    auto a = OpenFile();
    auto b = OpenFile();
    ASSERT_TRUE(a->TryLock(0, 10, true));
    ASSERT_TRUE(a->Unlock(3, 2));
    EXPECT_TRUE(b->TryLock(3, 2, true));
    EXPECT_FALSE(b->TryLock(2, 1, true));
    EXPECT_FALSE(b->TryLock(5, 1, true));
}

TEST_P(LockRulesTest, ClosingAFileEndsItsLocks) {
    auto a = OpenFile();
    auto b = OpenFile();
    ASSERT_TRUE(a->TryLock(0x40000001, 1, true));
    EXPECT_FALSE(b->TryLock(0x40000001, 1, true));
    // Destroying the handle closes the file; b then gets the byte with no Unlock ever called by a.
    a.reset();
    EXPECT_TRUE(b->TryLock(0x40000001, 1, true));
}

TEST_P(LockRulesTest, ReadOnlyFilesTakeOnlySharedLocks) {
    auto reader = OpenFile(FileAccess::ReadOnly);
    ASSERT_NE(reader, nullptr);
    EXPECT_FALSE(reader->TryLock(0, 1, true));
    EXPECT_TRUE(reader->TryLock(0, 1, false));
    EXPECT_FALSE(reader->Writable());
}

// A name that another file is renamed over stands for another file than the
// one opened by it: the test a table's open makes against a pack that has
// just switched the table.
TEST_P(LockRulesTest, ANameRenamedOverStandsForAnotherFile) {
    // The identity must exist and match what IdentityOf reports for the name, and a second open of
    // the same name must give the same identity.
    auto opened = OpenFile();
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(opened->Identity().has_value());
    EXPECT_EQ(opened->Identity(), Files().IdentityOf(path_));
    auto again = OpenFile(FileAccess::ReadOnly);
    EXPECT_EQ(again->Identity(), opened->Identity());

    // The new file sits in the same folder as the table, then takes its name by the rename.
    const std::string other = path_ + ".$$$";
    ASSERT_NE(Files().Create(other), nullptr);
    ASSERT_TRUE(Files().Rename(other, path_));
    EXPECT_NE(opened->Identity(), Files().IdentityOf(path_));
    EXPECT_EQ(OpenFile()->Identity(), Files().IdentityOf(path_));
    EXPECT_TRUE(Files().SyncFolder(path_));
    ASSERT_TRUE(Files().Remove(path_));
    EXPECT_EQ(Files().IdentityOf(path_), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(BothFileSystems, LockRulesTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Memory" : "Posix"; });

// nth counts the calls of that operation made after Inject, so the second Write after it fails,
// not the second overall.
TEST(MemoryFileSystemTest, TheNthCallFailsCountedFromTheInjection) {
    MemoryFileSystem files;
    auto file = files.Create("/t");
    ASSERT_TRUE(file->WriteAt(0, "ab", 2));
    EXPECT_EQ(files.Count(FileOp::Write), 1u);
    EXPECT_EQ(files.Count(FileOp::Create), 1u);
    // partial 1 lets the failing write store one byte: "ef" at offset 4 leaves only 'e', byte 5
    // stays zero until "gh" lands at 6, giving "abcde\0gh". The failed call still counts, making 4
    // writes.
    files.Inject({.op = FileOp::Write, .nth = 2, .error = ENOSPC, .partial = 1});
    EXPECT_TRUE(file->WriteAt(2, "cd", 2));
    errno = 0;
    EXPECT_FALSE(file->WriteAt(4, "ef", 2));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_TRUE(file->WriteAt(6, "gh", 2)) << "one call failed, not those after it";
    EXPECT_EQ(files.Contents("/t"), std::string("abcde\0gh", 8)) << "the failed write wrote 1 byte";
    EXPECT_EQ(files.Count(FileOp::Write), 4u);

    // With persists, every later Sync fails until ClearFaults, not just the first.
    files.Inject({.op = FileOp::Sync, .nth = 1, .error = EIO, .persists = true});
    EXPECT_FALSE(file->Sync());
    EXPECT_FALSE(file->Sync());
    files.ClearFaults();
    EXPECT_TRUE(file->Sync());
}

TEST(MemoryFileSystemTest, ShortAndFailedReads) {
    MemoryFileSystem files;
    files.SetFile("/t", "0123456789");
    auto file = files.Open("/t", FileAccess::ReadOnly);
    char buffer[10] = {};
    // error 0 with partial 3 makes a short read that is no failure: 3 bytes from offset 2, "234".
    files.Inject({.op = FileOp::Read, .nth = 1, .error = 0, .partial = 3});
    EXPECT_EQ(file->ReadAt(2, buffer, 6), 3);
    EXPECT_EQ(std::string(buffer, 3), "234");
    files.Inject({.op = FileOp::Read, .nth = 1, .error = EIO});
    EXPECT_EQ(file->ReadAt(0, buffer, 6), -1);
    EXPECT_EQ(errno, EIO);
    // The file has 10 bytes, so a read of 6 at offset 8 returns 2.
    EXPECT_EQ(file->ReadAt(8, buffer, 6), 2) << "fewer at the end of the file";
    EXPECT_FALSE(file->WriteAt(0, "x", 1)) << "opened for reading only";
}

TEST(MemoryFileSystemTest, AFullDiskTakesWhatFitsAndSaysENOSPC) {
    MemoryFileSystem files;
    files.SetFile("/a", std::string(60, 'a'));
    // With /a taking 60 of 100 bytes, 40 remain. 30 of 'b' leave 10, so the next write of 30
    // stores 10 'c' and fails with ENOSPC.
    files.SetCapacity(100);
    auto file = files.Create("/b");
    EXPECT_EQ(files.FreeBytes("/b"), 40u);
    EXPECT_TRUE(file->WriteAt(0, std::string(30, 'b').data(), 30));
    errno = 0;
    EXPECT_FALSE(file->WriteAt(30, std::string(30, 'c').data(), 30));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(files.Contents("/b"), std::string(30, 'b') + std::string(10, 'c'));
    EXPECT_EQ(files.FreeBytes("/b"), 0u);
    EXPECT_TRUE(file->WriteAt(0, "B", 1)) << "writing over bytes takes no room";
    EXPECT_TRUE(files.Remove("/a"));
    // Removing /a gives its 60 bytes back.
    EXPECT_EQ(files.FreeBytes("/b"), 60u);
}

TEST(MemoryFileSystemTest, FilesStopAtTheirMaximumSize) {
    MemoryFileSystem files;
    files.SetMaxFileSize(10);
    auto file = files.Create("/t");
    errno = 0;
    // The limit is 10, so 2 of the 4 bytes fit at offset 8 and the call still fails with EFBIG.
    EXPECT_FALSE(file->WriteAt(8, "abcd", 4));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(file->Size(), 10) << "what fits is written";
    EXPECT_FALSE(file->WriteAt(uint64_t{1} << 40, "x", 1));
    // Truncate is held to the same limit: 11 is refused, 4 is allowed.
    EXPECT_FALSE(file->Truncate(11));
    EXPECT_TRUE(file->Truncate(4));
}

TEST(MemoryFileSystemTest, OpenFilesOutliveRenamesAndRemovals) {
    MemoryFileSystem files;
    files.SetFile("/old", "old");
    files.SetFile("/new", "new");
    auto old = files.Open("/old", FileAccess::ReadWrite);
    // Renaming over /old replaces the name only; the handle opened before it still reads the old
    // bytes.
    ASSERT_TRUE(files.Rename("/new", "/old"));
    EXPECT_EQ(files.Contents("/old"), "new");
    EXPECT_FALSE(files.Exists("/new"));
    char buffer[3] = {};
    EXPECT_EQ(old->ReadAt(0, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "old");

    auto reopened = files.Open("/old", FileAccess::ReadWrite);
    // Removing the name leaves the open file writable; only a later open by that name fails, with
    // ENOENT.
    ASSERT_TRUE(files.Remove("/old"));
    EXPECT_TRUE(reopened->WriteAt(3, "er", 2));
    EXPECT_EQ(reopened->Size(), 5);
    EXPECT_EQ(files.Open("/old", FileAccess::ReadOnly), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(files.Rename("/gone", "/x"));
    EXPECT_EQ(errno, ENOENT);
}

TEST(MemoryFileSystemTest, CreateEmptiesTheFileForThoseWhoHaveItOpen) {
    MemoryFileSystem files;
    files.SetFile("/t", "content");
    auto reader = files.Open("/t", FileAccess::ReadOnly);
    // Create on an existing name empties the contents that the reader shares, while OpenOrCreate
    // keeps them, so the reader sees the new byte and only one path exists.
    auto created = files.Create("/t");
    EXPECT_EQ(reader->Size(), 0);
    auto kept = files.OpenOrCreate("/t");
    ASSERT_TRUE(kept->WriteAt(0, "x", 1));
    EXPECT_EQ(reader->Size(), 1);
    EXPECT_EQ(files.Paths(), std::vector<std::string>{"/t"});
}

// A power cut keeps a file's bytes as of its last Sync and a folder's names
// as of its last SyncFolder; a killed program leaves everything written.
TEST(MemoryFileSystemTest, ADurableImageHoldsWhatWasSyncedOnly) {
    MemoryFileSystem files;
    files.SetFile("/d/old", "old");
    using Image = std::map<std::string, std::string>;
    auto file = files.Create("/d/new");
    ASSERT_TRUE(file->WriteAt(0, "abc", 3));
    EXPECT_EQ(files.DurableImage(), (Image{{"/d/old", "old"}}));
    EXPECT_EQ(files.Image(), (Image{{"/d/new", "abc"}, {"/d/old", "old"}}));
    ASSERT_TRUE(file->Sync());
    // Sync makes the bytes durable, but the name stays out of the durable image until its folder
    // is synced.
    EXPECT_EQ(files.DurableImage(), (Image{{"/d/old", "old"}})) << "its name is not yet";
    ASSERT_TRUE(files.SyncFolder("/d/new"));
    EXPECT_EQ(files.DurableImage(), (Image{{"/d/new", "abc"}, {"/d/old", "old"}}));

    ASSERT_TRUE(file->WriteAt(3, "def", 3));
    ASSERT_TRUE(files.Rename("/d/new", "/d/old"));
    // The rename and the bytes "def" stay volatile until their folder and file are synced.
    EXPECT_EQ(files.DurableImage(), (Image{{"/d/new", "abc"}, {"/d/old", "old"}}));
    files.SetFile("/e/other", "x");
    ASSERT_TRUE(files.SyncFolder("/e/other"));
    EXPECT_EQ(files.DurableImage().count("/d/new"), 1u) << "another folder's sync";
    ASSERT_TRUE(files.SyncFolder("/d/old"));
    // Syncing /d removes the old name and makes the rename durable, yet /d/old holds "abc", its
    // bytes as of the last Sync.
    EXPECT_EQ(files.DurableImage(), (Image{{"/d/old", "abc"}, {"/e/other", "x"}}));
    ASSERT_TRUE(file->Sync());
    EXPECT_EQ(files.DurableImage().at("/d/old"), "abcdef");

    files.Inject({.op = FileOp::SyncFolder, .nth = 1, .error = EIO});
    ASSERT_TRUE(files.Remove("/d/old"));
    EXPECT_FALSE(files.SyncFolder("/d/old"));
    EXPECT_EQ(errno, EIO);
    // The failed SyncFolder leaves the removed name durable. The count of 4 covers the calls at
    // 558, 565, 567 and this failed one.
    EXPECT_EQ(files.DurableImage().count("/d/old"), 1u);
    EXPECT_EQ(files.Count(FileOp::SyncFolder), 4u);
}

TEST(MemoryFileSystemTest, TheObserverSeesEveryCountedCallFirst) {
    MemoryFileSystem files;
    std::vector<std::pair<FileOp, std::string>> seen;
    std::string contentAtWrite;
    files.SetObserver([&](FileOp op, const std::string& path) {
        seen.emplace_back(op, path);
        if (op == FileOp::Write) {
            // Contents is read inside the observer before the write happens, so the file is still
            // empty; "?" would only show a missing file.
            contentAtWrite = files.Contents(path).value_or("?");
        }
    });
    auto file = files.Create("/t");
    file->WriteAt(0, "abc", 3);
    file->Sync();
    files.Rename("/t", "/u");
    // Rename is reported with its source path.
    const std::vector<std::pair<FileOp, std::string>> expected = {{FileOp::Create, "/t"},
                                                                  {FileOp::Write, "/t"},
                                                                  {FileOp::Sync, "/t"},
                                                                  {FileOp::Rename, "/t"}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(contentAtWrite, "") << "seen before the write is made";
}

} // namespace
} // namespace vell3::tables::test
