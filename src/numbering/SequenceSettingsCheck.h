#pragma once

#include "AppSettings.h"

#include <optional>
#include <string>

namespace vell3 {

// What a print cannot number a mailer or a label from, told with the field,
// its value and the settings file it came from; nothing when the values can
// be used. A value that is no whole number at all is left to the step, which
// refuses it in its own words ("'<text>' is not a valid integer value").
//
// A mailer in barcode mode: CustID (nine digits, as 00-000-0000) and
// SerialNum (eight digits); in pre-printed mode: MailerNum (20 digits).
std::optional<std::string> MailerSettingsProblem(const AppSettings& settings,
                                                 const std::string& settingsFile);
// Pre-printed label barcodes: CustID and SerialNum, whatever the mode.
std::optional<std::string> LabelSettingsProblem(const AppSettings& settings,
                                                const std::string& settingsFile);

} // namespace vell3
