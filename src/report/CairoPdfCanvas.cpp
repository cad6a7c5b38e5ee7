#include "CairoPdfCanvas.h"

#include <QIODevice>
#include <QPainterPath>

#include <cairo-pdf.h>

#include <cerrno>
#include <cstring>

namespace vell3::report {

namespace {
// The device gets the file in pieces of about this size (cairo hands it
// over a few bytes at a time).
constexpr qsizetype kFlushSize = 64 * 1024;

// A character as UTF-8; one that is no character (half of a surrogate pair)
// as the replacement character, which cairo takes.
void AppendUtf8(std::string& to, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        c = 0xFFFD;
    }
    if (c < 0x80) {
        to.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        to.push_back(static_cast<char>(0xC0 | (c >> 6)));
        to.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        to.push_back(static_cast<char>(0xE0 | (c >> 12)));
        to.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        to.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        to.push_back(static_cast<char>(0xF0 | (c >> 18)));
        to.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        to.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        to.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}
} // namespace

CairoPdfCanvas::CairoPdfCanvas(QIODevice& out)
    : out_(out),
      // Each page gets its size when it begins.
      surface_(cairo_pdf_surface_create_for_stream(&CairoPdfCanvas::Write, this, 612, 792)),
      cairo_(cairo_create(surface_)) {
    // Projecting caps and bevel joins, as the painter draws for the screen.
    cairo_set_line_cap(cairo_, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(cairo_, CAIRO_LINE_JOIN_BEVEL);
}

CairoPdfCanvas::~CairoPdfCanvas() {
    // A document given up on is dropped: the surface would write its end.
    failed_ = true;
    cairo_destroy(cairo_);
    cairo_surface_destroy(surface_);
}

cairo_status_t CairoPdfCanvas::Write(void* canvas, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<CairoPdfCanvas*>(canvas);
    if (!self->failed_) {
        self->buffer_.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
        if (self->buffer_.size() >= kFlushSize) {
            self->Flush();
        }
    }
    return self->failed_ ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

void CairoPdfCanvas::Flush() {
    // A device may take part of the bytes and keep quiet about the rest (a
    // file at its size limit, a full disk): the count tells.
    if (!failed_ && !buffer_.isEmpty()) {
        errno = 0;
        if (out_.write(buffer_) != buffer_.size()) {
            failed_ = true;
            error_ = errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : out_.errorString();
        }
    }
    buffer_.clear();
}

void CairoPdfCanvas::BeginPage(QSizeF size) {
    cairo_pdf_surface_set_size(surface_, size.width(), size.height());
}

void CairoPdfCanvas::EndPage() {
    ShowText();
    Stroke();
    cairo_show_page(cairo_);
}

// The rules and boxes of a pen are stroked as one path, and the spans of
// one font shown at once, until the font or the pen changes: what cairo
// records, analyses and replays for a page is then a few operations, not
// one a text and a line. All is black ink, so the order does not show.
void CairoPdfCanvas::Stroke() {
    if (pathPending_) {
        cairo_stroke(cairo_);
        pathPending_ = false;
    }
}

void CairoPdfCanvas::Pen(double pen) {
    if (pen != pen_) {
        Stroke();
        cairo_set_line_width(cairo_, pen);
        pen_ = pen;
    }
    pathPending_ = true;
}

void CairoPdfCanvas::Line(QPointF from, QPointF to, double pen) {
    Pen(pen);
    cairo_move_to(cairo_, from.x(), from.y());
    cairo_line_to(cairo_, to.x(), to.y());
}

void CairoPdfCanvas::Box(const QRectF& box, double pen) {
    Pen(pen);
    const QRectF r = box.normalized();
    cairo_rectangle(cairo_, r.left(), r.top(), r.width(), r.height());
}

void CairoPdfCanvas::ShowText() {
    if (glyphs_.empty()) {
        return;
    }
    cairo_show_text_glyphs(cairo_, utf8_.data(), static_cast<int>(utf8_.size()), glyphs_.data(),
                           static_cast<int>(glyphs_.size()), clusters_.data(),
                           static_cast<int>(clusters_.size()),
                           static_cast<cairo_text_cluster_flags_t>(0));
    glyphs_.clear();
    utf8_.clear();
    clusters_.clear();
}

void CairoPdfCanvas::Text(const PlacedText& text) {
    for (const GlyphSpan& span : text.spans) {
        if (span.glyphs.isEmpty()) {
            continue;
        }
        cairo_scaled_font_t* font = fonts_.ScaledFont(span.font);
        if (font == nullptr) {
            ShowText();
            Outlines(text, span);
            continue;
        }
        if (font != font_) {
            ShowText();
            cairo_set_scaled_font(cairo_, font);
            font_ = font;
        }
        // Each character with the glyphs that show it: a glyph of no
        // character of its own goes with the one before.
        const std::size_t first = clusters_.size();
        for (qsizetype i = 0; i < span.glyphs.size(); ++i) {
            const QPointF at = text.origin + span.positions[i];
            glyphs_.push_back({span.glyphs[i], at.x(), at.y()});
            const char32_t c = span.text[static_cast<std::size_t>(i)];
            if (c != 0 || clusters_.size() == first) {
                const std::size_t before = utf8_.size();
                if (c != 0) {
                    AppendUtf8(utf8_, c);
                }
                clusters_.push_back({static_cast<int>(utf8_.size() - before), 1});
            } else {
                ++clusters_.back().num_glyphs;
            }
        }
    }
}

// A font that no font file of the system is (one that the program was given
// from memory) is drawn as its glyphs' outlines.
void CairoPdfCanvas::Outlines(const PlacedText& text, const GlyphSpan& span) {
    Stroke();
    for (qsizetype i = 0; i < span.glyphs.size(); ++i) {
        const QPainterPath path =
            span.font.pathForGlyph(span.glyphs[i]).translated(text.origin + span.positions[i]);
        for (int e = 0; e < path.elementCount(); ++e) {
            const QPainterPath::Element element = path.elementAt(e);
            if (element.isMoveTo()) {
                cairo_move_to(cairo_, element.x, element.y);
            } else if (element.isLineTo()) {
                cairo_line_to(cairo_, element.x, element.y);
            } else if (element.isCurveTo() && e + 2 < path.elementCount()) {
                const QPainterPath::Element c1 = path.elementAt(e + 1);
                const QPainterPath::Element c2 = path.elementAt(e + 2);
                cairo_curve_to(cairo_, element.x, element.y, c1.x, c1.y, c2.x, c2.y);
                e += 2;
            }
        }
    }
    cairo_set_fill_rule(cairo_, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cairo_);
}

bool CairoPdfCanvas::Finish(const QString& title, const QString& creator,
                            const QDateTime& created) {
    const cairo_status_t drawn = cairo_status(cairo_);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.toUtf8().constData());
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR,
                                   creator.toUtf8().constData());
    cairo_pdf_surface_set_metadata(
        surface_, CAIRO_PDF_METADATA_CREATE_DATE,
        created.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")).toUtf8().constData());
    cairo_surface_finish(surface_);
    Flush();
    if (failed_) {
        return false;
    }
    const cairo_status_t status =
        drawn != CAIRO_STATUS_SUCCESS ? drawn : cairo_surface_status(surface_);
    if (status != CAIRO_STATUS_SUCCESS) {
        error_ = QString::fromUtf8(cairo_status_to_string(status));
        failed_ = true;
        return false;
    }
    return true;
}

} // namespace vell3::report
