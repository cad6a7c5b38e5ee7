/*
 * Lays a report definition out over a row source and draws any of its pages onto a canvas. The
 * constructor checks every field the definition reads against the rows. Plan then walks the rows
 * once to fill the report totals and to split the rows into page plans, each a first row, a row
 * count and whether the summary sits there. DrawPage seeks to a plan's first row and draws the
 * detail band per row while summing page totals, then draws the header, summary and footer. Text
 * is shaped straight from cached raw fonts, with per-character fallback fonts and unrounded design
 * advances, and goes to the canvas as placed glyph spans.
 */
#include "ReportRenderer.h"

#include "LabelNumberText.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vell3::report {

namespace {
// Report geometry is in points; multiplying by dpi / 72 gives device units, so at 300 dpi a
// 10-point length is about 41.7 units.
constexpr double kPointsPerInch = 72.0;
} // namespace

// What the values of a text item come from while one band is drawn.
struct ReportRenderer::Context {
    int page = 0;             // from 1
    std::size_t pageRows = 0; // rows on this page
    // Points at the local map of the DrawPage call that is drawing; it is set only there and lives
    // only for that call, and TextOf's page sums read through it.
    const std::map<QString, MoneyTotal>* pageTotals = nullptr;
    // True only while a detail row is current; Field, Number and Row parts yield nothing
    // otherwise, so header, footer, summary and unused lines show no row values.
    bool onRow = false;
    std::size_t line = 0; // from 1, on the page
    std::size_t row = 0;  // from 1, in the report
};

ReportRenderer::ReportRenderer(const ReportDefinition& definition, RowSource& rows,
                               ReportParameters parameters, const QString& definitionFile)
    : definition_(definition), rows_(rows), parameters_(std::move(parameters)),
      fields_(definition.Fields()) {
    // Every field is checked before Plan runs, so a missing one throws before any row is read,
    // with a message naming the definition file, the report and the field.
    for (const QString& field : fields_) {
        if (!rows_.HasField(field)) {
            throw ReportDefinitionError(
                QStringLiteral("The report definition file \"%1\" cannot be used:\rreport \"%2\": "
                               "the rows have no field \"%3\".")
                    .arg(definitionFile, definition.name, field));
        }
    }
    // Runs only once the fields are known to exist, since its totals read the summed fields of
    // every row.
    Plan();
}

