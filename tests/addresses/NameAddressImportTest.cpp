/*
 * Tests the import of comma-separated name-and-address text into a dBASE table through
 * NameAddressImport. Each case writes a text file into the fixture's folder, runs Into with
 * Create, Overwrite or Append, and compares the records read back with ReadRecords. The
 * parameterised cases pin how one line maps to a record (four memo lines, then city, state and
 * ZIP) and how text is decoded and cut to field widths. They also check that the piecewise reader
 * yields the same lines as decoding the whole file at once. Other tests fork a second process,
 * synchronised over a pipe, to hold the table or its append lock, checking waits, refusals and
 * that an overwrite leaves no mixed or partial database.
 */
#include "NameAddressImport.h"
#include "AddressTable.h"
#include "AddressTestSupport.h"
#include "NameAddressText.h"
#include "TTzDbf.h"
#include "UserError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace vell3::addresses::test {
namespace {

using tables::EngineError;
using tables::test::ReadFileBytes;
using tables::test::WriteFileBytes;

// A default Record, which the cases expect where a line gives no address: an empty line, a line
// without commas, or a line of only six fields.
const Record kBlank{};

// Fixture over TableTest, whose PathOf, dir_, errors_ and warnings_ the tests use; it adds one
// helper that runs a whole import.
class ImportTest : public tables::test::TableTest {
protected:
    // Writes the bytes as list.csv, imports them into list.dbf and returns every record the table
    // then holds, including old ones on Append. It also checks that the import was not cancelled
    // and that result.appended equals the growth in record count.
    std::vector<Record> Import(const std::string& bytes,
                               ImportTarget target = ImportTarget::Create) {
        WriteFileBytes(PathOf("list.csv"), bytes);
        // Only Append keeps old records, so only then is the prior count read; after Create or
        // Overwrite the whole table is the growth.
        const size_t before =
            target == ImportTarget::Append ? ReadRecords(PathOf("list.dbf")).size() : 0;
        const ImportResult result =
            NameAddressImport(PathOf("list.csv")).Into(PathOf("list.dbf"), target);
        EXPECT_FALSE(result.cancelled);
        auto records = ReadRecords(PathOf("list.dbf"));
        EXPECT_EQ(result.appended, records.size() - before);
        return records;
    }
};

// One line-mapping case: its test name, the file's raw bytes and the records the import must
// produce from them.
struct FileCase {
    const char* name;
    std::string bytes;
    std::vector<Record> records;
};

// Lets gtest print a failing parameter by its name instead of its bytes.
void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.name;
}

class ImportLineTest : public ImportTest, public ::testing::WithParamInterface<FileCase> {};

// A well-formed line must also report no errors and no warnings to the fixture.
TEST_P(ImportLineTest, AppendsTheRecordsThroughTheEngine) {
    EXPECT_EQ(Import(GetParam().bytes), GetParam().records);
    EXPECT_TRUE(errors_.empty());
    EXPECT_TRUE(warnings_.empty());
}

