/*
 * Converts dates between the eight-digit year-month-day bytes kept in records and a short text
 * form laid out by one process-wide format string. DateFromDigits and DateDigits handle the stored
 * bytes, with eight blanks standing for no date. ParseShortDate and FormatShortDate handle text,
 * and both read the shared format, so a SetShortDateFormat call changes how every later parse and
 * format reads its fields. IsValidDate is the check that every direction applies before accepting
 * a date.
 */
#include "DbfDate.h"

#include "DatasetError.h"

#include <ctime>

namespace vell3::tables {

namespace {

// Two-digit years fall within 50 years either side of the current one.
constexpr int kTwoDigitWindow = 50;

// The format lives in a function-local static created on first use, and the setter and all readers
// share this one string.
std::string& Format() {
    static std::string format = "M/d/yyyy";
    return format;
}

int CurrentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// Gregorian leap rule: 2000 is a leap year and 1900 is not. The month must be 1 to 12 to index the
// table, which IsValidDate ensures through its short-circuiting `&&`.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The order of day, month and year in the format, as letters 'd', 'M', 'y'.
std::string FieldOrder() {
    std::string order;
    for (char c : Format()) {
        if ((c == 'd' || c == 'M' || c == 'y') && order.find(c) == std::string::npos) {
            order.push_back(c);
        }
    }
    // Falls back to "Mdy" when the format lacks any of the three letters; for example, "dd.MM"
    // yields only "dM".
    return order.size() == 3 ? order : "Mdy";
}

[[noreturn]] void NotADate(std::string_view text) {
    throw DatasetError("'" + std::string(text) + "' is not a valid date");
}

} // namespace

bool IsValidDate(const DbfDate& date) {
    return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
           date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

// For example, "20240229" gives year 2024, month 2, day 29, which is valid in a leap year. Fewer
// than eight bytes, any non-digit including a blank, or an impossible day gives nullopt, and bytes
// past the eighth are ignored.
std::optional<DbfDate> DateFromDigits(std::string_view bytes) {
    if (bytes.size() < 8) {
        return std::nullopt;
    }
    int value[8];
    for (int i = 0; i < 8; ++i) {
        const char c = bytes[static_cast<size_t>(i)];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value[i] = c - '0';
    }
    DbfDate date{value[0] * 1000 + value[1] * 100 + value[2] * 10 + value[3],
                 value[4] * 10 + value[5], value[6] * 10 + value[7]};
    if (!IsValidDate(date)) {
        return std::nullopt;
    }
    return date;
}

std::string DateDigits(const std::optional<DbfDate>& date) {
    if (!date || !IsValidDate(*date)) {
        return std::string(8, ' ');
    }
    // A valid date's parts are small and not negative: digits without printf.
    std::string digits(8, '0');
    // Writes `width` digits right-aligned so they end just before `end`; month 3 with end 6 fills
    // positions 4 and 5 with "03".
    const auto put = [&digits](int value, size_t end, size_t width) {
        for (size_t i = 0; i < width; ++i, value /= 10) {
            digits[end - 1 - i] = static_cast<char>('0' + value % 10);
        }
    };
    put(date->year, 4, 4);
    put(date->month, 6, 2);
    put(date->day, 8, 2);
    return digits;
}

void SetShortDateFormat(std::string format) {
    Format() = std::move(format);
}

const std::string& ShortDateFormat() {
    return Format();
}

std::optional<DbfDate> ParseShortDate(std::string_view text) {
    // Empty or all-blank text means no date and returns nullopt, while any other bad text throws
    // through NotADate.
    if (text.find_first_not_of(' ') == std::string_view::npos) {
        return std::nullopt;
    }
    // Numbers separated by anything that is not a digit (the format's
    // separator, or blanks around it).
    int numbers[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int count = 0;
    bool inNumber = false;
    // Each run of digits is one number, with at most three numbers of at most four digits each,
    // separated only by blank, slash, dot or dash. With "M/d/yyyy", "3/7/24" gives 3, 7 and 24,
    // the year having 2 digits.
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (!inNumber) {
                if (count == 3) {
                    NotADate(text);
                }
                ++count;
                inNumber = true;
            }
            if (++digits[count - 1] > 4) {
                NotADate(text);
            }
            numbers[count - 1] = numbers[count - 1] * 10 + (c - '0');
        } else {
            if (c != ' ' && c != '/' && c != '.' && c != '-') {
                NotADate(text);
            }
            inNumber = false;
        }
    }
    const std::string order = FieldOrder();
    DbfDate date;
    int yearDigits = 4;
    if (count == 3) {
        for (int i = 0; i < 3; ++i) {
            switch (order[static_cast<size_t>(i)]) {
            case 'd':
                date.day = numbers[i];
                break;
            case 'M':
                date.month = numbers[i];
                break;
            default:
                date.year = numbers[i];
                yearDigits = digits[i];
                break;
            }
        }
    } else if (count == 2) {
        // Without a year: day and month in the format's order, this year.
        const bool dayFirst = order.find('d') < order.find('M');
        date.day = dayFirst ? numbers[0] : numbers[1];
        date.month = dayFirst ? numbers[1] : numbers[0];
        date.year = CurrentYear();
    } else {
        NotADate(text);
    }
    // Years of one or two digits are placed within 50 years of now. In 2025, "24" becomes 2024,
    // while "80" becomes 2080 and, being above 2075, drops to 1980.
    if (yearDigits <= 2) {
        const int now = CurrentYear();
        int year = now / 100 * 100 + date.year;
        if (year > now + kTwoDigitWindow) {
            year -= 100;
        } else if (year <= now - kTwoDigitWindow) {
            year += 100;
        }
        date.year = year;
    }
    if (!IsValidDate(date)) {
        NotADate(text);
    }
    return date;
}

namespace {

// A number in decimal, zero-padded to `width` characters with any sign, as
// printf's "%0*d" writes it; a date is formatted for every field of every
// record read, and printf costs more than the rest of the read.
void AppendPadded(std::string& out, int value, int width) {
    const bool negative = value < 0;
    // Negating through long long keeps INT_MIN from overflowing.
    auto magnitude = static_cast<unsigned>(negative ? -static_cast<long long>(value) : value);
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (negative) {
        out += '-';
    }
    // The sign counts toward the width, as with %0*d: -5 at width 2 gives "-5" and 5 gives "05".
    for (int pad = width - count - (negative ? 1 : 0); pad > 0; --pad) {
        out += '0';
    }
    while (count > 0) {
        out += digits[--count];
    }
}

} // namespace

std::string FormatShortDate(const DbfDate& date) {
    std::string out;
    const std::string& format = Format();
    size_t i = 0;
    // A run of one letter is one field: "d" is unpadded and "dd" padded to 2, "yy" keeps the last
    // two year digits, "yyyy" pads to 4, and other characters are copied. For example, 2024-03-07
    // under "M/d/yyyy" gives "3/7/2024".
    while (i < format.size()) {
        const char c = format[i];
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) {
            ++run;
        }
        if (c == 'd') {
            AppendPadded(out, date.day, run >= 2 ? 2 : 1);
        } else if (c == 'M') {
            AppendPadded(out, date.month, run >= 2 ? 2 : 1);
        } else if (c == 'y') {
            if (run <= 2) {
                AppendPadded(out, date.year % 100, 2);
            } else {
                AppendPadded(out, date.year, 4);
            }
        } else {
            out.append(run, c);
        }
        i += run;
    }
    return out;
}

} // namespace vell3::tables
