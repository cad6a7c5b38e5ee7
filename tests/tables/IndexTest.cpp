// One-tag index files, key order and the index semaphore.

#include "DbfDate.h"
#include "IndexSemaphore.h"
#include "SampleTableFields.h"
#include "TTzDbf.h"
#include "TableTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace vell3::tables::test {
namespace {

// Each test starts with a shared table opened at Reports/report3.dbf with the log fields. Every
// index that IndexOnOne builds there is written into the same Reports directory.
class IndexTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        // The dates the tests pass to AppendLog are written month first, as in "12/31/2005", so
        // this format is set before any record is stored.
        SetShortDateFormat("M/d/yyyy");
        // Open makes the table file inside Reports, so the directory is created first.
        std::filesystem::create_directories(PathOf("Reports"));
        table_.SetDbfFields(LogFieldList());
        table_.SetDbfFileName(PathOf("Reports/report3.dbf"));
        table_.Open();
    }

    // ASSERT_TRUE inside a void helper returns from the helper only. If the lock is refused, the
    // append is skipped and the failure is recorded, but the calling test goes on.
    void AppendLog(const std::string& name, const std::string& date) {
        table_.ClearRecord();
        table_.SetField("sentname0", name);
        table_.SetField("rdate", ShortString(date));
        ASSERT_TRUE(table_.ALock());
        table_.AppendRec();
        table_.UnLock();
    }

    // Walks from First to Eof in the current order: key order once an index is set, record order
    // before. Each value is followed by ";", for example "a;b;". The table is left at Eof.
    std::string Order(const char* field) {
        std::string seen;
        for (table_.First(); !table_.Eof(); table_.Next()) {
            seen += table_.FieldAsString(field) + ";";
        }
        return seen;
    }

    TTzDbf table_{"TzDbfReport"};
};

// Keys compare by byte, case and all. "Adams", "Baker", "Miller" and "Zorn" all come before
// "adams" because upper-case letters have lower byte values than lower-case ones. An index named
// "name" goes to name.MDX beside the table.
TEST_F(IndexTest, NameIndexLandsBesideTheTableAndOrdersByName) {
    for (const char* name : {"Miller", "adams", "Baker", "Zorn", "Adams"}) {
        AppendLog(name, "");
    }
    ASSERT_TRUE(table_.IndexOnOne("sentname0", "name"));
    EXPECT_TRUE(FileExists(PathOf("Reports/name.MDX")));
    EXPECT_EQ(Order("sentname0"), "Adams;Baker;Miller;Zorn;adams;");
    // Last and Prior move in key order, yet RecNo stays the physical number. "Zorn" was the fourth
    // record appended, so RecNo gives 4 although it is the fourth key counting from the last.
    table_.Last();
    EXPECT_EQ(table_.FieldAsString("sentname0"), "adams");
    table_.Prior();
    EXPECT_EQ(table_.FieldAsString("sentname0"), "Zorn");
    EXPECT_EQ(table_.RecNo(), 4u);
}

// Text order would give "", "1/5/2006", "12/31/2005", "2/1/2006", that is b;c;a;d. Date order puts
// 12/31/2005 before 1/5/2006 and 2/1/2006, and the record with no date comes first of all.
TEST_F(IndexTest, DateIndexOrdersByDateNotByItsText) {
    AppendLog("c", "1/5/2006");
    AppendLog("a", "12/31/2005");
    AppendLog("d", "2/1/2006");
    AppendLog("b", "");
    ASSERT_TRUE(table_.IndexOnOne("rdate", "rdate"));
    EXPECT_EQ(Order("sentname0"), "b;a;c;d;");
}

