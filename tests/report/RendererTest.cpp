// The two passes of the renderer over rows held in memory: where pages
// break, what each page shows, and that drawing a page reads only its rows.

#include "ReportOutput.h"
#include "ReportRenderer.h"
#include "ReportTestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace vell3::report {
namespace {

using test::PdfText;

// Rows in memory that count how they are read.
class MemoryRows : public RowSource {
public:
    explicit MemoryRows(std::vector<std::map<QString, QString>> rows) : rows_(std::move(rows)) {}

    bool Seek(std::size_t position) override {
        ++seeks;
        current_ = position;
        return position < rows_.size();
    }
    bool Next() override {
        ++current_;
        return current_ < rows_.size();
    }
    QString Value(const QString& field) override {
        ++reads;
        return rows_.at(current_).at(field);
    }
    bool HasField(const QString& field) const override {
        return field == QLatin1String("name") || field == QLatin1String("fee");
    }

    int seeks = 0;
    int reads = 0;

private:
    std::vector<std::map<QString, QString>> rows_;
    std::size_t current_ = 0;
};

std::vector<std::map<QString, QString>> Rows(int count) {
    std::vector<std::map<QString, QString>> rows;
    for (int i = 1; i <= count; ++i) {
        rows.push_back(
            {{QStringLiteral("name"), QStringLiteral("Name %1").arg(i, 4, 10, QLatin1Char('0'))},
             {QStringLiteral("fee"),
              i % 10 == 0 ? QStringLiteral("n/a") : QStringLiteral("1.25")}});
    }
    return rows;
}

// Letter paper, 36-point margins: 720 points between them. With a header of
// 60 and a footer of 20, 640 points hold 32 detail lines of 20.
std::string Definition(const std::string& detailExtra, bool summary,
                       const std::string& family = "Liberation Sans") {
    std::string text = R"({"format": "Vell3 reports 1", "fonts": {"normal": {"family": ")" +
                       family +
                       R"("}}, "reports": {"R": {
        "page": {"size": "Letter", "margins": {"left": 36, "top": 36, "right": 36, "bottom": 36}},
        "pageHeader": {"height": 60, "items": [{"text": "Head {param:MyTime}", "x": 0, "y": 0}]},
        "detail": {"height": 20)" +
                       detailExtra + R"(, "items": [
            {"text": "L{line}", "x": 0, "y": 0},
            {"text": "R{row} {field:name} [{field:fee}]", "x": 60, "y": 0},
            {"line": [0, 19, 540, 19]}]},
        "pageFooter": {"height": 20, "items": [
            {"text": "Page {page} of {pages}; here {pageCount} for {pageSum:fee}", "x": 0, "y": 0}]})";
    if (summary) {
        text +=
            R"(, "summary": {"height": 100, "items": [{"text": "All {count} for {sum:fee}", "x": 0, "y": 0}]})";
    }
    return text + "}}}";
}

struct PlanCase {
    int rows;
    bool summary;
    int pages;
};

class PagePlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PagePlan, BreaksWhereTheLinesRunOut) {
    const ReportProject project =
        ReportProject::Parse(QByteArray::fromStdString(Definition("", GetParam().summary)), {});
    MemoryRows rows(Rows(GetParam().rows));
    ReportRenderer renderer(*project.Find(QStringLiteral("R")), rows, {}, {});
    EXPECT_EQ(renderer.PageCount(), GetParam().pages);
    EXPECT_EQ(renderer.RowCount(), static_cast<std::size_t>(GetParam().rows));
}

INSTANTIATE_TEST_SUITE_P(Cases, PagePlan,
                         ::testing::Values(PlanCase{0, false, 1}, PlanCase{0, true, 1},
                                           PlanCase{1, true, 1}, PlanCase{32, false, 1},
                                           PlanCase{33, false, 2},
                                           // 27 lines leave 100 points: the summary fits.
                                           PlanCase{27, true, 1},
                                           // 28 lines leave 80: the summary takes a page.
                                           PlanCase{28, true, 2}, PlanCase{64, true, 3}));

class RendererPdf : public test::ReportTest {};

