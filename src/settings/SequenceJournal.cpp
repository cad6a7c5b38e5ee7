/*
 * Keeps the latest values of the sequence fields in a small journal beside the settings file, so
 * that one such value can be saved with a single page write instead of rewriting the whole file.
 * Each write encodes every entry, with a generation number and a CRC-32, into one of two slots,
 * and the slot is chosen by the generation's parity. Reading keeps the valid slot with the higher
 * generation. ReadSettingsFile reads the journal before the profile, then overlays each entry
 * whose recorded base still equals the file's value and drops the others. EmptySequenceJournal
 * writes a generation with no entries.
 */
#include "SequenceJournal.h"

#include "SettingsFile.h"
#include "UserError.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vell3 {

namespace {

// The file holds two slots, each on a page of its own so that a torn write
// of one never touches the other. A slot:
//   0  magic "V3SEQJ01"
//   8  generation, 64-bit little-endian
//  16  one entry per sequence field, 64 bytes each:
//        0 flags (1: the entry is there, 2: its base is there)
//        1 length of the base, 2 length of the latest value, 3 zero
//        4 base, 30 ASCII characters padded with blanks
//       34 latest value, likewise
// 208  CRC-32 of bytes 0-207, little-endian
constexpr char kMagic[8] = {'V', '3', 'S', 'E', 'Q', 'J', '0', '1'};
// Slot 0 starts at offset 0 and slot 1 at offset 4096.
constexpr std::size_t kSlotSpacing = 4096;
constexpr std::size_t kEntriesAt = 16;
// Flags, two length bytes and a zero byte, followed by two value fields; with 30 characters per
// value this comes to 64 bytes.
constexpr std::size_t kEntrySize = 4 + 2 * kJournalValueCharacters;
// The CRC comes straight after the last entry, and the slot ends 4 bytes later.
constexpr std::size_t kCrcAt = kEntriesAt + kJournalFields * kEntrySize;
constexpr std::size_t kSlotSize = kCrcAt + 4;
constexpr unsigned char kEntryThere = 1;
constexpr unsigned char kBaseThere = 2;

using Slot = std::array<unsigned char, kSlotSize>;

// The zlib CRC-32 starts from its initial value and covers every byte before the CRC field, which
// excludes the field itself.
std::uint32_t Crc(const Slot& slot) {
    return static_cast<std::uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), slot.data(), kCrcAt));
}

