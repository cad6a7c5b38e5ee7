/*
 * Builds a standalone TrueType font holding only the glyphs asked for, and reads a font's
 * PostScript name in a form fit for a PDF name. SubsetTrueType reads the source tables through the
 * FontTables callback, collects the kept glyphs with the components of composites, and rewrites
 * glyf, loca and hmtx while leaving every kept glyph at its old id, so the ids already drawn need
 * no mapping. The tables are gathered by tag and written after a sorted directory with checksums,
 * and the head table's whole-font checksum adjustment is set last.
 */
#include "TrueTypeSubset.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

// The layout of the tables is Apple's TrueType Reference Manual / ISO/IEC
// 14496-22 (Open Font Format): every number big-endian.

namespace vell3::report {

namespace {

uint32_t U16(const QByteArray& data, qsizetype at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(data[at])) << 8) |
           static_cast<uint8_t>(data[at + 1]);
}

uint32_t U32(const QByteArray& data, qsizetype at) {
    return (U16(data, at) << 16) | U16(data, at + 2);
}

void Put16(QByteArray& data, qsizetype at, uint32_t value) {
    data[at] = static_cast<char>((value >> 8) & 0xFF);
    data[at + 1] = static_cast<char>(value & 0xFF);
}

void Put32(QByteArray& data, qsizetype at, uint32_t value) {
    Put16(data, at, value >> 16);
    Put16(data, at + 2, value & 0xFFFF);
}

void Append16(QByteArray& data, uint32_t value) {
    data.append(2, '\0');
    Put16(data, data.size() - 2, value);
}

void Append32(QByteArray& data, uint32_t value) {
    data.append(4, '\0');
    Put32(data, data.size() - 4, value);
}

void PadTo4(QByteArray& data) {
    while (data.size() % 4 != 0) {
        data.append('\0');
    }
}

// Sums the table as big-endian 32-bit words, zero-padded to a multiple of four; the unsigned sum
// wraps modulo 2^32.
uint32_t CheckSum(const QByteArray& table) {
    QByteArray padded = table;
    PadTo4(padded);
    uint32_t sum = 0;
    for (qsizetype at = 0; at < padded.size(); at += 4) {
        sum += U32(padded, at);
    }
    return sum;
}

// Where each glyph's outline lies in "glyf", from "loca".
class GlyphIndex {
public:
    // Reads glyphCount + 1 offsets, so the last glyph's length is the gap to the final entry.
    // Short offsets are stored halved and doubled here. An offset that decreases or passes the end
    // of glyf gives nullopt.
    static std::optional<GlyphIndex> Read(const QByteArray& loca, bool longOffsets,
                                          uint32_t glyphCount, qsizetype glyfSize) {
        GlyphIndex index;
        const qsizetype entry = longOffsets ? 4 : 2;
        if (loca.size() < (static_cast<qsizetype>(glyphCount) + 1) * entry) {
            return std::nullopt;
        }
        index.offsets_.reserve(glyphCount + 1);
        for (uint32_t glyph = 0; glyph <= glyphCount; ++glyph) {
            const qsizetype at = static_cast<qsizetype>(glyph) * entry;
            const qsizetype offset = longOffsets ? static_cast<qsizetype>(U32(loca, at))
                                                 : static_cast<qsizetype>(U16(loca, at)) * 2;
            if (offset > glyfSize || (!index.offsets_.empty() && offset < index.offsets_.back())) {
                return std::nullopt;
            }
            index.offsets_.push_back(offset);
        }
        return index;
    }
    qsizetype Start(uint32_t glyph) const { return offsets_[glyph]; }
    qsizetype Length(uint32_t glyph) const { return offsets_[glyph + 1] - offsets_[glyph]; }

private:
    std::vector<qsizetype> offsets_;
};

// The glyphs a composite glyph is built from; nullopt when its data is cut.
std::optional<std::vector<uint32_t>> Components(const QByteArray& glyf, qsizetype start,
                                                qsizetype length) {
    std::vector<uint32_t> components;
    // A non-negative first field, the contour count, marks a simple glyph, and a record shorter
    // than the 10-byte glyph header is taken as having no components.
    if (length < 10 || static_cast<int16_t>(U16(glyf, start)) >= 0) {
        return components; // empty or a simple glyph
    }
    constexpr uint32_t kWords = 0x0001;
    constexpr uint32_t kScale = 0x0008;
    constexpr uint32_t kMore = 0x0020;
    constexpr uint32_t kXYScale = 0x0040;
    constexpr uint32_t kTwoByTwo = 0x0080;
    // Each component is flags and glyph id, two arguments of 2 or 4 bytes in all, then 0, 2, 4 or
    // 8 bytes of transform. Example: flags with kWords and kScale step 4 + 4 + 2 = 10 bytes.
    qsizetype at = start + 10;
    const qsizetype end = start + length;
    uint32_t flags = 0;
    do {
        if (at + 4 > end) {
            return std::nullopt;
        }
        flags = U16(glyf, at);
        components.push_back(U16(glyf, at + 2));
        at += 4 + ((flags & kWords) != 0 ? 4 : 2);
        if ((flags & kScale) != 0) {
            at += 2;
        } else if ((flags & kXYScale) != 0) {
            at += 4;
        } else if ((flags & kTwoByTwo) != 0) {
            at += 8;
        }
    } while ((flags & kMore) != 0);
    // Only direct components are listed; the caller pushes them onto its work list, which reaches
    // their own components in turn.
    return components;
}

