/*
 * Embeds one TrueType font as a PDF composite font with two-byte codes of its own. While pages are
 * made, AppendCode gives each glyph a code on first use, noting its glyph and character, and
 * writes the code into the page's string. At the end, Write subsets the font to those glyphs and
 * writes the Type0 font, its CIDFontType2 descendant, the descriptor, the font file, the ToUnicode
 * map and the CID-to-glyph map.
 */
#include "PdfFont.h"

#include "PdfWriter.h"
#include "TrueTypeSubset.h"

#include <QHash>

#include <cstdio>

namespace vell3::report {

namespace {

// Reads a big-endian signed 16-bit value at a byte offset, as TrueType tables store them. The
// callers check that the table is long enough.
int16_t I16(const QByteArray& data, qsizetype at) {
    return static_cast<int16_t>((static_cast<uint8_t>(data[at]) << 8) |
                                static_cast<uint8_t>(data[at + 1]));
}

void AppendHex(QByteArray& to, uint32_t value, int digits) {
    char text[12];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    to.append(text, digits);
}

// A character as UTF-16BE hex digits, as a ToUnicode map gives it.
void AppendUtf16(QByteArray& to, char32_t c) {
    if (c > 0xFFFF) {
        // Above U+FFFF a surrogate pair is written: U+1F600 gives v 0xF600, then D83D and DE00.
        const char32_t v = c - 0x10000;
        AppendHex(to, 0xD800 + (v >> 10), 4);
        AppendHex(to, 0xDC00 + (v & 0x3FF), 4);
    } else {
        AppendHex(to, c, 4);
    }
}

} // namespace

bool PdfFont::Embeddable(const QRawFont& font) {
    // Both the glyph data and its location table must be present; fonts with CFF outlines lack
    // them.
    return !font.fontTable("glyf").isEmpty() && !font.fontTable("loca").isEmpty();
}

PdfFont::PdfFont(const QRawFont& font, int number) : font_(font), number_(number) {
    // A font reporting no units per em falls back to 1000, which keeps the scale in Write finite.
    unitsPerEm_ = font_.unitsPerEm() > 0 ? font_.unitsPerEm() : 1000;
}

void PdfFont::AppendCode(QByteArray& to, uint32_t glyph, char32_t text) {
    if (glyph >= codes_.size()) {
        codes_.resize(glyph + 1, 0);
    }
    uint16_t code = codes_[glyph];
    if (code == 0) {
        glyphs_.push_back(glyph);
        texts_.push_back(text);
        // Codes count up from 1 in first-use order, e.g. the first three glyphs shown get 1, 2 and
        // 3.
        code = static_cast<uint16_t>(glyphs_.size());
        codes_[glyph] = code;
    } else if (texts_[code - 1] == 0) {
        texts_[code - 1] = text;
    }
    // Two bytes in a literal string: only the delimiters and the line ends
    // (which a reader would change) need a backslash.
    for (const uint8_t byte :
         {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF)}) {
        switch (byte) {
        case '(':
        case ')':
        case '\\':
            to.append('\\').append(static_cast<char>(byte));
            break;
        case '\r':
            to.append("\\r");
            break;
        case '\n':
            to.append("\\n");
            break;
        default:
            to.append(static_cast<char>(byte));
        }
    }
}