// The first four fields become memo lines, with blank or space-only ones dropped, and the fifth to
// seventh become city, state and ZIP. In BlankBeforeAQuote the quote is not the first character,
// so the line splits into eight fields: memo {` "a`, ` b"`}, city empty, state c, ZIP d, and e is
// ignored. The widths seen here are 20 for city, 4 for state and 10 for ZIP. Trailing blanks do
// not come back on reading, but leading ones do.
INSTANTIATE_TEST_SUITE_P(
    LineCases, ImportLineTest,
    ::testing::Values(
        FileCase{"TwoMemoLinesCityStateZip", "a,b,,,c,d,e\r\n", {{{"a", "b"}, "c", "d", "e"}}},
        FileCase{"SixFieldsGiveABlankRecord", "a,b,,,c,d\r\n", {kBlank}},
        FileCase{"SixFieldsAndATrailingComma", "a,b,,,c,d,\r\n", {{{"a", "b"}, "c", "d", ""}}},
        FileCase{"CommaInQuotes", "\"a, b\",,,,c,d,e\r\n", {{{"a, b"}, "c", "d", "e"}}},
        FileCase{
            "DoubledQuotes", "\"x \"\"y\"\" z\",,,,c,d,e\r\n", {{{"x \"y\" z"}, "c", "d", "e"}}},
        FileCase{"EmptyLineAndLineWithoutComma",
                 "\r\nJust a name\r\na,,,,c,d,e\r\n",
                 {kBlank, kBlank, {{"a"}, "c", "d", "e"}}},
        FileCase{"HeaderLineIsARecordCutToTheWidths",
                 "Line1,Line2,Line3,Line4,City,State,Zip\r\n",
                 {{{"Line1", "Line2", "Line3", "Line4"}, "City", "Stat", "Zip"}}},
        FileCase{"CtrlZEndsTheFile",
                 "a,,,,c,d,e\r\n\x1A"
                 "b,,,,c,d,e\r\n",
                 {{{"a"}, "c", "d", "e"}}},
        FileCase{"LoneCarriageReturnIsDropped", "a\rb,,,,c,d,e\r\n", {{{"ab"}, "c", "d", "e"}}},
        FileCase{"LastLineWithoutLineEnd",
                 "a,,,,c,d,e\nb,,,,f,g,h",
                 {{{"a"}, "c", "d", "e"}, {{"b"}, "f", "g", "h"}}},
        FileCase{"BlankBeforeAQuote", " \"a, b\",,,,c,d,e\r\n", {{{" \"a", " b\""}, "", "c", "d"}}},
        FileCase{"BlankMemoFieldsLeaveNoGap", ",  ,x,,c,d,e\n", {{{"x"}, "c", "d", "e"}}},
        FileCase{"ValuesAreNotTrimmed", " a ,,,, c ,d,e\n", {{{" a "}, " c", "d", "e"}}},
        FileCase{"ValuesAreCutToTheFieldWidths",
                 ",,,,A city of more than twenty,ABCDEF,12345-67890\n",
                 {{{}, "A city of more than", "ABCD", "12345-6789"}}},
        FileCase{"CharactersWithoutCodePage437AreQuestionMarks",
                 "Zoë €,,,,Łódź,,\n",
                 {{{"Zoë ?"}, "?ód?", "", ""}}},
        FileCase{"EmptyFile", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The file read a piece at a time gives the lines the whole file gives, where
// a piece ends within a line or a character, and where the bytes that decide
// UTF-8 or Windows-1252 lie far from the start.
struct StreamCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const StreamCase& c, std::ostream* out) {
    *out << c.name;
}

class TextStreamTest : public ImportTest, public ::testing::WithParamInterface<StreamCase> {};

// Builds the expected lines by decoding the whole file at once and splitting it with TakeTextLine,
// then reads the same file through NameAddressTextFile, whose callback returns true to keep going.
TEST_P(TextStreamTest, GivesTheLinesOfTheWholeFile) {
    WriteFileBytes(PathOf("list.csv"), GetParam().bytes);
    const std::string whole = DecodeNameAddressText(GetParam().bytes);
    std::vector<std::string> expected;
    for (std::string_view rest = whole; !rest.empty();) {
        expected.push_back(TakeTextLine(rest));
    }
    const NameAddressTextFile file(PathOf("list.csv"));
    std::vector<std::string> lines;
    file.ReadLines([&](const std::string& line) {
        lines.push_back(line);
        return true;
    });
    EXPECT_EQ(lines, expected);
    // LineCount must agree with the number of lines ReadLines delivered.
    EXPECT_EQ(file.LineCount(), expected.size());
}

// Lines of ASCII filling more than one piece of the reader.
std::string Filler(size_t bytes) {
    // Appends numbered lines until the text reaches at least `bytes` bytes, so it may run past
    // that by up to one line; callers that need an exact offset cut it with substr.
    std::string text;
    for (int i = 0; text.size() < bytes; ++i) {
        text += "Name " + std::to_string(i) + ",,,,City,ST,12345\r\n";
    }
    return text;
}

// Utf8CharacterAcrossPieces puts the two bytes of é at offsets 65535 and 65536. CtrlZFarOn stops
// the text past 150000 bytes, so the filler after it must not appear. LongLineWithoutEnd is one
// 140000-byte line with no line end.
INSTANTIATE_TEST_SUITE_P(
    Files, TextStreamTest,
    ::testing::Values(StreamCase{"Empty", ""}, StreamCase{"OnlyCtrlZ", "\x1A,,,,c,d,e\n"},
                      StreamCase{"LineEndsAndLoneReturns", "a\r\nb\rc\n\n\r\nlast"},
                      StreamCase{"ByteOrderMarkThenUtf8", "\xEF\xBB\xBFZo\xC3\xAB,,,,c,d,e\r\n"},
                      StreamCase{"ByteOrderMarkCutByCtrlZ", "\xEF\xBB\x1A\xBF"
                                                            "a\n"},
                      // "é" in two bytes across the first piece's end, valid UTF-8.
                      StreamCase{"Utf8CharacterAcrossPieces",
                                 Filler(65535).substr(0, 65535) + "\xC3\xA9,,,,c,d,e\n"},
                      // Valid UTF-8 at the start, a Windows-1252 byte far on: all of it
                      // is Windows-1252.
                      StreamCase{"Windows1252ByteFarOn",
                                 "Zo\xC3\xAB,,,,c,d,e\n" + Filler(200000) + "caf\xE9,,,,c,d,e\n"},
                      StreamCase{"CtrlZFarOn", Filler(150000) + "a\x1A" + "b\n" + Filler(1000)},
                      StreamCase{"LongLineWithoutEnd", std::string(140000, 'x')}),
    [](const auto& info) { return std::string(info.param.name); });

// A byte order mark, fully quoted fields with doubled quotes, and CRLF line ends: the mark must
// not reach the first name, and empty quoted memo fields are dropped like blank ones.
TEST_F(ImportTest, ASpreadsheetFileWithByteOrderMarkQuotesAndCrLf) {
    const std::string file =
        "\xEF\xBB\xBF\"Müller GmbH\",\"Straße 5\",\"\",\"\",\"Köln\",\"NW\",\"50667\"\r\n"
        "\"Café \"\"Zum Ä\"\"\",\"\",\"\",\"\",\"Zürich\",\"\",\"8001\"\r\n";
    EXPECT_EQ(Import(file),
              (std::vector<Record>{{{"Müller GmbH", "Straße 5"}, "Köln", "NW", "50667"},
                                   {{"Café \"Zum Ä\""}, "Zürich", "", "8001"}}));
}

// These bytes are not valid UTF-8, so the file is read as Windows-1252 and each accented byte
// becomes its character.
TEST_F(ImportTest, AWindows1252FileKeepsItsAccents) {
    EXPECT_EQ(Import("M\xFCller,Caf\xE9,,,K\xF6ln,NW,50667\r\n\xC9mile,,,,N\xEEmes,,\r\n"),
              (std::vector<Record>{{{"Müller", "Café"}, "Köln", "NW", "50667"},
                                   {{"Émile"}, "Nîmes", "", ""}}));
}

// Create writes the import's own field list: four fields, the second 20 wide as city values are
// cut, the third 4 wide as state values are, plus a .dbt memo file beside the table.
TEST_F(ImportTest, ANewDatabaseGetsTheImportsFieldList) {
    Import("a,,,,c,d,e\n");
    tables::TTzDbf table;
    table.SetDbfFileName(PathOf("list.dbf"));
    table.Open();
    ASSERT_EQ(table.Fields().size(), 4u);
    EXPECT_EQ(table.Fields()[1].length, 20);
    EXPECT_EQ(table.Fields()[2].length, 4);
    EXPECT_TRUE(std::filesystem::exists(PathOf("list.dbt")));
}

// Overwrite discards both old records and also swaps AddressDatabaseFieldDefinitions for the
// import's field list, as the width of 20 shows.
TEST_F(ImportTest, OverwriteReplacesTheDatabase) {
    WriteDatabase(PathOf("list.dbf"), {{{"old"}, "x", "y", "z"}, {{"older"}, "x", "y", "z"}},
                  AddressDatabaseFieldDefinitions());
    EXPECT_EQ(Import("new,,,,Springfield,IL,62701\n", ImportTarget::Overwrite),
              (std::vector<Record>{{{"new"}, "Springfield", "IL", "62701"}}));
    tables::TTzDbf table;
    table.SetDbfFileName(PathOf("list.dbf"));
    table.Open();
    EXPECT_EQ(table.Fields()[1].length, 20);
}

// A text file of `count` recipients of one generation, each memo naming its
// own city and ZIP, so that a memo read with another record's fields shows.
std::string Generation(char generation, int count) {
    // For generation 'A' and n = 7 the line is Name A7, For CityA7 10007, two empty fields,
    // CityA7, IL, 10007. This gives memo lines {Name A7, For CityA7 10007} once the blanks are
    // dropped.
    std::string text;
    for (int n = 0; n < count; ++n) {
        const std::string city = std::string("City") + generation + std::to_string(n);
        const std::string zip = std::to_string(10000 + n);
        text += std::string("Name ") + generation + std::to_string(n) + ",For " + city + " " + zip +
                ",,," + city + ",IL," + zip + "\n";
    }
    return text;
}

// A Mass Print reads the database (as the window holds it: shared) while
// another program overwrites it by an import again and again: every record
// it reads is one recipient whole, and every overwrite goes through, waiting
// while the reader has the table open.
TEST_F(ImportTest, OverwriteWhileAnotherProgramReadsNeverSplicesAnAddress) {
    // Generations A and B share ZIPs but not cities, so a memo of one read with the city of the
    // other fails the reader's check.
    constexpr int kRecipients = 150;
    const std::string database = PathOf("list.dbf");
    WriteFileBytes(PathOf("a.csv"), Generation('A', kRecipients));
    WriteFileBytes(PathOf("b.csv"), Generation('B', kRecipients));
    NameAddressImport(PathOf("a.csv")).Into(database, ImportTarget::Create);

    // The pipe lets the parent start overwriting only after the reader has opened the table for
    // its first pass.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t reader = fork();
    // Child: reads the whole table in passes for at least 2.5 s and at least 3 passes. Its exit
    // status reports the result: 1 for a spliced record or a wrong count, 2 for an exception.
    if (reader == 0) {
        close(ready[0]);
        int status = 0;
        int passes = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
        try {
            while (std::chrono::steady_clock::now() < end || passes < 3) {
                tables::TTzDbf table("TzDbfAddress");
                ConfigureAddressTable(table);
                table.SetDbfFileName(database);
                table.Open();
                // Signals readiness once, after the first Open; the result of write is discarded
                // on purpose.
                if (passes++ == 0) {
                    (void)!write(ready[1], "1", 1);
                }
                int seen = 0;
                for (table.First(); !table.Eof(); table.Next(), ++seen) {
                    const RecordAddress address = AddressOfRecord(table);
                    const std::string own = "For " + address.city + " " + address.zip;
                    // Each record must have exactly the two memo lines Generation writes, the
                    // second naming this record's own city and ZIP.
                    if (address.lines.size() != 2 || address.lines[1] != own) {
                        std::fprintf(stderr, "spliced: %s / %s\n", own.c_str(),
                                     address.lines.size() > 1 ? address.lines[1].c_str() : "-");
                        status = 1;
                    }
                    // Half a millisecond per record keeps the table open about 75 ms for each pass
                    // of 150 records, so overwrites arrive while it is being read.
                    std::this_thread::sleep_for(std::chrono::microseconds(500));
                }
                if (seen != kRecipients) {
                    std::fprintf(stderr, "%d records read\n", seen);
                    status = 1;
                }
                table.Close();
                // The pause between passes gives an overwrite that waits for the reader a chance
                // to take the table.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "reader: %s\n", error.what());
            status = 2;
        }
        // _exit ends the child without running the exit handlers or teardown of its forked copy of
        // the test process.
        _exit(status);
    }
    close(ready[1]);
    char started = 0;
    ASSERT_EQ(read(ready[0], &started, 1), 1);
    close(ready[0]);

    // The parent alternates b.csv and a.csv for 2 s. Each overwrite must append all 150 records,
    // and ErrorOf must give error number 0.
    int overwrites = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
    while (std::chrono::steady_clock::now() < end) {
        const std::string file = PathOf(overwrites % 2 == 0 ? "b.csv" : "a.csv");
        const EngineError error = tables::test::ErrorOf([&] {
            EXPECT_EQ(NameAddressImport(file).Into(database, ImportTarget::Overwrite).appended,
                      static_cast<uint64_t>(kRecipients));
        });
        EXPECT_EQ(error.number, 0) << error.FullText();
        ++overwrites;
    }
    int status = 0;
    // The reader's exit status carries its verdict, and at least three overwrites must have gone
    // through while it read.
    waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "reader status " << status;
    EXPECT_GE(overwrites, 3);
    const std::vector<Record> records = ReadRecords(database);
    ASSERT_EQ(records.size(), static_cast<size_t>(kRecipients));
    for (const auto& record : records) {
        EXPECT_EQ(record.lines.at(1), "For " + record.city + " " + record.zip);
    }
    // Overwrite must leave nothing beside the database: only the table, its memo file and the text
    // files may remain.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "list.dbf" || name == "list.dbt" || name.ends_with(".csv")) << name;
    }
}

// An overwrite while another program keeps the database open longer than the
// wait: refused with the sharing message, the database as it was, nothing
// left beside it. An overwrite that fails part-way leaves the old database.
TEST_F(ImportTest, AnOverwriteThatCannotHaveTheDatabaseAloneChangesNothing) {
    // First half: another process holds the table open for 2 s while this overwrite may wait only
    // 500 ms.
    const std::vector<Record> old = {{{"old"}, "x", "y", "z"}};
    WriteDatabase(PathOf("list.dbf"), old, AddressDatabaseFieldDefinitions());
    const std::string before = ReadFileBytes(PathOf("list.dbf"));
    WriteFileBytes(PathOf("list.csv"), Generation('A', 3));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        tables::TTzDbf table("TzDbfAddress");
        ConfigureAddressTable(table);
        table.SetDbfFileName(PathOf("list.dbf"));
        table.Open();
        (void)!write(ready[1], "1", 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        _exit(0);
    }
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    // The overwrite must wait the full 500 ms before giving up, then fail with the engine's
    // sharing-violation text. Once the holder has exited, the table's bytes must be unchanged.
    const auto start = std::chrono::steady_clock::now();
    const EngineError error = tables::test::ErrorOf([&] {
        NameAddressImport(PathOf("list.csv"))
            .Into(PathOf("list.dbf"), ImportTarget::Overwrite, {}, std::chrono::milliseconds(500));
    });
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(error.FullText(), "Error # 32 (File sharing violation)\r\nFailure to open " +
                                    PathOf("list.dbf") + " [USE/OpenDbf]");
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(ReadFileBytes(PathOf("list.dbf")), before);
    EXPECT_EQ(ReadRecords(PathOf("list.dbf")), old);

    // A full disk part-way: the old database stays, nothing is left beside it.
    WriteFileBytes(PathOf("big.csv"), Generation('B', 400));
    // Second half: the file size limit is set inside a child so it does not reach this process.
    // The child returns the engine error number, so a nonzero status means the overwrite failed.
    const int status = tables::test::RunInChild([&] {
        tables::test::LimitFileSize(20000);
        try {
            NameAddressImport(PathOf("big.csv")).Into(PathOf("list.dbf"), ImportTarget::Overwrite);
        } catch (const tables::EngineException& e) {
            return e.Error().number;
        }
        return 0;
    });
    EXPECT_NE(status, 0);
    EXPECT_EQ(ReadRecords(PathOf("list.dbf")), old);
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "list.dbf" || name == "list.dbt" || name.ends_with(".csv")) << name;
    }
}