QPageLayout ReportRenderer::PageLayout() const {
    // Zero margins: DrawBand and DrawPage add the definition's own margins to every position, so
    // the device must not shift the page a second time.
    return QPageLayout(definition_.pageSize, definition_.orientation, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}

void ReportRenderer::Plan() {
    const QStringList summed = definition_.SummedFields();
    for (const QString& field : summed) {
        // Every summed field starts at a zero total, so a report without rows still has a Sum for
        // each one and totals_.at in TextOf finds it.
        totals_[field] = MoneyTotal();
    }
    // VisitEach may visit in any order; the totals do not depend on it, and its return value is
    // the row count the page split uses.
    rowCount_ = rows_.VisitEach([&] {
        for (const QString& field : summed) {
            totals_[field].Add(rows_.Utf8Value(field));
        }
    });

    const ReportDefinition& d = definition_;
    // The body is the page height left after margins, page header and page footer; detail rows and
    // the summary must fit in it.
    const double body = d.PagePoints().height() - d.margins.top() - d.margins.bottom() -
                        d.pageHeader.height - d.pageFooter.height;
    // A fixed linesPerPage wins; else as many detail bands as fit, but at least one. Example: a
    // 600-point body and 20-point detail bands give 30 rows a page, so 65 rows make pages starting
    // at rows 0, 30 and 60 with 30, 30 and 5 rows.
    const std::size_t perPage =
        d.linesPerPage > 0 ? static_cast<std::size_t>(d.linesPerPage)
                           : std::max<std::size_t>(
                                 1, static_cast<std::size_t>(std::floor(body / d.detail.height)));
    pages_.clear();
    for (std::size_t first = 0; first < rowCount_; first += perPage) {
        pages_.push_back({first, std::min(perPage, rowCount_ - first), false});
    }
    if (d.summary.Present()) {
        // The summary follows the last row when it fits under it (under the
        // last line of a page of fixed lines), else it has a page of its own.
        if (!pages_.empty()) {
            // With fixed lines the unused lines are still drawn, so the whole page counts as used;
            // otherwise only the rows placed do. With 5 rows of 20 points in a 600-point body, 500
            // points remain for the summary.
            const std::size_t used = d.linesPerPage > 0 ? perPage : pages_.back().rows;
            if (body - static_cast<double>(used) * d.detail.height >= d.summary.height) {
                pages_.back().summary = true;
            }
        }
        // An empty report, or a summary too tall for what is left, gets a page of its own holding
        // no rows and starting at rowCount_.
        if (pages_.empty() || !pages_.back().summary) {
            pages_.push_back({rowCount_, 0, true});
        }
    }
    // A report with neither rows nor summary still gets one empty page, so PageCount is at least 1
    // and the header and footer are drawn.
    if (pages_.empty()) {
        pages_.push_back({0, 0, false});
    }
}

// Concatenates the item's parts in order; row parts read the source's current row, so the caller
// must have positioned rows_ first. Sum and PageSum use at(), relying on Plan and DrawPage having
// an entry for every summed field.
QString ReportRenderer::TextOf(const TextItem& item, const Context& context) const {
    QString text;
    for (const TextPart& part : item.parts) {
        switch (part.kind) {
        case TextPart::Kind::Literal:
            text += part.text;
            break;
        case TextPart::Kind::Field:
            if (context.onRow) {
                text += rows_.Value(part.text);
            }
            break;
        case TextPart::Kind::Number:
            if (context.onRow) {
                text += QString::fromStdString(MailerNumberShown(rows_.Utf8Value(part.text)));
            }
            break;
        case TextPart::Kind::Parameter:
            // A parameter the run did not hand over adds an empty text, since QHash::value returns
            // a default-constructed QString for a missing key.
            text += parameters_.value(part.text);
            break;
        case TextPart::Kind::Page:
            text += QString::number(context.page);
            break;
        case TextPart::Kind::Pages:
            // Counts the planned pages, so any page can show the total without drawing the others
            // first.
            text += QString::number(PageCount());
            break;
        case TextPart::Kind::Count:
            text += QString::number(rowCount_);
            break;
        case TextPart::Kind::Sum:
            text += QString::fromStdString(totals_.at(part.text).Text());
            break;
        case TextPart::Kind::PageCount:
            text += QString::number(context.pageRows);
            break;
        case TextPart::Kind::PageSum:
            text += QString::fromStdString(context.pageTotals->at(part.text).Text());
            break;
        case TextPart::Kind::Line:
            text += QString::number(context.line);
            break;
        case TextPart::Kind::Row:
            if (context.onRow) {
                text += QString::number(context.row);
            }
            break;
        }
    }
    return text;
}

const QRawFont& ReportRenderer::RawFontFor(const TextItem& item, double dpi) {
    // Pixel sizes depend on the dpi, so a change of resolution drops every cache holding sized
    // fonts or their advances: raw fonts, fallbacks and design advances. The caches are keyed by
    // the item's address, so they rely on the definition's items staying in place.
    if (dpi != rawFontDpi_) {
        rawFonts_.clear();
        fallbacks_.clear();
        designs_.clear();
        rawFontDpi_ = dpi;
    }
    auto found = rawFonts_.find(&item);
    if (found == rawFonts_.end()) {
        QRawFont raw = QRawFont::fromFont(item.font);
        if (raw.isValid()) {
            // Example: a 10-point font at 300 dpi gets 10 * 300 / 72 ≈ 41.7 pixels. An invalid raw
            // font is stored as well, so it is not built again and Shape goes the per-character
            // way for it.
            raw.setPixelSize(item.font.pointSizeF() * dpi / kPointsPerInch);
        }
        found = rawFonts_.emplace(&item, std::move(raw)).first;
    }
    return found->second;
}

const std::vector<std::pair<QRawFont, QList<quint32>>>&
ReportRenderer::Fallback(const TextItem& item, char32_t c, double dpi) {
    // Keyed by item and character, since the same character can fall back to different fonts for
    // items of different fonts.
    const auto key = std::make_pair(&item, c);
    auto found = fallbacks_.find(key);
    if (found == fallbacks_.end()) {
        // The full text layout knows which installed font has the character.
        QTextLayout layout(QString::fromUcs4(&c, 1), item.font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        std::vector<std::pair<QRawFont, QList<quint32>>> runs;
        // One character can come back in several runs and fonts; each is set to the item's pixel
        // size so its glyphs match the item's own font.
        for (const QGlyphRun& run : layout.glyphRuns()) {
            QRawFont font = run.rawFont();
            font.setPixelSize(item.font.pointSizeF() * dpi / kPointsPerInch);
            runs.emplace_back(font, run.glyphIndexes());
        }
        found = fallbacks_.emplace(key, std::move(runs)).first;
    }
    return found->second;
}

// A line of glyphs before it is placed: the fonts it uses (the item's own
// first) and each glyph with its font, advance and character.
struct ReportRenderer::Shaped {
    struct Glyph {
        std::size_t font;
        quint32 glyph;
        double advance;
        char32_t text;
    };
    std::vector<QRawFont> fonts;
    std::vector<Glyph> glyphs;
    double width = 0;

    // A linear search, as a line uses few fonts; glyphs store the index rather than the font, and
    // indexes already handed out never change when fonts are added.
    std::size_t FontIndex(const QRawFont& font) {
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            if (fonts[i] == font) {
                return i;
            }
        }
        fonts.push_back(font);
        return fonts.size() - 1;
    }
    void Add(std::size_t font, const QList<quint32>& ids, const std::vector<double>& advances,
             char32_t text) {
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const double advance = advances[static_cast<std::size_t>(i)];
            // Only a character's first glyph carries it and the rest carry 0, so a character drawn
            // with several glyphs maps to its text once.
            glyphs.push_back({font, ids[i], advance, i == 0 ? text : 0});
            width += advance;
        }
    }
};

