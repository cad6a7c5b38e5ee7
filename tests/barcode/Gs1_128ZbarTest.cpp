// Reads the IMpb GS1-128 symbol back with zbar, an independent decoder: the
// GS1 data (routing, a GS for the FNC1 separator, tracking number) and the
// GS1 modifier that only a leading FNC1 gives.

#include "BarcodeBmp.h"
#include "Code128Bitmap.h"
#include "Gs1_128.h"
#include "ImpbLabelGuidance.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

namespace vell3 {
namespace {

#ifdef VELL3_ZBARIMG

namespace fs = std::filesystem;

// An 8-bit greyscale PGM, the bitmap as it stands.
void WritePgm(const MonoBitmap& bitmap, const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    // The header gives a binary greyscale image, its width and height, and a maximum grey of 255.
    // The pixel buffer is written straight after it as the raster.
    out << "P5\n" << bitmap.Width() << ' ' << bitmap.Height() << "\n255\n";
    out.write(reinterpret_cast<const char*>(bitmap.Pixels().data()),
              static_cast<std::streamsize>(bitmap.Pixels().size()));
}

std::string Output(const std::string& command) {
    // pclose closes the pipe when the pointer leaves scope. If popen fails, the empty string comes
    // back, so the comparisons fail instead of the test crashing.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    if (!pipe) {
        return out;
    }
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    // Reads the command's whole standard output in 4096-byte chunks until fread returns 0, at the
    // end or on an error.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) {
        out.append(buffer.data(), n);
    }
    return out;
}

class ZbarFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six Xs with a unique name and creates the directory, so concurrent
        // runs never share an image file. If it fails, the ASSERT stops the test before any file
        // is written.
        std::string pattern = (fs::temp_directory_path() / "vell3-gs1-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a failed cleanup from throwing inside TearDown.
        fs::remove_all(dir_, ignored);
    }

    // zbarimg's output for the bitmap, with `options`.
    std::string Zbar(const MonoBitmap& bitmap, const std::string& options) const {
        // Each call rewrites the same symbol.pgm in the fixture's directory. The path is
        // single-quoted for the shell that popen runs.
        const fs::path image = dir_ / "symbol.pgm";
        WritePgm(bitmap, image);
        return Output(std::string(VELL3_ZBARIMG) + " " + options + " '" + image.string() + "'");
    }

    fs::path dir_;
};

struct ReadBackCase {
    const char* zip;
    int scale;
    bool halfTurn; // as the form prints it
};

void PrintTo(const ReadBackCase& c, std::ostream* os) {
    *os << "ZIP \"" << c.zip << "\", scale " << c.scale << (c.halfTurn ? ", half turn" : "");
}

class ImpbZbarTest : public ZbarFixture, public ::testing::WithParamInterface<ReadBackCase> {};

constexpr const char* kTracking = "9207190235890900038403";

TEST_P(ImpbZbarTest, ReadsTheGs1Data) {
    const ReadBackCase& c = GetParam();
    // The bars are 30 modules tall at any scale, with the minimum IMpb quiet zone on each side.
    MonoBitmap bitmap = RenderCode128Symbols(EncodeImpbGs1_128(c.zip, kTracking), c.scale,
                                             30 * c.scale, kImpbQuietZoneMinModules);
    if (c.halfTurn) {
        // The half-turned symbol, as the form prints it, must decode to the same data.
        bitmap.RotateHalfTurn();
    }
    // With a ZIP, the data starts with the element string 420 and the ZIP, followed by the GS
    // character 0x1d where the middle FNC1 stands. With no ZIP, only the tracking number is
    // expected.
    const std::string routing = *c.zip == '\0' ? "" : std::string("420") + c.zip + "\x1d";
    // --raw prints only the decoded data and a newline, and -q suppresses the summary.
    EXPECT_EQ(Zbar(bitmap, "--raw -q"), routing + kTracking + "\n");
    const std::string xml = Zbar(bitmap, "--xml -q");
    EXPECT_NE(xml.find("type='CODE-128'"), std::string::npos) << xml;
    // The GS1 modifier can only come from the FNC1 that directly follows Start C.
    EXPECT_NE(xml.find("modifiers='GS1'"), std::string::npos) << xml;
}

INSTANTIATE_TEST_SUITE_P(Symbols, ImpbZbarTest,
                         ::testing::Values(ReadBackCase{"62704", 2, false},
                                           ReadBackCase{"62704", 4, true},
                                           ReadBackCase{"627041234", 2, true},
                                           ReadBackCase{"627041234", 8, false},
                                           ReadBackCase{"", 2, false}, ReadBackCase{"", 4, true}));

// The yardstick can tell: the legacy label number, plain Code 128, carries no
// GS1 modifier.
TEST_F(ZbarFixture, PlainCode128HasNoGs1Modifier) {
    TBarcodeBmp barcode;
    barcode.SetScale(3);
    barcode.SetHeight(60);
    // There is no text band, so every bar runs the full 60 pixels.
    barcode.SetInterpret(false);
    barcode.SetBarcodeText("71123456789000000423");
    EXPECT_EQ(Zbar(barcode.Bitmap(), "--raw -q"), "71123456789000000423\n");
    const std::string xml = Zbar(barcode.Bitmap(), "--xml -q");
    EXPECT_NE(xml.find("type='CODE-128'"), std::string::npos) << xml;
    // The word GS1 must not appear anywhere in the XML, which rules out the modifier.
    EXPECT_EQ(xml.find("GS1"), std::string::npos) << xml;
}

#else

TEST(ImpbZbarTest, NeedsZbarimg) {
    // Without the VELL3_ZBARIMG path the suite still reports one skipped test, so the missing
    // decoder shows up in the results instead of the suite passing silently.
    GTEST_SKIP() << "zbarimg is not installed";
}

#endif

} // namespace
} // namespace vell3
