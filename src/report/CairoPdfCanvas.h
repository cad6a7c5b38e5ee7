#pragma once

#include "CairoFonts.h"
#include "ReportCanvas.h"

#include <QByteArray>
#include <QDateTime>
#include <QSizeF>
#include <QString>

#include <cairo.h>

#include <string>
#include <vector>

class QIODevice;

namespace vell3::report {

// Report pages as the pages of a PDF file that cairo writes onto a device, in
// points: each text span is shown with its characters (so that it can be
// searched and copied), in its font embedded with just the glyphs used; the
// rules and boxes are stroked paths.
class CairoPdfCanvas : public ReportCanvas {
public:
    explicit CairoPdfCanvas(QIODevice& out);
    ~CairoPdfCanvas() override;
    CairoPdfCanvas(const CairoPdfCanvas&) = delete;
    CairoPdfCanvas& operator=(const CairoPdfCanvas&) = delete;

    double Dpi() const override { return 72; }
    void Line(QPointF from, QPointF to, double pen) override;
    void Box(const QRectF& box, double pen) override;
    void Text(const PlacedText& text) override;

    void BeginPage(QSizeF size);
    void EndPage();
    // Ends the file with the document's information. False when it could not
    // be made or written whole, with the reason in Error().
    bool Finish(const QString& title, const QString& creator, const QDateTime& created);
    const QString& Error() const { return error_; }

private:
    static cairo_status_t Write(void* canvas, const unsigned char* data, unsigned int length);
    void Flush();
    void Pen(double pen);
    void Stroke();
    void ShowText();
    void Outlines(const PlacedText& text, const GlyphSpan& span);

    QIODevice& out_;
    QByteArray buffer_;
    bool failed_ = false;
    QString error_;
    CairoFonts fonts_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cairo_ = nullptr;
    double pen_ = -1;
    bool pathPending_ = false;            // lines and boxes not yet stroked
    cairo_scaled_font_t* font_ = nullptr; // the font set last
    // The glyphs of the spans not yet shown, their text and which
    // characters each glyph shows.
    std::vector<cairo_glyph_t> glyphs_;
    std::string utf8_;
    std::vector<cairo_text_cluster_t> clusters_;
};

} // namespace vell3::report
