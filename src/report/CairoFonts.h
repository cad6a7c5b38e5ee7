#pragma once

#include <QRawFont>
#include <QString>

#include <cairo.h>

#include <map>
#include <utility>
#include <vector>

namespace vell3::report {

// The fonts of a report for cairo: each raw font as a cairo font of the very
// file the raw font was made from (found through fontconfig, as Qt finds its
// fonts), so that the glyph numbers laid out with the raw font show the same
// glyphs. cairo embeds the font in any of its kinds (TrueType, CFF, Type 1).
class CairoFonts {
public:
    CairoFonts();
    ~CairoFonts();
    CairoFonts(const CairoFonts&) = delete;
    CairoFonts& operator=(const CairoFonts&) = delete;

    // The font at the raw font's pixel size (one unit a point), its metrics
    // as designed; null when no font file of the system is the raw font's.
    cairo_scaled_font_t* ScaledFont(const QRawFont& font);

private:
    cairo_font_face_t* Face(const QRawFont& font);

    cairo_font_options_t* options_;
    std::map<QString, cairo_font_face_t*> faces_; // by family, style and weight (null: none)
    std::map<std::pair<cairo_font_face_t*, double>, cairo_scaled_font_t*> scaled_;
    std::vector<std::pair<QRawFont, cairo_scaled_font_t*>> recent_; // the raw fonts seen
};

} // namespace vell3::report
