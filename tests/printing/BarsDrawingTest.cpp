// The barcodes drawn straight as rectangles: on an image every bar covers the
// very device pixels that the symbol's bitmap covered when the page copied it
// (the Code 128 stretched to 2.5 inches, POSTNET pixel for pixel, both turned
// a half turn), and a vector device receives one filled rectangle per bar.

#include "BarcodeTestSupport.h"
#include "LayoutTestSupport.h"
#include "QPainterPage.h"
#include "U_CertPrint.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vell3 {
namespace {

using vell3::testing::PixelRenderedSymbol;
using vell3::testing::SymbolProfile;

// A colour that neither the white frame nor a black bar can make.
constexpr QRgb kEmpty = 0xffff0000;

int Differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return n;
}

int Count(const QImage& image, const QRect& rect, QRgb colour) {
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            n += image.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

// The form's two symbol profiles at a resolution, as the mailer drawing sets
// them: the destination width, and the component's properties.
struct FormSymbol {
    const char* name;
    int dpi;
    bool label;       // Code 128 of the label number, else POSTNET
    int heightMils;   // label: 750 or 400
    const char* text; // POSTNET: the ZIP code
};

void PrintTo(const FormSymbol& s, std::ostream* os) {
    *os << s.name;
}

SymbolProfile ProfileOf(const FormSymbol& s) {
    if (s.label) {
        return {bcCode128,   ScaledByMils(s.dpi, 15), ScaledByMils(s.dpi, s.heightMils), false,
                bcRotate180, "71123456789000000423"};
    }
    return {bcPOSTNET, ScaledByMils(s.dpi, 23), ScaledByMils(s.dpi, 140), true, bcRotate180,
            s.text};
}

class BarsOnImageTest : public ::testing::TestWithParam<FormSymbol> {};

TEST_P(BarsOnImageTest, CoverThePixelsOfTheBitmapTheyReplace) {
    const FormSymbol& s = GetParam();
    const SymbolProfile profile = ProfileOf(s);
    TBarcodeBmp barcode;
    vell3::testing::Apply(profile, barcode);
    const BarSymbol& symbol = barcode.Bars();
    const MonoBitmap before = PixelRenderedSymbol(profile);
    const int width = s.label ? ScaledByMils(s.dpi, 2500) : before.Width();
    const int height = before.Height();
    const int x = 13;
    const int y = 17;

    // Both images start alike: empty, with a black block under part of the
    // symbol that its white frame must cover.
    QImage old(width + 2 * x, height + 2 * y, QImage::Format_RGB32);
    old.fill(kEmpty);
    {
        QPainter painter(&old);
        painter.fillRect(QRect(0, 0, width / 2, height), Qt::black);
    }
    QImage bars = old;
    {
        QPainterPage page(old, PageGeometry{s.dpi, s.dpi, 0, 0});
        page.BeginDocument();
        page.DrawBitmap(x, y, width, height, before);
        page.EndDocument();
    }
    {
        QPainterPage page(bars, PageGeometry{s.dpi, s.dpi, 0, 0});
        page.BeginDocument();
        page.DrawBars(x, y, width, height, symbol);
        page.EndDocument();
    }
    EXPECT_EQ(Differing(old, bars), 0);
    const QRect frame(x, y, width, height);
    const int black = Count(bars, frame, qRgb(0, 0, 0));
    EXPECT_EQ(black + Count(bars, frame, qRgb(255, 255, 255)), width * height)
        << "the frame is black bars on white";
    if (symbol.bars.empty()) {
        EXPECT_EQ(black, 0);
    } else {
        EXPECT_GT(black, width * height / 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Symbols, BarsOnImageTest,
                         ::testing::Values(FormSymbol{"Label300", 300, true, 750, ""},
                                           FormSymbol{"LabelSmall300", 300, true, 400, ""},
                                           FormSymbol{"Label600", 600, true, 750, ""},
                                           FormSymbol{"LabelSmall600", 600, true, 400, ""},
                                           FormSymbol{"Zip300", 300, false, 0, "62701"},
                                           FormSymbol{"Zip4_300", 300, false, 0, "02134-1234"},
                                           FormSymbol{"Zip600", 600, false, 0, "62701"},
                                           FormSymbol{"Zip4_600", 600, false, 0, "02134-1234"},
                                           FormSymbol{"EmptyZip600", 600, false, 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A page that copies every symbol as a bitmap, as the pages did before they
// drew bars: PrintPage's own DrawBars.
class BitmapCopyPage : public PrintPage {
public:
    explicit BitmapCopyPage(QPainterPage& page) : page_(page) {}
    void BeginDocument() override { page_.BeginDocument(); }
    void EndDocument() override { page_.EndDocument(); }
    void AbortDocument() noexcept override { page_.AbortDocument(); }
    int DpiX() const override { return page_.DpiX(); }
    int DpiY() const override { return page_.DpiY(); }
    int PhysicalOffsetX() const override { return page_.PhysicalOffsetX(); }
    int PhysicalOffsetY() const override { return page_.PhysicalOffsetY(); }
    void SelectFont(const PrintFont& font) override { page_.SelectFont(font); }
    const PrintFont& CurrentFont() const override { return page_.CurrentFont(); }
    int TextWidth(std::string_view text) override { return page_.TextWidth(text); }
    void DrawText(int x, int y, std::string_view text) override { page_.DrawText(x, y, text); }
    void DrawBitmap(int x, int y, int width, int height, const MonoBitmap& bitmap) override {
        ++bitmaps;
        page_.DrawBitmap(x, y, width, height, bitmap);
    }
    int bitmaps = 0;

private:
    QPainterPage& page_;
};

class WholeMailerTest : public ::testing::TestWithParam<int> {};

TEST_P(WholeMailerTest, IsTheSamePictureAsWithBitmaps) {
    const int dpi = GetParam();
    const QSize letter(dpi * 17 / 2, dpi * 11);
    QImage bars(letter, QImage::Format_Grayscale8);
    bars.fill(Qt::gray);
    QImage copied = bars;
    MailerFormValues values = testing::SampleMailer();
    values.AlignX = "-7";
    values.AlignY = "5";
    {
        QPainterPage page(bars, PageGeometry{dpi, dpi, dpi / 8, dpi / 10});
        PrintMailerForm(page, values, true, BasePrintFont{});
    }
    {
        QPainterPage inner(copied, PageGeometry{dpi, dpi, dpi / 8, dpi / 10});
        BitmapCopyPage page(inner);
        PrintMailerForm(page, values, true, BasePrintFont{});
        EXPECT_EQ(page.bitmaps, 5); // L1, L2, Z1 to Z3
    }
    EXPECT_EQ(Differing(bars, copied), 0);
}

INSTANTIATE_TEST_SUITE_P(Dpi, WholeMailerTest, ::testing::Values(300, 600));

// A vector device that notes every filled rectangle it is asked for and
// anything else drawn, as a PDF writer receives them.
class RectangleEngine : public QPaintEngine {
public:
    struct Fill {
        QRectF rect;
        QColor colour;
    };

    RectangleEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyBrush) {
            brush_ = state.brush();
        }
        if (state.state() & QPaintEngine::DirtyPen) {
            pen_ = state.pen();
        }
    }
    void drawRects(const QRectF* rects, int count) override {
        EXPECT_EQ(pen_.style(), Qt::NoPen);
        for (int i = 0; i < count; ++i) {
            fills.push_back({rects[i], brush_.color()});
        }
    }
    void drawRects(const QRect* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            const QRectF rect(rects[i]);
            drawRects(&rect, 1);
        }
    }
    void drawPath(const QPainterPath&) override { ++others; }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++others; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++others; }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
        ++others;
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<Fill> fills;
    int others = 0;

private:
    QBrush brush_;
    QPen pen_;
};

class RectangleDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable RectangleEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 6600;
        case PdmWidthMM:
        case PdmHeightMM:
            return 280;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 600;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 1 << 24;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }
};