bool PdfFont::Write(PdfWriter& writer) const {
    QString name = PostScriptName(font_.fontTable("name"));
    // Without a PostScript name in the name table, the name is built from family and style with
    // the spaces removed, e.g. Liberation Sans Bold gives LiberationSans-Bold.
    if (name.isEmpty()) {
        name = font_.familyName().remove(QLatin1Char(' ')) + QLatin1Char('-') +
               font_.styleName().remove(QLatin1Char(' '));
    }
    const QByteArray subset =
        SubsetTrueType([this](const char* tag) { return font_.fontTable(tag); }, glyphs_, name);
    if (subset.isEmpty()) {
        return false;
    }
    // A subset's name starts with six capitals of its own (ISO 32000-1 9.6.4).
    QByteArray baseName;
    // The six letters come from a hash of the name and the glyph list, so different subsets of one
    // font get different tags.
    std::size_t hash = qHashRange(glyphs_.begin(), glyphs_.end(), qHash(name));
    for (int i = 0; i < 6; ++i) {
        baseName.append(static_cast<char>('A' + hash % 26));
        hash /= 26;
    }
    baseName.append('+').append(name.toLatin1());

    // Widths and box values are scaled to the 1000-unit glyph space of PDF font metrics; with 2048
    // units per em the scale is about 0.488.
    const double scale = 1000 / unitsPerEm_;
    QRawFont design = font_;
    design.setPixelSize(unitsPerEm_);
    const QList<quint32> glyphList(glyphs_.begin(), glyphs_.end());
    const QList<QPointF> advances =
        design.advancesForGlyphIndexes(glyphList, QRawFont::UseDesignMetrics);

    const int descendant = writer.Reserve();
    const int descriptor = writer.Reserve();
    const int file = writer.Reserve();
    const int toUnicode = writer.Reserve();
    const int cidToGid = writer.Reserve();

    QByteArray type0 = "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseName +
                       " /Encoding /Identity-H /DescendantFonts [";
    PdfWriter::AppendNumber(type0, descendant);
    type0.append(" 0 R] /ToUnicode ");
    PdfWriter::AppendNumber(type0, toUnicode);
    type0.append(" 0 R >>");
    writer.Object(number_, type0);

    QByteArray cid = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + baseName +
                     " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                     " /FontDescriptor ";
    PdfWriter::AppendNumber(cid, descriptor);
    cid.append(" 0 R /CIDToGIDMap ");
    PdfWriter::AppendNumber(cid, cidToGid);
    cid.append(" 0 R /W [1 [");
    for (const QPointF& advance : advances) {
        PdfWriter::AppendNumber(cid, advance.x() * scale);
        cid.append(' ');
    }
    cid.append("]] >>");
    writer.Object(descendant, cid);

    const QByteArray head = font_.fontTable("head");
    const QByteArray post = font_.fontTable("post");
    const double italicAngle =
        post.size() >= 8 ? I16(post, 4) + static_cast<uint16_t>(I16(post, 6)) / 65536.0 : 0;
    QByteArray box = "<< /Type /FontDescriptor /FontName /" + baseName + " /Flags ";
    PdfWriter::AppendNumber(box, 4 + (italicAngle != 0 ? 64 : 0)); // symbolic, italic
    box.append(" /FontBBox [");
    // Offsets 36 to 42 of head hold xMin, yMin, xMax and yMax; a head shorter than 54 bytes gives
    // an all-zero box.
    for (const qsizetype at : {36, 38, 40, 42}) {
        PdfWriter::AppendNumber(box, head.size() >= 54 ? I16(head, at) * scale : 0);
        box.append(' ');
    }
    box.append("] /ItalicAngle ");
    PdfWriter::AppendNumber(box, italicAngle);
    box.append(" /Ascent ");
    PdfWriter::AppendNumber(box, design.ascent() * scale);
    box.append(" /Descent ");
    PdfWriter::AppendNumber(box, -design.descent() * scale);
    box.append(" /CapHeight ");
    PdfWriter::AppendNumber(box, design.capHeight() * scale);
    box.append(" /StemV 80 /FontFile2 ");
    PdfWriter::AppendNumber(box, file);
    box.append(" 0 R >>");
    writer.Object(descriptor, box);

    QByteArray length = "/Length1 ";
    PdfWriter::AppendNumber(length, static_cast<double>(subset.size()));
    writer.Stream(file, subset, length);

    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::size_t> mapped;
    // Only codes with a known character enter the map; glyphs without one are left out.
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        if (texts_[i] != 0) {
            mapped.push_back(i);
        }
    }
    // At most 100 entries a block.
    for (std::size_t first = 0; first < mapped.size(); first += 100) {
        // For example, 230 mapped codes make blocks of 100, 100 and 30.
        const std::size_t end = std::min(mapped.size(), first + 100);
        PdfWriter::AppendNumber(map, static_cast<double>(end - first));
        map.append(" beginbfchar\n");
        for (std::size_t i = first; i < end; ++i) {
            map.append('<');
            AppendHex(map, static_cast<uint32_t>(mapped[i] + 1), 4);
            map.append("> <");
            AppendUtf16(map, texts_[mapped[i]]);
            map.append(">\n");
        }
        map.append("endbfchar\n");
    }
    map.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    writer.Stream(toUnicode, map);

    // Code 0 is unused; code n shows glyph glyphs_[n - 1].
    QByteArray gids(static_cast<qsizetype>(2 * (glyphs_.size() + 1)), '\0');
    for (std::size_t i = 0; i < glyphs_.size(); ++i) {
        // Each entry is the glyph index as two big-endian bytes at offset 2 × code.
        gids[static_cast<qsizetype>(2 * (i + 1))] = static_cast<char>(glyphs_[i] >> 8);
        gids[static_cast<qsizetype>(2 * (i + 1) + 1)] = static_cast<char>(glyphs_[i] & 0xFF);
    }
    writer.Stream(cidToGid, gids);
    return true;
}

} // namespace vell3::report