const std::vector<double>& ReportRenderer::Advances(const QRawFont& font,
                                                    const QList<quint32>& ids) {
    // Advances as the font designs them, as a PDF reader sets them: a font at
    // its size rounds them to 1/64 of a unit, a drift of up to 2/1000 of the
    // size a glyph. The font at its design size has them whole, but loads
    // each glyph anew at that size: each glyph's advance is kept.
    auto known = std::find_if(designs_.begin(), designs_.end(),
                              [&](const DesignAdvances& design) { return design.font == font; });
    if (known == designs_.end()) {
        designs_.push_back({font, {}});
        known = designs_.end() - 1;
    }
    // byGlyph is indexed by glyph id and holds -1 for ids not yet measured; only this call's
    // unmeasured ids are asked of the font.
    std::vector<double>& byGlyph = known->advances;
    QList<quint32> missing;
    for (const quint32 id : ids) {
        if (id >= byGlyph.size() || byGlyph[id] < 0) {
            missing.append(id);
        }
    }
    if (!missing.isEmpty() && font.isValid()) {
        QRawFont design = font;
        // At a pixel size equal to the units per em, one pixel is one font unit, so the advances
        // come back as the whole design values.
        design.setPixelSize(font.unitsPerEm());
        const QList<QPointF> units =
            design.advancesForGlyphIndexes(missing, QRawFont::UseDesignMetrics);
        // Scales back to the font's pixel size: an advance of 1139 units in a 2048-unit font at 12
        // pixels becomes 1139 * 12 / 2048 ≈ 6.67.
        const double scale = font.pixelSize() / font.unitsPerEm();
        for (qsizetype i = 0; i < missing.size() && i < units.size(); ++i) {
            if (missing[i] >= byGlyph.size()) {
                // Grows with -1, so the ids in between stay marked as unknown.
                byGlyph.resize(missing[i] + 1, -1);
            }
            byGlyph[missing[i]] = units[i].x() * scale;
        }
    }
    // The result buffer is shared and overwritten by the next call, so callers use it at once. Ids
    // never measured, such as those of an invalid font, give 0.
    advances_.clear();
    for (const quint32 id : ids) {
        advances_.push_back(id < byGlyph.size() ? std::max(0.0, byGlyph[id]) : 0.0);
    }
    return advances_;
}