TEST(BarsOnAVectorDeviceTest, AreOneFilledRectanglePerBarOnTheirWhiteFrame) {
    TBarcodeBmp barcode;
    vell3::testing::Apply(ProfileOf(FormSymbol{"Label600", 600, true, 750, ""}), barcode);
    const BarSymbol& symbol = barcode.Bars();
    RectangleDevice device;
    {
        QPainterPage page(device, PageGeometry{600, 600, 0, 0});
        page.BeginDocument();
        page.DrawBars(372, 2460, 1500, symbol.height, symbol);
        page.EndDocument();
    }
    const auto& fills = device.engine.fills;
    EXPECT_EQ(device.engine.others, 0) << "nothing but rectangles";
    ASSERT_EQ(fills.size(), symbol.bars.size() + 1);
    EXPECT_EQ(fills[0].rect, QRectF(372, 2460, 1500, 450));
    EXPECT_EQ(fills[0].colour, QColor(Qt::white));
    // 1485 pixels of symbol stretched onto 1500 device units.
    const double stretch = 1500.0 / 1485.0;
    for (std::size_t i = 0; i < symbol.bars.size(); ++i) {
        const Bar& bar = symbol.bars[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(fills[i + 1].colour, QColor(Qt::black));
        EXPECT_DOUBLE_EQ(fills[i + 1].rect.x(), 372 + bar.x * stretch);
        EXPECT_DOUBLE_EQ(fills[i + 1].rect.width(), bar.width * stretch);
        EXPECT_DOUBLE_EQ(fills[i + 1].rect.y(), 2460);
        EXPECT_DOUBLE_EQ(fills[i + 1].rect.height(), 450);
    }
    // After the half turn the Start C's first bar (two modules) ends where
    // the right quiet zone begins, and the Stop's last one starts where the
    // left quiet zone ends.
    EXPECT_EQ(symbol.bars.front(), (Bar{1485 - 10 * 9 - 2 * 9, 0, 2 * 9, 450}));
    EXPECT_EQ(symbol.bars.back(), (Bar{10 * 9, 0, 2 * 9, 450}));
}

} // namespace
} // namespace vell3
