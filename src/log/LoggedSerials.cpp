/*
 * Lists the serials of mailer numbers already in the mailing log, for legacy numbers of one
 * customer or IMpb numbers of one mailer ID. SerialsOfRows reads an existing log row by row. It
 * hands the digits of each mailernum to a selector, which returns the serial or an empty string to
 * skip the row.
 */
#include "LoggedSerials.h"

#include "LabelNumberLayout.h"
#include "LogTable.h"
#include "PosixFile.h"
#include "TTzDbf.h"

#include <string_view>

namespace vell3::log {

namespace {

// The digits of a mailer number as the log keeps it (grouped by blanks or
// not), or nothing for any other text.
std::string DigitsOf(const std::string& text) {
    // Blanks are skipped, so "71 234" gives "71234"; any other character makes the whole result an
    // empty string.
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
    // Checked before opening, so a missing log is never opened or created.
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
        // compare(pos, len, customerDigits) matches only when customerDigits has exactly
        // kCustomerIdDigits characters and equals that part of the number.
        if (digits.size() == label_number::kLegacyDigits && digits.starts_with("71") &&
            digits.compare(label_number::kCustomerIdStart, label_number::kCustomerIdDigits,
                           customerDigits) == 0) {
            return digits.substr(label_number::kSerialStart, label_number::kSerialDigits);
        }
        return std::string();
    });
}

std::vector<std::string> LoggedImpbSerials(const std::string& logPath,
                                           const std::string& mailerId) {
    // The mailer ID's length picks the channel prefix; an ID of any other length gives an empty
    // list without reading the log.
    const std::string_view channel = mailerId.size() == label_number::kLongMailerIdDigits
                                         ? label_number::kLongMailerIdChannel
                                     : mailerId.size() == label_number::kShortMailerIdDigits
                                         ? label_number::kShortMailerIdChannel
                                         : std::string_view();
    if (channel.empty()) {
        return {};
    }
    const std::size_t serialStart = label_number::kImpbMailerIdStart + mailerId.size();
    // The serial runs from just after the mailer ID to the digit before the last, so a longer
    // mailer ID leaves a shorter serial.
    const std::size_t serialLength = label_number::kImpbDigits - 1 - serialStart;
    return SerialsOfRows(logPath, [&](const std::string& digits) {
        if (digits.size() == label_number::kImpbDigits && digits.starts_with(channel) &&
            digits.compare(label_number::kImpbMailerIdStart, mailerId.size(), mailerId) == 0) {
            return digits.substr(serialStart, serialLength);
        }
        return std::string();
    });
}

} // namespace vell3::log