// Every value is checked at a fixed offset right after a build. Bytes 4 to 19 hold the table's
// base name padded with zero bytes, and byte 28 of the table file is still zero after the index is
// made.
TEST_F(IndexTest, HeaderCarriesTheDbaseFourValues) {
    AppendLog("x", "");
    ASSERT_TRUE(table_.IndexOnOne("sentname0", "name"));
    const std::string bytes = ReadFileBytes(PathOf("Reports/name.MDX"));
    // The damage cases in DamagedIndexFilesAreErrors overwrite bytes from offset 3072 onward, so a
    // built file must reach at least that far.
    ASSERT_GE(bytes.size(), 3072u);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes.substr(4, 16), std::string("report3\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(Le16At(bytes, 20), 2);
    EXPECT_EQ(Le16At(bytes, 22), 1024);
    EXPECT_EQ(bytes[24], 1);
    EXPECT_EQ(bytes[25], 48);
    EXPECT_EQ(bytes[26], 32);
    EXPECT_EQ(Le16At(bytes, 28), 1);
    EXPECT_EQ(bytes.substr(44, 3), bytes.substr(1, 3));
    EXPECT_EQ(bytes.substr(548, 10), std::string("dummy_tag\0", 10));
    const std::string table = ReadFileBytes(PathOf("Reports/report3.dbf"));
    EXPECT_EQ(table[28], 0);
}

// Keys appended after the build go into their places, and the appended record becomes current. An
// edited key moves its record; after Post the record stays current, and Next goes to its new
// neighbour.
TEST_F(IndexTest, AppendsAndKeyChangesKeepTheOrder) {
    AppendLog("m", "");
    AppendLog("c", "");
    ASSERT_TRUE(table_.IndexOnOne("sentname0", "name"));
    AppendLog("a", "");
    AppendLog("z", "");
    EXPECT_EQ(table_.FieldAsString("sentname0"), "z");
    EXPECT_EQ(Order("sentname0"), "a;c;m;z;");
    table_.First(); // "a"
    table_.Edit();
    table_.SetFieldAsString("sentname0", "y");
    table_.Post();
    EXPECT_EQ(table_.FieldAsString("sentname0"), "y");
    table_.Next();
    EXPECT_EQ(table_.FieldAsString("sentname0"), "z");
    EXPECT_EQ(Order("sentname0"), "c;m;y;z;");
    // What the file holds is the same order.
    table_.SetIndexTo(PathOf("Reports/name.MDX"));
    EXPECT_EQ(Order("sentname0"), "c;m;y;z;");
}

// (i * 263) % 700 runs through every value from 0 to 699 exactly once, because 263 and 700 share
// no factor. The first values are 0, 263, 526 and 89, so record order is scattered far from key
// order.
TEST_F(IndexTest, AnIndexJustBuiltKeepsItsOrderThroughChangesOnManyRecords) {
    // Names in an order far from their own, over several leaves, so that
    // the first change has many keys to move into their places.
    std::vector<std::string> names;
    for (int i = 0; i < 700; ++i) {
        names.push_back(Numbered("n", 100000 + (i * 263) % 700).substr(2));
        AppendLog(names.back(), "");
    }
    ASSERT_TRUE(table_.IndexOnOne("sentname0", "name"));
    // This key is added after the build, between existing keys.
    AppendLog("n00350a", "");
    names.push_back("n00350a");
    table_.First(); // "n00000", record 1
    // "zz" sorts after every "n" name. The expected order is then made with std::sort, whose
    // byte-wise string comparison matches the index's order.
    table_.Edit();
    table_.SetFieldAsString("sentname0", "zz");
    table_.Post();
    names[0] = "zz";
    std::sort(names.begin(), names.end());
    std::string expected;
    for (const auto& name : names) {
        expected += name + ";";
    }
    EXPECT_EQ(Order("sentname0"), expected);
    table_.SetIndexTo(PathOf("Reports/name.MDX"));
    EXPECT_EQ(Order("sentname0"), expected) << "the file holds the same order";
    // The failure message names ".~" as the mark of the name an index is built under. No such file
    // may remain once the build and the later updates are done.
    for (const auto& entry : std::filesystem::directory_iterator(PathOf("Reports"))) {
        EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos)
            << entry.path() << " left under the name it was built under";
    }
}

