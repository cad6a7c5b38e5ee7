#pragma once

#include <QByteArray>
#include <QRawFont>

#include <cstdint>
#include <vector>

namespace vell3::report {

class PdfWriter;

// One TrueType font embedded in a PDF as a composite font (Type0 with a
// CIDFontType2, ISO 32000-1 9.7): each glyph the document shows gets a
// two-byte code, in the order first shown, and the font is written at the
// end with just those glyphs, their widths and the text they stand for (so
// that the text can be searched and copied).
class PdfFont {
public:
    // number: the object number the pages refer to the font by.
    PdfFont(const QRawFont& font, int number);

    // Whether a font has TrueType outlines to embed.
    static bool Embeddable(const QRawFont& font);
    int Number() const { return number_; }

    // Appends the code of the glyph to a PDF string being built; text is
    // the character the glyph shows (0: none of its own).
    void AppendCode(QByteArray& to, uint32_t glyph, char32_t text);

    // The font's objects. False when the font's tables do not hold together.
    bool Write(PdfWriter& writer) const;

private:
    QRawFont font_;
    int number_;
    double unitsPerEm_ = 1000;
    std::vector<uint16_t> codes_;  // by glyph: its code, 0 while unused
    std::vector<uint32_t> glyphs_; // by code - 1: the glyph
    std::vector<char32_t> texts_;  // by code - 1: the character
};

} // namespace vell3::report
