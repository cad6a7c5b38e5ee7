#pragma once

#include "AppSettings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// StepSequence for a run that makes one document per mailer (a print job for
// each): the same step, the same checks and the same refusals, but the number
// is kept with one write in place and one fdatasync of the settings file's
// sequence journal instead of a rewrite of the whole file. Every program
// reads the settings file through the journal, so the number is saved as
// surely as StepSequence saves it; the run writes the file whole once when
// it ends (SequenceJournalRun). A serial that the desks sharing a DataFolder
// settle is stepped by StepSequence itself.
std::string StepSequenceInJournal(AppSettings& settings, const std::string& settingsFile,
                                  const StoredSequence& sequence,
                                  const std::optional<std::string>& chosen,
                                  const SequenceNotice& notice = {});

// Numbers handed out together, and the value the sequence had before them.
struct ReservedNumbers {
    std::string before;
    std::vector<std::string> numbers;
};

// For a run that makes one document: the numbers of up to `count` mailers
// handed out as one step, as StepSequence hands out one (the file keeps the
// last of them before any goes on paper), so that the run makes one durable
// write instead of one per mailer. Fewer when the sequence cannot step that
// far (the next step then says why); none when the desks sharing a DataFolder
// settle each serial one at a time (the caller then steps as usual). The
// field then holds the last number reserved. Throws UserError as
// StepSequence does and leaves the field as it was.
ReservedNumbers ReserveSequence(AppSettings& settings, const std::string& settingsFile,
                                const StoredSequence& sequence, std::uint32_t count);

// After such a run: the numbers reserved and not printed are handed back,
// so that the settings file says `lastUsed` again (the last number taken, or
// the one before the reservation), unless another program stepped the
// sequence since the file said `reservedEnd`: then the numbers stay skipped
// and the field takes the file's value. Throws UserError when the file
// cannot be written (the numbers then stay skipped, never reused).
void GiveBackSequence(AppSettings& settings, const std::string& settingsFile,
                      const StoredSequence& sequence, const std::string& reservedEnd,
                      const std::string& lastUsed);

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
