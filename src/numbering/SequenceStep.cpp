#include "SequenceStep.h"

#include "MailerSequence.h"
#include "ProfileFile.h"
#include "SequenceSettingsCheck.h"
#include "SettingsFile.h"
#include "SharedSerial.h"
#include "UserError.h"

#include <vector>

namespace vell3 {

const StoredSequence& SerialSequence() {
    static const StoredSequence sequence{
        &AppSettings::SerialNum,
        [](const AppSettings&, const std::string& last) { return StepSerial(last, +1); }, true};
    return sequence;
}

const StoredSequence& PrePrintedSequence() {
    static const StoredSequence sequence{&AppSettings::MailerNum,
                                         [](const AppSettings& settings, const std::string& last) {
                                             return StepMailerNumber(last,
                                                                     settings.Increment ? +1 : -1);
                                         },
                                         false};
    return sequence;
}

const StoredSequence& MailerSequence(const AppSettings& settings) {
    return settings.PrintBarCode ? SerialSequence() : PrePrintedSequence();
}

std::string StepSequence(AppSettings& settings, const std::string& settingsFile,
                         const StoredSequence& sequence, const std::optional<std::string>& chosen,
                         const SequenceNotice& notice) {
    const SettingsFileTurn turn(settingsFile);
    ProfileFile file = ProfileFile::Read(settingsFile);
    // What a failed step puts back: the sequence fields and what was seen.
    std::vector<std::string> values;
    for (const auto field : SequenceFields()) {
        values.push_back(settings.*field);
    }
    const auto seen = settings.SeenSequenceValues;
    const bool setByUser = SequenceSetByUser(settings, sequence.field);
    try {
        AdoptSavedSequences(settings, file);
        // What another program saved is checked as the user's own value is.
        const auto problem = sequence.sharedByDesks ? LabelSettingsProblem(settings, settingsFile)
                                                    : MailerSettingsProblem(settings, settingsFile);
        if (problem && !chosen) {
            throw UserError(*problem);
        }
        const std::string last = settings.*sequence.field;
        const std::string next = chosen ? *chosen : sequence.next(settings, last);
        const auto keep = [&](const std::string& number) {
            settings.*sequence.field = number;
            WriteSettingsInTurn(settings, file, settingsFile, turn);
        };
        const bool shared = settings.DataFolder && !settings.DataFolder->empty();
        if (!sequence.sharedByDesks || !shared) {
            keep(next);
            return next;
        }
        return SettleSharedSerial(WritableFolder(settings),
                                  {settings.CustID, last, next, chosen.has_value() || setByUser},
                                  notice, keep);
    } catch (...) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            settings.*SequenceFields()[i] = values[i];
        }
        settings.SeenSequenceValues = seen;
        throw;
    }
}

void SaveSettingsAndChoice(AppSettings& settings, const std::string& settingsFile) {
    const SettingsFileTurn turn(settingsFile);
    ProfileFile file = ProfileFile::Read(settingsFile);
    const bool chosen = SequenceSetByUser(settings, &AppSettings::SerialNum);
    AdoptSavedSequences(settings, file);
    const bool shared = settings.DataFolder && !settings.DataFolder->empty();
    if (!chosen || !shared || settings.CustID == kUnsetCustomerId ||
        LabelSettingsProblem(settings, settingsFile)) {
        WriteSettingsInTurn(settings, file, settingsFile, turn);
        return;
    }
    // The serial the user set is the last one used: the shared serial takes it.
    const std::string serial = settings.SerialNum;
    bool kept = false;
    try {
        SettleSharedSerial(WritableFolder(settings), {settings.CustID, serial, serial, true}, {},
                           [&](const std::string& settled) {
                               settings.SerialNum = settled;
                               WriteSettingsInTurn(settings, file, settingsFile, turn);
                               kept = true;
                           });
    } catch (const UserError&) {
        if (!kept) {
            settings.SerialNum = serial;
            WriteSettingsInTurn(settings, file, settingsFile, turn);
        }
        throw;
    }
}

void RefreshSequences(AppSettings& settings, const std::string& settingsFile) {
    AdoptSavedSequences(settings, ProfileFile::Read(settingsFile));
}

} // namespace vell3
