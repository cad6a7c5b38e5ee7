/*
 * Steps the mailer sequence kept in AppSettings one mailer forward or back, and saves and restores
 * the fields it lives in. AdvanceMailerNumber and StepBackMailerNumber are mirror images. Each
 * picks the serial in barcode mode or MailerNum in pre-printed mode, then the helper for the label
 * standard that UsesImpbNumbers reports. The settings field is assigned only after its helper
 * returns, so a helper that throws leaves the settings as they were.
 */
#include "MailerSequence.h"

#include "ImpbNumber.h"
#include "IntegerText.h"
#include "LabelNumber.h"
#include "LabelNumberLayout.h"
#include "UserError.h"

#include <cstdint>
#include <stdexcept>

namespace vell3 {

namespace {

// Returns empty instead of letting string_view::substr throw when a stored number is shorter than
// the field's start.
std::string_view Substring(std::string_view text, size_t start, size_t length) {
    if (start >= text.size()) {
        return {};
    }
    return text.substr(start, length);
}

void StepPrePrinted(AppSettings& settings, int step) {
    settings.MailerNum = UsesImpbNumbers(settings) ? StepImpbMailerNumber(settings.MailerNum, step)
                                                   : StepMailerNumber(settings.MailerNum, step);
}

// An IMpb serial of 7 or 10 digits stepped within its width, for the moment
// before a Mailer ID is known (its width then says which it will be); as it
// is when it cannot step (the print refuses it once the Mailer ID is there).
std::string StepImpbSerialOfItsWidth(const std::string& serial, int step) {
    // The serial is stepped as a plain integer and re-padded, for example "0000009" + 1 gives
    // "10", then "0000010". Growing a digit, reaching "0" or going negative leaves the serial
    // unchanged, so this path never yields an all-zero serial.
    const bool serialWidth = serial.size() == label_number::kLongMailerIdSerialDigits ||
                             serial.size() == label_number::kShortMailerIdSerialDigits;
    if (!serialWidth || serial.find_first_not_of("0123456789") != std::string::npos) {
        return serial;
    }
    std::string stepped = std::to_string(std::stoll(serial) + step);
    if (stepped.size() > serial.size() || stepped == "0" || stepped.starts_with('-')) {
        return serial;
    }
    return std::string(serial.size() - stepped.size(), '0') + stepped;
}

void StepBarcodeSerial(AppSettings& settings, int step) {
    if (!UsesImpbNumbers(settings)) {
        settings.SerialNum = StepSerial(settings.SerialNum, step);
    } else if (!settings.MailerID.empty()) {
        settings.IMpbSerial = StepImpbLabelSerial(settings, settings.IMpbSerial, step);
    } else {
        // The dialog that asks for the Mailer ID shows the serial to be printed.
        settings.IMpbSerial = StepImpbSerialOfItsWidth(settings.IMpbSerial, step);
    }
}

} // namespace

std::string StepMailerNumber(std::string_view mailerNum, int step) {
    const std::string counter = StepSerial(
        Substring(mailerNum, label_number::kSerialStart, label_number::kSerialDigits), step);
    return BuildLabelNumber(
        Substring(mailerNum, label_number::kCustomerIdStart, label_number::kCustomerIdDigits),
        counter);
}

std::string StepSerial(std::string_view serial, int step) {
    // The value is parsed into 64 bits so that adding the step cannot overflow. "99999999" + 1
    // gives 100000000, which becomes "00000001"; "00000000" - 1 gives -1, which becomes
    // "99999999"; 42 is padded to "00000042".
    const std::int64_t value = std::int64_t{ParseIntegerOrThrow(serial)} + step;
    std::string text = std::to_string(value);
    if (text == "100000000") {
        text = "00000001";
    }
    if (text == "-1") {
        text = "99999999";
    }
    if (text.size() < label_number::kSerialDigits) {
        text.insert(0, label_number::kSerialDigits - text.size(), '0');
    }
    return text;
}

std::string StepImpbLabelSerial(const AppSettings& settings, const std::string& last, int step) {
    std::string from = last;
    // An empty serial means no label yet, so counting starts from all zeros of the width the
    // Mailer ID gives, and +1 yields a serial ending in 1.
    if (from.empty()) {
        const auto length = ImpbSerialLength(settings.MailerID);
        if (const auto* error = std::get_if<ImpbError>(&length)) {
            throw UserError(std::string(ImpbErrorMessage(*error)));
        }
        from.assign(std::get<std::size_t>(length), '0');
    }
    return StepImpbSerial(settings.MailerID, from, step).ValueOrThrow();
}

std::string StepImpbMailerNumber(std::string_view mailerNum, int step) {
    return StepImpbFormNumber(mailerNum, step).ValueOrThrow();
}

void AdvanceMailerNumber(AppSettings& settings) {
    if (settings.PrintBarCode) {
        StepBarcodeSerial(settings, +1);
    } else {
        // With Increment off the pre-printed numbers count down, so advancing steps by -1.
        StepPrePrinted(settings, settings.Increment ? +1 : -1);
    }
}

void StepBackMailerNumber(AppSettings& settings) {
    if (settings.PrintBarCode) {
        StepBarcodeSerial(settings, -1);
    } else {
        StepPrePrinted(settings, settings.Increment ? -1 : +1);
    }
}

SequenceSnapshot SequenceSnapshot::Of(const AppSettings& settings) {
    return {
        settings.SerialNum, settings.CustID,      settings.MailerNum,  settings.LabelFormat,
        settings.MailerID,  settings.ServiceType, settings.IMpbSerial, settings.SeenSequenceValues};
}

// Only the three sequence fields are accepted; a pointer to any other member is a logic_error.
const std::string& SequenceSnapshot::Value(std::string AppSettings::*field) const {
    if (field == &AppSettings::SerialNum) {
        return SerialNum;
    }
    if (field == &AppSettings::MailerNum) {
        return MailerNum;
    }
    if (field == &AppSettings::IMpbSerial) {
        return IMpbSerial;
    }
    throw std::logic_error("not a sequence field");
}

void SequenceSnapshot::RestoreInto(AppSettings& settings) const {
    settings.SerialNum = SerialNum;
    settings.CustID = CustID;
    settings.MailerNum = MailerNum;
    settings.LabelFormat = LabelFormat;
    settings.MailerID = MailerID;
    settings.ServiceType = ServiceType;
    settings.IMpbSerial = IMpbSerial;
    settings.SeenSequenceValues = Seen;
}

} // namespace vell3
