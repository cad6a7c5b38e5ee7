/*
 * Tests exporting an address database to a text file: each record, deleted ones too, becomes one
 * CR LF line of seven quoted fields, four memo lines then city, state and zip. The file is
 * replaced whole, a cancel leaves the old text, and no temporary file stays beside it. Round trips
 * go through NameAddressImport and an outside Python reader. Links are followed, folders and pipes
 * are refused, and ProposedTextFileName's naming rule is checked.
 */
#include "NameAddressExport.h"
#include "AddressTable.h"
#include "AddressTestSupport.h"
#include "NameAddressImport.h"
#include "UserError.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#ifndef VELL3_INTEROP_DIR
#error "VELL3_INTEROP_DIR must name the folder of the dBASE interop scripts"
#endif

namespace vell3::addresses::test {
namespace {

using tables::test::ReadFileBytes;
using tables::test::WriteFileBytes;

class ExportTest : public tables::test::TableTest {
protected:
    // Runs a whole export with no progress callback, expects it to finish, and returns the file's
    // bytes for exact comparison.
    std::string Export(const std::string& dbf, const std::string& text) {
        NameAddressExport run(dbf);
        const ExportResult result = run.WriteTo(text);
        EXPECT_FALSE(result.cancelled);
        return ReadFileBytes(text);
    }
};

TEST_F(ExportTest, ARecordIsOneLineOfSevenQuotedFields) {
    // Only two memo lines are given, so the third and fourth come out as empty quoted fields.
    WriteDatabase(PathOf("people.dbf"), {{{"a", "b"}, "c", "d", "e"}},
                  AddressDatabaseFieldDefinitions());
    EXPECT_EQ(Export(PathOf("people.dbf"), PathOf("people.txt")),
              "\"a\",\"b\",\"\",\"\",\"c\",\"d\",\"e\"\r\n");
    // And that line imports back to the same record.
    NameAddressImport(PathOf("people.txt")).Into(PathOf("back.dbf"), ImportTarget::Create);
    EXPECT_EQ(ReadRecords(PathOf("back.dbf")), (std::vector<Record>{{{"a", "b"}, "c", "d", "e"}}));
}

TEST_F(ExportTest, QuotesInsideValuesAreDoubled) {
    // The quote inside the value is doubled, while the comma, being inside quotes, stays part of
    // the field.
    WriteDatabase(PathOf("people.dbf"), {{{"5\" pipe, Inc"}, "Troy", "NY", "12180"}},
                  AddressDatabaseFieldDefinitions());
    EXPECT_EQ(Export(PathOf("people.dbf"), PathOf("people.txt")),
              "\"5\"\" pipe, Inc\",\"\",\"\",\"\",\"Troy\",\"NY\",\"12180\"\r\n");
}

TEST_F(ExportTest, FourMemoLinesAtMostAndDeletedRecordsIncluded) {
    // The first record has five memo lines and loses the fifth. The second is marked deleted (the
    // trailing true) and has no lines, yet it is still written.
    WriteDatabase(PathOf("people.dbf"),
                  {{{"1", "2", "3", "4", "5"}, "c", "d", "e"}, {{}, "gone", "", "", true}},
                  AddressDatabaseFieldDefinitions());
    EXPECT_EQ(Export(PathOf("people.dbf"), PathOf("people.txt")),
              "\"1\",\"2\",\"3\",\"4\",\"c\",\"d\",\"e\"\r\n"
              "\"\",\"\",\"\",\"\",\"gone\",\"\",\"\"\r\n");
}

TEST_F(ExportTest, RecordsWithCommasQuotesAndAccentsComeBackTheSame) {
    // Quotes, commas, apostrophes, non-ASCII letters and an all-empty record, stored in the
    // imported layout's widths.
    const std::vector<Record> records{
        {{"Müller & Sön, Inc.", "\"The Annex\"", "Suite 5\" wide", "Attn: Zoë O'Neil"},
         "Köln",
         "NW",
         "50667"},
        {{"Jack \"JJ\" Smith", "12, rue de l'Église"}, "Besançon", "FR", "25000"},
        {{"\"", "a,b,c,d,e,f,g", "\"\"", "Ñandú"}, "\"Q\" Inc", "\"", "12345-6789"},
        {{}, "", "", ""},
    };
    WriteDatabase(PathOf("people.dbf"), records, ImportedDatabaseFieldDefinitions());
    const std::string text = Export(PathOf("people.dbf"), PathOf("people.txt"));
    // No UTF-8 byte order mark is written, and accented text appears as its UTF-8 bytes.
    EXPECT_EQ(text.find("\xEF\xBB\xBF"), std::string::npos);
    EXPECT_NE(text.find("Müller & Sön"), std::string::npos) << "UTF-8";

    const ImportResult result =
        NameAddressImport(PathOf("people.txt")).Into(PathOf("back.dbf"), ImportTarget::Create);
    EXPECT_EQ(result.appended, records.size());
    EXPECT_EQ(ReadRecords(PathOf("back.dbf")), records);
    EXPECT_TRUE(errors_.empty());

    // An independent reader sees the same table.
    const std::string rows = RunCommand("/usr/bin/python3 " VELL3_INTEROP_DIR "/read_dbfread.py '" +
                                        PathOf("back.dbf") + "'");
    EXPECT_NE(rows.find("{\"count\": 4}"), std::string::npos) << rows;
    EXPECT_NE(rows.find("\"ADDRESS\": \"Müller & Sön, Inc.\\r\\n\\\"The Annex\\\"\\r\\nSuite 5\\\" "
                        "wide\\r\\nAttn: Zoë O'Neil\\r\\n\", \"CITY\": \"Köln\", \"STATE\": "
                        "\"NW\", \"ZIP\": \"50667\""),
              std::string::npos)
        << rows;
    EXPECT_NE(rows.find("\"CITY\": \"Besançon\""), std::string::npos) << rows;
}

TEST_F(ExportTest, AMissingDatabaseIsAnErrorAndCreatesNothing) {
    try {
        // The constructor itself raises when the database is missing.
        NameAddressExport run(PathOf("nothere.dbf"));
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The database \"" + PathOf("nothere.dbf") + "\" does not exist.");
    }
    // Nothing was made in the test folder, not even an empty table.
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(ExportTest, AnExistingTextFileIsReplacedWholeAndACancelLeavesItAsItWas) {
    // A thousand records, so progress is reported more than once. The callback returns true on
    // call 1 and false on call 2, which cancels.
    std::vector<Record> many(1000, Record{{"name"}, "city", "st", "zip"});
    WriteDatabase(PathOf("people.dbf"), many, AddressDatabaseFieldDefinitions());
    WriteFileBytes(PathOf("people.txt"), "old text\r\n");
    {
        NameAddressExport run(PathOf("people.dbf"));
        EXPECT_EQ(run.RecordCount(), 1000u);
        int calls = 0;
        const ExportResult result =
            run.WriteTo(PathOf("people.txt"), [&](const TextFileProgress&) { return ++calls < 2; });
        EXPECT_TRUE(result.cancelled);
        // Nothing counts as written once the export is cancelled.
        EXPECT_EQ(result.written, 0u);
    }
    // The cancel left the old text exactly as it was.
    EXPECT_EQ(ReadFileBytes(PathOf("people.txt")), "old text\r\n");
    std::string whole;
    {
        NameAddressExport run(PathOf("people.dbf"));
        EXPECT_EQ(run.WriteTo(PathOf("people.txt")).written, 1000u);
    }
    whole = ReadFileBytes(PathOf("people.txt"));
    // Each line is 35 bytes, so the file is exactly 35000 bytes, with nothing left of the old
    // text.
    EXPECT_EQ(whole.size(),
              1000 * std::string("\"name\",\"\",\"\",\"\",\"city\",\"st\",\"zip\"\r\n").size());
    // No temporary file is left beside it.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) {
        ++files;
    }
    // Only these three names are there, so any temporary file would make four.
    EXPECT_EQ(files, 3u); // people.dbf, people.dbt, people.txt
}

TEST_F(ExportTest, ATextFileThatCannotBeWrittenIsAnErrorNamingIt) {
    WriteDatabase(PathOf("people.dbf"), {{{"a"}, "c", "d", "e"}},
                  AddressDatabaseFieldDefinitions());
    NameAddressExport run(PathOf("people.dbf"));
    try {
        // The folder does not exist, and the message ends with the system's error text.
        run.WriteTo(PathOf("no/such/folder/people.txt"));
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot write the file \"" +
                                                 PathOf("no/such/folder/people.txt") +
                                                 "\": No such file or directory");
    }
}