TEST_F(ImportTest, AppendKeepsTheRecordsAndFieldsOfTheDatabase) {
    // The first record is marked deleted: nothing of it may reach the new ones.
    Record gone{{"gone"}, "x", "y", "z", true};
    // Append writes through the existing field list, so ILL is cut to IL, narrower than the
    // import's own state width of 4. The deleted record stays as it was, flag included, and the
    // all-empty line still appends a blank record.
    WriteDatabase(PathOf("list.dbf"), {gone}, AddressDatabaseFieldDefinitions());
    EXPECT_EQ(Import("new,,,,Springfield,ILL,62701\n,,,,,,\n", ImportTarget::Append),
              (std::vector<Record>{gone, {{"new"}, "Springfield", "IL", "62701"}, kBlank}));
}

TEST_F(ImportTest, AFileThatCannotBeReadIsAnErrorNamingIt) {
    // The constructor already opens the file, so a missing file throws UserError there with the
    // system's reason appended; a folder named like a text file is refused too.
    try {
        NameAddressImport import(PathOf("missing.csv"));
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot read the file \"" + PathOf("missing.csv") +
                                                 "\": No such file or directory");
    }
    std::filesystem::create_directory(PathOf("folder.csv"));
    EXPECT_THROW(NameAddressImport(PathOf("folder.csv")), UserError);
}

