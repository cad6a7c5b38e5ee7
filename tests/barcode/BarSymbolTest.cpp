// The symbols as bars: the same picture as the pixels the component rendered
// before, one rectangle per bar, turned as the bitmap turns.

#include "BarSymbol.h"
#include "BarcodeBmp.h"
#include "BarcodeTestSupport.h"
#include "Code128Bitmap.h"
#include "Gs1_128.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vell3 {
namespace {

using vell3::testing::PixelRenderedSymbol;
using vell3::testing::SymbolProfile;

// The dark runs of every row of a bitmap, counted where a run starts in a row
// whose pixel above is light: the number of separate bars it shows.
int BarsIn(const MonoBitmap& bitmap) {
    int bars = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            const bool starts = bitmap.IsBlack(x, y) && (x == 0 || !bitmap.IsBlack(x - 1, y)) &&
                                (y == 0 || !bitmap.IsBlack(x, y - 1));
            bars += starts ? 1 : 0;
        }
    }
    return bars;
}

struct ProfileCase {
    const char* name;
    SymbolProfile profile;
    int bars; // dark bars the symbol has
};

void PrintTo(const ProfileCase& c, std::ostream* os) {
    *os << c.name;
}

class BarsAsPixelsTest : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(BarsAsPixelsTest, AreThePixelsRenderedBeforeOneRectanglePerBar) {
    const ProfileCase& c = GetParam();
    TBarcodeBmp barcode;
    vell3::testing::Apply(c.profile, barcode);
    const BarSymbol& symbol = barcode.Bars();
    const MonoBitmap expected = PixelRenderedSymbol(c.profile);
    EXPECT_EQ(symbol.width, expected.Width());
    EXPECT_EQ(symbol.height, expected.Height());
    EXPECT_EQ(RasterizeBars(symbol), expected);
    EXPECT_EQ(barcode.Bitmap(), expected);
    ASSERT_EQ(static_cast<int>(symbol.bars.size()), c.bars);
    EXPECT_EQ(BarsIn(expected), c.bars);
    for (const Bar& bar : symbol.bars) {
        EXPECT_GT(bar.width, 0);
        EXPECT_GT(bar.height, 0);
        EXPECT_GE(bar.x, 0);
        EXPECT_GE(bar.y, 0);
        EXPECT_LE(bar.x + bar.width, symbol.width);
        EXPECT_LE(bar.y + bar.height, symbol.height);
    }
}

// A 20-digit label number: Start C, ten pairs, check and Stop, three bars each
// and four in the Stop. POSTNET: a bar per frame and five per digit, the
// check digit included.
constexpr const char* kLabel = "71123456789000000423";
constexpr int kLabelBars = 12 * 3 + 4;