// A link is followed to its file, which gets the text (whole, as ever); the
// link stays a link, also when its file is still to be made.
TEST_F(ExportTest, ALinkIsFollowedToItsFileAndStaysALink) {
    WriteDatabase(PathOf("people.dbf"), {{{"a"}, "c", "d", "e"}},
                  AddressDatabaseFieldDefinitions());
    const std::string line = "\"a\",\"\",\"\",\"\",\"c\",\"d\",\"e\"\r\n";
    std::filesystem::create_directory(PathOf("real"));
    WriteFileBytes(PathOf("real/out.txt"), "old text\r\n");
    // The links are: a relative link, resolved from the link's own folder; a link to that link by
    // absolute path; and a link to a file not yet there.
    std::filesystem::create_symlink("real/out.txt", PathOf("link.txt"));
    std::filesystem::create_symlink(PathOf("link.txt"), PathOf("link-to-link.txt"));
    std::filesystem::create_symlink("real/new.txt", PathOf("dangling.txt"));
    for (const char* name : {"link.txt", "link-to-link.txt"}) {
        // Reset before each run, so each export is seen to write the line afresh.
        WriteFileBytes(PathOf("real/out.txt"), "old text\r\n");
        EXPECT_EQ(Export(PathOf("people.dbf"), PathOf(name)), line) << name;
        EXPECT_TRUE(std::filesystem::is_symlink(PathOf(name))) << name;
        EXPECT_EQ(ReadFileBytes(PathOf("real/out.txt")), line) << name;
    }
    // Exporting through the dangling link makes real/new.txt and keeps the link.
    EXPECT_EQ(Export(PathOf("people.dbf"), PathOf("dangling.txt")), line);
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("dangling.txt")));
    EXPECT_EQ(ReadFileBytes(PathOf("real/new.txt")), line);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(PathOf("real"))) {
        ++files;
    }
    EXPECT_EQ(files, 2u) << "no temporary file left beside the link's file";
}