TEST_F(RendererPdf, PagesShowTheirRowsNumbersAndTotals) {
    const ReportProject project =
        ReportProject::Parse(QByteArray::fromStdString(Definition("", true)), {});
    MemoryRows rows(Rows(40));
    ReportRenderer renderer(*project.Find(QStringLiteral("R")), rows,
                            {{QStringLiteral("MyTime"), QStringLiteral("Date Printed: now")}}, {});
    ASSERT_EQ(renderer.PageCount(), 2);
    const std::string pdf = Path("r.pdf");
    ASSERT_TRUE(WriteReportPdf(renderer, QString::fromStdString(pdf)));
    const std::string first = PdfText(pdf, 1);
    const std::string second = PdfText(pdf, 2);
    EXPECT_NE(first.find("Head Date Printed: now"), std::string::npos);
    EXPECT_NE(first.find("R1 Name 0001 [1.25]"), std::string::npos);
    EXPECT_NE(first.find("R32 Name 0032 [1.25]"), std::string::npos);
    // Rows 10, 20, 30 do not read as money: shown as stored, counted as 0.
    EXPECT_NE(first.find("R10 Name 0010 [n/a]"), std::string::npos);
    EXPECT_NE(first.find("Page 1 of 2; here 32 for 36.25"), std::string::npos) << first;
    EXPECT_NE(second.find("R33 Name 0033 [1.25]"), std::string::npos) << second;
    EXPECT_NE(second.find("Page 2 of 2; here 8 for 8.75"), std::string::npos) << second;
    EXPECT_NE(second.find("All 40 for 45.00"), std::string::npos) << second;
    EXPECT_EQ(first.find("All 40"), std::string::npos);
}

TEST_F(RendererPdf, DrawingAPageReadsOnlyItsOwnRows) {
    const ReportProject project =
        ReportProject::Parse(QByteArray::fromStdString(Definition("", false)), {});
    MemoryRows rows(Rows(320));
    ReportRenderer renderer(*project.Find(QStringLiteral("R")), rows, {}, {});
    ASSERT_EQ(renderer.PageCount(), 10);
    QImage image(200, 260, QImage::Format_RGB32);
    image.setDotsPerMeterX(1000); // about 25 dpi
    image.setDotsPerMeterY(1000);
    image.fill(Qt::white);
    rows.seeks = rows.reads = 0;
    QPainter painter(&image);
    renderer.DrawPage(7, painter);
    painter.end();
    EXPECT_EQ(rows.seeks, 1);
    // Per row: name and fee for the text, fee for the page total.
    EXPECT_EQ(rows.reads, 32 * 3);
}

TEST_F(RendererPdf, UnusedLinesKeepTheirNumbersAndAreStruckThrough) {
    const ReportProject project =
        ReportProject::Parse(QByteArray::fromStdString(Definition(
                                 R"(, "linesPerPage": 10, "strikeUnusedLines": true)", false)),
                             {});
    MemoryRows rows(Rows(13));
    ReportRenderer renderer(*project.Find(QStringLiteral("R")), rows, {}, {});
    ASSERT_EQ(renderer.PageCount(), 2);
    const std::string pdf = Path("book.pdf");
    ASSERT_TRUE(WriteReportPdf(renderer, QString::fromStdString(pdf)));
    const std::string second = PdfText(pdf, 2);
    EXPECT_NE(second.find("L3"), std::string::npos) << second;
    EXPECT_NE(second.find("R13 Name 0013"), std::string::npos) << second;
    // The unused lines show their numbers and nothing of a row.
    EXPECT_NE(second.find("\nL4\n"), std::string::npos) << second;
    EXPECT_NE(second.find("\nL10\n"), std::string::npos) << second;
    EXPECT_EQ(second.find("L11"), std::string::npos);
    EXPECT_EQ(second.find("R14"), std::string::npos);

    // The stroke runs from the first unused line's top-left (36, 156) to the
    // last one's bottom-right (576, 296): its middle is dark, the rest of the
    // unused area light.
    QImage image(612, 792, QImage::Format_RGB32);
    image.setDotsPerMeterX(2835); // 72 dpi: one pixel a point
    image.setDotsPerMeterY(2835);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.DrawPage(1, painter);
    painter.end();
    const auto darkNear = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                if (qGray(image.pixel(x + dx, y + dy)) < 128) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(darkNear(306, 226));
    EXPECT_TRUE(darkNear(171, 191));
    EXPECT_FALSE(darkNear(500, 170));
    EXPECT_FALSE(darkNear(100, 280));
    EXPECT_NE(second.find("here 3 for 3.75"), std::string::npos);
}

