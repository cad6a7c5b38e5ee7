#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace vell3::report {

// The tables of a font by their four-letter tag ("glyf", "cvt "); empty for a
// table the font does not have.
using FontTables = std::function<QByteArray(const char* tag)>;

// A TrueType font cut down to the glyphs a document uses, for embedding in a
// PDF (ISO 32000-1 9.9, FontFile2). Glyph numbers stay as they are: glyphs
// not kept are left empty, and the font ends after the highest kept glyph.
// Glyphs that a kept composite glyph is built from are kept with it.
// Empty when the font has no TrueType outlines (a CFF font) or its tables
// do not hold together.
QByteArray SubsetTrueType(const FontTables& tables, const std::vector<uint32_t>& glyphs,
                          const QString& postScriptName);

// The font's PostScript name from its "name" table (name 6); empty when it
// has none.
QString PostScriptName(const QByteArray& nameTable);

} // namespace vell3::report