// A "name" table that names the subset and nothing more (platform 3,
// Unicode BMP, US English).
QByteArray NameTable(const QString& postScriptName) {
    const std::array<std::pair<uint32_t, QString>, 5> names = {{
        {1, postScriptName},
        {2, QStringLiteral("Regular")},
        {3, postScriptName},
        {4, postScriptName},
        {6, postScriptName},
    }};
    QByteArray strings;
    QByteArray table;
    // Header: format 0, record count, and string storage offset past the 6-byte header and 12
    // bytes per record.
    Append16(table, 0);
    Append16(table, static_cast<uint32_t>(names.size()));
    Append16(table, static_cast<uint32_t>(6 + 12 * names.size()));
    for (const auto& [id, text] : names) {
        Append16(table, 3);
        Append16(table, 1);
        Append16(table, 0x409);
        Append16(table, id);
        // Lengths and offsets are in bytes, 2 per UTF-16 unit, and each string goes right after
        // the one before.
        Append16(table, static_cast<uint32_t>(text.size() * 2));
        Append16(table, static_cast<uint32_t>(strings.size()));
        for (const QChar c : text) {
            Append16(strings, c.unicode());
        }
    }
    return table + strings;
}

} // namespace

QByteArray SubsetTrueType(const FontTables& tables, const std::vector<uint32_t>& glyphs,
                          const QString& postScriptName) {
    QByteArray head = tables("head");
    QByteArray hhea = tables("hhea");
    QByteArray maxp = tables("maxp");
    const QByteArray loca = tables("loca");
    const QByteArray glyf = tables("glyf");
    const QByteArray hmtx = tables("hmtx");
    // The minimum sizes cover the fields read below; a missing or short required table gives an
    // empty result instead of a font.
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6 || loca.isEmpty() ||
        glyf.isEmpty() || hmtx.size() < 4) {
        return {};
    }
    const uint32_t glyphCount = U16(maxp, 4);
    const uint32_t hMetrics = U16(hhea, 34);
    // hmtx must hold hMetrics entries of 4 bytes and then 2 bytes for each remaining glyph.
    if (glyphCount == 0 || hMetrics == 0 || hMetrics > glyphCount ||
        hmtx.size() < static_cast<qsizetype>(4 * hMetrics + 2 * (glyphCount - hMetrics))) {
        return {};
    }
    // A non-zero value at offset 50 of head selects long loca offsets.
    const auto index = GlyphIndex::Read(loca, U16(head, 50) != 0, glyphCount, glyf.size());
    if (!index) {
        return {};
    }

    // Glyph 0 (the missing glyph), the glyphs used and what they are built of.
    std::vector<bool> keep(glyphCount, false);
    // Depth-first: glyph 0 is always kept, ids outside the font are dropped, each kept composite
    // pushes its components, and keep stops repeats and cycles.
    std::vector<uint32_t> work{0};
    for (const uint32_t glyph : glyphs) {
        if (glyph < glyphCount) {
            work.push_back(glyph);
        }
    }
    uint32_t last = 0;
    while (!work.empty()) {
        const uint32_t glyph = work.back();
        work.pop_back();
        if (glyph >= glyphCount || keep[glyph]) {
            continue;
        }
        keep[glyph] = true;
        last = std::max(last, glyph);
        const auto parts = Components(glyf, index->Start(glyph), index->Length(glyph));
        if (!parts) {
            // A cut composite record fails the whole subset.
            return {};
        }
        work.insert(work.end(), parts->begin(), parts->end());
    }

    // Ids are kept, so the subset runs to the highest kept id. Example: keeping 0, 3 and 7 gives 8
    // glyphs, with 1, 2, 4, 5 and 6 empty.
    const uint32_t count = last + 1;
    QByteArray newGlyf;
    QByteArray newLoca;
    QByteArray newHmtx;
    const uint32_t lastAdvance = U16(hmtx, 4 * (hMetrics - 1));
    for (uint32_t glyph = 0; glyph < count; ++glyph) {
        // Every glyph gets a long loca entry; an unkept glyph has the same offset as the next, so
        // zero length, and zero metrics.
        Append32(newLoca, static_cast<uint32_t>(newGlyf.size()));
        if (!keep[glyph]) {
            Append32(newHmtx, 0);
            continue;
        }
        newGlyf.append(glyf.mid(index->Start(glyph), index->Length(glyph)));
        PadTo4(newGlyf);
        // Each glyph gets a full advance-and-bearing entry, so the new hMetrics equals count;
        // glyphs past the old hMetrics take the last advance with their own bearing.
        if (glyph < hMetrics) {
            newHmtx.append(hmtx.mid(4 * glyph, 4));
        } else {
            Append16(newHmtx, lastAdvance);
            newHmtx.append(hmtx.mid(4 * hMetrics + 2 * (glyph - hMetrics), 2));
        }
    }
    Append32(newLoca, static_cast<uint32_t>(newGlyf.size()));
    Put16(head, 50, 1); // long "loca" offsets
    // Zeroed so head's directory checksum and the whole-font sum are both taken without it.
    Put32(head, 8, 0);  // checkSumAdjustment, set below
    Put16(hhea, 34, count);
    Put16(maxp, 4, count);

    // std::map orders by tag bytes, the sorted order the directory needs.
    std::map<QByteArray, QByteArray> out = {
        {"glyf", newGlyf},
        {"head", head},
        {"hhea", hhea},
        {"hmtx", newHmtx},
        {"loca", newLoca},
        {"maxp", maxp},
        {"name", NameTable(postScriptName)},
    };
    // The hinting programs the glyphs' instructions call on.
    for (const char* tag : {"cvt ", "fpgm", "prep"}) {
        const QByteArray table = tables(tag);
        if (!table.isEmpty()) {
            out[QByteArray(tag)] = table;
        }
    }
    // "post" without glyph names (version 3).
    const QByteArray post = tables("post");
    // Version 3 keeps only the 32-byte header, with no per-glyph data that would have to match the
    // new glyph count.
    if (post.size() >= 32) {
        QByteArray header = post.left(32);
        Put32(header, 0, 0x00030000);
        out["post"] = header;
    }

    // The table directory (sorted by tag), then the tables, each on a
    // four-byte boundary.
    const auto tableCount = static_cast<uint32_t>(out.size());
    // power becomes the largest power of two not above the table count. Example: 10 tables give
    // power 8, log2 3, a search range of 128 and a range shift of 32.
    uint32_t power = 1;
    uint32_t log2 = 0;
    while (power * 2 <= tableCount) {
        power *= 2;
        ++log2;
    }
    QByteArray font;
    Append32(font, 0x00010000);
    Append16(font, tableCount);
    Append16(font, power * 16);
    Append16(font, log2);
    Append16(font, tableCount * 16 - power * 16);
    // Tables start after the 12-byte header and 16 bytes per entry; each offset step is the table
    // length rounded up to four, matching the padding below, while directory lengths stay
    // unpadded.
    auto offset = static_cast<uint32_t>(12 + 16 * tableCount);
    qsizetype headAt = 0;
    for (const auto& [tag, table] : out) {
        font.append(tag);
        Append32(font, CheckSum(table));
        Append32(font, offset);
        Append32(font, static_cast<uint32_t>(table.size()));
        offset += static_cast<uint32_t>((table.size() + 3) / 4 * 4);
    }
    for (const auto& [tag, table] : out) {
        if (tag == "head") {
            headAt = font.size();
        }
        font.append(table);
        PadTo4(font);
    }
    // Written last, over the zero set earlier: the adjustment makes the whole file sum to the
    // format's fixed constant.
    Put32(font, headAt + 8, 0xB1B0AFBA - CheckSum(font));
    return font;
}