// Appends to into, which may already hold glyphs and fonts; the item's own font is registered
// first, so in a fresh Shaped it has index 0.
void ReportRenderer::Shape(const TextItem& item, const QString& text, double dpi, Shaped& into) {
    const QRawFont& raw = RawFontFor(item, dpi);
    const std::size_t own = into.FontIndex(raw);
    if (raw.isValid()) {
        const QList<quint32> ids = raw.glyphIndexesForString(text);
        // The fast path needs one glyph per UTF-16 unit and no glyph 0, the font's missing glyph;
        // a surrogate pair or an absent character sends the whole text down the per-character
        // path.
        if (ids.size() == text.size() && !ids.contains(0U)) {
            // The usual case: one glyph a character, all in the item's font.
            const std::vector<double>& advances = Advances(raw, ids);
            into.glyphs.reserve(into.glyphs.size() + static_cast<std::size_t>(ids.size()));
            for (qsizetype i = 0; i < ids.size(); ++i) {
                const double advance = advances[static_cast<std::size_t>(i)];
                into.glyphs.push_back({own, ids[i], advance, text[i].unicode()});
                into.width += advance;
            }
            return;
        }
    }
    // Per code point: the item's font when it gives exactly one non-missing glyph, else the glyphs
    // of the fonts the system falls back to.
    for (const char32_t c : text.toUcs4()) {
        const QList<quint32> ids =
            raw.isValid() ? raw.glyphIndexesForString(QString::fromUcs4(&c, 1)) : QList<quint32>();
        if (ids.size() == 1 && ids[0] != 0) {
            into.Add(own, ids, Advances(raw, ids), c);
            continue;
        }
        for (const auto& [font, glyphs] : Fallback(item, c, dpi)) {
            into.Add(into.FontIndex(font), glyphs, Advances(font, glyphs), c);
        }
    }
}

PlacedText ReportRenderer::Layout(const TextItem& item, const QRectF& box, const QString& text,
                                  double dpi) {
    Shaped shaped;
    Shape(item, text, dpi, shaped);
    // A box of zero width sets no limit, so nothing is cut.
    if (box.width() > 0 && shaped.width > box.width()) {
        // A value wider than its column is cut with an ellipsis rather than
        // written over its neighbour.
        Shaped dots;
        // dots starts from a copy of the line's fonts, so the indexes of the glyphs already shaped
        // stay valid in dots' list, which can only grow; that list then replaces the line's.
        dots.fonts = shaped.fonts;
        Shape(item, QStringLiteral("..."), dpi, dots);
        // Glyphs are dropped from the end until line plus ellipsis fit; when nothing fits, only
        // the ellipsis remains.
        while (!shaped.glyphs.empty() && shaped.width + dots.width > box.width()) {
            shaped.width -= shaped.glyphs.back().advance;
            shaped.glyphs.pop_back();
        }
        shaped.fonts = dots.fonts;
        shaped.glyphs.insert(shaped.glyphs.end(), dots.glyphs.begin(), dots.glyphs.end());
        shaped.width += dots.width;
    }
    double x = box.left();
    if (item.align & Qt::AlignRight) {
        x = box.right() - shaped.width;
    } else if (item.align & Qt::AlignHCenter) {
        x = box.left() + (box.width() - shaped.width) / 2;
    }
    // The first valid font is the item's own when that one is valid; its ascent puts the baseline
    // that far below the box top.
    double ascent = 0;
    for (const QRawFont& font : shaped.fonts) {
        if (font.isValid()) {
            ascent = font.ascent();
            break;
        }
    }
    PlacedText placed;
    placed.origin = QPointF(x, box.top() + ascent);
    double pen = 0;
    for (std::size_t i = 0; i < shaped.glyphs.size(); ++i) {
        const Shaped::Glyph& glyph = shaped.glyphs[i];
        // A new span starts whenever the font changes between neighbouring glyphs; positions are
        // offsets from the origin along the baseline.
        if (i == 0 || glyph.font != shaped.glyphs[i - 1].font) {
            placed.spans.emplace_back();
            placed.spans.back().font = shaped.fonts[glyph.font];
        }
        GlyphSpan& span = placed.spans.back();
        span.glyphs.append(glyph.glyph);
        span.positions.append(QPointF(pen, 0));
        span.text.push_back(glyph.text);
        pen += glyph.advance;
    }
    return placed;
}