TEST_F(IndexTest, AnUpdateOfAnIndexReadFromItsFileKeepsItsTableNameAndDayOfCreation) {
    AppendLog("b", "");
    ASSERT_TRUE(table_.IndexOnOne("sentname0", "name"));
    // The table is closed before its index file is rewritten, so the reopened table reads the
    // changed bytes.
    table_.Close();
    // Built on another day: 2 January 1995.
    std::string bytes = ReadFileBytes(PathOf("Reports/name.MDX"));
    bytes.replace(1, 3, std::string("\x5f\x01\x02", 3));
    WriteFileBytes(PathOf("Reports/name.MDX"), bytes);
    table_.Open();
    // SetIndexTo reads the existing file rather than building a new one. The append that follows
    // updates that file in place.
    table_.SetIndexTo(PathOf("Reports/name.MDX"));
    AppendLog("a", "");
    const std::string updated = ReadFileBytes(PathOf("Reports/name.MDX"));
    EXPECT_EQ(updated.substr(1, 3), std::string("\x5f\x01\x02", 3));
    EXPECT_EQ(updated.substr(4, 16), std::string("report3\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_NE(updated.substr(44, 3), updated.substr(1, 3)) << "the day of the update is today";
    EXPECT_EQ(Order("sentname0"), "a;b;");
}

// The 3000 names are appended from n02999 down to n00000, so record order is the reverse of key
// order. %05d pads with zeros, so text order equals numeric order: n00999 comes before n01000.
TEST_F(IndexTest, ManyRecordsGoThroughInteriorNodes) {
    std::string expected;
    for (int i = 2999; i >= 0; --i) {
        char name[16];
        std::snprintf(name, sizeof name, "n%05d", i);
        AppendLog(name, "");
    }
    for (int i = 0; i < 3000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "n%05d;", i);
        expected += name;
    }
    // The field is named in upper case and still found. With an empty index name, the file takes
    // the table's base name, report3.MDX.
    ASSERT_TRUE(table_.IndexOnOne("SENTNAME0", ""));
    EXPECT_TRUE(FileExists(PathOf("Reports/report3.MDX")));
    EXPECT_GT(ReadFileBytes(PathOf("Reports/report3.MDX")).size(), 3072u + 60 * 1024);
    EXPECT_EQ(Order("sentname0"), expected);
}

// The old file is cut to 100 bytes. A second IndexOnOne under the same name builds a fresh file
// holding the new record, rather than failing on the damaged one.
TEST_F(IndexTest, SortingAgainRebuildsTheFile) {
    AppendLog("b", "");
    ASSERT_TRUE(table_.IndexOnOne("sentname0", "name"));
    const std::string first = ReadFileBytes(PathOf("Reports/name.MDX"));
    table_.Close();
    std::filesystem::resize_file(PathOf("Reports/name.MDX"), 100); // damage the old one
    table_.Open();
    AppendLog("a", "");
    ASSERT_TRUE(table_.IndexOnOne("sentname0", "name"));
    EXPECT_EQ(Order("sentname0"), "a;b;");
    EXPECT_GT(ReadFileBytes(PathOf("Reports/name.MDX")).size(), 100u);
}

// The semaphore file is named after the table with ".@S@" and is four bytes long, its first byte
// counting the programs that use the index. It reads 1 after the build, 2 while a second table
// object has the index set, 1 again when that object closes, and the file is removed when the last
// one closes.
TEST_F(IndexTest, SemaphoreCountsProgramsAndGoesAtZero) {
    AppendLog("b", "");
    const std::string semaphore = PathOf("Reports/report3.@S@");
    ASSERT_TRUE(table_.IndexOnOne("sentname0", "name"));
    ASSERT_TRUE(FileExists(semaphore));
    EXPECT_EQ(ReadFileBytes(semaphore), std::string("\x01\0\0\0", 4));
    // This object is given no field list. It opens the existing file and takes its fields from it.
    TTzDbf other;
    other.SetDbfFileName(PathOf("Reports/report3.dbf"));
    other.Open();
    other.SetIndexTo(PathOf("Reports/name.MDX"));
    EXPECT_EQ(ReadFileBytes(semaphore)[0], 2);
    other.Close();
    EXPECT_EQ(ReadFileBytes(semaphore)[0], 1);
    table_.Close();
    EXPECT_FALSE(FileExists(semaphore));
}

TEST_F(IndexTest, ExclusiveTablesKeepNoSemaphore) {
    AppendLog("b", "");
    table_.SetExclusive(true);
    ASSERT_TRUE(table_.IndexOnOne("sentname0", "name"));
    EXPECT_FALSE(FileExists(PathOf("Reports/report3.@S@")));
}

// Each case overwrites a good copy at one offset and loads it as bad.MDX. The version byte gives
// error 223 and every other damage gives 222. After each failure HasIndex is false, so the index
// built above is dropped as well.
TEST_F(IndexTest, DamagedIndexFilesAreErrors) {
    AppendLog("b", "");
    AppendLog("a", "");
    ASSERT_TRUE(table_.IndexOnOne("sentname0", "name"));
    const std::string good = ReadFileBytes(PathOf("Reports/name.MDX"));
    struct Damage {
        size_t at;
        std::string bytes;
        int number;
    };
    const Damage cases[] = {
        {0, "\x07", 223},                                // version
        {20, std::string("\x09\x00", 2), 222},           // block size
        {544, std::string("\xFF\x00\x00\x00", 4), 222},  // tag header page
        {2048, std::string("\x02\x00\x00\x00", 4), 222}, // root page inside the header
        {2048, std::string("\x06\x00\x00\x00", 4) + std::string(4, '\0') + "\x10N", 222},
        {2048 + 12, std::string("\x00\x00", 2), 222},                 // key length 0
        {3072, std::string("\xFF\x00\x00\x00", 4), 222},              // too many keys in the root
        {3072 + 8, std::string("\x00\x00\x00\x00", 4), 222},          // record 0 in a leaf
        {3072 + 8 + 2 * 36, std::string("\x06\x00\x00\x00", 4), 222}, // leaf points at itself
    };
    for (const auto& damage : cases) {
        std::string bad = good;
        bad.replace(damage.at, damage.bytes.size(), damage.bytes);
        WriteFileBytes(PathOf("Reports/bad.MDX"), bad);
        const EngineError error = ErrorOf([&] { table_.SetIndexTo(PathOf("Reports/bad.MDX")); });
        EXPECT_EQ(error.number, damage.number) << damage.at;
        EXPECT_FALSE(table_.HasIndex());
    }
    // A file cut to 2000 bytes is error 222. A missing file is error 2, and its detail names the
    // call and the path.
    WriteFileBytes(PathOf("Reports/short.MDX"), good.substr(0, 2000));
    EXPECT_EQ(ErrorOf([&] { table_.SetIndexTo(PathOf("Reports/short.MDX")); }).number, 222);
    const EngineError missing = ErrorOf([&] { table_.SetIndexTo(PathOf("Reports/none.MDX")); });
    EXPECT_EQ(missing.number, 2);
    EXPECT_EQ(missing.detail, "SetIndexTo(" + PathOf("Reports/none.MDX") + ")");
    // The failed loads dropped the index built by IndexOnOne, so its count fell to zero and the
    // semaphore file is gone.
    EXPECT_FALSE(FileExists(PathOf("Reports/report3.@S@")));
}

// A key field must exist in the table. A name 101 characters long is also refused with 220.
TEST_F(IndexTest, KeyMustBeAFieldOfTheTable) {
    EXPECT_EQ(ErrorOf([&] { table_.IndexOnOne("nosuch", "x"); }).number, 220);
    EXPECT_EQ(ErrorOf([&] { table_.IndexOnOne(std::string(101, 'a'), "x"); }).number, 220);
}

// The index is built shared first, then built again with the table exclusive before Pack. After
// "a" is deleted and the table packed, the walk in key order meets only the three remaining
// records.
TEST_F(IndexTest, PackRebuildsAnOpenIndex) {
    for (const char* name : {"d", "c", "b", "a"}) {
        AppendLog(name, "");
    }
    ASSERT_TRUE(table_.IndexOnOne("sentname0", "name"));
    table_.SetExclusive(true);
    ASSERT_TRUE(table_.IndexOnOne("sentname0", "name"));
    table_.First(); // "a", record 4
    table_.DeleteRec();
    ASSERT_TRUE(table_.Pack());
    EXPECT_EQ(Order("sentname0"), "b;c;d;");
}

// A pass in record order (a report's totals) must meet exactly the records a
// walk in the current order meets, and hand back their order: with and
// without an index, with deleted records hidden or shown, and with records
// another program appended after the index was read. Enough records for the
// pass to read the file in several pieces.
TEST_F(IndexTest, VisitInRecordOrderMeetsWhatAWalkMeets) {
    struct Case {
        const char* name;
        bool indexed;
        bool hideDeleted;
        bool appendedByAnother;
    };
    const Case cases[] = {
        {"record order", false, true, false},
        {"key order", true, true, false},
        {"key order, deleted shown", true, false, false},
        {"record order, deleted shown", false, false, false},
        {"key order, appended since", true, true, true},
        {"record order, appended since", false, true, true},
    };
    // Both files are removed and the table is reopened for each case. SetHideDeletedRecs is
    // applied before Open, and no earlier case's records or index carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table_.Close();
        std::filesystem::remove(PathOf("Reports/report3.dbf"));
        std::filesystem::remove(PathOf("Reports/name.MDX"));
        table_.SetHideDeletedRecs(c.hideDeleted);
        table_.Open();
        constexpr int kRecords = 700;
        for (int i = 0; i < kRecords; ++i) {
            // (i * 389) % 700 gives each number from 0 to 699 once. The record appended when i % 7
            // == 3 is deleted right away: 100 of the 700.
            AppendLog("name " + std::to_string((i * 389) % kRecords), "");
            if (i % 7 == 3) {
                table_.Delete();
            }
        }
        if (c.indexed) {
            ASSERT_TRUE(table_.IndexOnOne("sentname0", "name"));
        }
        // The second object appends after this table's index was read. The new records are in the
        // file but not in that index, so only the walk in record order meets them.
        if (c.appendedByAnother) {
            TTzDbf other("Other");
            other.SetDbfFields(LogFieldList());
            other.SetDbfFileName(PathOf("Reports/report3.dbf"));
            other.Open();
            ASSERT_TRUE(other.ALock());
            for (const char* name : {"aardvark", "zebra"}) {
                other.ClearRecord();
                other.SetField("sentname0", name);
                other.AppendRec();
            }
            other.UnLock();
            other.Close();
        }

        std::vector<uint32_t> walked;
        std::vector<std::string> walkedNames;
        for (table_.First(); !table_.Eof(); table_.Next()) {
            walked.push_back(table_.RecNo());
            walkedNames.push_back(table_.GetField("sentname0"));
        }
        // The fixture is what it claims: every seventh record deleted, and
        // another program's records in record order only.
        const size_t rows = kRecords - (c.hideDeleted ? kRecords / 7 : 0) +
                            (c.appendedByAnother && !c.indexed ? 2 : 0);
        // For example, record order with deleted records hidden and two appended by the other
        // object gives 700 - 100 + 2 = 602 rows.
        ASSERT_EQ(walked.size(), rows);

        std::vector<uint32_t> visited;
        std::map<uint32_t, std::string> namesVisited;
        // The visitor is called for each record the walk met, in rising record number. The result
        // lists those same numbers in the walk's order, and afterwards RecNo is 0 until the next
        // move.
        const std::vector<uint32_t> ordered = table_.VisitInRecordOrder([&] {
            visited.push_back(table_.RecNo());
            namesVisited[table_.RecNo()] = table_.GetField("sentname0");
        });
        EXPECT_EQ(ordered, walked);
        EXPECT_TRUE(std::is_sorted(visited.begin(), visited.end()));
        std::vector<uint32_t> walkedSorted = walked;
        std::sort(walkedSorted.begin(), walkedSorted.end());
        EXPECT_EQ(visited, walkedSorted);
        for (size_t i = 0; i < walked.size(); ++i) {
            ASSERT_EQ(namesVisited[walked[i]], walkedNames[i]) << "record " << walked[i];
        }
        EXPECT_EQ(table_.RecNo(), 0u);
        // The table moves on as before.
        table_.First();
        EXPECT_EQ(table_.RecNo(), walked.front());
    }
}

