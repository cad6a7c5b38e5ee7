// Compares the modules of the IMpb GS1-128 symbol with those zint draws from
// the same GS1 data.

#include "BarcodeTestSupport.h"
#include "Code128Bitmap.h"
#include "Gs1_128.h"
#include "ZintSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vell3 {
namespace {

#ifdef VELL3_ZINT

using vell3::testing::Bars;
using vell3::testing::kZintGs1_128;
using vell3::testing::ModulesOfRow;
using vell3::testing::ZintRows;

// One IMpb symbol's inputs, handed to both encoders; the instantiation pairs ZIP codes of 5 and 9
// digits, and none, with tracking numbers of the 92, 93 and 95 kinds.
struct ImpbData {
    const char* zip; // empty: no routing
    const char* tracking;
};

// Lets gtest show a failing parameter as its two quoted strings instead of raw bytes.
void PrintTo(const ImpbData& d, std::ostream* os) {
    *os << '"' << d.zip << "\" \"" << d.tracking << '"';
}

// zint takes GS1 data as bracketed application identifiers; the tracking
// number's first two digits read as one ("[92]", "[93]", "[95]").
std::string ZintGs1Data(const ImpbData& d) {
    std::string data;
    // An empty ZIP adds no [420] identifier, so the data then begins with the tracking number's
    // own identifier.
    if (*d.zip != '\0') {
        data = std::string("[420]") + d.zip;
    }
    const std::string tracking = d.tracking;
    // For example ZIP 62704 and tracking 9207190235890900038403 give
    // "[420]62704[92]07190235890900038403".
    return data + "[" + tracking.substr(0, 2) + "]" + tracking.substr(2);
}

class ZintGs1_128Test : public ::testing::TestWithParam<ImpbData> {};

TEST_P(ZintGs1_128Test, SameModulesAsZint) {
    const ImpbData& d = GetParam();
    const int scale = 2;
    const MonoBitmap bitmap =
        RenderCode128Symbols(EncodeImpbGs1_128(d.zip, d.tracking), scale, 5, 10);
    // "--gs1" has zint read the bracketed identifiers as GS1 data; a linear symbol must dump as
    // exactly one row.
    const auto rows = ZintRows(kZintGs1_128, ZintGs1Data(d), "--gs1");
    ASSERT_EQ(rows.size(), 1U) << ZintGs1Data(d);
    // Samples row 2 of the rendered bitmap at the rendering scale and compares only the span from
    // the first to the last dark module, so quiet zones and zint's padding play no part.
    EXPECT_EQ(Bars(ModulesOfRow(bitmap, 2, scale)), Bars(rows[0])) << ZintGs1Data(d);
}

INSTANTIATE_TEST_SUITE_P(ImpbSymbols, ZintGs1_128Test,
                         ::testing::Values(ImpbData{"62704", "9207190235890900038403"},
                                           ImpbData{"627041234", "9207190235890900038403"},
                                           ImpbData{"", "9207190235890900038403"},
                                           ImpbData{"00501", "9307112345600000123452"},
                                           ImpbData{"999999999", "9589071052700123456781"},
                                           ImpbData{"", "9589071052700123456798"},
                                           ImpbData{"10001", "9299999999999999999990"}));

#else

// Without zint the suite still reports this one skipped test instead of vanishing.
TEST(ZintGs1_128Test, NeedsZint) {
    GTEST_SKIP() << "zint is not installed";
}

#endif

} // namespace
} // namespace vell3