// The proposal keeps the name up to its first dot and adds dbf, so my.list.txt gives my.dbf and
// the case of LIST is kept. With a dot only in a folder name, the expected result is plain dbf.
TEST_F(ImportTest, ProposedDatabaseNames) {
    EXPECT_EQ(ProposedDatabaseName("/home/o/list.csv"), "list.dbf");
    EXPECT_EQ(ProposedDatabaseName("/home/o/my.list.txt"), "my.dbf");
    EXPECT_EQ(ProposedDatabaseName("/home/o.d/list"), "dbf");
    EXPECT_EQ(ProposedDatabaseName("LIST.TXT"), "LIST.dbf");
}

// 1000 lines, and the callback lets only two progress reports through: it returns true on the
// first and false on the second.
TEST_F(ImportTest, ACancelKeepsTheRecordsAppendedSoFar) {
    std::string file;
    for (int i = 0; i < 1000; ++i) {
        file += "Name " + std::to_string(i) + ",,,,City,ST,12345\r\n";
    }
    WriteFileBytes(PathOf("list.csv"), file);
    const NameAddressImport import(PathOf("list.csv"));
    EXPECT_EQ(import.LineCount(), 1000u);
    std::vector<TextFileProgress> calls;
    const ImportResult result =
        import.Into(PathOf("list.dbf"), ImportTarget::Create, [&](const TextFileProgress& p) {
            calls.push_back(p);
            return calls.size() < 2;
        });
    EXPECT_TRUE(result.cancelled);
    ASSERT_EQ(calls.size(), 2u);
    // Progress comes every kProgressStep lines, and the cancel takes effect at the second report,
    // so 2 × kProgressStep records stay. The last one being Name 511 means the test expects
    // kProgressStep to be 256.
    EXPECT_EQ(calls[1].done, 2 * kProgressStep);
    EXPECT_EQ(calls[1].total, 1000u);
    EXPECT_EQ(result.appended, 2 * kProgressStep);
    const auto records = ReadRecords(PathOf("list.dbf"));
    ASSERT_EQ(records.size(), 2 * kProgressStep);
    EXPECT_EQ(records.back().lines, std::vector<std::string>{"Name 511"});
}

