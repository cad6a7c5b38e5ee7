// The engine on files in memory: short reads, failed writes, a full disk and
// a failed rename, each with the engine's exact error and what it leaves in
// the files.

#include "BatchAppend.h"
#include "DbfFile.h"
#include "MemoryFileSystem.h"
#include "TTzDbf.h"
#include "TableTestSupport.h"

#include <gtest/gtest.h>

namespace vell3::tables::test {
namespace {

const std::string kTable = "/office/addr.dbf";
const std::string kMemo = "/office/addr.dbt";

class EngineOnMemoryTest : public RecordingTest {
protected:
    // A table of names with a memo each: "rec 1" with the lines "notes 1"
    // and "more 1", and so on.
    void MakeTable(int records) {
        TTzDbf table("Maker", files_);
        table.SetDbfFields({"name,C,10,0", "notes,M,10,0"});
        table.SetExclusive(true);
        table.SetDbfFileName(kTable);
        table.Open();
        for (int i = 1; i <= records; ++i) {
            AppendNamed(table, i);
        }
        table.Close();
        ASSERT_TRUE(errors_.empty());
    }
    static void AppendNamed(TTzDbf& table, int i) {
        table.ClearRecord();
        table.SetField("name", Numbered("rec ", i));
        table.SetMField("notes", {Numbered("notes ", i), Numbered("more ", i)});
        table.AppendRec();
    }
    void Open(TTzDbf& table, bool exclusive) {
        table.SetCreateIfNotFound(false);
        table.SetExclusive(exclusive);
        table.SetDbfFileName(kTable);
        table.Open();
    }
    std::string Bytes(const std::string& path) const { return files_.Contents(path).value_or(""); }
    // The names and memo lines of all records in record order.
    std::vector<std::string> Rows(TTzDbf& table) {
        std::vector<std::string> rows;
        std::vector<std::string> lines;
        for (table.First(); !table.Eof(); table.Next()) {
            table.GetMField("notes", lines);
            std::string row = table.FieldAsString("name");
            for (const auto& line : lines) {
                row += "|" + line;
            }
            rows.push_back(row);
        }
        return rows;
    }

