/*
 * Numbers each document of a per-mailer run through StepSequenceInJournal, notes that a step
 * happened, and writes the settings file whole through SaveSettings once, on Fold or when the run
 * is destroyed.
 */
#include "SequenceJournalRun.h"

#include "SettingsFile.h"
#include "UserError.h"

#include <exception>
#include <utility>

namespace vell3 {

SequenceJournalRun::SequenceJournalRun(AppSettings& settings, std::string settingsFile)
    : settings_(settings), settingsFile_(std::move(settingsFile)) {}

SequenceJournalRun::~SequenceJournalRun() {
    try {
        Fold();
    } catch (const std::exception&) {
        // The steps stay in the journal, which every program reads.
    }
}

std::string SequenceJournalRun::Step(const StoredSequence& sequence,
                                     const std::optional<std::string>& chosen,
                                     const SequenceNotice& notice) {
    std::string number = StepSequenceInJournal(settings_, settingsFile_, sequence, chosen, notice);
    stepped_ = true;
    return number;
}

void SequenceJournalRun::Fold() {
    // Clearing the flag before saving means a repeated Fold with no new Step does nothing, even
    // after a save that threw.
    if (!std::exchange(stepped_, false)) {
        return;
    }
    SaveSettings(settings_, settingsFile_);
}

} // namespace vell3
