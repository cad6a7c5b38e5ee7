// The PDF canvas on its own: a font that no font file of the system is, and a
// device that takes less than it is given.

#include "CairoPdfCanvas.h"
#include "ReportTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vell3::report {
namespace {

class CairoPdfCanvasTest : public test::ReportTest {};

// One line of text in the font from its first glyph position.
PlacedText Line(const QRawFont& font, const QString& text, QPointF origin) {
    PlacedText placed;
    placed.origin = origin;
    GlyphSpan span;
    span.font = font;
    span.glyphs = font.glyphIndexesForString(text);
    const QList<QPointF> advances =
        font.advancesForGlyphIndexes(span.glyphs, QRawFont::UseDesignMetrics);
    double x = 0;
    for (qsizetype i = 0; i < span.glyphs.size(); ++i) {
        span.positions.append(QPointF(x, 0));
        span.text.push_back(text[i].unicode());
        x += advances[i].x();
    }
    placed.spans.push_back(span);
    return placed;
}

// A font given to the program from memory that is no file of the system (an
// installed font changed in its header) is still drawn, as its outlines.
TEST_F(CairoPdfCanvasTest, DrawsAFontOfNoFileAsItsOutlines) {
    QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    // The table directory: the "head" table's place, and in it the checksum
    // adjustment, changed.
    const auto u16 = [&](qsizetype at) {
        return (static_cast<uint8_t>(data[at]) << 8) | static_cast<uint8_t>(data[at + 1]);
    };
    const auto u32 = [&](qsizetype at) {
        return (static_cast<uint32_t>(u16(at)) << 16) | static_cast<uint32_t>(u16(at + 2));
    };
    qsizetype head = -1;
    for (int i = 0; i < u16(4); ++i) {
        if (data.mid(12 + 16 * i, 4) == "head") {
            head = u32(12 + 16 * i + 8);
        }
    }
    ASSERT_GT(head, 0);
    data[head + 8] = static_cast<char>(data[head + 8] ^ 0x5A);
    const QRawFont font(data, 24);
    ASSERT_TRUE(font.isValid());

    const std::string pdf = Path("outlines.pdf");
    QFile out(QString::fromStdString(pdf));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    {
        CairoPdfCanvas canvas(out);
        canvas.BeginPage(QSizeF(200, 100));
        canvas.Text(Line(font, QStringLiteral("HHHH"), QPointF(20, 60)));
        canvas.EndPage();
        ASSERT_TRUE(
            canvas.Finish(QStringLiteral("T"), QStringLiteral("C"), QDateTime::currentDateTime()))
            << canvas.Error().toStdString();
    }
    out.close();
    // No font embedded: the glyphs are paths, drawn where the text goes.
    const std::string fonts = test::RunCommand("pdffonts " + test::Quote(pdf)).out;
    EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 2) << fonts;
    ASSERT_EQ(test::RunCommand("pdftoppm -r 72 -gray -singlefile " + test::Quote(pdf) + " " +
                               test::Quote(Path("page")))
                  .status,
              0);
    const QImage page(QString::fromStdString(Path("page.pgm")));
    ASSERT_EQ(page.size(), QSize(200, 100));
    int inkInside = 0;
    int inkOutside = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 128) {
                const bool inside = x >= 20 && x < 20 + 4 * 18 && y > 60 - 19 && y <= 60;
                ++(inside ? inkInside : inkOutside);
            }
        }
    }
    EXPECT_GT(inkInside, 200);
    EXPECT_EQ(inkOutside, 0);
}

// A device that takes bytes up to a limit, and then only part of a write
// without a word (as a file at its size limit does).
class LimitedDevice : public QBuffer {
public:
    explicit LimitedDevice(qint64 limit) : limit_(limit) {}

protected:
    qint64 writeData(const char* data, qint64 length) override {
        const qint64 taken = std::min(length, limit_ - size());
        if (taken < length) {
            setErrorString(QStringLiteral("the device is full"));
        }
        return taken > 0 ? QBuffer::writeData(data, taken) : 0;
    }

private:
    qint64 limit_;
};

TEST_F(CairoPdfCanvasTest, AWriteThatComesUpShortFailsTheDocument) {
    const QRawFont font = QRawFont::fromFont(QFont(QStringLiteral("Liberation Sans")));
    for (const qint64 limit : {qint64{1000}, qint64{1} << 30}) {
        LimitedDevice device(limit);
        ASSERT_TRUE(device.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        CairoPdfCanvas canvas(device);
        for (int page = 0; page < 20; ++page) {
            canvas.BeginPage(QSizeF(612, 792));
            for (int line = 0; line < 40; ++line) {
                canvas.Text(Line(font, QStringLiteral("Line %1 of page %2").arg(line).arg(page),
                                 QPointF(36, 36 + 18 * line)));
                canvas.Line(QPointF(36, 40 + 18 * line), QPointF(576, 40 + 18 * line), 0.5);
            }
            canvas.EndPage();
        }
        const bool whole =
            canvas.Finish(QStringLiteral("T"), QStringLiteral("C"), QDateTime::currentDateTime());
        if (limit == 1000) {
            EXPECT_FALSE(whole);
            EXPECT_EQ(canvas.Error().toStdString(), "the device is full");
            EXPECT_EQ(device.size(), 1000);
        } else {
            EXPECT_TRUE(whole) << canvas.Error().toStdString();
            EXPECT_TRUE(device.data().startsWith("%PDF-"));
            EXPECT_TRUE(device.data().endsWith("%%EOF\n"));
        }
    }
}

} // namespace
} // namespace vell3::report