// Returns the first record with name id 6 whose cleaned text is non-empty; records out of range
// are skipped, and an empty string comes back when none qualifies.
QString PostScriptName(const QByteArray& nameTable) {
    if (nameTable.size() < 6) {
        return {};
    }
    const uint32_t count = U16(nameTable, 2);
    const uint32_t strings = U16(nameTable, 4);
    for (uint32_t i = 0; i < count; ++i) {
        const qsizetype at = 6 + 12 * static_cast<qsizetype>(i);
        if (at + 12 > nameTable.size()) {
            break;
        }
        const uint32_t platform = U16(nameTable, at);
        const uint32_t id = U16(nameTable, at + 6);
        const qsizetype length = U16(nameTable, at + 8);
        const qsizetype start = strings + U16(nameTable, at + 10);
        if (id != 6 || start + length > nameTable.size()) {
            continue;
        }
        QString name;
        // Platforms 0 and 3 hold UTF-16 big-endian and platform 1 is read as Latin-1; any other
        // platform gives an empty name and is skipped.
        if (platform == 3 || platform == 0) {
            for (qsizetype c = 0; c + 1 < length; c += 2) {
                name.append(QChar(static_cast<char16_t>(U16(nameTable, start + c))));
            }
        } else if (platform == 1) {
            name = QString::fromLatin1(nameTable.mid(start, length));
        }
        // PDF names of fonts are printable ASCII without PDF delimiters.
        QString clean;
        for (const QChar c : name) {
            if (c.unicode() > 0x20 && c.unicode() < 0x7F &&
                !QStringLiteral("()<>[]{}/%#").contains(c)) {
                clean.append(c);
            }
        }
        if (!clean.isEmpty()) {
            return clean;
        }
    }
    return {};
}

} // namespace vell3::report
