#pragma once

#include "ProfileFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vell3 {

// A small file beside the settings file that keeps the sequence steps of a
// run that makes one document per mailer, so that each step is made durable
// by one write in place and one fdatasync instead of a rewrite of the whole
// settings file. The settings file stays where the sequences are kept: every
// program reads it with the journal laid over it (ReadSettingsFile), and every
// whole write of it in a turn takes the journal's values in and empties the
// journal.
//
// For each sequence field the journal holds the value the settings file had
// when the steps began (its base) and the last value stepped. The last value
// stands only while the settings file still holds the base: once the file has
// been written whole it has moved off the base and the journal is stale. The
// rule compares texts, never numbers, as sequences count down and wrap.
struct SequenceJournalEntry {
    std::optional<std::string> base; // none: the settings file had no such key
    std::string latest;
    bool operator==(const SequenceJournalEntry&) const = default;
};

// One entry per sequence field, in the order of SequenceFields().
inline constexpr std::size_t kJournalFields = 3;
using SequenceJournalEntries = std::array<std::optional<SequenceJournalEntry>, kJournalFields>;

struct SequenceJournalState {
    std::uint64_t generation = 0; // 0: nothing was ever written
    SequenceJournalEntries entries;
    bool Empty() const;
};

// The longest value an entry keeps; a longer one is stepped the whole way.
inline constexpr std::size_t kJournalValueCharacters = 30;
bool FitsJournal(const SequenceJournalEntry& entry);

// The journal of the settings file at `settingsPath` as it was last written
// whole: of its two slots, the valid one of the highest generation (a torn or
// garbled slot is passed over). A file that is missing or holds no valid slot
// reads as empty.
SequenceJournalState ReadSequenceJournal(const std::string& settingsPath);

// The journal open for writing within a settings file turn, made when missing
// (its folder synced once, so that the name survives a crash).
class SequenceJournalWriter {
public:
    // Throws UserError(SettingsWriteError(settingsPath)) when the journal can
    // be neither opened nor made.
    explicit SequenceJournalWriter(const std::string& settingsPath);
    ~SequenceJournalWriter();
    SequenceJournalWriter(const SequenceJournalWriter&) = delete;
    SequenceJournalWriter& operator=(const SequenceJournalWriter&) = delete;

    // Writes `entries` as the generation after `current`'s into the slot
    // `current` is not in, with one write, and syncs it to disk with one
    // fdatasync. Throws UserError(SettingsWriteError(settingsPath)).
    void Write(const SequenceJournalState& current, const SequenceJournalEntries& entries);

private:
    std::string settingsPath_;
    int fd_ = -1;
};

// The settings file as every program reads it: the profile file with each
// journal entry that still stands laid over its sequence key. When `journal`
// is given it receives the journal read, keeping only the entries that stand.
ProfileFile ReadSettingsFile(const std::string& path, SequenceJournalState* journal = nullptr);

// Lays the journal's standing entries over `file` and drops the stale ones
// from `journal`.
void OverlaySequenceJournal(ProfileFile& file, SequenceJournalState& journal);

// After the settings file was written whole: its journal, when it holds
// entries, is emptied (and synced, so that an emptied journal cannot come
// back after a power cut and lay an old step over a value set since). A
// journal that holds nothing is left alone. Throws
// UserError(SettingsWriteError(settingsPath)) when the entries cannot be
// emptied (the settings file is written by then; stale entries stay ignored).
void EmptySequenceJournal(const std::string& settingsPath);

} // namespace vell3
