// An index build that fails, on files in memory: the error it ends in, no
// index file or half-built one left, and the table still open to the other
// desks as it was before.

#include "MemoryFileSystem.h"
#include "TTzDbf.h"
#include "TableTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

namespace vell3::tables::test {
namespace {

const std::string kTable = "/office/log.dbf";

struct BuildFault {
    const char* name;
    // Injected together just before the build.
    std::vector<FileFault> faults;
    // And a disk with no room left for the index.
    bool fullDisk;
    const char* text;
};

std::string CaseName(const ::testing::TestParamInfo<BuildFault>& info) {
    return info.param.name;
}

// A failed removal of the old index (another program holding it) makes the
// build go on alone, the table reopened for this program only.
const FileFault kOldIndexHeld{.op = FileOp::Remove, .nth = 1, .error = EPERM};

const BuildFault kBuildFaults[] = {
    {"RenameIntoPlaceFails",
     {{.op = FileOp::Rename, .nth = 1, .error = EIO}},
     false,
     "Error # 29 (Device write fault)\r\n/office/byname.MDX [MakeIndex]"},
    {"AloneAndTheDiskIsFull",
     {kOldIndexHeld},
     true,
     "Error # 101 (Disk write error (probable cause: Disk Full).)\r\n/office/byname.MDX "
     "[MakeIndex]"},
    // Reopening closes the table first, which writes its header after the
    // appends.
    {"AloneAndTheHeaderWriteFails",
     {kOldIndexHeld, {.op = FileOp::Write, .nth = 1, .error = EIO}},
     false,
     "Error # 29 (Device write fault)\r\nError writing /office/log.dbf. [CloseDbf]"},
    {"AloneAndTheRenameFails",
     {kOldIndexHeld, {.op = FileOp::Rename, .nth = 1, .error = EIO}},
     false,
     "Error # 29 (Device write fault)\r\n/office/byname.MDX [MakeIndex]"},
};

class IndexBuildFaultTest : public RecordingTest, public ::testing::WithParamInterface<BuildFault> {
protected:
    void OpenShared(TTzDbf& table) {
        table.SetDbfFields({"name,C,10,0"});
        table.SetOpenWait(std::chrono::milliseconds(0));
        table.SetDbfFileName(kTable);
        table.Open();
    }
    static void Append(TTzDbf& table, const char* name) {
        table.ClearRecord();
        table.SetField("name", name);
        ASSERT_TRUE(table.ALock());
        table.AppendRec();
        table.UnLock();
    }
    std::vector<std::string> Names(TTzDbf& table) {
        std::vector<std::string> names;
        for (table.First(); !table.Eof(); table.Next()) {
            names.push_back(table.FieldAsString("name"));
        }
        return names;
    }

    std::string Bytes(const std::string& path) const { return files_.Contents(path).value_or(""); }

    MemoryFileSystem files_;
};

TEST_P(IndexBuildFaultTest, EndsInItsErrorAndLeavesTheTableSharedWithoutAnIndex) {
    TTzDbf table("TzDbfReport", files_);
    OpenShared(table);
    for (const char* name : {"m", "c", "x", "a"}) {
        Append(table, name);
    }
    for (const FileFault& fault : GetParam().faults) {
        files_.Inject(fault);
    }
    if (GetParam().fullDisk) {
        files_.SetCapacity(Bytes(kTable).size());
    }

    const EngineError error = ErrorOf([&] { table.IndexOnOne("name", "byname"); });
    EXPECT_EQ(error.FullText(), GetParam().text);
    EXPECT_EQ(errors_.size(), 1u) << "reported once";
    files_.ClearFaults();
    files_.SetCapacity(std::nullopt);

    EXPECT_FALSE(table.HasIndex());
    EXPECT_EQ(files_.Paths(), std::vector<std::string>{kTable}) << "no index, whole or in part";
    EXPECT_EQ(Names(table), (std::vector<std::string>{"m", "c", "x", "a"}));
    // Another desk can still open the log and append to it.
    TTzDbf other("TzDbfReport", files_);
    OpenShared(other);
    Append(other, "b");
    EXPECT_EQ(Names(table), (std::vector<std::string>{"m", "c", "x", "a", "b"}));
    // And the build, tried again, succeeds.
    EXPECT_TRUE(table.IndexOnOne("name", "byname"));
    EXPECT_EQ(Names(table), (std::vector<std::string>{"a", "b", "c", "m", "x"}));
}

TEST_F(IndexBuildFaultTest, AloneIsRefusedWhileAnotherDeskHasTheTableOpen) {
    TTzDbf table("TzDbfReport", files_);
    OpenShared(table);
    TTzDbf other("TzDbfReport", files_);
    OpenShared(other);
    Append(other, "b");
    files_.Inject(kOldIndexHeld);
    const EngineError error = ErrorOf([&] { table.IndexOnOne("name", "byname"); });
    EXPECT_EQ(error.FullText(), "Error # 225 (Exclusive Use() required)\r\n/office/log.dbf "
                                "MakeIndex(/office/byname.MDX)");
    EXPECT_FALSE(table.HasIndex());
    EXPECT_EQ(files_.Paths(), std::vector<std::string>{kTable});
    EXPECT_EQ(Names(table), std::vector<std::string>{"b"});
    other.Close();
    EXPECT_TRUE(table.IndexOnOne("name", "byname"));
}

TEST_F(IndexBuildFaultTest,
       AloneWhenNeitherTheBuildNorTheReopenGoesThroughTellsTheBuildsErrorOnce) {
    TTzDbf table("TzDbfReport", files_);
    OpenShared(table);
    Append(table, "b");
    files_.Inject(kOldIndexHeld);
    // The first open makes the table this program's alone; the second, to
    // share it again, is refused.
    files_.Inject({.op = FileOp::Open, .nth = 2, .error = EACCES});
    files_.SetCapacity(Bytes(kTable).size());
    const EngineError error = ErrorOf([&] { table.IndexOnOne("name", "byname"); });
    EXPECT_EQ(error.number, 101);
    EXPECT_EQ(errors_.size(), 1u) << "reported once";
    files_.SetCapacity(std::nullopt);
    EXPECT_EQ(files_.Paths(), std::vector<std::string>{kTable});
    EXPECT_EQ(Names(table), std::vector<std::string>{"b"});
}

INSTANTIATE_TEST_SUITE_P(Faults, IndexBuildFaultTest, ::testing::ValuesIn(kBuildFaults), CaseName);

} // namespace
} // namespace vell3::tables::test
