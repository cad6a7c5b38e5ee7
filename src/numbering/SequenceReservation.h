#pragma once

#include "SequenceStep.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vell3 {

// The numbers of a run that makes one document (Mass Print into one PDF):
// no page of it exists before the whole document is written, so the run's
// numbers are made durable in one write of the settings file, not one per
// mailer. The file says the last number reserved; a crash or a kill then
// leaves the unprinted ones skipped, never used twice. Numbers not printed
// are handed back when the run ends, unless another program stepped the
// sequence meanwhile.
class SequenceReservation {
public:
    explicit SequenceReservation(std::string settingsFile);
    ~SequenceReservation();
    SequenceReservation(const SequenceReservation&) = delete;
    SequenceReservation& operator=(const SequenceReservation&) = delete;

    // How many mailers the run still means to print, the next one included:
    // the size of the next reservation.
    void Expect(std::uint32_t remaining);
    // The number of the next mailer numbered from `sequence` that the user
    // did not choose: the next one reserved, reserving the run's remaining
    // ones when none is left. The field then holds it. Nothing when the
    // sequence is not reserved here (desks sharing a DataFolder settle every
    // serial on its own): the caller steps it as usual. Throws UserError as
    // StepSequence does.
    std::optional<std::string> Take(AppSettings& settings, const StoredSequence& sequence);
    // Hands back the numbers not taken: before a number is stepped another
    // way (the Mailer Number dialog, a chosen number) and at the run's end.
    // Throws UserError when the settings file cannot be written; the numbers
    // then stay skipped.
    void GiveBack();

private:
    std::string settingsFile_;
    std::uint32_t expected_ = 1;
    AppSettings* settings_ = nullptr;
    const StoredSequence* sequence_ = nullptr;
    ReservedNumbers reserved_;
    std::size_t taken_ = 0;
};

} // namespace vell3
