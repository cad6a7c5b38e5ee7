/*
 * Draws report pages through a QPainter already active on a screen or printer. Lines and boxes are
 * black strokes of the given pen width, and text is drawn as glyph runs at each span's positions
 * from the text's origin.
 */
#include "ReportCanvas.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace vell3::report {

PainterCanvas::PainterCanvas(QPainter& painter) : painter_(painter) {}

double PainterCanvas::Dpi() const {
    return painter_.device()->logicalDpiX();
}

void PainterCanvas::Line(QPointF from, QPointF to, double pen) {
    painter_.setPen(QPen(Qt::black, pen));
    painter_.drawLine(from, to);
}

void PainterCanvas::Box(const QRectF& box, double pen) {
    painter_.setPen(QPen(Qt::black, pen));
    // With no brush a box is only outlined, so it does not cover what was drawn under it.
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(box);
}

void PainterCanvas::Text(const PlacedText& text) {
    painter_.setPen(Qt::black);
    for (const GlyphSpan& span : text.spans) {
        QGlyphRun run;
        run.setRawFont(span.font);
        run.setGlyphIndexes(span.glyphs);
        run.setPositions(span.positions);
        painter_.drawGlyphRun(text.origin, run);
    }
}

} // namespace vell3::report
