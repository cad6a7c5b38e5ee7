// Pack is all or nothing: killed at any call it makes to its files, cut off
// by a power failure at any of them, or failing at any of them, it leaves a
// table that opens as the whole old table or the whole packed one, every
// record with its own memo; and no other program ever opens the table while
// it is switched.

#include "MemoryFileSystem.h"
#include "TTzDbf.h"
#include "TableSwitch.h"
#include "TableTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace vell3::tables::test {
namespace {

const std::string kTable = "/office/addr.dbf";
const std::string kMemo = "/office/addr.dbt";
constexpr int kRecords = 9;
// Records marked deleted before the pack: the first, some in the middle, the
// last.
const std::set<int> kDeleted = {1, 4, 5, 9};

using Image = std::map<std::string, std::string>;

// The memo lines of record n: its name and n lines of 90 characters, so
// that memos take one or two blocks; every third record has none.
std::vector<std::string> MemoOf(int n) {
    if (n % 3 == 0) {
        return {};
    }
    std::vector<std::string> lines = {Numbered("notes of ", n)};
    for (int i = 0; i < n; ++i) {
        lines.push_back(std::string(90, static_cast<char>('a' + n)));
    }
    return lines;
}

// A record as read back: its name, whether it is marked, its memo lines.
std::string RowOf(int n, bool deleted) {
    std::string row = Numbered("rec ", n) + (deleted ? "*" : "");
    for (const auto& line : MemoOf(n)) {
        row += "|" + line;
    }
    return row;
}

std::vector<std::string> OldRows() {
    std::vector<std::string> rows;
    for (int n = 1; n <= kRecords; ++n) {
        rows.push_back(RowOf(n, kDeleted.contains(n)));
    }
    return rows;
}

std::vector<std::string> PackedRows() {
    std::vector<std::string> rows;
    for (int n = 1; n <= kRecords; ++n) {
        if (!kDeleted.contains(n)) {
            rows.push_back(RowOf(n, false));
        }
    }
    return rows;
}

void Load(MemoryFileSystem& files, const Image& image) {
    for (const auto& [path, bytes] : image) {
        files.SetFile(path, bytes);
    }
}

// The table of kRecords records, kDeleted marked, as files on the disk.
Image MadeTable() {
    MemoryFileSystem files;
    TTzDbf table("Maker", files);
    table.SetDbfFields({"name,C,10,0", "notes,M,10,0"});
    table.SetExclusive(true);
    table.SetDbfFileName(kTable);
    table.Open();
    for (int n = 1; n <= kRecords; ++n) {
        table.ClearRecord();
        table.SetField("name", Numbered("rec ", n));
        if (n % 3 != 0) {
            table.SetMField("notes", MemoOf(n));
        }
        table.AppendRec();
        if (kDeleted.contains(n)) {
            table.DeleteRec();
        }
    }
    table.Close();
    return files.Image();
}

// The rows of the table as a program opening it reads them.
std::vector<std::string> RowsOf(TTzDbf& table) {
    std::vector<std::string> rows;
    std::vector<std::string> lines;
    for (table.First(); !table.Eof(); table.Next()) {
        table.GetMField("notes", lines);
        std::string row = table.FieldAsString("name") + (table.Deleted() ? "*" : "");
        for (const auto& line : lines) {
            row += "|" + line;
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> OpenAndRead(MemoryFileSystem& files) {
    TTzDbf table("Reader", files);
    table.SetCreateIfNotFound(false);
    table.SetOpenWait(std::chrono::milliseconds::zero());
    table.SetDbfFileName(kTable);
    table.Open();
    return RowsOf(table);
}

bool WholeOldOrPacked(const std::vector<std::string>& rows) {
    return rows == OldRows() || rows == PackedRows();
}

class PackCrashTest : public RecordingTest, public ::testing::WithParamInterface<bool> {
protected:
    bool SharedPack() const { return GetParam(); }

    // Packs the table on files, as Exit in database mode (shared) or the
    // log's Clear and `dbf pack` (exclusive) do.
    void Pack(MemoryFileSystem& files) {
        TTzDbf table("TzDbfAddress", files);
        OpenForPack(table);
        table.Pack();
        table.Close();
    }

    // Opens the table as a pack of this run opens it.
    void OpenForPack(TTzDbf& table) const {
        table.SetCreateIfNotFound(false);
        table.SetExclusive(!SharedPack());
        table.SetOpenWait(std::chrono::milliseconds::zero());
        table.SetDbfFileName(kTable);
        table.Open();
    }

    // Packs the table on files, taking `take` of the files (what a kill or a
    // power failure would leave) before each of the pack's calls, each
    // named by the call it came before.
    std::vector<std::pair<std::string, Image>>
    PackTakingImages(MemoryFileSystem& files, Image (MemoryFileSystem::*take)() const) {
        std::vector<std::pair<std::string, Image>> images;
        files.SetObserver([&](FileOp op, const std::string& path) {
            images.emplace_back(std::to_string(images.size()) + " (op " +
                                    std::to_string(static_cast<int>(op)) + " on " + path + ")",
                                (files.*take)());
        });
        Pack(files);
        files.SetObserver({});
        return images;
    }

    // What opening the table after a crash that left `image` reads: the old
    // or the packed table, whole, the switch finished or undone; and the
    // same again when that open is itself killed at any of its calls.
    void ExpectRecovered(const Image& image, const std::string& when, bool nested = true) {
        SCOPED_TRACE(when);
        MemoryFileSystem files;
        Load(files, image);
        std::vector<Image> recoveryImages;
        if (nested) {
            files.SetObserver(
                [&](FileOp, const std::string&) { recoveryImages.push_back(files.Image()); });
        }
        std::vector<std::string> rows;
        const EngineError error = ErrorOf([&] { rows = OpenAndRead(files); });
        ASSERT_EQ(error.number, 0) << error.FullText();
        EXPECT_TRUE(WholeOldOrPacked(rows)) << ::testing::PrintToString(rows);
        files.SetObserver({});
        for (const auto& path : files.Paths()) {
            EXPECT_TRUE(path == kTable || path == kMemo) << path << " left behind";
        }
        EXPECT_EQ(OpenAndRead(files), rows) << "the next open reads the same";
        for (size_t i = 0; i < recoveryImages.size(); ++i) {
            ExpectRecovered(recoveryImages[i],
                            when + ", recovery killed at call " + std::to_string(i), false);
        }
        // The table is as usable as any: a pack now ends with the packed rows.
        files.SetObserver({});
        Pack(files);
        EXPECT_EQ(OpenAndRead(files), PackedRows());
    }
};

// Killed at each call: the files as they are at that moment.
TEST_P(PackCrashTest, KilledAtAnyCallLeavesTheOldOrThePackedTable) {
    const Image base = MadeTable();
    MemoryFileSystem files;
    Load(files, base);
    const auto images = PackTakingImages(files, &MemoryFileSystem::Image);
    ASSERT_EQ(OpenAndRead(files), PackedRows());
    ASSERT_GT(images.size(), 20u);
    for (const auto& [when, image] : images) {
        ExpectRecovered(image, "killed before call " + when);
    }
    ExpectRecovered(files.Image(), "after the pack");
}

// A power failure at each call: what had been brought to the disk by then.
TEST_P(PackCrashTest, PowerLostAtAnyCallLeavesTheOldOrThePackedTable) {
    MemoryFileSystem files;
    Load(files, MadeTable());
    auto images = PackTakingImages(files, &MemoryFileSystem::DurableImage);
    images.emplace_back("after the pack", files.DurableImage());
    bool packedOnDisk = false;
    for (const auto& [when, image] : images) {
        ExpectRecovered(image, "power lost before call " + when, false);
        MemoryFileSystem after;
        Load(after, image);
        packedOnDisk = OpenAndRead(after) == PackedRows();
    }
    EXPECT_TRUE(packedOnDisk) << "once the pack has returned, the packed table is on the disk";
}

// One failing call of each kind: the pack ends in its error (or, for a call
// it can do without, in success), and the table opens whole, old or packed;
// a table that stays open after the error reads as the files do.
TEST_P(PackCrashTest, AnyFailingCallLeavesTheOldOrThePackedTable) {
    const Image base = MadeTable();
    std::map<FileOp, uint64_t> calls;
    {
        MemoryFileSystem files;
        Load(files, base);
        files.SetObserver([&](FileOp op, const std::string&) { ++calls[op]; });
        Pack(files);
    }
    for (const auto& [op, count] : calls) {
        for (uint64_t nth = 1; nth <= count; ++nth) {
            SCOPED_TRACE("call " + std::to_string(nth) + " of op " +
                         std::to_string(static_cast<int>(op)));
            MemoryFileSystem files;
            Load(files, base);
            TTzDbf table("TzDbfAddress", files);
            OpenForPack(table);
            // Counted from the open on, as in the run that counted them.
            files.Inject({.op = op, .nth = nth, .error = op == FileOp::Write ? ENOSPC : EIO});
            errors_.clear();
            const EngineError error = ErrorOf([&] { table.Pack(); });
            files.ClearFaults();
            EXPECT_EQ(errors_.size(), error.number != 0 ? 1u : 0u) << "reported once";
            std::vector<std::string> seen;
            if (table.Active()) {
                seen = RowsOf(table);
                table.Close();
            }
            const std::vector<std::string> rows = OpenAndRead(files);
            if (!seen.empty()) {
                EXPECT_EQ(seen, rows) << error.FullText();
            }
            EXPECT_TRUE(WholeOldOrPacked(rows)) << error.FullText();
            if (error.number == 0) {
                EXPECT_EQ(rows, PackedRows());
            }
            for (const auto& path : files.Paths()) {
                EXPECT_TRUE(path == kTable || path == kMemo) << path << " left behind";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PackCrashTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Shared" : "Exclusive"; });

using PackShutOutTest = RecordingTest;

// At every call of a pack (of a table held alone from its open on), another program trying to open
// the table is shut out: it never sees a table half switched.
TEST_F(PackShutOutTest, NoOtherProgramOpensTheTableWhileItIsPacked) {
    MemoryFileSystem files;
    Load(files, MadeTable());
    TTzDbf table("TzDbfAddress", files);
    table.SetCreateIfNotFound(false);
    table.SetExclusive(true);
    table.SetDbfFileName(kTable);
    table.Open();
    bool inside = false;
    int tries = 0;
    files.SetObserver([&](FileOp, const std::string&) {
        if (inside) {
            return;
        }
        inside = true;
        TTzDbf other("Other", files);
        other.SetCreateIfNotFound(false);
        other.SetOpenWait(std::chrono::milliseconds::zero());
        other.SetDbfFileName(kTable);
        const EngineError error = ErrorOf([&] { other.Open(); });
        EXPECT_EQ(error.number, 32) << "call " << tries;
        ++tries;
        inside = false;
    });
    table.Pack();
    files.SetObserver({});
    EXPECT_GT(tries, 20);
    table.Close();
    EXPECT_EQ(OpenAndRead(files), PackedRows());
}

// On the system's files: a table reached through links is packed where the
// links lead, the links stay, and the packed files keep the old ones'
// permissions (a shared folder's desks keep their access).
using PackOnDiskTest = TableTest;

TEST_F(PackOnDiskTest, PackFollowsLinksAndKeepsPermissions) {
    std::filesystem::create_directories(PathOf("real"));
    std::filesystem::create_directories(PathOf("links"));
    {
        TTzDbf table("Maker");
        table.SetDbfFields({"name,C,10,0", "notes,M,10,0"});
        table.SetExclusive(true);
        table.SetDbfFileName(PathOf("real/t.dbf"));
        table.Open();
        for (int n = 1; n <= 3; ++n) {
            table.ClearRecord();
            table.SetField("name", Numbered("rec ", n));
            table.SetMField("notes", MemoOf(n));
            table.AppendRec();
        }
        table.Go(2);
        table.DeleteRec();
    }
    std::filesystem::permissions(PathOf("real/t.dbf"), std::filesystem::perms(0640));
    std::filesystem::permissions(PathOf("real/t.dbt"), std::filesystem::perms(0604));
    std::filesystem::create_symlink(PathOf("real/t.dbf"), PathOf("links/t.dbf"));
    std::filesystem::create_symlink("../real/t.dbt", PathOf("links/t.dbt"));

    TTzDbf table("TzDbfAddress");
    table.SetCreateIfNotFound(false);
    table.SetExclusive(true);
    table.SetDbfFileName(PathOf("links/t.dbf"));
    table.Open();
    EXPECT_TRUE(table.Pack());
    EXPECT_EQ(RowsOf(table), (std::vector<std::string>{RowOf(1, false), RowOf(3, false)}));
    table.Close();
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("links/t.dbf")));
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("links/t.dbt")));
    EXPECT_EQ(std::filesystem::status(PathOf("real/t.dbf")).permissions(),
              std::filesystem::perms(0640));
    EXPECT_EQ(std::filesystem::status(PathOf("real/t.dbt")).permissions(),
              std::filesystem::perms(0604));
    std::vector<std::string> names;
    for (const auto& folder : {"real", "links"}) {
        for (const auto& entry : std::filesystem::directory_iterator(PathOf(folder))) {
            names.push_back(std::string(folder) + "/" + entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"links/t.dbf", "links/t.dbt", "real/t.dbf", "real/t.dbt"}));
    table.SetDbfFileName(PathOf("real/t.dbf"));
    table.Open();
    EXPECT_EQ(RowsOf(table), (std::vector<std::string>{RowOf(1, false), RowOf(3, false)}));
}

} // namespace
} // namespace vell3::tables::test