// With two lines, fewer than one progress step, the only report comes at the end with done = 2.
// Returning false there cancels nothing, so both records are kept.
TEST_F(ImportTest, ProgressEndsAtTheLastLine) {
    WriteFileBytes(PathOf("list.csv"), "a,,,,c,d,e\nb,,,,c,d,e\n");
    std::vector<TextFileProgress> calls;
    NameAddressImport(PathOf("list.csv"))
        .Into(PathOf("list.dbf"), ImportTarget::Create, [&](const TextFileProgress& p) {
            calls.push_back(p);
            return false; // a cancel at the end cancels nothing
        });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].done, 2u);
    EXPECT_EQ(ReadRecords(PathOf("list.dbf")).size(), 2u);
}

// Another program holds the append lock of the database for holdMs.
pid_t HoldAppendLock(const std::string& dbfFile, int holdMs) {
    // Returns the holder's pid once the child reports through the pipe that ALock succeeded, or -1
    // if the pipe cannot be made or the lock was not taken. The parent returns as soon as the
    // report arrives, so the hold counts from about then.
    int ready[2];
    if (pipe(ready) != 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        tables::TTzDbf other("Other");
        other.SetDbfFileName(dbfFile);
        other.Open();
        const char held = other.ALock() ? '1' : '0';
        (void)!write(ready[1], &held, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        _exit(0);
    }
    close(ready[1]);
    // Starts at '0' so that a failed read counts as no lock.
    char held = '0';
    (void)!read(ready[0], &held, 1);
    close(ready[0]);
    return held == '1' ? pid : -1;
}

TEST_F(ImportTest, AHeldAppendLockIsWaitedFor) {
    const Record existing{{"existing"}, "x", "y", "z"};
    WriteDatabase(PathOf("list.dbf"), {existing}, ImportedDatabaseFieldDefinitions());
    const pid_t other = HoldAppendLock(PathOf("list.dbf"), 300);
    ASSERT_GT(other, 0);
    WriteFileBytes(PathOf("list.csv"), "a,,,,c,d,e\n");
    // The lock is held 300 ms from the child's report while the import may wait 5 s. The import
    // must block for most of the hold, at least 200 ms measured from here, then append its one
    // record after the existing one.
    const auto start = std::chrono::steady_clock::now();
    const ImportResult result =
        NameAddressImport(PathOf("list.csv"))
            .Into(PathOf("list.dbf"), ImportTarget::Append, {}, std::chrono::milliseconds(5000));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    waitpid(other, nullptr, 0);
    EXPECT_EQ(result.appended, 1u);
    EXPECT_EQ(ReadRecords(PathOf("list.dbf")),
              (std::vector<Record>{existing, {{"a"}, "c", "d", "e"}}));
}

TEST_F(ImportTest, ALockHeldTooLongStopsTheImportAndKeepsTheDatabase) {
    const Record existing{{"existing"}, "x", "y", "z"};
    WriteDatabase(PathOf("list.dbf"), {existing}, ImportedDatabaseFieldDefinitions());
    // Here the 1500 ms hold outlasts the 1000 ms wait. The import must throw a UserError that
    // names the database, the wait in whole seconds and the 0 records appended. The table's bytes
    // stay as they were, and no engine error is reported.
    const std::string before = ReadFileBytes(PathOf("list.dbf"));
    const pid_t other = HoldAppendLock(PathOf("list.dbf"), 1500);
    ASSERT_GT(other, 0);
    WriteFileBytes(PathOf("list.csv"), "a,,,,c,d,e\n");
    try {
        NameAddressImport(PathOf("list.csv"))
            .Into(PathOf("list.dbf"), ImportTarget::Append, {}, std::chrono::milliseconds(1000));
        ADD_FAILURE() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Another program is holding the database \"" + PathOf("list.dbf") +
                      "\" and did not let it be appended to within 1 second. 0 records were "
                      "appended.");
    }
    waitpid(other, nullptr, 0);
    EXPECT_EQ(ReadFileBytes(PathOf("list.dbf")), before);
    EXPECT_TRUE(errors_.empty());
}

} // namespace
} // namespace vell3::addresses::test
