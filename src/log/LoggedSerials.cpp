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

// An IMpb tracking number: channel, service type code, Mailer ID, serial,
// check digit.
constexpr std::size_t kImpbDigits = 22;
constexpr std::size_t kImpbMailerIdStart = 5;
constexpr std::size_t kLongMailerIdLength = 9;
constexpr std::size_t kShortMailerIdLength = 6;
constexpr const char* kLongMailerIdChannel = "92";
constexpr const char* kShortMailerIdChannel = "93";

// The digits of a mailer number as the log keeps it (grouped by blanks or
// not), or nothing for any other text.
std::string DigitsOf(const std::string& text) {
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (c != ' ') {
            return {};
        }
    }
    return digits;
}

// Every row's mailer number (as its digits) that `serialOf` takes a serial
// from, in record order.
template <typename SerialOf>
std::vector<std::string> SerialsOfRows(const std::string& logPath, SerialOf&& serialOf) {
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
        std::string serial = serialOf(DigitsOf(table.GetField("mailernum")));
        if (!serial.empty()) {
            serials.push_back(std::move(serial));
        }
    }
    table.Close();
    return serials;
}

} // namespace

std::vector<std::string> LoggedSerials(const std::string& logPath,
                                       const std::string& customerDigits) {
    return SerialsOfRows(logPath, [&](const std::string& digits) {
        if (digits.size() == kLabelDigits && digits.starts_with("71") &&
            digits.compare(kCustomerIdStart, kCustomerIdLength, customerDigits) == 0) {
            return digits.substr(kSerialStart, kSerialLength);
        }
        return std::string();
    });
}

std::vector<std::string> LoggedImpbSerials(const std::string& logPath,
                                           const std::string& mailerId) {
    const char* channel = mailerId.size() == kLongMailerIdLength    ? kLongMailerIdChannel
                          : mailerId.size() == kShortMailerIdLength ? kShortMailerIdChannel
                                                                    : nullptr;
    if (channel == nullptr) {
        return {};
    }
    const std::size_t serialStart = kImpbMailerIdStart + mailerId.size();
    const std::size_t serialLength = kImpbDigits - 1 - serialStart;
    return SerialsOfRows(logPath, [&](const std::string& digits) {
        if (digits.size() == kImpbDigits && digits.starts_with(channel) &&
            digits.compare(kImpbMailerIdStart, mailerId.size(), mailerId) == 0) {
            return digits.substr(serialStart, serialLength);
        }
        return std::string();
    });
}

} // namespace vell3::log
