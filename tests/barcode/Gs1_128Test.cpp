/*
 * Checks the IMpb GS1-128 encoder: the exact Code 128 symbol values built from a routing ZIP and a
 * tracking number, how many modules they render to, which inputs it refuses with
 * std::invalid_argument, a module-exact rendering between quiet zones, and how many printer pixels
 * a narrow bar gets at a given resolution.
 */
#include "Gs1_128.h"
#include "BarcodeTestSupport.h"
#include "Code128.h"
#include "Code128Bitmap.h"
#include "ImpbLabelGuidance.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vell3 {
namespace {

constexpr const char* kTracking = "9207190235890900038403";

TEST(EncodeImpbGs1_128, PutsFnc1AfterTheStartAndAfterTheRouting) {
    // Check character: 105 + 1x102 + 2x42 + 3x6 + 4x27 + 5x4 + 6x102 + 7x92 + 8x7
    // + 9x19 + 10x2 + 11x35 + 12x89 + 13x9 + 14x0 + 15x3 + 16x84 + 17x3 = 4950,
    // and 4950 mod 103 = 6.
    EXPECT_EQ(EncodeImpbGs1_128("62704", kTracking),
              (std::vector<int>{105, 102, 42, 6, 27, 4, 102, 92, 7, 19,
                                2,   35,  89, 9, 0,  3, 84,  3,  6, 106}));
    // With no ZIP, the routing pair and the FNC1 that follows it drop out. Only Start C, one FNC1
    // (102) and the tracking pairs remain, so the check character becomes 24.
    EXPECT_EQ(EncodeImpbGs1_128("", kTracking),
              (std::vector<int>{105, 102, 92, 7, 19, 2, 35, 89, 9, 0, 3, 84, 3, 24, 106}));
    // A nine-digit ZIP adds the pairs 12 and 34 before the separating FNC1. Only the first nine
    // values are compared, because the check character differs.
    const std::vector<int> zipPlus4 = EncodeImpbGs1_128("627041234", kTracking);
    EXPECT_EQ(std::vector<int>(zipPlus4.begin(), zipPlus4.begin() + 9),
              (std::vector<int>{105, 102, 42, 6, 27, 4, 12, 34, 102}));
}

TEST(EncodeImpbGs1_128, HasTheModuleCountsALayoutMustFit) {
    // Each symbol value is 11 modules wide and the Stop is 13. So 20 values give 19 x 11 + 13 =
    // 222 modules, 22 values give 244 and 15 values give 167.
    EXPECT_EQ(Code128Modules(EncodeImpbGs1_128("62704", kTracking)).size(), 222U);
    EXPECT_EQ(Code128Modules(EncodeImpbGs1_128("627041234", kTracking)).size(), 244U);
    EXPECT_EQ(Code128Modules(EncodeImpbGs1_128("", kTracking)).size(), 167U);
}

// The ZIP must be empty, or five or nine digits with no dash. The tracking number must be exactly
// 22 digits. Spaces, or a letter O in place of a zero, are refused.
TEST(EncodeImpbGs1_128, RefusesWhatIsNotAZipOrATrackingNumber) {
    const struct {
        const char* zip;
        const char* tracking;
    } cases[] = {
        {"6270", kTracking},
        {"627041", kTracking},
        {"62704-1234", kTracking},
        {"6270a", kTracking},
        {"62704", "920719023589090003840"},
        {"62704", "92071902358909000384031"},
        {"62704", "9207 1902 3589 0900 0384 03"},
        {"", "92071902358909000384O3"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(EncodeImpbGs1_128(c.zip, c.tracking), std::invalid_argument)
            << c.zip << ' ' << c.tracking;
    }
}

TEST(EncodeGs1_128Digits, TakesOnlyEvenRunsOfDigits) {
    // These are refused: no runs at all, an empty run, an odd run of nine digits, and a run
    // holding a letter.
    EXPECT_THROW(EncodeGs1_128Digits({}), std::invalid_argument);
    EXPECT_THROW(EncodeGs1_128Digits({""}), std::invalid_argument);
    EXPECT_THROW(EncodeGs1_128Digits({"420627041"}), std::invalid_argument);
    EXPECT_THROW(EncodeGs1_128Digits({"42062704", "x2"}), std::invalid_argument);
    // For a single pair, the check is (105 + 1 x 102 + 2 x 0) mod 103 = 207 mod 103 = 1.
    EXPECT_EQ(EncodeGs1_128Digits({"00"}), (std::vector<int>{105, 102, 0, 1, 106}));
}

TEST(RenderCode128Symbols, DrawsEveryModuleBetweenTheQuietZones) {
    const std::vector<int> symbols = EncodeImpbGs1_128("62704", kTracking);
    const std::string modules = Code128Modules(symbols);
    for (const int scale : {1, 3}) {
        // The last argument is the quiet zone in modules on each side, which is why the width has
        // 20 extra modules. There is no text band, so the top row and the bottom row read the same
        // modules.
        const MonoBitmap bitmap = RenderCode128Symbols(symbols, scale, 7, 10);
        ASSERT_EQ(bitmap.Width(), scale * (20 + static_cast<int>(modules.size())));
        ASSERT_EQ(bitmap.Height(), 7);
        const std::string quiet(10, '0');
        for (const int y : {0, 6}) {
            EXPECT_EQ(vell3::testing::ModulesOfRow(bitmap, y, scale), quiet + modules + quiet);
        }
    }
}

// The narrow bar is 1000 x pixels / dpi mils. The result is nullopt when no whole pixel count
// lands within the limits, as at 90 dpi, where one pixel is too narrow and two are too wide.
TEST(ImpbModulePixels, KeepsTheNarrowBarWithinItsLimits) {
    const struct {
        int dpi;
        std::optional<int> pixels;
    } cases[] = {
        {300, 4},           // 13.3 mils
        {600, 8},           // 13.3 mils
        {1200, 16},         // 13.3 mils
        {203, 3},           // a label printer: 14.8 mils
        {1000, 13},         // exactly the narrowest
        {72, 1},            // 13.9 mils
        {48, 1},            // 20.8 mils
        {47, std::nullopt}, // one pixel is 21.3 mils
        {90, std::nullopt}, // one pixel is 11.1 mils, two 22.2
        {0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImpbModulePixels(c.dpi), c.pixels) << c.dpi << " dpi";
    }
}

} // namespace
} // namespace vell3