// Writes the low `bytes` bytes of value with the least significant first; for example 0x0102 with
// 2 bytes gives 02 01.
void PutLittle(Slot& slot, std::size_t at, std::uint64_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        slot[at + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

std::uint64_t GetLittle(const Slot& slot, std::size_t at, std::size_t bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        value |= static_cast<std::uint64_t>(slot[at + i]) << (8 * i);
    }
    return value;
}

// The field is filled with blanks and then overwritten from its start; callers keep the text
// within kJournalValueCharacters (Write checks this through FitsJournal).
void PutText(Slot& slot, std::size_t at, const std::string& text) {
    std::fill_n(slot.begin() + static_cast<std::ptrdiff_t>(at), kJournalValueCharacters, ' ');
    std::copy(text.begin(), text.end(), slot.begin() + static_cast<std::ptrdiff_t>(at));
}

// Decode checks length against the field's size before it calls this.
std::string GetText(const Slot& slot, std::size_t at, std::size_t length) {
    return {slot.begin() + static_cast<std::ptrdiff_t>(at),
            slot.begin() + static_cast<std::ptrdiff_t>(at + length)};
}

Slot Encode(std::uint64_t generation, const SequenceJournalEntries& entries) {
    // The zero start leaves the flags, the lengths and the fourth byte at zero for absent entries,
    // and absent entries are still padded with blanks.
    Slot slot{};
    std::copy(std::begin(kMagic), std::end(kMagic), slot.begin());
    PutLittle(slot, 8, generation, 8);
    for (std::size_t i = 0; i < kJournalFields; ++i) {
        const std::size_t at = kEntriesAt + i * kEntrySize;
        const auto& entry = entries[i];
        if (!entry) {
            PutText(slot, at + 4, {});
            PutText(slot, at + 4 + kJournalValueCharacters, {});
            continue;
        }
        slot[at] = static_cast<unsigned char>(kEntryThere | (entry->base ? kBaseThere : 0));
        const std::string base = entry->base.value_or(std::string());
        // The lengths fit in one byte because each value is at most kJournalValueCharacters long.
        slot[at + 1] = static_cast<unsigned char>(base.size());
        slot[at + 2] = static_cast<unsigned char>(entry->latest.size());
        PutText(slot, at + 4, base);
        PutText(slot, at + 4 + kJournalValueCharacters, entry->latest);
    }
    PutLittle(slot, kCrcAt, Crc(slot), 4);
    return slot;
}

// A slot with the wrong magic or a CRC mismatch is rejected, which covers a torn write as well as
// a slot never written.
std::optional<SequenceJournalState> Decode(const Slot& slot) {
    if (!std::equal(std::begin(kMagic), std::end(kMagic), slot.begin()) ||
        GetLittle(slot, kCrcAt, 4) != Crc(slot)) {
        return std::nullopt;
    }
    SequenceJournalState state;
    state.generation = GetLittle(slot, 8, 8);
    for (std::size_t i = 0; i < kJournalFields; ++i) {
        const std::size_t at = kEntriesAt + i * kEntrySize;
        if ((slot[at] & kEntryThere) == 0) {
            continue;
        }
        const std::size_t baseLength = slot[at + 1];
        const std::size_t latestLength = slot[at + 2];
        // A length beyond the field rejects the whole slot, not just the entry.
        if (baseLength > kJournalValueCharacters || latestLength > kJournalValueCharacters) {
            return std::nullopt;
        }
        SequenceJournalEntry entry;
        // The base flag separates a missing base, which matches a key missing from the file, from
        // an empty base.
        if ((slot[at] & kBaseThere) != 0) {
            entry.base = GetText(slot, at + 4, baseLength);
        }
        entry.latest = GetText(slot, at + 4 + kJournalValueCharacters, latestLength);
        state.entries[i] = std::move(entry);
    }
    return state;
}

// The slot a generation is written to: the generations alternate between
// the two, so the next write never touches the slot that stands.
std::size_t SlotOffset(std::uint64_t generation) {
    // Example: generation 1 goes to offset 4096, generation 2 to offset 0, and generation 3 to
    // 4096 again.
    return (generation % 2) * kSlotSpacing;
}

bool ReadSlot(int fd, std::size_t offset, Slot& slot) {
    std::size_t done = 0;
    while (done < slot.size()) {
        const ssize_t n =
            ::pread(fd, slot.data() + done, slot.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A read that reaches the end of a short file returns 0, and the slot counts as
        // unreadable.
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// An open file descriptor, closed with the object.
class OpenFd {
public:
    explicit OpenFd(int fd) : fd_(fd) {}
    ~OpenFd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    OpenFd(const OpenFd&) = delete;
    OpenFd& operator=(const OpenFd&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

SequenceJournalState ReadOpenJournal(int fd) {
    SequenceJournalState newest;
    // Slots that cannot be read or decoded are skipped; when neither slot stands, the default
    // state is returned.
    for (const std::size_t offset : {std::size_t{0}, kSlotSpacing}) {
        Slot slot{};
        if (!ReadSlot(fd, offset, slot)) {
            continue;
        }
        const auto state = Decode(slot);
        // A slot stands only where its generation is written.
        if (state && SlotOffset(state->generation) == offset &&
            state->generation > newest.generation) {
            newest = *state;
        }
    }
    return newest;
}

void SyncFolderOf(const std::string& path) {
    // For a bare file name the parent path is empty, so "." is synced instead.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const OpenFd dir(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) {
        // Best effort, as for the settings file's own rename.
        (void)::fsync(dir.Get());
    }
}

} // namespace

bool SequenceJournalState::Empty() const {
    return std::none_of(entries.begin(), entries.end(),
                        [](const auto& entry) { return entry.has_value(); });
}

bool FitsJournal(const SequenceJournalEntry& entry) {
    return entry.latest.size() <= kJournalValueCharacters &&
           entry.base.value_or(std::string()).size() <= kJournalValueCharacters;
}

SequenceJournalState ReadSequenceJournal(const std::string& settingsPath) {
    // A journal that cannot be opened reads as the default state.
    const OpenFd fd(::open(SettingsJournalFile(settingsPath).c_str(), O_RDONLY | O_CLOEXEC));
    return fd.Get() >= 0 ? ReadOpenJournal(fd.Get()) : SequenceJournalState{};
}

SequenceJournalWriter::SequenceJournalWriter(const std::string& settingsPath)
    : settingsPath_(settingsPath) {
    const std::string path = SettingsJournalFile(settingsPath);
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    // The file is created only when it is missing; the folder is then synced so that the new name
    // survives a crash.
    if (fd_ < 0 && errno == ENOENT) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            SyncFolderOf(path);
        }
    }
    if (fd_ < 0) {
        throw UserError(SettingsWriteError(settingsPath_));
    }
}

SequenceJournalWriter::~SequenceJournalWriter() {
    ::close(fd_);
}

void SequenceJournalWriter::Write(const SequenceJournalState& current,
                                  const SequenceJournalEntries& entries) {
    // Every entry is checked before anything is written, so a value that is too long throws and
    // leaves the journal unchanged.
    if (!std::all_of(entries.begin(), entries.end(),
                     [](const auto& entry) { return !entry || FitsJournal(*entry); })) {
        throw std::logic_error("a sequence value too long for the journal");
    }
    // The next generation lands in the slot opposite the current one, so a torn write leaves the
    // standing slot readable.
    const std::uint64_t generation = current.generation + 1;
    const Slot slot = Encode(generation, entries);
    const ssize_t written =
        ::pwrite(fd_, slot.data(), slot.size(), static_cast<off_t>(SlotOffset(generation)));
    // A short write or a failed data sync throws, and the standing slot still holds the previous
    // generation.
    if (written != static_cast<ssize_t>(slot.size()) || ::fdatasync(fd_) != 0) {
        throw UserError(SettingsWriteError(settingsPath_));
    }
}

void OverlaySequenceJournal(ProfileFile& file, SequenceJournalState& journal) {
    const auto& fields = SequenceFields();
    for (std::size_t i = 0; i < kJournalFields; ++i) {
        auto& entry = journal.entries[i];
        if (!entry) {
            continue;
        }
        const SequenceKeyName key = SequenceKeyOf(fields[i]);
        // The comparison is between optionals, so a missing key matches a missing base. Example:
        // with base "100" and latest "105", a file value of "100" is set to "105", while a file
        // value of "120" drops the entry and keeps "120".
        if (file.Get(key.section, key.key) != entry->base) {
            // The file was written whole since: its value stands.
            entry.reset();
            continue;
        }
        // The dropped entries are also removed from journal, so the caller sees only entries that
        // still apply.
        file.Set(key.section, key.key, entry->latest);
    }
}

ProfileFile ReadSettingsFile(const std::string& path, SequenceJournalState* journal) {
    // The journal first: a file written whole after it was read has moved off
    // every base in it, so the pair read is never older than the journal.
    SequenceJournalState read = ReadSequenceJournal(path);
    ProfileFile file = ProfileFile::Read(path);
    OverlaySequenceJournal(file, read);
    // The journal state is returned only when the caller asks for it.
    if (journal != nullptr) {
        *journal = std::move(read);
    }
    return file;
}

void EmptySequenceJournal(const std::string& settingsPath) {
    const SequenceJournalState current = ReadSequenceJournal(settingsPath);
    // Nothing is written when the journal already holds no entry.
    if (current.Empty()) {
        return;
    }
    // The file is opened without O_CREAT: a journal that had entries must already exist.
    const OpenFd fd(::open(SettingsJournalFile(settingsPath).c_str(), O_RDWR | O_CLOEXEC));
    const std::uint64_t generation = current.generation + 1;
    // With no entries given, every entry is encoded as absent.
    const Slot slot = Encode(generation, {});
    if (fd.Get() < 0 ||
        ::pwrite(fd.Get(), slot.data(), slot.size(), static_cast<off_t>(SlotOffset(generation))) !=
            static_cast<ssize_t>(slot.size()) ||
        ::fdatasync(fd.Get()) != 0) {
        throw UserError(SettingsWriteError(settingsPath));
    }
}

} // namespace vell3
