/*
 * Turns the text form of a table's field list, one "name,type,length,decimals" line per field,
 * into field definitions and back. FieldsFromList first checks the commas of every line, then
 * parses each line with ParseFieldListLine and drops lines of type X. It passes the rest through
 * CorrectFieldDef and warns through ShowWarning, with CorrectionMessage, for each definition that
 * CorrectFieldDef changes. FieldListLine writes a field back in the same four-part form.
 */
#include "FieldList.h"

#include "DbfLayout.h"
#include "Warnings.h"

#include <algorithm>
#include <cstdlib>

namespace vell3::tables {

namespace {

// These are the limits CorrectFieldDef applies to N fields and to a C field of length 255.
constexpr int kMaxNumericLength = 20;
constexpr int kMaxNumericDecimals = 18;
constexpr int kMaxCharLength = 254;

// Reads a length or decimals item with strtol and clamps it to plus or minus 100000 so that the
// cast to int cannot overflow; "12abc" reads as 12.
int ParseNumber(const std::string& text) {
    // A lenient decimal reading: blanks around the digits are allowed, any
    // other text counts as 0 (and is then caught by the length check).
    const char* begin = text.c_str();
    char* end = nullptr;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin) {
        return 0;
    }
    return static_cast<int>(std::clamp<long>(value, -100000, 100000));
}

bool IsAcceptedType(char type) {
    return type == 'C' || type == 'D' || type == 'F' || type == 'L' || type == 'M' || type == 'N';
}

std::string DefText(const FieldDef& def) {
    return def.name + "," + std::string(1, def.type) + "," + std::to_string(def.length) + "," +
           std::to_string(def.decimals);
}

} // namespace

bool HasThreeCommas(const std::string& line) {
    return std::ranges::count(line, ',') == 3;
}

FieldDef ParseFieldListLine(const std::string& line) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        // Once no comma is left, npos - start takes the rest of the line as the last item.
        items.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    // Missing items become empty, so a short line still yields a name, a ' ' type and zero sizes;
    // any items past the fourth are dropped.
    items.resize(4);
    FieldDef def;
    def.name = items[0].substr(0, layout::kMaxNameLength);
    def.type = items[1].empty() ? ' ' : items[1][0];
    def.length = ParseNumber(items[2]);
    def.decimals = ParseNumber(items[3]);
    return def;
}

std::optional<FieldDef> CorrectFieldDef(const FieldDef& def) {
    FieldDef fixed = def;
    // Only the case is folded here, for the checks below: an accepted lowercase type such as 'n'
    // stays 'n' in fixed, yet the N limits still apply to it.
    const char upper =
        (def.type >= 'a' && def.type <= 'z') ? static_cast<char>(def.type - 32) : def.type;
    if (upper == 'B' || upper == 'G' || upper == 'P') {
        fixed.type = 'M';
    } else if (!IsAcceptedType(upper)) {
        fixed.type = 'C';
    }
    // This is the type the length rules go by: M for B, G and P, the folded letter when it is
    // accepted, and C otherwise.
    const char type = fixed.type == 'M' ? 'M' : (IsAcceptedType(upper) ? upper : 'C');
    if (type == 'N') {
        fixed.length = std::min(fixed.length, kMaxNumericLength);
        fixed.decimals = std::min(fixed.decimals, kMaxNumericDecimals);
        // Keeps at least two places before the decimals: N,5,4 becomes N,5,3, and N,1,1 gets
        // max(0, -1) = 0 decimals.
        if (fixed.decimals > 0 && fixed.length - fixed.decimals < 2) {
            fixed.decimals = std::max(0, fixed.length - 2);
        }
    }
    if (type == 'C' && fixed.length == 255) {
        fixed.length = kMaxCharLength;
        fixed.decimals = 0;
    }
    // An unchanged definition gives nullopt, so only real corrections are warned about.
    if (fixed.type == def.type && fixed.length == def.length && fixed.decimals == def.decimals) {
        return std::nullopt;
    }
    return fixed;
}

std::string CorrectionMessage(const std::string& component, const FieldDef& given,
                              const FieldDef& corrected) {
    return "Invalid field definition for " + component + ": " + DefText(given) +
           ". Will use corrected definition: " + DefText(corrected);
}

std::optional<std::vector<FieldDef>> FieldsFromList(const std::vector<std::string>& lines,
                                                    const std::string& component) {
    std::vector<FieldDef> defs;
    for (const auto& line : lines) {
        // A single line without exactly three commas rejects the whole list before any line is
        // parsed or warned about.
        if (!HasThreeCommas(line)) {
            return std::nullopt;
        }
    }
    for (const auto& line : lines) {
        FieldDef def = ParseFieldListLine(line);
        // Type X marks a line to skip; it is dropped before correction, so it raises no warning.
        if (def.type == 'X' || def.type == 'x') {
            continue;
        }
        if (auto fixed = CorrectFieldDef(def)) {
            ShowWarning(CorrectionMessage(component, def, *fixed));
            def = *fixed;
        }
        defs.push_back(def);
    }
    return defs;
}

std::string FieldListLine(const FieldInfo& field) {
    return field.name + "," + std::string(1, field.type) + "," + std::to_string(field.length) +
           "," + std::to_string(field.decimals);
}

} // namespace vell3::tables