// Band positions are in points relative to the left margin and the band's top; both are added,
// then scaled to device units. Example: at 144 dpi, a line starting at x 10 under a 36-point left
// margin starts at device x 92.
void ReportRenderer::DrawBand(ReportCanvas& canvas, const Band& band, double top,
                              const Context& context, bool rowItems) {
    const double dpi = canvas.Dpi();
    const double scale = dpi / kPointsPerInch;
    const double left = definition_.margins.left();
    for (const ShapeItem& shape : band.shapes) {
        const QPointF from((left + shape.from.x()) * scale, (top + shape.from.y()) * scale);
        const QPointF to((left + shape.to.x()) * scale, (top + shape.to.y()) * scale);
        if (shape.kind == ShapeItem::Kind::Line) {
            canvas.Line(from, to, shape.pen * scale);
        } else {
            canvas.Box(QRectF(from, to), shape.pen * scale);
        }
    }
    for (const TextItem& item : band.texts) {
        // With rowItems false, items that need a row are skipped; unused fixed lines and the
        // header, summary and footer bands are drawn this way.
        if (item.needsRow && !rowItems) {
            continue;
        }
        const QString text = TextOf(item, context);
        // Empty texts, such as a row field outside a row, draw nothing.
        if (text.isEmpty()) {
            continue;
        }
        const QRectF box((left + item.box.x()) * scale, (top + item.box.y()) * scale,
                         item.box.width() * scale, item.box.height() * scale);
        canvas.Text(Layout(item, box, text, dpi));
    }
}

void ReportRenderer::DrawPage(int page, QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PainterCanvas canvas(painter);
    DrawPage(page, canvas);
}

void ReportRenderer::DrawPage(int page, ReportCanvas& canvas) {
    // Pages outside the plan draw nothing.
    if (page < 0 || page >= PageCount()) {
        return;
    }
    const ReportDefinition& d = definition_;
    const PagePlan& plan = pages_[static_cast<std::size_t>(page)];
    const double scale = canvas.Dpi() / kPointsPerInch;
    const double bodyTop = d.margins.top() + d.pageHeader.height;
    const double footerTop = d.PagePoints().height() - d.margins.bottom() - d.pageFooter.height;

    // The page's totals start empty and grow as its rows are drawn, so a detail band can show a
    // running page sum.
    std::map<QString, MoneyTotal> pageTotals;
    const QStringList summed = d.SummedFields();
    Context context;
    context.page = page + 1;
    context.pageRows = plan.rows;
    context.pageTotals = &pageTotals;

    double y = bodyTop;
    // A failed seek leaves the page without rows; y stays at the body top, where the summary then
    // goes.
    if (plan.rows > 0 && rows_.Seek(plan.firstRow)) {
        context.onRow = true;
        for (std::size_t i = 0; i < plan.rows; ++i) {
            // Stops early when the source ends before the planned count.
            if (i > 0 && !rows_.Next()) {
                break;
            }
            context.line = i + 1;
            context.row = plan.firstRow + i + 1;
            for (const QString& field : summed) {
                pageTotals[field].Add(rows_.Utf8Value(field));
            }
            DrawBand(canvas, d.detail, y, context, true);
            y += d.detail.height;
        }
        context.onRow = false;
    }
    for (const QString& field : summed) {
        // Fields with no row on this page, as on a summary-only page, get a zero total so PageSum
        // finds them.
        pageTotals.try_emplace(field);
    }
    if (d.linesPerPage > 0 && plan.rows > 0 &&
        plan.rows < static_cast<std::size_t>(d.linesPerPage)) {
        // The lines no row filled keep their numbers and rules; the form asks
        // that they be struck through so that nothing can be added later.
        const double unusedTop = y;
        for (std::size_t line = plan.rows + 1; line <= static_cast<std::size_t>(d.linesPerPage);
             ++line) {
            context.line = line;
            DrawBand(canvas, d.detail, y, context, false);
            y += d.detail.height;
        }
        // The rule runs diagonally, 1 point wide, from the left margin at the first unused line to
        // the right margin below the last.
        if (d.strikeUnusedLines) {
            const double right = d.PagePoints().width() - d.margins.right();
            canvas.Line(QPointF(d.margins.left() * scale, unusedTop * scale),
                        QPointF(right * scale, y * scale), 1.0 * scale);
        }
    } else if (d.linesPerPage > 0 && plan.rows > 0) {
        // A full page of fixed lines puts the summary under the last line.
        y = bodyTop + d.linesPerPage * d.detail.height;
    }
    context.line = 0;
    if (d.pageHeader.Present()) {
        DrawBand(canvas, d.pageHeader, d.margins.top(), context, false);
    }
    if (plan.summary) {
        DrawBand(canvas, d.summary, y, context, false);
    }
    if (d.pageFooter.Present()) {
        DrawBand(canvas, d.pageFooter, footerTop, context, false);
    }
}

} // namespace vell3::report
