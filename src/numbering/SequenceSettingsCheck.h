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
// Every print first: LabelFormat ("Legacy", "IMpb" or empty). With legacy
// numbers, a mailer in barcode mode: CustID (nine digits, as 00-000-0000)
// and SerialNum (eight digits); in pre-printed mode: MailerNum (20 digits).
// With IMpb numbers, a mailer in barcode mode: MailerID, ServiceType and
// IMpbSerial (ImpbLabelSettingsProblem); in pre-printed mode: MailerNum (22
// digits with a right check digit).
std::optional<std::string> MailerSettingsProblem(const AppSettings& settings,
                                                 const std::string& settingsFile);
// Pre-printed label barcodes, whatever the mode: LabelFormat, then CustID and
// SerialNum, or with IMpb numbers what ImpbLabelSettingsProblem checks.
std::optional<std::string> LabelSettingsProblem(const AppSettings& settings,
                                                const std::string& settingsFile);

// A legacy label: CustID and SerialNum.
std::optional<std::string> LegacyLabelSettingsProblem(const AppSettings& settings,
                                                      const std::string& settingsFile);

// An IMpb label: MailerID (6 digits beginning with 0 to 8, or 9 beginning
// with 9), ServiceType (3 digits) and IMpbSerial (empty, or the 7 or 10
// digits the Mailer ID requires). A Mailer ID or service type code that is
// not set (empty) is no problem here: ImpbLabelNotSetUp tells it in the print
// commands' own words.
std::optional<std::string> ImpbLabelSettingsProblem(const AppSettings& settings,
                                                    const std::string& settingsFile);

// True when an IMpb label cannot be built yet: MailerID or ServiceType is
// empty.
bool ImpbLabelNotSetUp(const AppSettings& settings);

} // namespace vell3
