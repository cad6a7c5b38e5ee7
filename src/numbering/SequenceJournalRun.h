#pragma once

#include "SequenceStep.h"

#include <optional>
#include <string>

namespace vell3 {

// The numbers of a run that makes one document per mailer or label (Mass
// Print or Print Bar Codes to a printer: a print job for each): each is kept
// before its document goes out, by the cheap step of the settings file's
// sequence journal (StepSequenceInJournal), and the settings file is written
// whole once when the run ends, however it ends. A run killed before that
// leaves its steps in the journal, where every program reads them.
class SequenceJournalRun {
public:
    SequenceJournalRun(AppSettings& settings, std::string settingsFile);
    // Folds; a fold that fails leaves the steps in the journal, still read.
    ~SequenceJournalRun();
    SequenceJournalRun(const SequenceJournalRun&) = delete;
    SequenceJournalRun& operator=(const SequenceJournalRun&) = delete;

    // As StepSequence, on the run's settings.
    std::string Step(const StoredSequence& sequence, const std::optional<std::string>& chosen,
                     const SequenceNotice& notice = {});
    // Writes the settings file whole (SaveSettings), taking the journal's
    // steps in, when the run stepped since the last fold. Throws UserError as
    // SaveSettings does; the steps then stay in the journal.
    void Fold();

private:
    AppSettings& settings_;
    std::string settingsFile_;
    bool stepped_ = false;
};

} // namespace vell3
