// Whether a table can serve as an address database, and the address a record
// holds.

#include "AddressTableCheck.h"
#include "AddressTable.h"
#include "TTzDbf.h"
#include "TableTestSupport.h"

#include <gtest/gtest.h>

namespace vell3::addresses {
namespace {

// One table layout to check, each field written as name,type,length,decimals.
struct CheckCase {
    const char* name;
    std::vector<std::string> fields;
    const char* problem; // after the file name in quotes; null when it fits
};

class AddressTableCheckTest : public tables::test::TableTest,
                              public ::testing::WithParamInterface<CheckCase> {};

// Opens a table with the case's fields and compares AddressTableProblem's message to the expected
// one. The message starts with the table's path in quotes and a space.
TEST_P(AddressTableCheckTest, FieldsByNameAndType) {
    const CheckCase& c = GetParam();
    tables::TTzDbf table("Check");
    table.SetDbfFields(c.fields);
    table.SetDbfFileName(PathOf("check.dbf"));
    table.Open();
    const auto problem = AddressTableProblem(table);
    if (c.problem == nullptr) {
        // The streamed *problem is evaluated only when the check fails, so it is read only when
        // there is a message to show.
        EXPECT_FALSE(problem.has_value()) << *problem;
    } else {
        // Asserted so the dereference below never meets an empty result.
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(*problem, "\"" + PathOf("check.dbf") + "\" " + c.problem);
    }
}

// Names match in any case and any order, and an extra field or other character widths still fit.
// The messages give the field in capitals and the type as a word.
INSTANTIATE_TEST_SUITE_P(
    Tables, AddressTableCheckTest,
    ::testing::Values(
        CheckCase{"DatabaseMode",
                  {"address,M,10,0", "city,C,35,0", "state,C,2,0", "zip,C,10,0"},
                  nullptr},
        CheckCase{"ImportWidthsAndMoreFields",
                  {"Name,C,20,0", "Zip,C,10,0", "State,C,4,0", "City,C,20,0", "Address,M,10,0"},
                  nullptr},
        CheckCase{"NoCity",
                  {"address,M,10,0", "state,C,2,0", "zip,C,10,0"},
                  "is not an address database: it has no field CITY."},
        CheckCase{"AddressNotMemo",
                  {"address,C,60,0", "city,C,35,0", "state,C,2,0", "zip,C,10,0"},
                  "is not an address database: its field ADDRESS must be a memo field, but it is "
                  "of type Character."},
        CheckCase{"ZipAsDate",
                  {"address,M,10,0", "city,C,35,0", "state,C,2,0", "zip,D,8,0"},
                  "is not an address database: its field ZIP must be a character field, but it "
                  "is of type Date."}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// A memo text for ADDRESS and the lines AddressOfRecord is expected to give for it.
struct RecordCase {
    const char* name;
    const char* memo;
    std::vector<std::string> lines;
};

class AddressOfRecordTest : public tables::test::TableTest,
                            public ::testing::WithParamInterface<RecordCase> {};

// Appends one record and reads it back as the first. CITY is 35 wide in this layout, yet Dayton
// returns as six letters, so the fields come back unpadded.
TEST_P(AddressOfRecordTest, MemoLinesAsTheWindowShowsThemAndTheFieldsUnpadded) {
    const RecordCase& c = GetParam();
    tables::TTzDbf table("TzDbfAddress");
    ConfigureAddressTable(table);
    table.SetDbfFileName(PathOf("people.dbf"));
    table.Open();
    table.ClearRecord();
    table.SetFieldAsMemoText("address", c.memo);
    table.SetField("city", "Dayton");
    table.SetField("state", "OH");
    table.SetField("zip", "45402-1234");
    // The append runs with ALock held, and the test stops here if the lock cannot be had.
    ASSERT_TRUE(table.ALock());
    table.AppendRec();
    table.UnLock();
    table.First();
    const RecordAddress address = AddressOfRecord(table);
    EXPECT_EQ(address.lines, c.lines);
    EXPECT_EQ(address.city, "Dayton");
    EXPECT_EQ(address.state, "OH");
    EXPECT_EQ(address.zip, "45402-1234");
}

// Lines split at CR LF or at a lone LF. Inner blank lines stay and trailing ones go, five lines
// give the first four, and an empty memo gives none.
INSTANTIATE_TEST_SUITE_P(
    Memos, AddressOfRecordTest,
    ::testing::Values(RecordCase{"CrLf", "Ann Lee\r\n1 Main St", {"Ann Lee", "1 Main St"}},
                      RecordCase{"LfOnly", "Ann Lee\n1 Main St", {"Ann Lee", "1 Main St"}},
                      RecordCase{"InnerBlankKept", "One\r\n\r\nThree", {"One", "", "Three"}},
                      RecordCase{"TrailingBlanksDropped", "One\r\nTwo\r\n\r\n\r\n", {"One", "Two"}},
                      RecordCase{"FourLinesAtMost", "1\r\n2\r\n3\r\n4\r\n5", {"1", "2", "3", "4"}},
                      RecordCase{"Empty", "", {}}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vell3::addresses