    MemoryFileSystem files_;
};

// One way for a file to let the engine down, and the error text it ends in.
struct FaultCase {
    const char* name;
    FileFault fault;
    bool fullDisk; // instead of the fault: a disk with less room than needed
    const char* text;
};

std::string CaseName(const ::testing::TestParamInfo<FaultCase>& info) {
    return info.param.name;
}

class FaultCaseTest : public EngineOnMemoryTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    // The fault, or a disk with `room` bytes left.
    void Strike(uint64_t room) {
        if (GetParam().fullDisk) {
            files_.SetCapacity(Used() + room);
        } else {
            files_.Inject(GetParam().fault);
        }
    }
    void Heal() {
        files_.SetCapacity(std::nullopt);
        files_.ClearFaults();
    }
    uint64_t Used() const {
        uint64_t used = 0;
        for (const auto& path : files_.Paths()) {
            used += Bytes(path).size();
        }
        return used;
    }
};

// A read that ends early or fails stops with its error and leaves the
// current record as it was.
using RecordReadTest = FaultCaseTest;

TEST_P(RecordReadTest, EndsInItsErrorAndKeepsTheCurrentRecord) {
    MakeTable(3);
    TTzDbf table("TzDbfAddress", files_);
    Open(table, true);
    ASSERT_EQ(table.RecNo(), 1u);
    Strike(0);
    const EngineError error = ErrorOf([&] { table.Next(); });
    EXPECT_EQ(error.FullText(),
              std::string(GetParam().text) + "\r\nFile:  " + kTable + "  [GetDbfRecord]");
    ASSERT_EQ(errors_.size(), 1u) << "reported as it is raised";
    EXPECT_EQ(table.RecNo(), 1u);
    EXPECT_EQ(table.FieldAsString("name"), "rec 1");
    table.Next();
    EXPECT_EQ(table.FieldAsString("name"), "rec 2") << "the next read succeeds";
}

const FaultCase kReadFaults[] = {
    {"ShortRead",
     {.op = FileOp::Read, .nth = 1, .error = 0, .partial = 5},
     false,
     "Error # 213 (End of file found unexpectedly)"},
    {"FailedRead",
     {.op = FileOp::Read, .nth = 1, .error = EIO},
     false,
     "Error # 100 (Disk read error)"},
};

INSTANTIATE_TEST_SUITE_P(Faults, RecordReadTest, ::testing::ValuesIn(kReadFaults), CaseName);

TEST_F(EngineOnMemoryTest, FailedMemoReadNamesTheMemoFileAndRecord) {
    MakeTable(2);
    TTzDbf table("TzDbfAddress", files_);
    Open(table, true);
    table.Next();
    files_.Inject({.op = FileOp::Read, .nth = 1, .error = EIO});
    std::vector<std::string> lines;
    const EngineError error = ErrorOf([&] { table.GetMField("notes", lines); });
    EXPECT_EQ(error.FullText(),
              "Error # 100 (Disk read error)\r\n" + kMemo + " Record # 2 [GetMemo]");
}

// An append whose write fails: the record count stays, and the table file
// holds nothing of the record (its end-of-file byte where it was), so other
// programs and dBASE tools see the table as before; the table stays usable.
using FailedAppendTest = FaultCaseTest;

TEST_P(FailedAppendTest, LeavesTheTableAsItWas) {
    MakeTable(2);
    const std::string before = Bytes(kTable);
    TTzDbf table("TzDbfAddress", files_);
    Open(table, false);
    ASSERT_TRUE(table.ALock());
    table.ClearRecord();
    table.SetField("name", "third");
    Strike(9); // less than a record
    const EngineError error = ErrorOf([&] { table.AppendRec(); });
    EXPECT_EQ(error.FullText(), std::string(GetParam().text) + "\r\nFile:  " + kTable +
                                    " [Replace/Append/PutDbfRecord]");
    EXPECT_EQ(Bytes(kTable), before);
    EXPECT_EQ(table.RecCount(), 2u);

    Heal();
    table.ClearRecord();
    table.SetField("name", "third");
    table.AppendRec();
    table.UnLock();
    table.Close();
    Open(table, true);
    EXPECT_EQ(table.RecCount(), 3u);
    const std::string after = Bytes(kTable);
    EXPECT_EQ(after.size(), before.size() + static_cast<size_t>(table.RecordLength()));
    EXPECT_EQ(after.back(), '\x1A');
    const std::vector<std::string> rows = {"rec 1|notes 1|more 1", "rec 2|notes 2|more 2", "third"};
    EXPECT_EQ(Rows(table), rows);
}

const FaultCase kWriteFaults[] = {
    {"FailedWrite",
     {.op = FileOp::Write, .nth = 1, .error = EIO, .partial = 7},
     false,
     "Error # 29 (Device write fault)"},
    {"FullDisk", {}, true, "Error # 101 (Disk write error (probable cause: Disk Full).)"},
};

INSTANTIATE_TEST_SUITE_P(Faults, FailedAppendTest, ::testing::ValuesIn(kWriteFaults), CaseName);

// A batch of appends whose memos or records cannot be written leaves the
// table as it was (and the memo file too, when its memos were not written);
// written again once the disk takes it, the batch goes in once.
struct BatchFault {
    const char* name;
    FileFault fault;
    bool fullDisk;
    bool memosWritten;
};

class FailedBatchTest : public EngineOnMemoryTest,
                        public ::testing::WithParamInterface<BatchFault> {};

TEST_P(FailedBatchTest, LeavesTheTableAsItWasAndGoesInOnceWrittenAgain) {
    MakeTable(2);
    const std::string tableBefore = Bytes(kTable);
    const std::string memoBefore = Bytes(kMemo);
    TTzDbf table("TzDbfImport", files_);
    Open(table, false);
    {
        BatchAppend batch(table, std::chrono::milliseconds(0));
        ASSERT_TRUE(batch.Held());
        const FieldInfo& name = batch.Field("name");
        const FieldInfo& notes = batch.MemoField("notes");
        for (int i = 3; i <= 4; ++i) {
            batch.ClearRecord();
            batch.SetField(name, Numbered("new ", i));
            batch.SetMField(notes, {Numbered("line ", i), std::string(600, 'x')});
            batch.Append();
        }
        if (GetParam().fullDisk) {
            uint64_t used = 0;
            for (const auto& path : files_.Paths()) {
                used += Bytes(path).size();
            }
            files_.SetCapacity(used + 100);
        } else {
            files_.Inject(GetParam().fault);
        }
        const EngineError error = ErrorOf([&] { batch.Write(); });
        EXPECT_NE(error.number, 0);
        EXPECT_EQ(Bytes(kTable), tableBefore);
        if (!GetParam().memosWritten) {
            EXPECT_EQ(Bytes(kMemo), memoBefore);
        }
        EXPECT_EQ(table.RecCount(), 2u);
        files_.SetCapacity(std::nullopt);
        files_.ClearFaults();
        batch.Finish();
        EXPECT_EQ(batch.Appended(), 2u);
    }
    table.Close();
    Open(table, true);
    const std::vector<std::string> rows = {"rec 1|notes 1|more 1", "rec 2|notes 2|more 2",
                                           "new 3|line 3|" + std::string(253, 'x'),
                                           "new 4|line 4|" + std::string(253, 'x')};
    EXPECT_EQ(Rows(table), rows);
    errors_.clear();
}

const BatchFault kBatchFaults[] = {
    {"FullDisk", {}, true, false},
    {"FailedMemoWrite", {.op = FileOp::Write, .nth = 1, .error = EIO, .partial = 7}, false, false},
    {"FailedRecordWrite", {.op = FileOp::Write, .nth = 3, .error = EIO, .partial = 7}, false, true},
};

INSTANTIATE_TEST_SUITE_P(Faults, FailedBatchTest, ::testing::ValuesIn(kBatchFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A memo that cannot be stored whole is not put into the record: the record
// keeps its memo, and the memo file keeps every memo stored before.
using FailedMemoStoreTest = FaultCaseTest;

TEST_P(FailedMemoStoreTest, LeavesTheRecordsMemoAsItWas) {
    MakeTable(2);
    TTzDbf table("TzDbfAddress", files_);
    Open(table, true);
    const std::string memoBefore = Bytes(kMemo);
    Strike(100); // less than the memo
    const EngineError error = ErrorOf([&] {
        table.SetMField("notes", {"new text", std::string(300, 'x')});
    });
    EXPECT_EQ(error.FullText(), std::string(GetParam().text) + "\r\n" + kMemo + " [AddMemo]");
    if (GetParam().fullDisk) {
        EXPECT_EQ(Bytes(kMemo), memoBefore) << "refused before anything is written";
    }
    Heal();
    table.Cancel();
    const std::vector<std::string> rows = {"rec 1|notes 1|more 1", "rec 2|notes 2|more 2"};
    EXPECT_EQ(Rows(table), rows);
    table.First();
    table.Edit();
    table.SetMField("notes", {"stored now"});
    table.Post();
    std::vector<std::string> lines;
    table.GetMField("notes", lines);
    EXPECT_EQ(lines, std::vector<std::string>{"stored now"});
}

const FaultCase kMemoFaults[] = {
    {"FullDisk", {}, true, "Error # 1004 (Disk full)"},
    {"WriteFailsPartWay",
     {.op = FileOp::Write, .nth = 3, .error = EIO, .partial = 20},
     false,
     "Error # 29 (Device write fault)"},
    {"WriteMeetsAFullDisk",
     {.op = FileOp::Write, .nth = 3, .error = ENOSPC, .partial = 20},
     false,
     "Error # 1004 (Disk full)"},
    {"FlushFails",
     {.op = FileOp::Sync, .nth = 1, .error = EIO},
     false,
     "Error # 29 (Device write fault)"},
};

INSTANTIATE_TEST_SUITE_P(Faults, FailedMemoStoreTest, ::testing::ValuesIn(kMemoFaults), CaseName);

// A table that cannot be created whole leaves no file behind, so that the
// next open creates it afresh instead of failing on a broken header forever.
TEST_F(EngineOnMemoryTest, CreationOnAFullDiskLeavesNoFile) {
    files_.SetCapacity(40);
    const EngineError error = ErrorOf([&] {
        DbfFile::CreateDbf(kTable, {{"name", 'C', 10, 0}, {"notes", 'M', 10, 0}}, files_);
    });
    EXPECT_EQ(error.FullText(), "Error # 101 (Disk write error (probable cause: Disk Full).)\r\n"
                                "Error writing " +
                                    kTable + ". [CreateDbf]");
    EXPECT_TRUE(files_.Paths().empty());

    TTzDbf table("TzDbfAddress", files_);
    table.SetDbfFields({"name,C,10,0", "notes,M,10,0"});
    table.SetDbfFileName(kTable);
    const EngineError open = ErrorOf([&] { table.Open(); });
    EXPECT_EQ(open.FullText(),
              "Error # 2 (File not found)\r\nFailure to open " + kTable + " [USE/OpenDbf]");
    EXPECT_EQ(warnings_.back(), "Could not create \"" + kTable + "\"");
    EXPECT_TRUE(files_.Paths().empty());

    files_.SetCapacity(std::nullopt);
    table.Open();
    EXPECT_EQ(table.RecCount(), 0u);
    EXPECT_EQ(files_.Paths(), (std::vector<std::string>{kTable, kMemo}));
}

// Programs that find a table missing at the same moment all make it (desks
// logging their first mailer into a new log): the one that comes second
// leaves the table the first placed, rows and memos, as it was.
TEST_F(EngineOnMemoryTest, MakingATableAnotherProgramMadeMeanwhileKeepsItsRows) {
    MakeTable(2);
    const std::string table = Bytes(kTable);
    const std::string memo = Bytes(kMemo);

    DbfFile::CreateDbf(kTable, {{"name", 'C', 10, 0}, {"notes", 'M', 10, 0}}, files_);

    EXPECT_EQ(Bytes(kTable), table);
    EXPECT_EQ(Bytes(kMemo), memo);
    EXPECT_EQ(files_.Paths(), (std::vector<std::string>{kTable, kMemo}));
    EXPECT_TRUE(errors_.empty());
}

// A memo file that outlived its table is not emptied by the new table: it
// keeps what it holds, and the new table's memos go after it.
TEST_F(EngineOnMemoryTest, NewTableKeepsAMemoFileLeftWithoutItsTable) {
    MakeTable(2);
    const std::string leftMemo = Bytes(kMemo);
    ASSERT_TRUE(files_.Remove(kTable));

    TTzDbf table("TzDbfAddress", files_);
    table.SetDbfFields({"name,C,10,0", "notes,M,10,0"});
    table.SetExclusive(true);
    table.SetDbfFileName(kTable);
    table.Open();
    EXPECT_EQ(table.RecCount(), 0u);
    AppendNamed(table, 7);
    EXPECT_EQ(Rows(table), (std::vector<std::string>{"rec 7|notes 7|more 7"}));
    table.Close();

    EXPECT_GT(Bytes(kMemo).size(), leftMemo.size());
    EXPECT_EQ(Bytes(kMemo).substr(24, leftMemo.size() - 24), leftMemo.substr(24));
    EXPECT_EQ(files_.Paths(), (std::vector<std::string>{kTable, kMemo}));
}

TEST_F(EngineOnMemoryTest, FailedMemoFileCreationTakesTheTableAway) {
    files_.Inject({.op = FileOp::Create, .nth = 2, .error = EACCES});
    const EngineError error = ErrorOf([&] {
        DbfFile::CreateDbf(kTable, {{"name", 'C', 10, 0}, {"notes", 'M', 10, 0}}, files_);
    });
    EXPECT_EQ(error.FullText(), "Error # 5 (File access denied)\r\nCannot create memo file " +
                                    kMemo + " [CreateDbf()]");
    EXPECT_TRUE(files_.Paths().empty());
}

// A pack whose new memo file cannot take the old one's place leaves the
// table as it was before the pack, every record pointing at its own memo in
// the old file, and no new file behind.
TEST_F(EngineOnMemoryTest, PackWhoseRenameFailsKeepsEveryMemo) {
    MakeTable(3);
    const uint64_t renamesBeforePack = files_.Count(FileOp::Rename);
    TTzDbf table("TzDbfAddress", files_);
    Open(table, true);
    table.First();
    table.DeleteRec();
    files_.Inject({.op = FileOp::Rename, .nth = 1, .error = EIO});
    const EngineError error = ErrorOf([&] { table.Pack(); });
    EXPECT_EQ(error.FullText(), "Error # 29 (Device write fault)\r\n" + kMemo + " [PackMemofile]");
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(files_.Paths(), (std::vector<std::string>{kTable, kMemo}));
    const std::vector<std::string> before = {"rec 1|notes 1|more 1", "rec 2|notes 2|more 2",
                                             "rec 3|notes 3|more 3"};
    EXPECT_EQ(Rows(table), before);
    table.First();
    EXPECT_TRUE(table.Deleted());

    const size_t memoBefore = Bytes(kMemo).size();
    EXPECT_TRUE(table.Pack());
    const std::vector<std::string> rows = {"rec 2|notes 2|more 2", "rec 3|notes 3|more 3"};
    EXPECT_EQ(Rows(table), rows);
    EXPECT_LT(Bytes(kMemo).size(), memoBefore);
    EXPECT_EQ(files_.Count(FileOp::Rename) - renamesBeforePack, 3u)
        << "the failed one, then memo and table";
}

// The table file of one path as another program's append would leave it
// between two looks at its size: the second time its size is asked for after
// GrowOnSecondLook, `extra` bytes have been added at its end.
class GrowingFileSystem final : public FileSystem {
public:
    GrowingFileSystem(MemoryFileSystem& inner, std::string path)
        : inner_(inner), path_(std::move(path)) {}

    void GrowOnSecondLook(std::string extra) {
        extra_ = std::move(extra);
        looks_ = 0;
    }

    std::unique_ptr<TableFile> Open(const std::string& path, FileAccess access) override {
        std::unique_ptr<TableFile> file = inner_.Open(path, access);
        if (file && path == path_) {
            return std::make_unique<GrowingFile>(std::move(file), *this);
        }
        return file;
    }
    std::unique_ptr<TableFile> Create(const std::string& path) override {
        return inner_.Create(path);
    }
    std::unique_ptr<TableFile> OpenOrCreate(const std::string& path) override {
        return inner_.OpenOrCreate(path);
    }
    bool Exists(const std::string& path) const override { return inner_.Exists(path); }
    bool Rename(const std::string& from, const std::string& to) override {
        return inner_.Rename(from, to);
    }
    bool RenameNoReplace(const std::string& from, const std::string& to) override {
        return inner_.RenameNoReplace(from, to);
    }
    bool Remove(const std::string& path) override { return inner_.Remove(path); }
    uint64_t FreeBytes(const std::string& path) const override { return inner_.FreeBytes(path); }
    std::optional<FileIdentity> IdentityOf(const std::string& path) const override {
        return inner_.IdentityOf(path);
    }
    bool SyncFolder(const std::string& path) override { return inner_.SyncFolder(path); }
    std::string FinalPath(const std::string& path) const override { return path; }

private:
    class GrowingFile final : public TableFile {
    public:
        GrowingFile(std::unique_ptr<TableFile> inner, GrowingFileSystem& files)
            : inner_(std::move(inner)), files_(files) {}
        bool Writable() const override { return inner_->Writable(); }
        int64_t ReadAt(uint64_t offset, void* buffer, size_t size) const override {
            return inner_->ReadAt(offset, buffer, size);
        }
        bool WriteAt(uint64_t offset, const void* buffer, size_t size) override {
            return inner_->WriteAt(offset, buffer, size);
        }
        int64_t Size() const override {
            if (!files_.extra_.empty() && ++files_.looks_ == 2) {
                // Written through a file of its own, as another program would.
                const std::unique_ptr<TableFile> other =
                    files_.inner_.Open(files_.path_, FileAccess::ReadWrite);
                const auto end = static_cast<uint64_t>(other->Size());
                other->WriteAt(end, files_.extra_.data(), files_.extra_.size());
                files_.extra_.clear();
            }
            return inner_->Size();
        }
        bool Truncate(uint64_t size) override { return inner_->Truncate(size); }
        bool Sync() override { return inner_->Sync(); }
        std::optional<FileIdentity> Identity() const override { return inner_->Identity(); }
        std::optional<FileOwnership> Ownership() const override { return inner_->Ownership(); }
        bool SetOwnership(const FileOwnership& ownership) override {
            return inner_->SetOwnership(ownership);
        }
        bool TryLock(uint64_t offset, uint64_t length, bool exclusive) override {
            return inner_->TryLock(offset, length, exclusive);
        }
        bool Unlock(uint64_t offset, uint64_t length) override {
            return inner_->Unlock(offset, length);
        }

    private:
        std::unique_ptr<TableFile> inner_;
        GrowingFileSystem& files_;
    };

    MemoryFileSystem& inner_;
    std::string path_;
    std::string extra_;
    int looks_ = 0;
};

// An index that names a record the file does not hold is the engine's own
// error in the pass over the rows in record order, even when another
// program's append brings the file up to that record while the pass runs:
// the pass works to the count it read when it began.
TEST_F(EngineOnMemoryTest, ARowPassOverAnIndexNamingARecordPastTheFileEndsInTheEngineError) {
    MakeTable(200);
    {
        TTzDbf maker("Maker", files_);
        Open(maker, true);
        maker.IndexOnOne("name", "byname");
        maker.Close();
    }
    // The table cut back to its first three records, the index left naming
    // all two hundred.
    std::string bytes = Bytes(kTable);
    const size_t headerLength = static_cast<unsigned char>(bytes[8]) |
                                static_cast<size_t>(static_cast<unsigned char>(bytes[9])) << 8;
    const size_t recordLength = static_cast<unsigned char>(bytes[10]) |
                                static_cast<size_t>(static_cast<unsigned char>(bytes[11])) << 8;
    const std::string cutRecords = bytes.substr(headerLength + 3 * recordLength);
    bytes.resize(headerLength + 3 * recordLength);
    bytes[4] = 3;
    bytes[5] = bytes[6] = bytes[7] = 0;
    files_.SetFile(kTable, bytes);

    GrowingFileSystem growing(files_, kTable);
    TTzDbf reader("TzDbfAddress", growing);
    Open(reader, false);
    reader.SetIndexTo("/office/byname.MDX");
    // The records put back while the pass runs.
    growing.GrowOnSecondLook(cutRecords.substr(0, 197 * recordLength));
    int visits = 0;
    const EngineError error = ErrorOf([&] { reader.VisitInRecordOrder([&] { ++visits; }); });
    EXPECT_EQ(error.number, errors::kBeyondRange);
    EXPECT_EQ(visits, 0);
}

} // namespace
} // namespace vell3::tables::test