// The fonts of a PDF as pdffonts lists them, one line a font.
std::vector<std::string> PdfFonts(const std::string& pdf) {
    std::istringstream list(test::RunCommand("pdffonts " + test::Quote(pdf)).out);
    std::vector<std::string> fonts;
    std::string line;
    for (int skip = 0; skip < 2 && std::getline(list, line); ++skip) {
    }
    while (std::getline(list, line)) {
        fonts.push_back(line);
    }
    return fonts;
}

// Every font embedded as a subset (its name led by six capitals and "+") with
// a map from its codes to the text, so that the text can be searched and
// copied; the names of the fonts without that lead.
std::set<std::string> ExpectEmbeddedSubsetsWithText(const std::vector<std::string>& fonts) {
    std::set<std::string> names;
    for (const std::string& line : fonts) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;) {
            fields.push_back(word);
        }
        // name type... encoding emb sub uni object ID
        EXPECT_GE(fields.size(), 7u) << line;
        if (fields.size() < 7) {
            continue;
        }
        EXPECT_EQ((std::vector<std::string>(fields.end() - 5, fields.end() - 2)),
                  (std::vector<std::string>{"yes", "yes", "yes"}))
            << line;
        const std::string& name = fields.front();
        EXPECT_EQ(name.find('+'), 6u) << line;
        names.insert(name.substr(name.find('+') + 1));
    }
    return names;
}

// The same page read back from the PDF by poppler and drawn by the painter
// at 72 dpi: the embedded glyphs land where the painter puts them, in the
// fonts of each kind (TrueType, and CFF or Type 1 for the URW fonts), and
// read back as the text. Compared by the ink of 12-point squares, which the
// two rasterizers' edges do not move much.
struct FontCase {
    const char* family;
    const char* postScriptName; // of the font embedded
};

class PopplerDraws : public test::ReportTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(PopplerDraws, ThePdfAsThePainterDrawsThePage) {
    const ReportProject project = ReportProject::Parse(
        QByteArray::fromStdString(Definition("", true, GetParam().family)), {});
    MemoryRows rows(Rows(27)); // the summary fits under them
    ReportRenderer renderer(*project.Find(QStringLiteral("R")), rows,
                            {{QStringLiteral("MyTime"), QStringLiteral("Date Printed: now")}}, {});
    ASSERT_EQ(renderer.PageCount(), 1);
    const std::string pdf = Path("r.pdf");
    ASSERT_TRUE(WriteReportPdf(renderer, QString::fromStdString(pdf)));
    const std::string text = PdfText(pdf, 1);
    EXPECT_NE(text.find("Head Date Printed: now"), std::string::npos) << text;
    EXPECT_NE(text.find("R20 Name 0020 [n/a]"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 1 of 1; here 27 for 31.25"), std::string::npos) << text;
    EXPECT_NE(text.find("All 27 for 31.25"), std::string::npos) << text;
    EXPECT_EQ(ExpectEmbeddedSubsetsWithText(PdfFonts(pdf)),
              std::set<std::string>{GetParam().postScriptName});

    ASSERT_EQ(test::RunCommand("pdftoppm -r 72 -gray -singlefile " + test::Quote(pdf) + " " +
                               test::Quote(Path("page")))
                  .status,
              0);
    const QImage read =
        QImage(QString::fromStdString(Path("page.pgm"))).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(read.size(), QSize(612, 792));
    QImage drawn(612, 792, QImage::Format_Grayscale8);
    drawn.setDotsPerMeterX(2835); // 72 dpi
    drawn.setDotsPerMeterY(2835);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    renderer.DrawPage(0, painter);
    painter.end();

    const auto ink = [](const QImage& image, int left, int top) {
        double sum = 0;
        for (int y = top; y < top + 12; ++y) {
            for (int x = left; x < left + 12; ++x) {
                sum += 255 - qGray(image.pixel(x, y));
            }
        }
        return sum / (12 * 12 * 255);
    };
    double worst = 0;
    double total = 0;
    for (int top = 0; top + 12 <= 792; top += 12) {
        for (int left = 0; left + 12 <= 612; left += 12) {
            worst = std::max(worst, std::abs(ink(read, left, top) - ink(drawn, left, top)));
            total += ink(drawn, left, top);
        }
    }
    EXPECT_GT(total, 50); // the page has text on it
    EXPECT_LT(worst, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Fonts, PopplerDraws,
                         ::testing::Values(FontCase{"Liberation Sans", "LiberationSans"},
                                           FontCase{"DejaVu Sans", "DejaVuSans"},
                                           // URW fonts: Type 1 and CFF outlines
                                           FontCase{"Nimbus Sans", "NimbusSans-Regular"},
                                           FontCase{"C059", "C059-Roman"}),
                         [](const ::testing::TestParamInfo<FontCase>& info) {
                             std::string name = info.param.family;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

// A value wider than its column is cut with "..." and the rest is not drawn;
// characters the item's font lacks come from a font that has them, embedded
// like the others and read back as the same text.
TEST_F(RendererPdf, CutsWideValuesAndFallsBackForMissingCharacters) {
    const ReportProject project = ReportProject::Parse(
        R"({"format": "Vell3 reports 1", "reports": {"R": {"page": {"margins": {"left": 36, "top": 36,
        "right": 36, "bottom": 36}}, "detail": {"height": 20, "items": [
        {"text": "[{field:name}]", "x": 0, "y": 0, "width": 60},
        {"text": "{field:fee} Zoë ⌘☃ end", "x": 200, "y": 0}]}}}})",
        {});
    MemoryRows rows(std::vector<std::map<QString, QString>>{
        {{QStringLiteral("name"), QStringLiteral("A name far too wide for it")},
         {QStringLiteral("fee"), QStringLiteral("7.50")}}});
    ReportRenderer renderer(*project.Find(QStringLiteral("R")), rows, {}, {});
    const std::string pdf = Path("cut.pdf");
    ASSERT_TRUE(WriteReportPdf(renderer, QString::fromStdString(pdf)));
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("[A name far"), std::string::npos) << text;
    EXPECT_EQ(text.find("too wide for it"), std::string::npos) << text;
    EXPECT_NE(text.find("...  "), std::string::npos) << text;
    EXPECT_NE(text.find("7.50 Zoë ⌘☃ end"), std::string::npos) << text;
    // Liberation Sans and the font with the symbols, all embedded.
    EXPECT_EQ(ExpectEmbeddedSubsetsWithText(PdfFonts(pdf)),
              (std::set<std::string>{"LiberationSans", "DejaVuSans"}));
}

