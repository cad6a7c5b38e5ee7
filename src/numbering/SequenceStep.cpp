/*
 * Defines the three stored sequences and the steps that hand out their numbers among the programs
 * sharing a settings file. Each step holds a SettingsFileTurn for its whole run. Within it the
 * step reads the file, backs up the sequence fields and seen values, adopts what other programs
 * saved, runs the sequence's check, computes the next number and writes it; any exception puts the
 * backup back and is rethrown. StepSequence writes the whole file or lets the desks settle a
 * serial, StepSequenceInJournal writes one journal entry, ReserveSequence writes a batch and
 * GiveBackSequence rewinds it.
 */
#include "SequenceStep.h"

#include "MailerSequence.h"
#include "ProfileFile.h"
#include "SequenceSettingsCheck.h"
#include "SettingsFile.h"
#include "SharedSerial.h"
#include "UserError.h"

#include <algorithm>
#include <vector>

namespace vell3 {

const StoredSequence& SerialSequence() {
    // Built once on the first call and returned by reference, so each call yields the same object
    // and callers can compare sequences by address, as SequenceReservation::Take does.
    static const StoredSequence sequence{
        &AppSettings::SerialNum,
        [](const AppSettings&, const std::string& last) { return StepSerial(last, +1); },
        DeskSharing::LegacySerial, LegacyLabelSettingsProblem};
    return sequence;
}

const StoredSequence& PrePrintedSequence() {
    static const StoredSequence sequence{&AppSettings::MailerNum,
                                         [](const AppSettings& settings, const std::string& last) {
                                             // When Increment is false the number counts down; the
                                             // standard is read from the settings at each step, so
                                             // this one sequence serves both legacy and IMpb form
                                             // numbers.
                                             const int step = settings.Increment ? +1 : -1;
                                             return UsesImpbNumbers(settings)
                                                        ? StepImpbMailerNumber(last, step)
                                                        : StepMailerNumber(last, step);
                                         },
                                         DeskSharing::None, MailerSettingsProblem};
    return sequence;
}

const StoredSequence& ImpbSerialSequence() {
    static const StoredSequence sequence{&AppSettings::IMpbSerial,
                                         [](const AppSettings& settings, const std::string& last) {
                                             return StepImpbLabelSerial(settings, last, +1);
                                         },
                                         DeskSharing::ImpbSerial, ImpbLabelSettingsProblem};
    return sequence;
}

const StoredSequence& MailerSequence(const AppSettings& settings) {
    return settings.PrintBarCode ? LabelSequence(settings) : PrePrintedSequence();
}

const StoredSequence& LabelSequence(const AppSettings& settings) {
    return UsesImpbNumbers(settings) ? ImpbSerialSequence() : SerialSequence();
}

namespace {

bool SharesDataFolder(const AppSettings& settings) {
    return settings.DataFolder && !settings.DataFolder->empty();
}

// The settling of a serial with the desks, by the sequence's sharing.
std::string SettleWithDesks(DeskSharing sharing, const AppSettings& settings,
                            const DeskSerial& desk, const SequenceNotice& notice,
                            const std::function<void(const std::string&)>& keep) {
    // Every sharing other than ImpbSerial goes to SettleSharedSerial; callers reach this only with
    // LegacySerial or ImpbSerial.
    return sharing == DeskSharing::ImpbSerial
               ? SettleSharedImpbSerial(WritableFolder(settings), desk, notice, keep)
               : SettleSharedSerial(WritableFolder(settings), desk, notice, keep);
}

// The ID a shared serial is kept under.
const std::string& SharedId(DeskSharing sharing, const AppSettings& settings) {
    return sharing == DeskSharing::ImpbSerial ? settings.MailerID : settings.CustID;
}

// What a failed step puts back: the sequence fields and what was seen.
class SequenceValuesBackup {
public:
    // The copies are taken at construction, before AdoptSavedSequences replaces any field.
    explicit SequenceValuesBackup(AppSettings& settings)
        : settings_(settings), seen_(settings.SeenSequenceValues) {
        for (const auto field : SequenceFields()) {
            values_.push_back(settings.*field);
        }
    }
    void PutBack() const {
        for (std::size_t i = 0; i < values_.size(); ++i) {
            // Relies on SequenceFields returning the fields in the same order as when the values
            // were copied.
            settings_.*SequenceFields()[i] = values_[i];
        }
        settings_.SeenSequenceValues = seen_;
    }

private:
    AppSettings& settings_;
    std::vector<std::string> values_;
    decltype(AppSettings::SeenSequenceValues) seen_;
};

// The settings check of what the sequence numbers, on the values now in hand.
std::optional<std::string> ProblemOf(const StoredSequence& sequence, const AppSettings& settings,
                                     const std::string& settingsFile) {
    return sequence.problem != nullptr ? sequence.problem(settings, settingsFile) : std::nullopt;
}

} // namespace

std::string StepSequence(AppSettings& settings, const std::string& settingsFile,
                         const StoredSequence& sequence, const std::optional<std::string>& chosen,
                         const SequenceNotice& notice) {
    // The turn lasts until the function returns, so the read, the check and the write all happen
    // within it.
    const SettingsFileTurn turn(settingsFile);
    ProfileFile file = ReadSettingsFile(settingsFile);
    const SequenceValuesBackup backup(settings);
    // Read before AdoptSavedSequences, which can replace the field and its seen value.
    const bool setByUser = SequenceSetByUser(settings, sequence.field);
    try {
        AdoptSavedSequences(settings, file);
        // What another program saved is checked as the user's own value is.
        const auto problem = ProblemOf(sequence, settings, settingsFile);
        // A number the user chose is used even when the saved values fail the check.
        if (problem && !chosen) {
            throw UserError(*problem);
        }
        const std::string last = settings.*sequence.field;
        // For example SerialSequence with last 00000041 gives 00000042.
        const std::string next = chosen ? *chosen : sequence.next(settings, last);
        // Sets the field and writes the whole file inside the same turn; the desks' settling calls
        // it with the number it settles on.
        const auto keep = [&](const std::string& number) {
            settings.*sequence.field = number;
            WriteSettingsInTurn(settings, file, settingsFile, turn);
        };
        if (sequence.sharing == DeskSharing::None || !SharesDataFolder(settings)) {
            keep(next);
            return next;
        }
        // The flag is true when the user chose this mailer's number or set the field since the
        // file was last seen.
        return SettleWithDesks(
            sequence.sharing, settings,
            {SharedId(sequence.sharing, settings), last, next, chosen.has_value() || setByUser},
            notice, keep);
    } catch (...) {
        // Any exception, not only UserError, restores the fields and seen values before it is
        // rethrown.
        backup.PutBack();
        throw;
    }
}

std::string StepSequenceInJournal(AppSettings& settings, const std::string& settingsFile,
                                  const StoredSequence& sequence,
                                  const std::optional<std::string>& chosen,
                                  const SequenceNotice& notice) {
    // Serials the desks settle are stepped by StepSequence, turn and all.
    if (sequence.sharing != DeskSharing::None && SharesDataFolder(settings)) {
        return StepSequence(settings, settingsFile, sequence, chosen, notice);
    }
    const SettingsFileTurn turn(settingsFile);
    SequenceJournalState journal;
    ProfileFile file = ReadSettingsFile(settingsFile, &journal);
    const SequenceValuesBackup backup(settings);
    try {
        AdoptSavedSequences(settings, file);
        const auto problem = ProblemOf(sequence, settings, settingsFile);
        if (problem && !chosen) {
            throw UserError(*problem);
        }
        const std::string next =
            chosen ? *chosen : sequence.next(settings, settings.*sequence.field);
        const auto& fields = SequenceFields();
        // The field's position in SequenceFields indexes the journal entries; a field missing from
        // that list gives an index past the end, and at then throws std::out_of_range.
        const std::size_t index = static_cast<std::size_t>(
            std::find(fields.begin(), fields.end(), sequence.field) - fields.begin());
        // The base is the value the settings file itself holds: the journal's
        // own base while its entry stands, else the file's value (no entry
        // was laid over it).
        const SequenceKeyName key = SequenceKeyOf(sequence.field);
        SequenceJournalEntries entries = journal.entries;
        // The new entry keeps the base the file itself holds, taken from the standing entry or the
        // file's key, and carries next; the other entries are copied unchanged.
        entries.at(index) =
            SequenceJournalEntry{journal.entries.at(index) ? journal.entries.at(index)->base
                                                           : file.Get(key.section, key.key),
                                 next};
        settings.*sequence.field = next;
        // An entry that does not fit the journal is kept by a whole-file write in the same turn
        // instead.
        if (!FitsJournal(*entries.at(index))) {
            WriteSettingsInTurn(settings, file, settingsFile, turn);
            return next;
        }
        SequenceJournalWriter(settingsFile).Write(journal, entries);
        // The journal now says next, so next is recorded as the value seen in the file.
        settings.SeenSequenceValues[SequenceFieldName(sequence.field)] = next;
        return next;
    } catch (...) {
        backup.PutBack();
        throw;
    }
}

ReservedNumbers ReserveSequence(AppSettings& settings, const std::string& settingsFile,
                                const StoredSequence& sequence, std::uint32_t count) {
    // Zero mailers, or a serial the desks settle one at a time, reserve nothing, and the caller
    // steps as usual.
    if (count == 0 || (sequence.sharing != DeskSharing::None && SharesDataFolder(settings))) {
        return {};
    }
    const SettingsFileTurn turn(settingsFile);
    ProfileFile file = ReadSettingsFile(settingsFile);
    const SequenceValuesBackup backup(settings);
    try {
        AdoptSavedSequences(settings, file);
        // There is no chosen number here, so any problem refuses the whole reservation.
        if (const auto problem = ProblemOf(sequence, settings, settingsFile)) {
            throw UserError(*problem);
        }
        ReservedNumbers reserved{settings.*sequence.field, {}};
        std::vector<std::string>& numbers = reserved.numbers;
        numbers.reserve(count);
        std::string last = reserved.before;
        while (numbers.size() < count) {
            try {
                // A refusal after at least one number cuts the batch short: with count 5 and only
                // 3 steps possible, 3 numbers are returned; a refusal on the first step is
                // rethrown.
                last = sequence.next(settings, last);
            } catch (const UserError&) {
                if (numbers.empty()) {
                    throw;
                }
                break;
            }
            numbers.push_back(last);
        }
        // The file keeps the last number reserved, so a kill before the give-back leaves the
        // unused ones skipped.
        settings.*sequence.field = numbers.back();
        WriteSettingsInTurn(settings, file, settingsFile, turn);
        return reserved;
    } catch (...) {
        backup.PutBack();
        throw;
    }
}

void GiveBackSequence(AppSettings& settings, const std::string& settingsFile,
                      const StoredSequence& sequence, const std::string& reservedEnd,
                      const std::string& lastUsed) {
    const SettingsFileTurn turn(settingsFile);
    ProfileFile file = ReadSettingsFile(settingsFile);
    // Seen as the reservation left the file: whatever the file says now is
    // another program's step when it differs.
    settings.*sequence.field = reservedEnd;
    settings.SeenSequenceValues[SequenceFieldName(sequence.field)] = reservedEnd;
    AdoptSavedSequences(settings, file);
    // Example: 00000042 to 00000046 reserved, two taken (lastUsed 00000043). A file still at
    // 00000046 is rewound to 00000043. A file at 00000047 is left alone, and the field keeps
    // 00000047. When every number was taken, nothing is written.
    if (settings.*sequence.field != reservedEnd || lastUsed == reservedEnd) {
        return;
    }
    settings.*sequence.field = lastUsed;
    try {
        WriteSettingsInTurn(settings, file, settingsFile, turn);
    } catch (...) {
        // A failed write restores the field and the seen value to what the file still says.
        settings.*sequence.field = reservedEnd;
        settings.SeenSequenceValues[SequenceFieldName(sequence.field)] = reservedEnd;
        throw;
    }
}

void SaveSettingsAndChoice(AppSettings& settings, const std::string& settingsFile) {
    const SettingsFileTurn turn(settingsFile);
    ProfileFile file = ReadSettingsFile(settingsFile);
    const bool legacyChosen = SequenceSetByUser(settings, &AppSettings::SerialNum);
    const bool impbChosen = SequenceSetByUser(settings, &AppSettings::IMpbSerial);
    AdoptSavedSequences(settings, file);
    // The serials the user set that are to become the shared ones.
    std::vector<const StoredSequence*> choices;
    if (SharesDataFolder(settings)) {
        // A serial is shared only with a shared DataFolder, a customer ID not left at
        // kUnsetCustomerId, and settings the legacy check accepts.
        if (legacyChosen && settings.CustID != kUnsetCustomerId &&
            !LegacyLabelSettingsProblem(settings, settingsFile)) {
            choices.push_back(&SerialSequence());
        }
        if (impbChosen && !settings.MailerID.empty() && !settings.IMpbSerial.empty() &&
            !ImpbLabelSettingsProblem(settings, settingsFile)) {
            choices.push_back(&ImpbSerialSequence());
        }
    }
    if (choices.empty()) {
        WriteSettingsInTurn(settings, file, settingsFile, turn);
        return;
    }
    // The serial the user set is the last one used: the shared serial takes it.
    bool kept = false;
    std::optional<UserError> failed;
    for (const StoredSequence* sequence : choices) {
        const std::string serial = settings.*sequence->field;
        try {
            // The user's serial is passed as both the last and the next number, marked as the
            // user's, with no notice callback.
            SettleWithDesks(sequence->sharing, settings,
                            {SharedId(sequence->sharing, settings), serial, serial, true}, {},
                            [&](const std::string& settled) {
                                settings.*sequence->field = settled;
                                WriteSettingsInTurn(settings, file, settingsFile, turn);
                                kept = true;
                            });
        } catch (const UserError& error) {
            // A failed settle puts the user's serial back, keeps only the first error and goes on
            // to the next serial.
            settings.*sequence->field = serial;
            if (!failed) {
                failed = error;
            }
        }
    }
    // When only the shared serial fails, the settings file is written all
    // the same and the shared serial's error is told after.
    if (!kept) {
        // The file is written here when no settle wrote it, including when every settle failed.
        WriteSettingsInTurn(settings, file, settingsFile, turn);
    }
    if (failed) {
        throw *failed;
    }
}

void RefreshSequences(AppSettings& settings, const std::string& settingsFile) {
    // No turn, no backup and no write.
    AdoptSavedSequences(settings, ReadSettingsFile(settingsFile));
}

} // namespace vell3
