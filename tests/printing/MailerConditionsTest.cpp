/*
 * Tests of PrintMailerForm and PrintBarCodeLabels, each printing to a 600 dpi RecordingPage: a
 * SampleMailer with a few fields changed is printed, and the recorded Events, Texts, Symbols or
 * Items are checked. The cases cover where the POSTNET symbols go, what the extra label shows,
 * empty ZIPs and lines, the two label-number modes, upper-casing, the restricted-delivery fields,
 * and errors before or after the document starts. Positions are matched exactly in device units,
 * with no printable offset and no alignment, so any shift in the layout shows up as a missing text
 * or a changed symbol.
 */
#include "LayoutTestSupport.h"
#include "RecordingPage.h"
#include "U_CertPrint.h"
#include "UserError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vell3 {
namespace {

using vell3::testing::DeviceUnits;
using vell3::testing::SampleMailer;

// The text items drawn at a page position (600 dpi, no offsets or alignment).
std::vector<std::string> TextsAt(const RecordingPage& page, double x, double y) {
    std::vector<std::string> texts;
    for (const auto& item : page.Texts()) {
        // Both coordinates must match exactly, so an item drawn even one unit off is left out.
        // Texts come back in drawing order, and the result is empty when nothing sits at that
        // anchor.
        if (item.x == DeviceUnits(x, 0, 600, 0) && item.y == DeviceUnits(y, 0, 600, 0)) {
            texts.push_back(item.text);
        }
    }
    return texts;
}

struct SymbolAt {
    int x;
    int y;
    int width;
    bool operator==(const SymbolAt&) const = default;
};

std::vector<SymbolAt> ZipSymbols(const RecordingPage& page) {
    std::vector<SymbolAt> result;
    for (const auto& item : page.Symbols()) {
        // Only the height is tested, not the width, so the 280-unit empty-ZIP frames are still
        // picked up, while the taller label symbols are skipped.
        if (item.height == 84) { // the POSTNET symbols at 600 dpi
            result.push_back({item.x, item.y, item.width});
        }
    }
    return result;
}

// X and Y do the same conversion, 600 dpi with no offset or alignment; there are two names only so
// the expected pairs read as positions.
int X(double inches) {
    return DeviceUnits(inches, 0, 600, 0);
}
int Y(double inches) {
    return DeviceUnits(inches, 0, 600, 0);
}

struct ZipCase {
    const char* name;
    const char* recipientZip;
    const char* senderZip;
    const char* printExtraLabel;
    const char* extraLabel;
    // Compared as a whole vector, so a Z3 that is not drawn shows up as a shorter list.
    std::vector<SymbolAt> symbols; // Z1, Z2, Z3 as drawn
    // Empty when nothing is drawn at the extra label's first-line anchor (2.80, 6.60).
    std::vector<std::string> extraLabelLine1;
};

class ZipBarcodeTest : public ::testing::TestWithParam<ZipCase> {};

TEST_P(ZipBarcodeTest, PositionsFollowTheZipLengthAndTheExtraLabel) {
    const ZipCase& c = GetParam();
    MailerFormValues values = SampleMailer();
    values.RecipientZip = c.recipientZip;
    values.SenderZip = c.senderZip;
    values.PrintExtraLabel = c.printExtraLabel;
    values.ExtraLabel = c.extraLabel;
    RecordingPage page(600, 600);
    PrintMailerForm(page, values, true, BasePrintFont{});
    EXPECT_EQ(ZipSymbols(page), c.symbols);
    EXPECT_EQ(TextsAt(page, 2.80, 6.60), c.extraLabelLine1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZipBarcodeTest,
    ::testing::Values(
        ZipCase{"Zip4AddressedTo",
                "12345-6789",
                "62701",
                "Yes",
                "Addressed To",
                {{X(3.56), Y(5.63), 1722}, {X(4.48), Y(3.83), 1162}, {X(0.15), Y(5.63), 1722}},
                {"JOHN SMITH"}},
        ZipCase{"Zip5SenderZip4",
                "12345",
                "62701-0001",
                "Yes",
                "Addressed To",
                {{X(4.48), Y(5.63), 1162}, {X(3.56), Y(3.83), 1722}, {X(1.08), Y(5.63), 1162}},
                {"JOHN SMITH"}},
        ZipCase{"SenderOnExtraLabel",
                "12345",
                "62701",
                "Yes",
                "Your Name and Address",
                {{X(4.48), Y(5.63), 1162}, {X(4.48), Y(3.83), 1162}},
                {"JANE DOE"}},
        ZipCase{"NoExtraLabel",
                "12345-6789",
                "62701",
                "No",
                "Addressed To",
                {{X(3.56), Y(5.63), 1722}, {X(4.48), Y(3.83), 1162}},
                {}},
        // An empty ZIP blanks a white rectangle twenty modules wide.
        ZipCase{"EmptyZips",
                "",
                "",
                "Yes",
                "Addressed To",
                {{X(4.48), Y(5.63), 280}, {X(4.48), Y(3.83), 280}, {X(1.08), Y(5.63), 280}},
                {"JOHN SMITH"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MailerConditionsTest, AnEmptyZipDrawsAWhiteFrameWithoutBars) {
    MailerFormValues values = SampleMailer();
    values.RecipientZip = "";
    RecordingPage page(600, 600);
    PrintMailerForm(page, values, true, BasePrintFont{});
    const auto symbols = page.Symbols();
    ASSERT_EQ(symbols.size(), 5U);
    // Index 2 is Z1, because the two label symbols L1 and L2 are drawn before the three POSTNET
    // ones.
    const auto& z1 = symbols[2];
    EXPECT_EQ(z1.kind, RecordingPage::ItemKind::Bars);
    // The frame keeps its full POSTNET height, 84, while its bar list is empty.
    EXPECT_EQ(z1.bars, (BarSymbol{280, 84, {}}));
    EXPECT_EQ(z1.width, 280);
    EXPECT_EQ(z1.height, 84);
}

// Passing false is the pre-printed mode: NumberSource already holds the whole 20-digit number and
// is only grouped in fours.
TEST(MailerConditionsTest, PrePrintedModeDrawsNoLabelBarcodesButTheGroupedNumber) {
    MailerFormValues values = SampleMailer();
    values.NumberSource = "71123456789000000423";
    values.SerialSource = "";
    RecordingPage page(600, 600);
    EXPECT_EQ(PrintMailerForm(page, values, false, BasePrintFont{}), "7112 3456 7890 0000 0423");
    EXPECT_EQ(page.Symbols().size(), 3U); // Z1 to Z3 only
    int grouped = 0;
    for (const auto& item : page.Texts()) {
        grouped += item.text == "7112 3456 7890 0000 0423" ? 1 : 0;
    }
    // In this mode the grouped number appears just once, on the receipt, rather than beside each
    // label symbol.
    EXPECT_EQ(grouped, 1);
    EXPECT_EQ(TextsAt(page, 1.47, 3.17), std::vector<std::string>{"7112 3456 7890 0000 0423"});
}

TEST(MailerConditionsTest, BarcodeModeFormsTheLabelNumberFromCustomerIdAndSerial) {
    MailerFormValues values = SampleMailer();
    values.NumberSource = "123456789";
    values.SerialSource = "00000001";
    RecordingPage page(600, 600);
    // The 20 digits are 71, the nine-digit customer id, the eight-digit serial 00000001 and one
    // more digit, 0 here.
    EXPECT_EQ(PrintMailerForm(page, values, true, BasePrintFont{}), "7112 3456 7890 0000 0010");
}

TEST(MailerConditionsTest, UpperCasesTheBlocksButNotTheReceiptReOrComment) {
    MailerFormValues values = SampleMailer();
    values.ReText = "lower re";
    values.CommentText = "lower comment";
    values.RecipientLine1 = "john smith \xc3\xa9";
    RecordingPage page(600, 600);
    PrintMailerForm(page, values, true, BasePrintFont{});
    // Only the letters a to z are upper-cased.
    EXPECT_EQ(TextsAt(page, 6.20, 6.60), std::vector<std::string>{"JOHN SMITH \xc3\xa9"});
    // The recipient block (6.20, 6.60) and the second address block (5.20, 1.35) are both
    // upper-cased, while the receipt's copy at (1.45, 2.13) keeps the letters as entered.
    EXPECT_EQ(TextsAt(page, 5.20, 1.35), std::vector<std::string>{"JOHN SMITH \xc3\xa9"});
    EXPECT_EQ(TextsAt(page, 1.45, 2.13), std::vector<std::string>{"john smith \xc3\xa9"});
    // The "RE: " prefix is added, but the entered text is not upper-cased.
    EXPECT_EQ(TextsAt(page, 6.20, 5.15), std::vector<std::string>{"RE: lower re"});
    EXPECT_EQ(TextsAt(page, 8.06, 3.80), std::vector<std::string>{"lower comment"});
}

TEST(MailerConditionsTest, UntickedRestrictedDeliveryDrawsNoMarkAndNoFeeButTheCaption) {
    MailerFormValues values = SampleMailer();
    values.RestrictedMark = "N";
    values.RestrictedText = FeeFieldText("");
    RecordingPage page(600, 600);
    PrintMailerForm(page, values, true, BasePrintFont{});
    EXPECT_TRUE(TextsAt(page, 3.99, 3.30).empty());
    const auto texts = page.Texts();
    // The fee amount would share the caption's row at y = 1.13, so exactly one text on that row
    // shows no amount was drawn.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const auto& item) { return item.y == Y(1.13); }),
              1);
    EXPECT_EQ(TextsAt(page, 1.45, 1.13), std::vector<std::string>{"Restricted"});
}

TEST(MailerConditionsTest, EmptyLinesDrawNothing) {
    MailerFormValues values = SampleMailer();
    values.SetRecipientLines({"", "", "", "", ""});
    values.CommentText = "";
    RecordingPage page(600, 600);
    PrintMailerForm(page, values, true, BasePrintFont{});
    // A blank line is skipped, not drawn as an empty text item.
    for (const auto& item : page.Texts()) {
        EXPECT_FALSE(item.text.empty());
    }
    EXPECT_TRUE(TextsAt(page, 6.20, 6.60).empty());
    EXPECT_TRUE(TextsAt(page, 8.06, 3.80).empty());
}

TEST(MailerConditionsTest, AnEmptyReTextDrawsNoReItem) {
    MailerFormValues values = SampleMailer();
    values.ReText = "";
    RecordingPage page(600, 600);
    PrintMailerForm(page, values, true, BasePrintFont{});
    for (const auto& item : page.Texts()) {
        EXPECT_FALSE(item.text.starts_with("RE:")) << item.x << ", " << item.y;
    }
    // Only the three RE items are left out.
    RecordingPage sample(600, 600);
    PrintMailerForm(sample, SampleMailer(), true, BasePrintFont{});
    // The RE text appears three times in the sample (two form positions and the receipt), so
    // leaving it out drops exactly three items.
    EXPECT_EQ(page.Texts().size() + 3, sample.Texts().size());
}

TEST(MailerConditionsTest, ANonNumericAlignmentAbortsTheStartedDocument) {
    MailerFormValues values = SampleMailer();
    values.AlignX = "abc";
    RecordingPage page(600, 600);
    EXPECT_THROW(PrintMailerForm(page, values, true, BasePrintFont{}), UserError);
    // The alignment is parsed after the document starts but before anything is drawn, so the
    // started document is aborted and no item is recorded.
    EXPECT_EQ(page.Events(),
              (std::vector{RecordingPage::Event::Begin, RecordingPage::Event::Abort}));
    EXPECT_TRUE(page.Items().empty());
}

TEST(MailerConditionsTest, ADocumentThatCannotStartDrawsNothing) {
    RecordingPage page(600, 600);
    page.FailBegin("no printer");
    try {
        PrintMailerForm(page, SampleMailer(), true, BasePrintFont{});
        FAIL() << "no error";
    } catch (const UserError& error) {
        // The error from the failed start reaches the caller with its own message.
        EXPECT_STREQ(error.what(), "no printer");
    }
    // A start that failed records no Begin, and nothing is aborted afterwards.
    EXPECT_TRUE(page.Events().empty());
    EXPECT_TRUE(page.Items().empty());
}

TEST(MailerConditionsTest, LabelBarcodePagesDrawOnlyTheLabelItemsAndStepTheSerial) {
    // The pages are owned here, so the raw pointers handed to the printer stay valid after each
    // callback returns.
    std::vector<std::unique_ptr<RecordingPage>> pages;
    PrintBarCodeLabels(3, "123456789", "99999998", 0, 0, BasePrintFont{}, [&] {
        pages.push_back(std::make_unique<RecordingPage>(600, 600));
        return pages.back().get();
    });
    ASSERT_EQ(pages.size(), 3U);
    // Serial 99999998 steps to 99999999, then wraps to 00000001 rather than 00000000; the final
    // digits are 2, 9 and 0.
    const char* expected[] = {"7112 3456 7899 9999 9982", "7112 3456 7899 9999 9999",
                              "7112 3456 7890 0000 0010"};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i]->Symbols().size(), 2U);
        // Each label page draws only L1 and L2 and five texts, and the grouped number is drawn
        // first.
        ASSERT_EQ(pages[i]->Texts().size(), 5U);
        EXPECT_EQ(pages[i]->Texts()[0].text, expected[i]);
        EXPECT_EQ(pages[i]->Events(),
                  (std::vector{RecordingPage::Event::Begin, RecordingPage::Event::End}));
    }
    int calls = 0;
    PrintBarCodeLabels(0, "1", "1", 0, 0, BasePrintFont{}, [&] {
        ++calls;
        return pages.front().get();
    });
    // With a count of zero, no page is ever asked for.
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace vell3