// A visitor's failure leaves the table where a pass leaves it, ready to move.
TEST_F(IndexTest, VisitInRecordOrderLeavesNoRecordCurrentWhenTheVisitorFails) {
    AppendLog("b", "");
    AppendLog("a", "");
    ASSERT_TRUE(table_.IndexOnOne("sentname0", "name"));
    EXPECT_THROW(table_.VisitInRecordOrder([] { throw std::runtime_error("visitor"); }),
                 std::runtime_error);
    EXPECT_EQ(table_.RecNo(), 0u);
    EXPECT_EQ(Order("sentname0"), "a;b;");
}

// Reading ahead in key order changes no move's result: a walk that edits a
// record's key (so it comes again further on), deletes one and appends one
// meets the same records with the same values, with and without the batch.
TEST_F(IndexTest, ReadingAheadInKeyOrderMeetsWhatAWalkWithoutItMeets) {
    table_.SetHideDeletedRecs(true);
    // Each run rebuilds a 300-record table named "name 100" to "name 399", one each, since 89 and
    // 300 share no factor. It walks the table in key order, changing it on steps 10, 20, 30 and
    // 40, and records "recno=name" for each step.
    const auto walk = [&](bool readAhead) {
        table_.Close();
        std::filesystem::remove(PathOf("Reports/report3.dbf"));
        table_.Open();
        for (int i = 0; i < 300; ++i) {
            AppendLog("name " + std::to_string(100 + (i * 89) % 300), "");
        }
        EXPECT_TRUE(table_.IndexOnOne("sentname0", "name"));
        table_.SetReadAheadInKeyOrder(readAhead);
        std::vector<std::string> seen;
        int step = 0;
        for (table_.First(); !table_.Eof(); table_.Next(), ++step) {
            seen.push_back(std::to_string(table_.RecNo()) + "=" + table_.GetField("sentname0"));
            if (step == 10 || step == 20) {
                // A key that moves the record back by a few places: the walk
                // follows it, and the records after it, read in the batch
                // at other places, are met again.
                const std::string name = table_.GetField("sentname0");
                const int number = std::stoi(name.substr(5));
                table_.Edit();
                table_.SetField("sentname0",
                                "name " + std::to_string(number - 5) + (readAhead ? "b" : "a"));
                table_.Post();
            } else if (step == 30) {
                table_.Delete();
            } else if (step == 40) {
                const uint32_t at = table_.RecNo();
                // "name 15a" sorts after "name 159", well ahead of the walk, so it is met later.
                // Appending makes the new record current, so Go returns to the record the walk was
                // on.
                AppendLog(std::string("name 15") + (readAhead ? "b" : "a"), "");
                table_.Go(at);
            }
        }
        table_.SetReadAheadInKeyOrder(false);
        return seen;
    };
    const std::vector<std::string> without = walk(false);
    // The walk is what it claims: records met twice.
    const std::set<std::string> distinct(without.begin(), without.end());
    EXPECT_GE(without.size(), distinct.size() + 8);
    std::vector<std::string> with = walk(true);
    ASSERT_EQ(with.size(), without.size());
    // Only the second run's changed names contain "b". Turning every "b" into "a" makes the two
    // runs directly comparable.
    for (std::string& line : with) {
        // The second walk's own changes carry "b" where the first's carry "a".
        for (char& c : line) {
            if (c == 'b') {
                c = 'a';
            }
        }
    }
    EXPECT_EQ(with, without);
}

} // namespace
} // namespace vell3::tables::test
