#include "LoggedSerials.h"

#include "LogTable.h"
#include "PosixFile.h"
#include "TTzDbf.h"

namespace vell3::log {

namespace {

constexpr std::size_t kLabelDigits = 20;
constexpr std::size_t kCustomerIdStart = 2;
constexpr std::size_t kCustomerIdLength = 9;
constexpr std::size_t kSerialStart = 11;
constexpr std::size_t kSerialLength = 8;

// The 20 digits of a mailer number as the log keeps it (grouped by blanks),
// or nothing for any other text.
std::string DigitsOf(const std::string& text) {
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (c != ' ') {
            return {};
        }
    }
    return digits.size() == kLabelDigits ? digits : std::string();
}

} // namespace

std::vector<std::string> LoggedSerials(const std::string& logPath,
                                       const std::string& customerDigits) {
    std::vector<std::string> serials;
    if (!tables::FileExists(logPath)) {
        return serials;
    }
    tables::TTzDbf table("TzDbfReport");
    ConfigureLogTable(table, logPath);
    // Read only: a missing log is not made here, nor anything written.
    table.SetCreateIfNotFound(false);
    table.SetReadOnly(true);
    table.Open();
    for (table.First(); !table.Eof(); table.Next()) {
        const std::string digits = DigitsOf(table.GetField("mailernum"));
        if (digits.starts_with("71") &&
            digits.compare(kCustomerIdStart, kCustomerIdLength, customerDigits) == 0) {
            serials.push_back(digits.substr(kSerialStart, kSerialLength));
        }
    }
    table.Close();
    return serials;
}

} // namespace vell3::log
