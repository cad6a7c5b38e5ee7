/*
 * Converts between raw record bytes and the values a program works with: field slices, code page
 * 437 text, fixed-point numbers, logicals and memo block numbers. Every field is reached by its
 * offset and length in the record buffer. Every write through PutRawField pads or cuts to exactly
 * that length, so a record never changes size. Text reads convert high bytes through a 256-entry
 * UTF-8 table built once on first use, while runs of ASCII are copied unchanged. Numbers go
 * through to_chars and from_chars, which ignore the locale.
 */
#include "FieldCodec.h"

#include "Cp437.h"
#include "DbfLayout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace vell3::tables {

// substr clamps the length to what the record holds, but an offset past its end throws
// std::out_of_range.
std::string_view RawField(std::string_view record, const FieldInfo& field) {
    return record.substr(static_cast<size_t>(field.offset), static_cast<size_t>(field.length));
}

// The record must already hold offset + length bytes, because nothing here grows it. With length
// 5, "AB" becomes "AB   " and "ABCDEFG" becomes "ABCDE".
void PutRawField(std::string& record, const FieldInfo& field, std::string_view bytes) {
    const auto length = static_cast<size_t>(field.length);
    const std::string_view cut = bytes.substr(0, length);
    char* at = record.data() + field.offset;
    std::copy(cut.begin(), cut.end(), at);
    std::fill(at + cut.size(), at + length, ' ');
}

namespace {

// The UTF-8 form of every code page 437 byte, made once from the program's
// own conversion, so that a read converts by lookup and copy.
struct Cp437Utf8Table {
    // Each byte, ASCII included, goes through Cp437ToUtf8 once. length says how many of the four
    // slots in bytes hold its UTF-8 form.
    Cp437Utf8Table() {
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const std::string utf8 = Cp437ToUtf8(std::string_view(&byte, 1));
            length[b] = static_cast<unsigned char>(utf8.size());
            std::copy(utf8.begin(), utf8.end(), bytes[b].begin());
        }
    }
    std::array<std::array<char, 4>, 256> bytes{};
    std::array<unsigned char, 256> length{};
};

const Cp437Utf8Table& Utf8OfCp437() {
    static const Cp437Utf8Table table;
    return table;
}

bool AllAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

// Alternates between a run of ASCII, appended in one call, and a run of high bytes, each looked up
// in the table. For "caf" followed by 0x82, "caf" is copied whole and only 0x82 is looked up.
void AppendCp437AsUtf8(std::string& out, std::string_view bytes) {
    const Cp437Utf8Table& table = Utf8OfCp437();
    size_t at = 0;
    while (at < bytes.size()) {
        // Runs of ASCII are copied as they are.
        size_t end = at;
        while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80) {
            ++end;
        }
        out.append(bytes.data() + at, end - at);
        for (at = end; at < bytes.size() && static_cast<unsigned char>(bytes[at]) >= 0x80; ++at) {
            const auto b = static_cast<unsigned char>(bytes[at]);
            out.append(table.bytes[b].data(), table.length[b]);
        }
    }
}

std::string DecodeText(std::string_view bytes, bool translate) {
    if (!translate) {
        return std::string(bytes);
    }
    std::string out;
    // The UTF-8 text is at least as long as the bytes, so this is a lower bound on its size.
    out.reserve(bytes.size());
    AppendCp437AsUtf8(out, bytes);
    return out;
}

std::string EncodeText(std::string_view text, bool translate) {
    // All-ASCII text is the same in both encodings, so it skips the conversion.
    return translate && !AllAscii(text) ? Utf8ToCp437(text) : std::string(text);
}

// The memo writer of SetMField: every piece (an entry, or the line break
// between entries) loses its CR, LF and soft-return bytes; a piece that held
// a CR ends the current line.
namespace {

std::vector<std::string> CollectMemoLines(const std::vector<std::string>& entries) {
    std::vector<std::string> lines;
    std::string current;
    // A CR anywhere in a piece ends the line only after the whole piece has been taken, so the
    // piece "a\rb" adds "ab" before the line ends.
    auto feed = [&](std::string_view piece) {
        bool endsLine = false;
        for (char c : piece) {
            if (c == '\r') {
                endsLine = true;
            } else if (c != '\n' && c != layout::kSoftReturn) {
                current.push_back(c);
            }
        }
        if (endsLine) {
            lines.push_back(std::move(current));
            current.clear();
        }
    };
    // The break fed between entries ends each line. So {"one", "two"} gives the lines "one" and
    // "two", while {"a\r\n", "b"} gives "a", then an empty line from the break, then "b".
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            feed("\r\n");
        }
        feed(entries[i]);
    }
    // A last piece with no CR still becomes a line, but an empty one is dropped.
    if (!current.empty()) {
        lines.push_back(std::move(current));
    }
    return lines;
}

} // namespace

