/*
 * Gives each Qt raw font a cairo scaled font built from the same font file. FindFontFile asks
 * fontconfig for every face of the raw font's family. It opens each face with a short-lived
 * FreeType library and returns the file and index of the first one that IsFontOf accepts. Face
 * turns that pattern into a cairo face and caches it under a key of family, style name, weight and
 * slant; a failed lookup is cached as null. ScaledFont first checks the raw fonts it has already
 * seen, then reuses or builds one scaled font per face and pixel size. Everything cached stays
 * alive until the object is destroyed.
 */
#include "CairoFonts.h"

#include <QByteArray>
#include <QList>
#include <QPointF>

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <cmath>
#include <memory>

namespace vell3::report {

namespace {

// These deleters let unique_ptr free the FreeType and fontconfig objects on every return path of
// FindFontFile.
struct FreeTypeDone {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct PatternDone {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDone {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct FontSetDone {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using Library = std::unique_ptr<FT_LibraryRec_, FreeTypeDone>;
using Face = std::unique_ptr<FT_FaceRec_, FaceDone>;
using Pattern = std::unique_ptr<FcPattern, PatternDone>;

// Whether the face is the font the raw font was made from. A font with
// tables (TrueType, OpenType) is known by its header, which holds its
// checksum and dates; any other (Type 1) by its style and by the glyphs and
// design advances of the printable ASCII characters (which an upright face
// and its slanted one share).
bool IsFontOf(const QRawFont& font, FT_Face face) {
    // An empty head table means the raw font has no sfnt tables, so the Type 1 comparison further
    // down decides instead.
    const QByteArray head = font.fontTable("head");
    if (!head.isEmpty()) {
        FT_ULong length = 0;
        // The lengths are compared first, so the second load fills a buffer of exactly the raw
        // font's size. A face without sfnt tables can never match here.
        if (!FT_IS_SFNT(face) || FT_Load_Sfnt_Table(face, TTAG_head, 0, nullptr, &length) != 0 ||
            length != static_cast<FT_ULong>(head.size())) {
            return false;
        }
        QByteArray theirs(static_cast<qsizetype>(length), Qt::Uninitialized);
        // The earlier call with a null buffer only reported the length; this call copies the
        // table, and the two must match byte for byte.
        return FT_Load_Sfnt_Table(face, TTAG_head, 0, reinterpret_cast<FT_Byte*>(theirs.data()),
                                  &length) == 0 &&
               theirs == head;
    }
    // A face with sfnt tables is rejected because the raw font had no head table. Italic is
    // compared against any non-normal Qt style, so italic and oblique both count. The style name
    // is compared only when Qt reports one.
    if (FT_IS_SFNT(face) ||
        ((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0) != (font.style() != QFont::StyleNormal) ||
        (!font.styleName().isEmpty() &&
         font.styleName() !=
             QString::fromUtf8(face->style_name != nullptr ? face->style_name : ""))) {
        return false;
    }
    QString sample;
    // The sample is the 95 characters from space (0x20) to tilde (0x7E).
    for (char16_t c = 0x20; c < 0x7F; ++c) {
        sample.append(QChar(c));
    }
    const QList<quint32> glyphs = font.glyphIndexesForString(sample);
    QRawFont design = font;
    // At a pixel size equal to units per em, design advances come out in font units, the same as
    // FT_LOAD_NO_SCALE. For example, with 1000 units per em a 500-unit advance is compared as 500
    // against 500.
    design.setPixelSize(font.unitsPerEm());
    const QList<QPointF> advances =
        design.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    // If a list comes back a different length, the comparison below cannot be made, so the face is
    // rejected.
    if (glyphs.size() != sample.size() || advances.size() != sample.size()) {
        return false;
    }
    for (qsizetype i = 0; i < sample.size(); ++i) {
        FT_Fixed advance = 0;
        if (FT_Get_Char_Index(face, sample[i].unicode()) != glyphs[i] ||
            FT_Get_Advance(face, glyphs[i], FT_LOAD_NO_SCALE, &advance) != 0 ||
            std::abs(static_cast<double>(advance) - advances[i].x()) > 0.5) {
            return false;
        }
    }
    return true;
}

// The file and face number of the raw font's font among the faces fontconfig
// knows of its family; an empty pattern when none is the raw font's.
Pattern FindFontFile(const QRawFont& font) {
    // The library is declared before any face, so each face is released before the library is.
    Library library;
    {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) {
            return {};
        }
        library.reset(made);
    }
    const Pattern query(FcPatternCreate());
    const QByteArray family = font.familyName().toUtf8();
    FcPatternAddString(query.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family.constData()));
    const std::unique_ptr<FcObjectSet, ObjectSetDone> objects(
        FcObjectSetBuild(FC_FILE, FC_INDEX, static_cast<char*>(nullptr)));
    const std::unique_ptr<FcFontSet, FontSetDone> found(
        FcFontList(nullptr, query.get(), objects.get()));
    if (found == nullptr) {
        return {};
    }
    for (int i = 0; i < found->nfont; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        // Entries with no file path cannot be opened, so they are skipped.
        if (FcPatternGetString(found->fonts[i], FC_FILE, 0, &file) != FcResultMatch) {
            continue;
        }
        // If the entry has no index, the value stays 0, which is the file's first face.
        FcPatternGetInteger(found->fonts[i], FC_INDEX, 0, &index);
        FT_Face opened = nullptr;
        if (FT_New_Face(library.get(), reinterpret_cast<const char*>(file), index, &opened) != 0) {
            continue;
        }
        const Face face(opened);
        if (IsFontOf(font, face.get())) {
            // The result holds only the file and the index, so cairo loads exactly that face.
            Pattern result(FcPatternCreate());
            FcPatternAddString(result.get(), FC_FILE, file);
            FcPatternAddInteger(result.get(), FC_INDEX, index);
            return result;
        }
    }
    return {};
}

} // namespace

CairoFonts::CairoFonts() : options_(cairo_font_options_create()) {
    // Advances as designed, as the renderer places the glyphs.
    cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_OFF);
    // A hint style of none also keeps the outlines from being fitted to the pixel grid.
    cairo_font_options_set_hint_style(options_, CAIRO_HINT_STYLE_NONE);
}

// Scaled fonts are destroyed before the faces they were made from. Null entries in faces_ record
// failed lookups and are skipped.
CairoFonts::~CairoFonts() {
    for (const auto& [key, scaled] : scaled_) {
        cairo_scaled_font_destroy(scaled);
    }
    for (const auto& [name, face] : faces_) {
        if (face != nullptr) {
            cairo_font_face_destroy(face);
        }
    }
    cairo_font_options_destroy(options_);
}

cairo_font_face_t* CairoFonts::Face(const QRawFont& font) {
    // The cache key is built like this: family "DejaVu Sans", style name "Bold", weight 700 and
    // style 0 give "DejaVu Sans|Bold|700|0".
    const QString name = QStringLiteral("%1|%2|%3|%4")
                             .arg(font.familyName(), font.styleName())
                             .arg(font.weight())
                             .arg(static_cast<int>(font.style()));
    const auto known = faces_.find(name);
    if (known != faces_.end()) {
        return known->second;
    }
    cairo_font_face_t* face = nullptr;
    if (const Pattern file = FindFontFile(font)) {
        face = cairo_ft_font_face_create_for_pattern(file.get());
        if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(face);
            face = nullptr;
        }
    }
    // The face is stored even when null, so a font with no matching file is not searched for
    // again.
    faces_.emplace(name, face);
    return face;
}

cairo_scaled_font_t* CairoFonts::ScaledFont(const QRawFont& font) {
    // This is a linear scan using QRawFont equality. It returns early, so each distinct raw font
    // is appended once, null results included.
    for (const auto& [raw, scaled] : recent_) {
        if (raw == font) {
            return scaled;
        }
    }
    cairo_scaled_font_t* scaled = nullptr;
    // An invalid raw font gets null without any face lookup.
    if (cairo_font_face_t* face = font.isValid() ? Face(font) : nullptr) {
        // Raw fonts that share a face and a pixel size share one scaled font.
        const auto key = std::make_pair(face, font.pixelSize());
        const auto known = scaled_.find(key);
        if (known != scaled_.end()) {
            scaled = known->second;
        } else {
            cairo_matrix_t size;
            // The font matrix maps one em to pixelSize user units; the identity matrix leaves the
            // device transform out.
            cairo_matrix_init_scale(&size, font.pixelSize(), font.pixelSize());
            cairo_matrix_t identity;
            cairo_matrix_init_identity(&identity);
            scaled = cairo_scaled_font_create(face, &size, &identity, options_);
            // A failed scaled font is not put in scaled_, but recent_ still records null for this
            // raw font.
            if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
                cairo_scaled_font_destroy(scaled);
                scaled = nullptr;
            } else {
                scaled_.emplace(key, scaled);
            }
        }
    }
    recent_.emplace_back(font, scaled);
    return scaled;
}

} // namespace vell3::report
