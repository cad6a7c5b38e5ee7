#pragma once

#include "MoneyTotal.h"
#include "ReportCanvas.h"
#include "ReportDefinition.h"
#include "RowSource.h"

#include <QHash>
#include <QPageLayout>
#include <QRawFont>
#include <QString>

#include <cstddef>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

class QPainter;

namespace vell3::report {

// The named texts a run hands to its report ("MyTime").
using ReportParameters = QHash<QString, QString>;

// One report laid out over its rows. The layout pass walks the rows once,
// from the first, and keeps only where each page starts and the report's
// totals; any page is then drawn on demand from its first row.
class ReportRenderer {
public:
    // Throws ReportDefinitionError when the report reads a field that the
    // rows do not have.
    ReportRenderer(const ReportDefinition& definition, RowSource& rows, ReportParameters parameters,
                   const QString& definitionFile);

    int PageCount() const { return static_cast<int>(pages_.size()); }
    std::size_t RowCount() const { return rowCount_; }
    const ReportDefinition& Definition() const { return definition_; }
    // The paper of every page, without margins (the report places its items
    // itself).
    QPageLayout PageLayout() const;

    // Draws the page (from 0) with the painter's origin at the paper's
    // top-left corner, scaled to the painter's device resolution.
    void DrawPage(int page, QPainter& painter);
    // The same on any canvas.
    void DrawPage(int page, ReportCanvas& canvas);

private:
    struct PagePlan {
        std::size_t firstRow = 0;
        std::size_t rows = 0;
        bool summary = false;
    };

    struct Context; // what a text item's values come from while drawing
    void Plan();
    void DrawBand(ReportCanvas& canvas, const Band& band, double top, const Context& context,
                  bool rowItems);
    QString TextOf(const TextItem& item, const Context& context) const;
    // One line of text in the item's box: cut with "..." when wider than a
    // box of a width, aligned, in the item's font or, for characters it
    // lacks, in the fonts the system falls back to.
    PlacedText Layout(const TextItem& item, const QRectF& box, const QString& text, double dpi);
    struct Shaped;
    void Shape(const TextItem& item, const QString& text, double dpi, Shaped& into);
    const QRawFont& RawFontFor(const TextItem& item, double dpi);
    // The advances of the glyphs in the font, unrounded (valid until the next call).
    const std::vector<double>& Advances(const QRawFont& font, const QList<quint32>& ids);
    // The glyphs of one character that the item's font lacks, in the font
    // the system falls back to.
    const std::vector<std::pair<QRawFont, QList<quint32>>>& Fallback(const TextItem& item,
                                                                     char32_t c, double dpi);

    const ReportDefinition& definition_;
    RowSource& rows_;
    ReportParameters parameters_;
    std::vector<PagePlan> pages_;
    std::size_t rowCount_ = 0;
    std::map<QString, MoneyTotal> totals_;
    QStringList fields_; // every field the report reads
    // Each text item's font at the resolution last drawn at: placing glyphs
    // straight from the font spares the full text layout of every value.
    std::unordered_map<const TextItem*, QRawFont> rawFonts_;
    std::map<std::pair<const TextItem*, char32_t>, std::vector<std::pair<QRawFont, QList<quint32>>>>
        fallbacks_;
    double rawFontDpi_ = 0;
    struct DesignAdvances {
        QRawFont font;
        std::vector<double> advances; // by glyph (-1: not yet known)
    };
    std::vector<DesignAdvances> designs_;
    std::vector<double> advances_;
};

} // namespace vell3::report