std::string MemoTextOfLines(const std::vector<std::string>& lines) {
    std::string text;
    // If any line holds a CR, LF or soft-return byte, all the lines go through CollectMemoLines
    // instead.
    const bool plain = std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find_first_of(std::string_view("\r\n\x8D", 3)) != std::string::npos;
    });
    if (plain) {
        // No piece holds a line end: each line as it is, ended by CR LF; an
        // empty last line adds nothing.
        for (size_t i = 0; i < lines.size(); ++i) {
            // {"a", "", "b", ""} gives "a" CR LF CR LF "b" CR LF. Inner empty lines count, but the
            // last empty one does not.
            if (i + 1 < lines.size() || !lines[i].empty()) {
                text += lines[i];
                text += "\r\n";
            }
        }
        return text;
    }
    for (const auto& line : CollectMemoLines(lines)) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string FormatFixed(double value, int decimals) {
    // Room for the largest double in fixed notation (309 digits), a sign,
    // the point and up to 255 decimals.
    char buffer[600];
    // Decimals outside 0..255 are clamped, so -1 formats with no decimals.
    const int precision = std::clamp(decimals, 0, 255);
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    // to_chars fails only when the text does not fit the buffer, and then the caller gets an empty
    // string.
    if (result.ec != std::errc()) {
        return {};
    }
    return std::string(buffer, result.ptr);
}

std::optional<double> ParseDecimal(std::string_view text, size_t& used) {
    used = 0;
    // from_chars takes no plus sign.
    const size_t start = !text.empty() && text[0] == '+' ? 1 : 0;
    // A plus followed by a minus would otherwise be read as a negative number. A lone "+" fails in
    // from_chars as an empty input.
    if (start == 1 && text.size() > 1 && text[1] == '-') {
        return std::nullopt;
    }
    double value = 0;
    const auto result = std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (result.ec == std::errc::invalid_argument) {
        return std::nullopt;
    }
    used = static_cast<size_t>(result.ptr - text.data());
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond a double: infinite, which no field can hold.
        const bool negative = text.substr(start, 1) == "-";
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    return value;
}

std::string FormatNumber(double value, int length, int decimals) {
    // Infinite or NaN values, such as ParseDecimal's overflow result, fill the field with stars.
    if (!std::isfinite(value)) {
        return std::string(static_cast<size_t>(length), '*');
    }
    std::string text = FormatFixed(value, decimals);
    // The sign and the point count toward the length. With length 6 and 2 decimals, 3.5 gives "
    // 3.50", but 1234.5 gives "1234.50", which is 7 long and so becomes "******".
    if (text.empty() || text.size() > static_cast<size_t>(length)) {
        return std::string(static_cast<size_t>(length), '*');
    }
    return std::string(static_cast<size_t>(length) - text.size(), ' ') + text;
}

std::optional<double> ParseNumberField(std::string_view bytes) {
    std::string text(bytes);
    // Blanks around the number are cut, and a field of all blanks reads as nothing.
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) {
        return std::nullopt;
    }
    const size_t end = text.find_last_not_of(' ');
    text = text.substr(start, end - start + 1);
    // dBASE tools write a comma as the decimal point in some locales.
    for (char& c : text) {
        if (c == ',') {
            c = '.';
        }
    }
    // used is not checked, so only the leading number counts: " 12x " reads as 12.
    size_t used = 0;
    const auto value = ParseDecimal(text, used);
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

bool ParseLogical(std::string_view bytes) {
    if (bytes.empty()) {
        return false;
    }
    // Only the first byte counts, so 'F', '?' and a blank all read as false.
    const char c = bytes[0];
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

uint32_t ParseMemoBlock(std::string_view bytes) {
    uint64_t value = 0;
    bool digits = false;
    for (char c : bytes) {
        // Blanks and NULs before the digits are skipped, and the first one after them ends the
        // number. "        42" gives 42, "  4 2" gives 4 and "12A" gives 0.
        if (c == ' ' || c == '\0') {
            if (digits) {
                break;
            }
            continue;
        }
        if (c < '0' || c > '9') {
            return 0;
        }
        digits = true;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // A number past 32 bits reads as 0 rather than wrapping.
        if (value > UINT32_MAX) {
            return 0;
        }
    }
    return static_cast<uint32_t>(value);
}

std::string FormatMemoBlock(uint32_t block) {
    char buffer[16];
    // The largest uint32_t has 10 digits, so this always gives exactly 10 characters,
    // right-aligned: 7 becomes nine blanks followed by "7".
    std::snprintf(buffer, sizeof buffer, "%10u", block);
    return buffer;
}

void BlankField(std::string& record, const FieldInfo& field) {
    switch (field.type) {
    case 'N':
    case 'F':
        // N and F are set to zero: length 5 with 2 decimals gives " 0.00".
        PutRawField(record, field, FormatNumber(0, field.length, field.decimals));
        break;
    case 'L':
        PutRawField(record, field, "F");
        break;
    case 'M':
        // An M field shorter than 10 bytes gets "0", left-aligned and blank-padded, instead of the
        // right-aligned form. Both read back as block 0.
        PutRawField(record, field, field.length >= layout::kMemoLength ? FormatMemoBlock(0) : "0");
        break;
    // C, D and any other type become all blanks.
    default:
        PutRawField(record, field, "");
        break;
    }
}

} // namespace vell3::tables