INSTANTIATE_TEST_SUITE_P(
    Profiles, BarsAsPixelsTest,
    ::testing::Values(
        ProfileCase{"Label600", {bcCode128, 9, 450, false, bcRotate180, kLabel}, kLabelBars},
        ProfileCase{"LabelSmall600", {bcCode128, 9, 240, false, bcRotate180, kLabel}, kLabelBars},
        ProfileCase{"Label300", {bcCode128, 4, 225, false, bcRotate180, kLabel}, kLabelBars},
        ProfileCase{"LabelSmall300", {bcCode128, 4, 120, false, bcRotate180, kLabel}, kLabelBars},
        ProfileCase{"Zip600", {bcPOSTNET, 14, 84, true, bcRotate180, "12345"}, 2 + 6 * 5},
        ProfileCase{"Zip4_600", {bcPOSTNET, 14, 84, true, bcRotate180, "12345-6789"}, 2 + 10 * 5},
        ProfileCase{"Zip300", {bcPOSTNET, 7, 42, true, bcRotate180, "62701"}, 2 + 6 * 5},
        // An odd height: the half bars start at height / 2 rounded down.
        ProfileCase{"ZipOddHeight", {bcPOSTNET, 3, 13, true, bcNoRotate, "90210"}, 2 + 6 * 5},
        ProfileCase{"EmptyZip", {bcPOSTNET, 14, 84, true, bcRotate180, ""}, 0},
        // The text band under the bars, on the side the turn takes it to:
        // Start C, 71, 12, check, Stop; then Start B, A, b, 1, check, Stop.
        ProfileCase{"Code128Band", {bcCode128, 2, 30, true, bcNoRotate, "7112"}, 4 * 3 + 4},
        ProfileCase{"Code128BandTurned", {bcCode128, 2, 30, true, bcRotate180, "7112"}, 4 * 3 + 4},
        ProfileCase{"QuarterTurn", {bcCode128, 2, 30, true, bcRotate90, "Ab1"}, 5 * 3 + 4},
        ProfileCase{"ThreeQuarterTurn", {bcPOSTNET, 2, 10, true, bcRotate270, "123"}, 2 + 4 * 5},
        // A band taller than the symbol leaves no bars; so does a negative scale.
        ProfileCase{"AllBand", {bcCode128, 2, 9, true, bcNoRotate, "7112"}, 0},
        ProfileCase{"NegativeScale", {bcPOSTNET, -2, 20, true, bcRotate180, "12345"}, 0},
        ProfileCase{"NoHeight", {bcPOSTNET, 2, 0, true, bcRotate180, "12345"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BarsTest, PostnetHalfBarsHangFromTheTopEdgeAfterAHalfTurn) {
    TBarcodeBmp barcode;
    vell3::testing::Apply({bcPOSTNET, 14, 84, true, bcRotate180, "12345"}, barcode);
    const BarSymbol& symbol = barcode.Bars();
    int half = 0;
    for (const Bar& bar : symbol.bars) {
        EXPECT_EQ(bar.y, 0);
        EXPECT_EQ(bar.width, 14);
        EXPECT_TRUE(bar.height == 84 || bar.height == 42) << bar.height;
        half += bar.height == 42 ? 1 : 0;
    }
    EXPECT_EQ(half, 6 * 3); // three half bars a digit, the check digit's too
    // The closing frame bar now stands where the quiet zone ends on the left.
    EXPECT_EQ(symbol.bars.back(), (Bar{10 * 14, 0, 14, 84}));
}

TEST(TurnBarSymbolTest, TurnsAsTheBitmapTurns) {
    // Two bars of different sizes off every axis, so that any turn shows.
    const BarSymbol symbol{7, 4, {{1, 0, 2, 3}, {5, 2, 1, 2}}};
    const MonoBitmap pixels = RasterizeBars(symbol);
    for (const int turns : {0, 1, 2, 3, 4, -1}) {
        const BarSymbol turned = TurnBarSymbol(symbol, turns);
        EXPECT_EQ(RasterizeBars(turned), RotateBitmap(pixels, turns)) << turns;
        EXPECT_EQ(turned.bars.size(), symbol.bars.size());
    }
    EXPECT_EQ(TurnBarSymbol(symbol, 2).bars[0], (Bar{4, 1, 2, 3}));
    EXPECT_EQ(TurnBarSymbol(TurnBarSymbol(symbol, 1), 3), symbol);
}

TEST(Code128BarsTest, Gs1SymbolsAreBarsLikeTheLabelNumber) {
    const std::vector<int> symbols = EncodeImpbGs1_128("62704", "9207190235890900038403");
    const std::string modules = Code128Modules(symbols);
    for (const int scale : {1, 4}) {
        const BarSymbol bars = Code128Bars(symbols, scale, 30, 10);
        EXPECT_EQ(bars.width, scale * (20 + static_cast<int>(modules.size())));
        EXPECT_EQ(bars.height, 30);
        // Three bars a symbol character, four in the stop.
        EXPECT_EQ(bars.bars.size(), 3 * (symbols.size() - 1) + 4);
        EXPECT_EQ(bars.bars.front(), (Bar{10 * scale, 0, 2 * scale, 30})); // Start C: 211232
        const MonoBitmap pixels = RenderCode128Symbols(symbols, scale, 30, 10);
        EXPECT_EQ(RasterizeBars(bars), pixels);
        EXPECT_EQ(vell3::testing::ModulesOfRow(pixels, 29, scale),
                  std::string(10, '0') + modules + std::string(10, '0'));
    }
}

} // namespace
} // namespace vell3
