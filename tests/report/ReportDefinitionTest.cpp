// The report-definition file: the shipped one, and what a damaged or foreign
// one tells the user.

#include "ReportDefinition.h"
#include "MoneyTotal.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace vell3::report {
namespace {

// Loads the shipped file from the path the build gives as VELL3_TEST_RAV and expects exactly these
// three names in exactly this order, so adding, dropping or reordering a report fails the
// comparison.
TEST(ShippedDefinitions, HoldTheThreeReportsAndLoadClean) {
    const ReportProject project = ReportProject::Load(QStringLiteral(VELL3_TEST_RAV));
    EXPECT_EQ(project.Names(),
              (QStringList{QStringLiteral("FirmMailingBook"), QStringLiteral("FullDetail"),
                           QStringLiteral("ShortDetail")}));
    // ASSERT rather than EXPECT, so a missing report ends the test before the pointer is
    // dereferenced below.
    const ReportDefinition* book = project.Find(QStringLiteral("FirmMailingBook"));
    ASSERT_NE(book, nullptr);
    // The mailing book is the landscape report with a fixed count of lines per page and its unused
    // lines struck through, the layout the renderer test checks with linesPerPage 10.
    EXPECT_EQ(book->orientation, QPageLayout::Landscape);
    EXPECT_TRUE(book->strikeUnusedLines);
    EXPECT_GT(book->linesPerPage, 0);
    // Each of the three reports must sum a field named "total", so each can print a money total of
    // its rows.
    for (const char* name : {"FullDetail", "ShortDetail", "FirmMailingBook"}) {
        const ReportDefinition* report = project.Find(QString::fromLatin1(name));
        ASSERT_NE(report, nullptr) << name;
        EXPECT_TRUE(report->SummedFields().contains(QStringLiteral("total"))) << name;
    }
    // An unknown report name gives nullptr rather than throwing, which callers can test for.
    EXPECT_EQ(project.Find(QStringLiteral("Nothing")), nullptr);
}

// A missing file has its own message, which differs from the damaged-file one: a fixed line, then
// "\r", then the path in quotes.
TEST(MissingDefinitions, GiveTheProjectMessageWithThePath) {
    try {
        ReportProject::Load(QStringLiteral("/nonexistent/folder/Vell3.rav"));
        // Reached only when Load returns instead of throwing.
        FAIL() << "loaded a missing file";
    } catch (const ReportDefinitionError& error) {
        EXPECT_EQ(
            error.Text().toStdString(),
            "The following reporting project does not exist:\r\"/nonexistent/folder/Vell3.rav\"");
    }
}

// A minimal report with one place to break it.
std::string WithDetail(const std::string& detail, const std::string& extra = "") {
    // Wraps a detail band in a complete file with report "R" and 36-point margins; extra is
    // spliced after the detail value inside R's object, so a case can add a band such as
    // pageHeader next to the detail.
    return "{\"format\": \"Vell3 reports 1\", \"reports\": {\"R\": {\"page\": {\"margins\": "
           "{\"left\": 36, \"top\": 36, \"right\": 36, \"bottom\": 36}}, \"detail\": " +
           detail + extra + "}}}";
}

// One damaged file: what names the case and its test, content is the whole file text, and expected
// is compared after the fixed prefix that names the file.
struct DamageCase {
    const char* what;
    std::string content;
    std::string expected; // the part of the message after the file's name
};

// A case's description as a test name.
template <typename Case> std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    // gtest parameter names may hold only letters, digits and underscores, so every other
    // character becomes '_', e.g. "comma missing" gives "comma_missing"; the cast to unsigned char
    // keeps isalnum defined for bytes above 127.
    std::string name = info.param.what;
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// Instantiated twice below, once for broken structure and once for limits, under the prefixes
// Cases and Limits.
class DamagedDefinition : public ::testing::TestWithParam<DamageCase> {};

// Parse gets the path only to name it in the message; the text comes from content and no file is
// read.
TEST_P(DamagedDefinition, NamesTheFileAndWhatIsWrong) {
    const DamageCase& c = GetParam();
    try {
        // The parsed project is discarded: only whether and what it throws matters.
        ReportProject::Parse(QByteArray::fromStdString(c.content), QStringLiteral("/x/Vell3.rav"));
        FAIL() << "accepted: " << c.what;
    } catch (const ReportDefinitionError& error) {
        // The path is quoted and "\r" separates the line naming the file from the case's own
        // reason.
        EXPECT_EQ(error.Text().toStdString(),
                  "The report definition file \"/x/Vell3.rav\" cannot be used:\r" + c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedDefinition,
    ::testing::Values(
        // Lines and columns count from 1; the reader stops just inside the
        // token it could not take.
        DamageCase{"comma missing", "{\n  \"format\": \"Vell3 reports 1\"\n  \"reports\": {}\n}",
                   "unterminated object at line 3, column 4."},
        DamageCase{"cut short", "{\n  \"format\": \"Vell3 reports 1\",\n  \"reports\": {",
                   "unterminated object at line 3, column 15."},
        DamageCase{"not an object", "[1, 2]", "the file: an object { } is expected."},
        DamageCase{"foreign format", "{\"format\": \"Other reports 2\", \"reports\": {}}",
                   "\"format\" must be \"Vell3 reports 1\"."},
        DamageCase{"no detail",
                   "{\"format\": \"Vell3 reports 1\", \"reports\": {\"R\": {\"page\": "
                   "{\"margins\": {\"left\": 36, \"top\": 36, \"right\": 36, \"bottom\": 36}}}}}",
                   "report \"R\": the band \"detail\" is missing."},
        DamageCase{
            "unknown placeholder",
            WithDetail(
                "{\"height\": 12, \"items\": [{\"text\": \"{bogus}\", \"x\": 0, \"y\": 0}]}"),
            "report \"R\", detail, item 1: unknown value {bogus}."},
        DamageCase{
            "field in a header",
            WithDetail("{\"height\": 12}", ", \"pageHeader\": {\"height\": 20, \"items\": "
                                           "[{\"text\": \"{field:zip}\", \"x\": 0, \"y\": 0}]}"),
            "report \"R\", pageHeader, item 1: {field:zip} is only known in the detail band."},
        DamageCase{
            "number in a header",
            WithDetail("{\"height\": 12}",
                       ", \"pageHeader\": {\"height\": 20, \"items\": "
                       "[{\"text\": \"{number:mailernum}\", \"x\": 0, \"y\": 0}]}"),
            "report \"R\", pageHeader, item 1: {number:mailernum} is only known in the detail "
            "band."},
        DamageCase{
            "right without width",
            WithDetail("{\"height\": 12, \"items\": [{\"text\": \"a\", \"x\": 0, \"y\": 0, "
                       "\"align\": \"right\"}]}"),
            "report \"R\", detail, item 1: \"align\" other than \"left\" needs a \"width\"."},
        DamageCase{
            "position as text",
            WithDetail("{\"height\": 12, \"items\": [{\"text\": \"a\", \"x\": \"1\", \"y\": 0}]}"),
            "report \"R\", detail, item 1: \"x\" must be a number."},
        DamageCase{"misspelt key", WithDetail("{\"hieght\": 12}"),
                   "report \"R\", detail: unknown key \"hieght\"."},
        DamageCase{"band taller than the page", WithDetail("{\"height\": 800}"),
                   "report \"R\": the page has no room for 1 detail line(s) between its header and "
                   "footer."},
        DamageCase{"unknown font",
                   WithDetail("{\"height\": 12, \"items\": [{\"text\": \"a\", \"x\": 0, \"y\": 0, "
                              "\"font\": \"huge\"}]}"),
                   "report \"R\", detail, item 1: no font named \"huge\" under \"fonts\"."}),
    CaseName<DamageCase>);

// A definition with one font, one report of that name and a detail band.
std::string WithReport(const std::string& name, const std::string& font,
                       const std::string& detail) {
    // The one font is always named "f", so the font limit messages read font "f"; name and font
    // are spliced in unescaped.
    return "{\"format\": \"Vell3 reports 1\", \"fonts\": {\"f\": " + font + "}, \"reports\": {\"" +
           name +
           "\": {\"page\": {\"margins\": {\"left\": 36, \"top\": 36, \"right\": 36, \"bottom\": "
           "36}}, \"detail\": " +
           detail + "}}}";
}

// A detail band of so many copies of one item.
std::string Items(const std::string& item, int count) {
    // Separators go only between copies; a count of 0 gives an empty items array.
    std::string items;
    for (int i = 0; i < count; ++i) {
        items += (i > 0 ? ", " : "") + item;
    }
    return "{\"height\": 12, \"items\": [" + items + "]}";
}

// The file with many fonts or many reports.
std::string ManyFonts(int count) {
    std::string fonts;
    for (int i = 0; i < count; ++i) {
        // Fonts f0, f1, … each an empty object, so only their count can make the file fail;
        // reports stays empty.
        fonts += (i > 0 ? ", \"f" : "\"f") + std::to_string(i) + "\": {}";
    }
    return "{\"format\": \"Vell3 reports 1\", \"fonts\": {" + fonts + "}, \"reports\": {}}";
}

// Reports R0, R1, … each with the same margins and a 12-point detail band without items, so only
// their count matters.
std::string ManyReports(int count) {
    std::string reports;
    for (int i = 0; i < count; ++i) {
        reports += (i > 0 ? ", \"R" : "\"R") + std::to_string(i) +
                   "\": {\"page\": {\"margins\": {\"left\": 36, \"top\": 36, \"right\": 36, "
                   "\"bottom\": 36}}, \"detail\": {\"height\": 12}}";
    }
    return "{\"format\": \"Vell3 reports 1\", \"reports\": {" + reports + "}}";
}

// The smallest valid text item, used by Items to make files of many items.
const std::string kText = "{\"text\": \"a\", \"x\": 0, \"y\": 0}";

// Files that would take the memory or the processor: each size and count is
// bounded, and the message names the value and the limit.
INSTANTIATE_TEST_SUITE_P(
    Limits, DamagedDefinition,
    ::testing::Values(
        DamageCase{"a twenty megabyte text",
                   WithDetail("{\"height\": 12, \"items\": [{\"text\": \"" +
                              std::string(20 * 1024 * 1024, 'x') + "\", \"x\": 0, \"y\": 0}]}"),
                   "the file holds 20971709 bytes; at most 1048576 are allowed."},
        DamageCase{"a text over the limit",
                   WithDetail("{\"height\": 12, \"items\": [{\"text\": \"" +
                              std::string(1001, 'x') + "\", \"x\": 0, \"y\": 0}]}"),
                   "report \"R\", detail, item 1: \"text\" holds 1001 characters; at most 1000 "
                   "are allowed."},
        DamageCase{"lines per page at the integer limit",
                   WithDetail("{\"height\": 12, \"linesPerPage\": 2147483647}"),
                   "report \"R\", detail: \"linesPerPage\" is 2147483647; it must be between 0 "
                   "and 1000."},
        DamageCase{"lines per page beyond any integer",
                   WithDetail("{\"height\": 12, \"linesPerPage\": 1e300}"),
                   "report \"R\", detail: \"linesPerPage\" is 1e+300; it must be between 0 and "
                   "1000."},
        DamageCase{"a near-zero detail height",
                   WithDetail("{\"height\": 0.0000001, \"linesPerPage\": 2147483647}"),
                   "report \"R\", detail: \"height\" is 1e-07; it must be between 1 and 2000."},
        DamageCase{"a detail height of 0", WithDetail("{\"height\": 0}"),
                   "report \"R\", detail: \"height\" is 0; it must be between 1 and 2000."},
        DamageCase{"too many items", WithDetail(Items(kText, 1001)),
                   "report \"R\", detail: \"items\" holds 1001 items; at most 1000 are allowed."},
        DamageCase{"a huge position",
                   WithDetail("{\"height\": 12, \"items\": [{\"text\": \"a\", \"x\": 1e9, \"y\": "
                              "0}]}"),
                   "report \"R\", detail, item 1: \"x\" is 1000000000; it must be between 0 and "
                   "2000."},
        DamageCase{"a negative position",
                   WithDetail("{\"height\": 12, \"items\": [{\"text\": \"a\", \"x\": -1, \"y\": "
                              "0}]}"),
                   "report \"R\", detail, item 1: \"x\" is -1; it must be between 0 and 2000."},
        DamageCase{"a huge text height",
                   WithDetail("{\"height\": 12, \"items\": [{\"text\": \"a\", \"x\": 0, \"y\": 0, "
                              "\"height\": 5000}]}"),
                   "report \"R\", detail, item 1: \"height\" is 5000; it must be between 0 and "
                   "2000."},
        DamageCase{"a line far off",
                   WithDetail("{\"height\": 12, \"items\": [{\"line\": [0, 0, -1e9, 5]}]}"),
                   "report \"R\", detail, item 1: \"line\" is -1000000000; it must be between "
                   "-2000 and 2000."},
        DamageCase{"a huge pen",
                   WithDetail("{\"height\": 12, \"items\": [{\"box\": [0, 0, 5, 5], \"pen\": "
                              "1000}]}"),
                   "report \"R\", detail, item 1: \"pen\" is 1000; it must be between 0 and 72."},
        DamageCase{
            "a huge margin",
            "{\"format\": \"Vell3 reports 1\", \"reports\": {\"R\": {\"page\": {\"margins\": "
            "{\"left\": 1e12, \"top\": 36, \"right\": 36, \"bottom\": 36}}, \"detail\": "
            "{\"height\": 12}}}}",
            "report \"R\", page, margins: \"left\" is 1000000000000; it must be between 0 "
            "and 2000."},
        DamageCase{"a huge font", WithReport("R", "{\"size\": 1e6}", "{\"height\": 12}"),
                   "font \"f\": \"size\" is 1000000; it must be between 1 and 200."},
        DamageCase{
            "a long family name",
            WithReport("R", "{\"family\": \"" + std::string(101, 'F') + "\"}", "{\"height\": 12}"),
            "font \"f\": \"family\" holds 101 characters; at most 100 are allowed."},
        DamageCase{"a long report name",
                   WithReport(std::string(101, 'R'), "{}", "{\"height\": 12}"),
                   "reports: the report name \"" + std::string(60, 'R') +
                       "...\" holds 101 characters; at most 100 are allowed."},
        DamageCase{"too many fonts", ManyFonts(101),
                   "fonts: \"fonts\" holds 101 fonts; at most 100 are allowed."},
        DamageCase{"too many reports", ManyReports(101),
                   "reports: \"reports\" holds 101 reports; at most 100 are allowed."},
        DamageCase{"a page showing too much",
                   WithDetail("{\"height\": 2, \"linesPerPage\": 251, \"items\": [{\"text\": \"" +
                              std::string(1000, 'x') + "\", \"x\": 0, \"y\": 0}]}"),
                   "report \"R\": a page can show up to 251000 characters; at most 250000 are "
                   "allowed."},
        DamageCase{"values filling a page of tiny lines",
                   WithDetail("{\"height\": 1, \"items\": [{\"text\": \"{row} {line}\", \"x\": 0, "
                              "\"y\": 0}]}"),
                   "report \"R\": a page can show up to 366480 characters; at most 250000 are "
                   "allowed."},
        DamageCase{"a long unknown key",
                   WithDetail("{\"height\": 12, \"" + std::string(5000, 'k') + "\": 1}"),
                   "report \"R\", detail: unknown key \"" + std::string(60, 'k') + "...\"."}),
    CaseName<DamageCase>);

// The largest that the limits let through still loads: a real layout is far
// inside them.
TEST(DefinitionLimits, AllowTheLargestOfEachSize) {
    // One text item at every upper bound at once: 1000 characters, and x, y, width and height each
    // 2000.
    const std::string text = "{\"text\": \"" + std::string(1000, 'x') +
                             "\", \"x\": 2000, \"y\": 2000, \"width\": 2000, \"height\": 2000}";
    // The other sizes also sit at their bounds: a 100-character report name, font size 200, detail
    // height 1, 250 lines per page and a line from -2000 to 2000 with pen 72.
    const ReportProject project =
        ReportProject::Parse(QByteArray::fromStdString(WithReport(
                                 std::string(100, 'R'), "{\"size\": 200}",
                                 "{\"height\": 1, \"linesPerPage\": 250, \"items\": [" + text +
                                     ", {\"line\": [-2000, -2000, 2000, 2000], \"pen\": 72}]}")),
                             QStringLiteral("/x/Vell3.rav"));
    const ReportDefinition* report = project.Find(QString(100, QLatin1Char('R')));
    ASSERT_NE(report, nullptr);
    // 250 lines of 1000 characters each make 250000 characters a page, exactly the page limit; the
    // damaged case with 251 lines reaches 251000 and is refused.
    EXPECT_EQ(report->linesPerPage, 250); // 250,000 characters a page
    // Text without placeholders is kept as one part, holding all 1000 characters.
    EXPECT_EQ(report->detail.texts.at(0).parts.at(0).text.size(), 1000);
    // 100 fonts, 100 reports and 1000 items, each one under the counts refused among the limits
    // above.
    EXPECT_NO_THROW(ReportProject::Parse(QByteArray::fromStdString(ManyFonts(100)), {}));
    EXPECT_NO_THROW(ReportProject::Parse(QByteArray::fromStdString(ManyReports(100)), {}));
    EXPECT_NO_THROW(
        ReportProject::Parse(QByteArray::fromStdString(WithDetail(Items(kText, 1000))), {}));
}

// make receives the temporary folder and returns the path to load, creating a file there if it
// needs one; expected follows the prefix that names that path.
struct LoadCase {
    const char* what;
    std::function<QString(const QString& folder)> make; // the path to load
    std::string expected;
};

class OversizedFile : public ::testing::TestWithParam<LoadCase> {};

// The file's size is checked before it is read; a device without end is cut
// off one byte past the limit.
TEST_P(OversizedFile, IsRefusedWithItsSize) {
    // The folder and anything made in it are removed when dir goes out of scope at the end of the
    // test.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The path comes back from make, so the expected message is built from it rather than written
    // into the case.
    const QString path = GetParam().make(dir.path());
    try {
        ReportProject::Load(path);
        FAIL() << "loaded " << GetParam().what;
    } catch (const ReportDefinitionError& error) {
        EXPECT_EQ(error.Text().toStdString(), "The report definition file \"" + path.toStdString() +
                                                  "\" cannot be used:\r" + GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OversizedFile,
    ::testing::Values(LoadCase{"a file of 20 MB",
                               [](const QString& folder) {
                                   // The file is made inside the temporary folder, so nothing
                                   // outside the test's folder is touched.
                                   const QString path = folder + QStringLiteral("/Vell3.rav");
                                   QFile file(path);
                                   // EXPECT rather than ASSERT: ASSERT returns void, which a
                                   // lambda returning QString cannot do.
                                   EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                                   // resize sets the length to 20,000,000 bytes without writing
                                   // them; the message must give that size, which shows the size
                                   // is taken before any content is read.
                                   EXPECT_TRUE(file.resize(20'000'000));
                                   return path;
                               },
                               "the file holds 20000000 bytes; at most 1048576 are allowed."},
                      LoadCase{"a device without end",
                               [](const QString&) { return QStringLiteral("/dev/zero"); },
                               "the file holds more than 1048576 bytes, the most allowed."}),
    CaseName<LoadCase>);

// The texts are added in order and total is what Text must then show.
struct TotalCase {
    std::vector<std::string> texts;
    std::string total;
};

class MoneyTotals : public ::testing::TestWithParam<TotalCase> {};

TEST_P(MoneyTotals, AddWhatReadsAsMoneyToTheCent) {
    // A new total is zero, so the empty case shows "0.00".
    MoneyTotal total;
    for (const std::string& text : GetParam().texts) {
        // Each text goes in as stored, leading blanks included; a text that does not read as money
        // adds nothing.
        total.Add(text);
    }
    // Text shows at least two decimals and keeps more when an input had them.
    EXPECT_EQ(total.Text(), GetParam().total);
}

// Worked sums: 2.40 + 1.85 = 4.25 with "abc" and " " ignored; 0.555 + 1.00 = 1.555 keeps the third
// place; -4.00 + 4.00 shows "0.00"; 100000.01 + 99.99 carries to 100100.00.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoneyTotals,
    ::testing::Values(TotalCase{{}, "0.00"}, TotalCase{{" "}, "0.00"},
                      // Leading blanks of the money text; 0.1 + 0.2 without binary noise.
                      TotalCase{{"      0.10", "      0.20"}, "0.30"},
                      TotalCase{{"      2.40", "abc", "   1.85", " "}, "4.25"},
                      TotalCase{{"  0.555", "  1.00"}, "1.555"},
                      TotalCase{{"-4.00", "4.00"}, "0.00"},
                      TotalCase{{" 100000.01", "     99.99"}, "100100.00"}));

// 100,000 additions of 4.64 must give exactly 464000.00, so no error may build up across the rows.
TEST(MoneyTotals, StayExactOverAHundredThousandRows) {
    MoneyTotal total;
    for (int i = 0; i < 100000; ++i) {
        total.Add("      4.64");
    }
    EXPECT_EQ(total.Text(), "464000.00");
}

} // namespace
} // namespace vell3::report