// Only a regular file is written: a folder, a pipe (or a device) at the
// path, or at the end of a link, is refused with a message and left alone.
TEST_F(ExportTest, AFolderOrAPipeIsRefusedAndLeftAlone) {
    WriteDatabase(PathOf("people.dbf"), {{{"a"}, "c", "d", "e"}},
                  AddressDatabaseFieldDefinitions());
    std::filesystem::create_directory(PathOf("folder"));
    // A named pipe, readable and writable by its owner only.
    ASSERT_EQ(mkfifo(PathOf("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(PathOf("pipe"), PathOf("link-to-pipe"));
    const std::pair<const char*, const char*> cases[] = {
        {"folder", "it is a folder"},
        {"pipe", "it is a pipe, not a file"},
        {"link-to-pipe", "it is a pipe, not a file"},
    };
    // Each case needs its own message; ADD_FAILURE, unlike FAIL, lets the loop go on to the next
    // case.
    for (const auto& [name, why] : cases) {
        NameAddressExport run(PathOf("people.dbf"));
        try {
            run.WriteTo(PathOf(name));
            ADD_FAILURE() << name << ": no error";
        } catch (const UserError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot write the file \"" + PathOf(name) + "\": " + why);
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("folder")));
    EXPECT_TRUE(std::filesystem::is_empty(PathOf("folder")));
    EXPECT_TRUE(std::filesystem::is_fifo(PathOf("pipe")));
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("link-to-pipe")));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) {
        ++files;
    }
    // The five are people.dbf, people.dbt, folder, pipe and link-to-pipe, and nothing else.
    EXPECT_EQ(files, 5u) << "no temporary file left";
}

// Only the file name is used: the first lowercase .dbf is cut together with the character after
// it, or else the first .DBF, and .txt is added; a mixed-case .Dbf stays. So a.dbfx.dbf loses
// .dbfx and gives a.dbf.txt, and x.DBF.dbf gives x.DBF.txt.
TEST(ProposedTextFileNameTest, CutsTheFirstDbfWithTheCharacterAfterIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/o/list.dbf", "list.txt"},
        {"/home/o/LIST.DBF", "LIST.txt"},
        {"list.dbf.bak", "listbak.txt"},
        {"a.dbfx.dbf", "a.dbf.txt"},
        {"List.Dbf", "List.Dbf.txt"},
        {"names", "names.txt"},
        {"/home/o.dbf/people.DBF", "people.txt"},
        {"x.DBF.dbf", "x.DBF.txt"},
    };
    for (const auto& [dbf, text] : cases) {
        EXPECT_EQ(ProposedTextFileName(dbf), text) << dbf;
    }
}

} // namespace
} // namespace vell3::addresses::test
