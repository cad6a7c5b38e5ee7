#pragma once

#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>

#include <cstdint>
#include <vector>

class QPainter;

namespace vell3::report {

// Glyphs of one font set one after the other at the font's own advances.
struct GlyphSpan {
    QRawFont font; // at the canvas's resolution
    QList<quint32> glyphs;
    QList<QPointF> positions;   // of each glyph, from the text's origin
    std::vector<char32_t> text; // by glyph: the character it shows (0: none of its own)
};

// A single line of text laid out: the origin on its baseline and its spans.
struct PlacedText {
    QPointF origin;
    std::vector<GlyphSpan> spans;
};

// What a report page is drawn on, in device units from the paper's top-left
// corner at Dpi() units per inch: a painter (screen, printer) or a PDF page.
class ReportCanvas {
public:
    virtual ~ReportCanvas() = default;
    virtual double Dpi() const = 0;
    virtual void Line(QPointF from, QPointF to, double pen) = 0;
    virtual void Box(const QRectF& box, double pen) = 0;
    virtual void Text(const PlacedText& text) = 0;
};

// A canvas over a painter that is active on its device.
class PainterCanvas : public ReportCanvas {
public:
    explicit PainterCanvas(QPainter& painter);
    double Dpi() const override;
    void Line(QPointF from, QPointF to, double pen) override;
    void Box(const QRectF& box, double pen) override;
    void Text(const PlacedText& text) override;

private:
    QPainter& painter_;
};

} // namespace vell3::report
