#pragma once

#include "AppSettings.h"

#include <functional>
#include <optional>
#include <string>

namespace vell3 {

// Which serial of the desks sharing a DataFolder a sequence is settled with.
enum class DeskSharing {
    None,         // the desk's own (pre-printed forms follow each desk's printer)
    LegacySerial, // the identifier serial of the customer ID (LastSerial.ini)
    ImpbSerial,   // the IMpb serial of the Mailer ID (IMpbSerial.ini)
};

// A value of the settings that numbers mailers, stepped once for every mailer
// or label printed: which field keeps it, what number follows a number, how
// the desks share it and which settings it cannot number from.
struct StoredSequence {
    std::string AppSettings::*field;
    // The number after `last`; throws UserError when `last` cannot step.
    std::function<std::string(const AppSettings& settings, const std::string& last)> next;
    DeskSharing sharing = DeskSharing::None;
    // The settings check of what the sequence numbers (SequenceSettingsCheck).
    std::optional<std::string> (*problem)(const AppSettings& settings,
                                          const std::string& settingsFile) = nullptr;
};

// SerialNum, counting up (99999999 is followed by 00000001).
const StoredSequence& SerialSequence();
// MailerNum: the legacy number's counter, or the 22-digit IMpb form number,
// up or down as Increment says.
const StoredSequence& PrePrintedSequence();
// IMpbSerial, counting up from 1 and never wrapping.
const StoredSequence& ImpbSerialSequence();
// The sequence a mailer is numbered from in the settings' mode and standard.
const StoredSequence& MailerSequence(const AppSettings& settings);
// The sequence of pre-printed label barcodes in the settings' standard,
// whatever the mode: SerialNum or IMpbSerial.
const StoredSequence& LabelSequence(const AppSettings& settings);

// Told when a step had to recover the shared serial (the print goes on).
using SequenceNotice = std::function<void(const std::string& message)>;

// Hands out the number of one mailer or label as one step among all programs
// that use the settings file (and, for the serials, all desks sharing its
// DataFolder): in the settings file's turn, the field takes the value the file
// holds unless the user set it since the program last saw the file; the next
// number is `chosen` when the user chose it for this mailer, else the number
// after the field's value; the shared serial settles it further; the settings
// file keeps it; the turn ends. Returns the number, which the field then
// holds. Throws UserError (the settings file or the shared serial refused, a
// value that cannot step, a file value the check refuses) and leaves the
// field as it was.
std::string StepSequence(AppSettings& settings, const std::string& settingsFile,
                         const StoredSequence& sequence, const std::optional<std::string>& chosen,
                         const SequenceNotice& notice = {});

// SaveSettings for a program whose user may have set a serial in a dialog
// without printing since (the window at its close, `vell3-cli settings
// --save`): with a shared DataFolder, that choice becomes the shared serial of
// the customer ID (SerialNum) or of the Mailer ID (IMpbSerial) as well, so
// that it holds for every desk, and is not lost to the shared serial at the
// next start. Throws UserError as SaveSettings does;
// when only the shared serial fails, the settings file is written all the same
// and the shared serial's error is thrown after.
void SaveSettingsAndChoice(AppSettings& settings, const std::string& settingsFile);

// Before a dialog shows the next number: the sequence fields the user has not
// set take what the settings file holds now (read without a turn).
void RefreshSequences(AppSettings& settings, const std::string& settingsFile);

} // namespace vell3
