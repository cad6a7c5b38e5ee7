/*
 * Turns the report's drawing calls into PDF page content, flipping y because PDF measures from the
 * bottom. Between BeginPage and EndPage, lines and boxes append path operators to one buffer and
 * text spans append text operators to another. EndPage puts the text in one BT/ET object after the
 * paths and hands the whole to the writer as a page. Fonts live across pages: each raw font maps
 * to one PdfFont, or to none, in which case its glyphs are drawn as filled outlines. Finish writes
 * those fonts and the shared resources.
 */
#include "PdfCanvas.h"

#include "PdfWriter.h"

#include <QPainterPath>

namespace vell3::report {

PdfCanvas::PdfCanvas(PdfWriter& writer) : writer_(writer) {}

PdfCanvas::~PdfCanvas() = default;

void PdfCanvas::BeginPage(QSizeF size) {
    size_ = size;
    // Projecting caps and bevel joins, as the painter draws for the screen.
    shapes_ = "2 J 2 j\n";
    text_.clear();
    // The pen and font are cleared on each new page, so the first line and the first text set
    // width and font again and each page's content stands alone.
    pen_ = -1;
    textFont_ = nullptr;
    line_ = QPointF();
}

void PdfCanvas::EndPage() {
    QByteArray content = shapes_;
    if (!text_.isEmpty()) {
        content.append("BT\n").append(text_).append("ET\n");
    }
    writer_.Page(size_, content);
}

void PdfCanvas::Pen(double pen) {
    // The width operator is written only when it changes, e.g. three rules at 0.5 write "0.5 w"
    // once.
    if (pen != pen_) {
        PdfWriter::AppendNumber(shapes_, pen);
        shapes_.append(" w\n");
        pen_ = pen;
    }
}

void PdfCanvas::Line(QPointF from, QPointF to, double pen) {
    Pen(pen);
    PdfWriter::AppendNumber(shapes_, from.x());
    shapes_.append(' ');
    // PDF's y grows upward from the bottom: on a 792-point page, y 72 from the top becomes 720.
    PdfWriter::AppendNumber(shapes_, size_.height() - from.y());
    shapes_.append(" m ");
    PdfWriter::AppendNumber(shapes_, to.x());
    shapes_.append(' ');
    PdfWriter::AppendNumber(shapes_, size_.height() - to.y());
    shapes_.append(" l S\n");
}

void PdfCanvas::Box(const QRectF& box, double pen) {
    Pen(pen);
    const QRectF r = box.normalized();
    PdfWriter::AppendNumber(shapes_, r.left());
    shapes_.append(' ');
    PdfWriter::AppendNumber(shapes_, size_.height() - r.bottom());
    shapes_.append(' ');
    PdfWriter::AppendNumber(shapes_, r.width());
    shapes_.append(' ');
    PdfWriter::AppendNumber(shapes_, r.height());
    shapes_.append(" re S\n");
}

PdfFont* PdfCanvas::FontFor(const QRawFont& font) {
    // A linear scan of the raw fonts already seen. A miss falls back to a key of family, style
    // name, weight and style but not size, so every size of one face shares one PdfFont.
    for (const auto& [raw, pdf] : recent_) {
        if (raw == font) {
            return pdf;
        }
    }
    PdfFont* pdf = nullptr;
    const QString name = QStringLiteral("%1|%2|%3|%4")
                             .arg(font.familyName(), font.styleName())
                             .arg(font.weight())
                             .arg(static_cast<int>(font.style()));
    const auto found = byName_.find(name);
    if (found != byName_.end()) {
        pdf = found->second;
    } else {
        // A font that cannot be embedded is stored as null under its key, so later spans of it go
        // to outlines without asking again.
        if (PdfFont::Embeddable(font)) {
            fonts_.push_back(std::make_unique<PdfFont>(font, writer_.Reserve()));
            pdf = fonts_.back().get();
        }
        byName_.emplace(name, pdf);
    }
    recent_.emplace_back(font, pdf);
    return pdf;
}

void PdfCanvas::Text(const PlacedText& text) {
    for (const GlyphSpan& span : text.spans) {
        if (span.glyphs.isEmpty()) {
            continue;
        }
        PdfFont* font = FontFor(span.font);
        if (font == nullptr) {
            Outlines(text, span);
            continue;
        }
        const double size = span.font.pixelSize();
        // Tf is written only when the font or pixel size differs from the page's last text.
        if (font != textFont_ || size != textSize_) {
            text_.append("/F");
            PdfWriter::AppendNumber(text_, font->Number());
            text_.append(' ');
            PdfWriter::AppendNumber(text_, size);
            text_.append(" Tf\n");
            textFont_ = font;
            textSize_ = size;
        }
        // Each line starts relative to the one before: rows repeat their
        // moves, which the compression finds.
        const QPointF at(text.origin.x() + span.positions.first().x(),
                         size_.height() - text.origin.y() - span.positions.first().y());
        // For example, a line at (100, 700) after one at (100, 712) writes "0 -12 Td"; the page's
        // first move is absolute, from 0 0.
        PdfWriter::AppendNumber(text_, at.x() - line_.x());
        text_.append(' ');
        PdfWriter::AppendNumber(text_, at.y() - line_.y());
        text_.append(" Td (");
        line_ = at;
        // Only the first glyph's position is used; the others follow the font's own advances
        // inside the Tj string.
        for (qsizetype i = 0; i < span.glyphs.size(); ++i) {
            font->AppendCode(text_, span.glyphs[i], span.text[static_cast<std::size_t>(i)]);
        }
        text_.append(") Tj\n");
    }
}

void PdfCanvas::Outlines(const PlacedText& text, const GlyphSpan& span) {
    const double height = size_.height();
    const auto point = [&](QPointF p) {
        PdfWriter::AppendNumber(shapes_, p.x());
        shapes_.append(' ');
        PdfWriter::AppendNumber(shapes_, height - p.y());
    };
    // The outlines carry their text along, for searching and copying.
    QString actual;
    for (const char32_t c : span.text) {
        if (c != 0) {
            actual.append(QString::fromUcs4(&c, 1));
        }
    }
    shapes_.append("/Span << /ActualText " + PdfWriter::TextString(actual) + " >> BDC\n");
    for (qsizetype i = 0; i < span.glyphs.size(); ++i) {
        const QPainterPath path =
            span.font.pathForGlyph(span.glyphs[i]).translated(text.origin + span.positions[i]);
        for (int e = 0; e < path.elementCount(); ++e) {
            const QPainterPath::Element element = path.elementAt(e);
            if (element.isMoveTo()) {
                point(element);
                shapes_.append(" m\n");
            } else if (element.isLineTo()) {
                point(element);
                shapes_.append(" l\n");
            } else if (element.isCurveTo() && e + 2 < path.elementCount()) {
                point(element);
                shapes_.append(' ');
                point(path.elementAt(e + 1));
                shapes_.append(' ');
                point(path.elementAt(e + 2));
                shapes_.append(" c\n");
                e += 2;
            }
        }
        // Each glyph's path is filled once complete; an empty path, such as a space, writes no
        // fill.
        if (path.elementCount() > 0) {
            shapes_.append("f\n");
        }
    }
    shapes_.append("EMC\n");
}

bool PdfCanvas::Finish(const QString& title, const QString& creator, const QDateTime& created) {
    QByteArray resources = "<< /Font << ";
    // Finish must follow the last page, as fonts learn their glyphs from every page's text. A font
    // that fails to write stops the file before the resources and the trailer.
    for (const auto& font : fonts_) {
        if (!font->Write(writer_)) {
            return false;
        }
        resources.append("/F");
        PdfWriter::AppendNumber(resources, font->Number());
        resources.append(' ');
        PdfWriter::AppendNumber(resources, font->Number());
        resources.append(" 0 R ");
    }
    resources.append(">> >>");
    writer_.Object(writer_.Resources(), resources);
    return writer_.Finish(title, creator, created);
}

} // namespace vell3::report
