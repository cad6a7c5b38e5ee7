#pragma once

#include "PdfFont.h"
#include "ReportCanvas.h"

#include <QByteArray>
#include <QDateTime>
#include <QSizeF>
#include <QString>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace vell3::report {

class PdfWriter;

// Report pages as PDF pages, in points: each text span is one text-showing
// operator, the rules and boxes are stroked paths. Fonts with TrueType
// outlines are embedded (the glyphs used); glyphs of other fonts are drawn as
// filled outlines.
class PdfCanvas : public ReportCanvas {
public:
    explicit PdfCanvas(PdfWriter& writer);
    ~PdfCanvas() override;

    double Dpi() const override { return 72; }
    void Line(QPointF from, QPointF to, double pen) override;
    void Box(const QRectF& box, double pen) override;
    void Text(const PlacedText& text) override;

    void BeginPage(QSizeF size);
    void EndPage();
    // Writes the fonts and ends the file. False when it could not be written.
    bool Finish(const QString& title, const QString& creator, const QDateTime& created);

private:
    PdfFont* FontFor(const QRawFont& font);
    void Pen(double pen);
    void Outlines(const PlacedText& text, const GlyphSpan& span);

    PdfWriter& writer_;
    QSizeF size_;
    QByteArray shapes_; // the page's paths
    QByteArray text_;   // the page's text operators, in one text object
    double pen_ = -1;
    const PdfFont* textFont_ = nullptr;
    double textSize_ = 0;
    QPointF line_; // where the text object's current line starts
    std::vector<std::unique_ptr<PdfFont>> fonts_;
    std::map<QString, PdfFont*> byName_;
    std::vector<std::pair<QRawFont, PdfFont*>> recent_; // the raw fonts seen, with their font
};

} // namespace vell3::report
