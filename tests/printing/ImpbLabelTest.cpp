// The IMpb label on the mailer form and on Print Bar Codes' pages, at the
// resolutions of real printers: the symbols drawn dot for dot within USPS's
// narrow-bar limits, the number and banner beside them, and a label that
// cannot be routed never half printed.

#include "LayoutTestSupport.h"
#include "RecordingPage.h"
#include "U_CertPrint.h"
#include "UserError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace vell3 {
namespace {

constexpr const char* kGrouped = "9207 1902 3589 0900 0384 03";

struct LabelCase {
    int dpi;
    const char* recipientZip; // nullptr: a label of Print Bar Codes, not routed
    int modules;              // the symbol's width in modules, quiet zones included
};

void PrintTo(const LabelCase& c, std::ostream* out) {
    *out << c.dpi << " dpi, ZIP " << (c.recipientZip ? c.recipientZip : "none");
}

MailerFormValues ImpbMailer(const char* recipientZip) {
    MailerFormValues values = testing::SampleMailer();
    values.LabelFormat = "IMpb";
    values.NumberSource = "902358909";
    values.ServiceType = "071";
    values.SerialSource = "0003840";
    values.RecipientZip = recipientZip;
    return values;
}

// The symbols at least `minInches` high: the IMpb symbols, not the POSTNET ones.
std::vector<RecordingPage::Item> TallSymbols(const RecordingPage& page, double minInches) {
    std::vector<RecordingPage::Item> symbols;
    for (const auto& item : page.Symbols()) {
        if (item.height >= minInches * page.DpiY()) {
            symbols.push_back(item);
        }
    }
    return symbols;
}

int Count(const std::vector<RecordingPage::Item>& texts, const std::string& text) {
    return static_cast<int>(std::count_if(texts.begin(), texts.end(),
                                          [&](const auto& item) { return item.text == text; }));
}

class ImpbLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(ImpbLabelTest, SymbolsWithinTheGuidanceAndTheirTexts) {
    const LabelCase& c = GetParam();
    RecordingPage page(c.dpi, c.dpi);
    const std::string grouped =
        c.recipientZip ? PrintMailerForm(page, ImpbMailer(c.recipientZip), true, {})
                       : PrintImpbBarCodeLabel(page, "902358909", "071", "0003840", 0, 0, {});
    EXPECT_EQ(grouped, kGrouped);
    EXPECT_EQ(page.Events(), (std::vector<RecordingPage::Event>{RecordingPage::Event::Begin,
                                                                RecordingPage::Event::End}));

    const auto symbols = TallSymbols(page, 0.35);
    ASSERT_EQ(symbols.size(), 2u);
    for (const auto& symbol : symbols) {
        // Drawn dot for dot: the frame is as wide as its modules.
        EXPECT_EQ(symbol.width, symbol.bars.width);
        EXPECT_EQ(symbol.height, symbol.bars.height);
        ASSERT_FALSE(symbol.bars.bars.empty());
        int module = symbol.bars.width;
        for (const Bar& bar : symbol.bars.bars) {
            module = std::min(module, bar.width);
        }
        EXPECT_GE(module * 1000, 13 * c.dpi) << module;
        EXPECT_LE(module * 1000, 21 * c.dpi) << module;
        EXPECT_EQ(symbol.width, c.modules * module);
        // Ten light modules on either side.
        const auto [first, last] =
            std::minmax_element(symbol.bars.bars.begin(), symbol.bars.bars.end(),
                                [](const Bar& a, const Bar& b) { return a.x < b.x; });
        EXPECT_EQ(first->x, 10 * module);
        EXPECT_EQ(symbol.width - (last->x + last->width), 10 * module);
    }
    EXPECT_GE(std::max(symbols[0].height, symbols[1].height) * 1000, 750 * c.dpi);

    const auto texts = page.Texts();
    EXPECT_GE(Count(texts, kGrouped), 4);
    EXPECT_EQ(Count(texts, "USPS CERTIFIED MAIL"), 2);
    for (const auto& text : texts) {
        EXPECT_EQ(text.text.find("420"), std::string::npos) << text.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Printers, ImpbLabelTest,
    ::testing::Values(LabelCase{300, "62704", 242}, LabelCase{600, "02134-1234", 264},
                      LabelCase{1200, "62704", 242}, LabelCase{203, "02134-1234", 264},
                      LabelCase{300, nullptr, 187}, LabelCase{600, nullptr, 187}));

// A recipient ZIP the label cannot carry: the document is given up, nothing
// of it printed.
TEST(ImpbLabelRouting, AZipThatIsNoZipAbortsTheDocument) {
    for (const char* zip : {"", "6270", "K1A0B1"}) {
        RecordingPage page(600, 600);
        EXPECT_THROW(PrintMailerForm(page, ImpbMailer(zip), true, {}), UserError) << zip;
        EXPECT_EQ(page.Events(), (std::vector<RecordingPage::Event>{RecordingPage::Event::Begin,
                                                                    RecordingPage::Event::Abort}))
            << zip;
    }
}

} // namespace
} // namespace vell3
