#include "SequenceReservation.h"

#include "SettingsFile.h"
#include "UserError.h"

#include <utility>

namespace vell3 {

SequenceReservation::SequenceReservation(std::string settingsFile)
    : settingsFile_(std::move(settingsFile)) {}

SequenceReservation::~SequenceReservation() {
    try {
        GiveBack();
    } catch (const UserError&) {
        // The numbers stay skipped: the file still says the last reserved.
    }
}

void SequenceReservation::Expect(std::uint32_t remaining) {
    expected_ = remaining > 0 ? remaining : 1;
}

std::optional<std::string> SequenceReservation::Take(AppSettings& settings,
                                                     const StoredSequence& sequence) {
    if (sequence_ != &sequence || settings_ != &settings) {
        GiveBack();
    }
    if (taken_ == reserved_.numbers.size()) {
        reserved_ = ReserveSequence(settings, settingsFile_, sequence, expected_);
        taken_ = 0;
        if (reserved_.numbers.empty()) {
            return std::nullopt;
        }
        settings_ = &settings;
        sequence_ = &sequence;
    }
    const std::string& number = reserved_.numbers[taken_++];
    // The field holds this mailer's number while the file says the last one
    // reserved: the next mailer steps from this one, not from the file.
    settings.*sequence.field = number;
    settings.SeenSequenceValues[SequenceFieldName(sequence.field)] = reserved_.numbers.back();
    return number;
}

void SequenceReservation::GiveBack() {
    if (settings_ == nullptr || sequence_ == nullptr || reserved_.numbers.empty()) {
        return;
    }
    AppSettings& settings = *settings_;
    const StoredSequence& sequence = *sequence_;
    const ReservedNumbers reserved = std::exchange(reserved_, {});
    const std::size_t taken = std::exchange(taken_, 0);
    settings_ = nullptr;
    sequence_ = nullptr;
    const std::string& lastUsed = taken > 0 ? reserved.numbers[taken - 1] : reserved.before;
    GiveBackSequence(settings, settingsFile_, sequence, reserved.numbers.back(), lastUsed);
}

} // namespace vell3