// The log keeps an IMpb number as its 22 digits; the reports show it grouped,
// and a legacy number as it was stored.
TEST_F(RendererPdf, MailerNumbersAreShownGrouped) {
    const ReportProject project = ReportProject::Parse(
        R"({"format": "Vell3 reports 1", "reports": {"R": {"page": {"margins": {"left": 36, "top": 36,
        "right": 36, "bottom": 36}}, "detail": {"height": 20, "items": [
        {"text": "<{number:name}>", "x": 0, "y": 0}]}}}})",
        {});
    MemoryRows rows(std::vector<std::map<QString, QString>>{
        {{QStringLiteral("name"), QStringLiteral("9207190235890900038403  ")}},
        {{QStringLiteral("name"), QStringLiteral("7112 3456 7890 0000 0423 ")}},
        {{QStringLiteral("name"), QStringLiteral("no number")}}});
    ReportRenderer renderer(*project.Find(QStringLiteral("R")), rows, {}, {});
    const std::string pdf = Path("numbers.pdf");
    ASSERT_TRUE(WriteReportPdf(renderer, QString::fromStdString(pdf)));
    const std::string text = PdfText(pdf);
    for (const char* shown :
         {"<9207 1902 3589 0900 0384 03>", "<7112 3456 7890 0000 0423>", "<no number>"}) {
        EXPECT_NE(text.find(shown), std::string::npos) << shown << " in " << text;
    }
}

TEST(RendererFields, ARowFieldTheRowsLackIsADefinitionError) {
    const ReportProject project = ReportProject::Parse(
        R"({"format": "Vell3 reports 1", "reports": {"R": {"page": {"margins": {"left": 36, "top": 36,
        "right": 36, "bottom": 36}}, "detail": {"height": 12, "items": [{"text": "{field:zipcode}", "x": 0,
        "y": 0}]}}}})",
        {});
    MemoryRows rows(Rows(1));
    try {
        ReportRenderer renderer(*project.Find(QStringLiteral("R")), rows, {},
                                QStringLiteral("/p/Vell3.rav"));
        FAIL() << "accepted an unknown field";
    } catch (const ReportDefinitionError& error) {
        EXPECT_EQ(error.Text().toStdString(),
                  "The report definition file \"/p/Vell3.rav\" cannot be "
                  "used:\rreport \"R\": the rows have no field \"zipcode\".");
    }
}

} // namespace
} // namespace vell3::report
