/*
 * Converts between UTF-8, UTF-32 and Windows-1252, and trims, compares and upper-cases ASCII.
 * DecodeOne is the single UTF-8 decoder. Utf8ToU32 puts U+FFFD for each byte it rejects, and
 * IsValidUtf8 stops at the first rejection. DecodeExternalText uses that verdict to pass bytes
 * through unchanged or re-encode them as Windows-1252.
 */
#include "Text.h"

#include <array>

namespace vell3 {

namespace {

constexpr char32_t kReplacement = U'\uFFFD';

// Every code point up to U+0020 counts as blank: the space and all C0 controls, the same set Trim
// tests on bytes.
bool IsTrimmed(char32_t c) {
    return c <= 32;
}

// Decodes one UTF-8 sequence at `pos`; returns false on a malformed one.
bool DecodeOne(std::string_view text, size_t& pos, char32_t& out) {
    // On success pos moves past the whole sequence; on failure pos and out are untouched, so the
    // caller chooses how far to skip.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        out = lead;
        ++pos;
        return true;
    }
    int extra = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // The lead byte's prefix gives the continuation count and the smallest value that length may
    // hold; continuation bytes and leads from 0xF8 up fall to the final else.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return false;
    }
    if (pos + static_cast<size_t>(extra) >= text.size()) {
        return false;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char next = byte(pos + static_cast<size_t>(i));
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below the minimum 0x80), values past U+10FFFF
    // and UTF-16 surrogates.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return false;
    }
    pos += static_cast<size_t>(extra) + 1;
    out = value;
    return true;
}

// Windows-1252 0x80-0x9F; the five undefined positions map to the C1 controls
// as Windows' own conversion does.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

std::string Trim(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    // Bytes from 0x80 up are never trimmed, so no UTF-8 character is cut; all-blank input gives an
    // empty string.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) {
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

std::u32string TrimU32(std::u32string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsTrimmed(text[begin])) {
        ++begin;
    }
    while (end > begin && IsTrimmed(text[end - 1])) {
        --end;
    }
    return std::u32string(text.substr(begin, end - begin));
}

std::u32string Utf8ToU32(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t pos = 0;
    // A lone 0xC3 at the end gives U+FFFD; 0xC3 0x41 gives U+FFFD then 'A', since decoding resumes
    // one byte on.
    while (pos < text.size()) {
        char32_t c = 0;
        if (DecodeOne(text, pos, c)) {
            out.push_back(c);
        } else {
            out.push_back(kReplacement);
            ++pos;
        }
    }
    return out;
}

std::string U32ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // Code points UTF-8 cannot carry become U+FFFD, so the output is always valid UTF-8.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = kReplacement;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // Example: U+00E9 gives 0xC0|0x03 = 0xC3, then 0x80|0x29 = 0xA9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = 0;
        if (!DecodeOne(text, pos, c)) {
            return false;
        }
    }
    return true;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::u32string wide;
    wide.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // Only 0x80-0x9F go through the table, at index u - 0x80; every other byte becomes the
        // code point of the same value.
        wide.push_back(u >= 0x80 && u < 0xA0 ? kCp1252High[u - 0x80] : static_cast<char32_t>(u));
    }
    return U32ToUtf8(wide);
}

std::string DecodeExternalText(std::string_view bytes) {
    // ASCII-only text is valid UTF-8 and is returned as is; one invalid sequence makes the whole
    // text be read as Windows-1252.
    return IsValidUtf8(bytes) ? std::string(bytes) : Cp1252ToUtf8(bytes);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Names are mostly asked for as the table spells them.
    if (a == b) {
        return true;
    }
    // Only a-z is folded; every other byte, UTF-8 bytes included, must match exactly.
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z') {
            x = static_cast<char>(x - 'a' + 'A');
        }
        if (y >= 'a' && y <= 'z') {
            y = static_cast<char>(y - 'a' + 'A');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

std::string ToUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

} // namespace vell3
