#include "SharedSerial.h"

#include "EngineError.h"
#include "LockFileTurn.h"
#include "LogFields.h"
#include "LoggedSerials.h"
#include "MailerSequence.h"
#include "ProfileFile.h"
#include "UserError.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace vell3 {

namespace {

constexpr const char* kSerialSection = "LastSerial";
constexpr std::int64_t kCycle = 99999999; // serials 00000001 ... 99999999
constexpr std::size_t kSerialDigits = 8;
constexpr std::size_t kCustomerIdDigits = 9;
// What the lock file holds once the serial file has been kept.
constexpr std::string_view kKeptMark = "LastSerial.ini kept\n";

std::optional<std::int64_t> SerialValue(std::string_view serial) {
    if (serial.size() != kSerialDigits) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : serial) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// The nine digits of a customer ID as typed ("12-345-6789", "123456789"), or
// nothing for a text that is no customer ID.
std::optional<std::string> CustomerDigits(std::string_view typed) {
    std::string digits;
    for (const char c : typed) {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (c != '-') {
            return std::nullopt;
        }
    }
    if (digits.size() != kCustomerIdDigits) {
        return std::nullopt;
    }
    return digits;
}

// What the serial file says of one customer ID.
struct SharedEntry {
    enum class State {
        Kept,    // a serial
        NotKept, // never kept for this customer ID (or no file was ever kept)
        Damaged, // the file or the customer ID's entry cannot be read
        Lost,    // the file was kept once and is gone
    };
    State state = State::NotKept;
    std::string serial;              // for Kept
    std::string why;                 // for Damaged and Lost: what is wrong with the file
    std::vector<std::string> typed;  // the customer ID's keys as written before (with dashes)
    std::optional<ProfileFile> file; // what the serial is written into (nothing: a new file)
};

std::optional<std::string> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The serial file rebuilt from what can still be read of it: the other
// customer IDs' serials.
ProfileFile ReadableRest(const ProfileFile& damaged, const std::string& digits) {
    ProfileFile rest;
    for (const std::string& key : damaged.Keys(kSerialSection)) {
        const auto value = damaged.Get(kSerialSection, key);
        const auto owner = CustomerDigits(key);
        if (owner && *owner != digits && value && SerialValue(*value)) {
            rest.Set(kSerialSection, key, *value);
        }
    }
    return rest;
}

SharedEntry ReadSharedEntry(const std::string& path, const std::string& digits, bool everKept) {
    SharedEntry entry;
    const auto content = ReadWhole(path);
    std::error_code error;
    if (!content && std::filesystem::exists(path, error)) {
        entry.state = SharedEntry::State::Damaged;
        entry.why = "cannot be read";
        return entry;
    }
    if (!content) {
        if (everKept) {
            entry.state = SharedEntry::State::Lost;
            entry.why = "was deleted";
        }
        return entry;
    }
    const ProfileFile file = ProfileFile::Parse(*content);
    const auto damaged = [&](const char* why) {
        entry.state = SharedEntry::State::Damaged;
        entry.why = why;
        entry.file = ReadableRest(file, digits);
        return entry;
    };
    if (content->find_first_not_of(" \t\r\n") == std::string::npos) {
        return damaged("is empty");
    }
    if (content->find('\0') != std::string::npos || !file.HasSection(kSerialSection)) {
        return damaged("is damaged");
    }
    entry.file = file;
    std::vector<std::string> serials;
    for (const std::string& key : file.Keys(kSerialSection)) {
        if (CustomerDigits(key) != digits) {
            continue;
        }
        const auto value = file.Get(kSerialSection, key);
        if (!value || !SerialValue(*value)) {
            return damaged("is damaged");
        }
        if (key != digits) {
            entry.typed.push_back(key);
        }
        serials.push_back(*value);
    }
    if (!serials.empty()) {
        entry.state = SharedEntry::State::Kept;
        entry.serial = LatestSerial(serials);
    }
    return entry;
}

// The customer ID's serials in the shared log, or nothing when the log cannot
// be read.
std::optional<std::vector<std::string>> SerialsInLog(const std::string& logPath,
                                                     const std::string& digits) {
    // A log that cannot be read here is not the program's end: the caller
    // decides without it.
    const tables::ReportingOff quiet;
    try {
        return log::LoggedSerials(logPath, digits);
    } catch (const tables::EngineException&) {
        return std::nullopt;
    }
}

// The log shows the desk's own last serial used after the shared one: a
// mailer with it stands in the log after every mailer with the shared serial.
bool UsedAfter(const std::vector<std::string>& logged, const std::string& own,
               const std::string& shared) {
    const auto ownAt = std::find(logged.rbegin(), logged.rend(), own);
    const auto sharedAt = std::find(logged.rbegin(), logged.rend(), shared);
    return ownAt != logged.rend() && ownAt < sharedAt;
}

std::string RecoveredNotice(const std::string& path, const std::string& why,
                            const std::string& digits, const std::string& logPath,
                            const std::string& latest, const std::string& next) {
    return "The shared serial file " + path + " " + why + ". The last serial of customer ID " +
           digits + " was recovered from the mailing log " + logPath + ": " + latest +
           ". The next serial is " + next +
           ", and the file keeps it again. Label barcodes printed without a mailer are not in "
           "the log: if any were printed after it, set the next serial in the Mailer Number "
           "dialog.";
}

std::string RefusedText(const std::string& path, const std::string& why, const std::string& digits,
                        const std::string& logPath, bool logUnreadable) {
    return "The shared serial file " + path + " " + why + ", and the mailing log " + logPath +
           (logUnreadable
                ? " could not be read to recover the last serial of customer ID " + digits + " from"
                : " holds no mailer of customer ID " + digits +
                      " to recover the last serial from") +
           ". Nothing was printed.\r\rPlease " + (logUnreadable ? "try again, " : "") +
           "restore the file, or set the next serial in the Mailer Number dialog.";
}

std::string UnreadableLogText(const std::string& path, const std::string& digits,
                              const std::string& logPath) {
    return "The shared serial file " + path + " holds no serial of customer ID " + digits +
           " yet, and the mailing log " + logPath +
           " could not be read to find the customer ID's last serial. Nothing was "
           "printed.\r\rPlease try again.";
}

void MarkKept(LockFileTurn& turn) {
    tables::PosixFile& lock = turn.File();
    if (lock.Size() == 0) {
        // A mark that cannot be written only weakens what a later turn can
        // tell; the serial itself is kept.
        static_cast<void>(lock.WriteAt(0, kKeptMark.data(), kKeptMark.size()));
        static_cast<void>(lock.Sync());
    }
}

} // namespace

std::string LaterSerial(std::string_view a, std::string_view b) {
    const auto va = SerialValue(a);
    const auto vb = SerialValue(b);
    if (!va || !vb) {
        return std::string(va ? a : b);
    }
    // 99999999 and 00000000 share a place: each is followed by 00000001.
    const std::int64_t ahead = ((*va % kCycle) - (*vb % kCycle) + kCycle) % kCycle;
    return std::string(ahead < kCycle / 2 ? a : b);
}

std::string LatestSerial(const std::vector<std::string>& serials) {
    if (serials.empty()) {
        return {};
    }
    std::string latest = serials.back();
    for (const std::string& serial : serials) {
        latest = LaterSerial(serial, latest);
    }
    return latest;
}

std::string SettleSharedSerial(const std::string& folder, const DeskSerial& desk,
                               const std::function<void(const std::string&)>& notice,
                               const std::function<void(const std::string& serial)>& keep) {
    const auto digits = CustomerDigits(desk.customerId);
    if (!digits) {
        throw UserError("The customer ID " + desk.customerId + " has no nine digits.");
    }
    const std::string path = folder + kSharedSerialFile;
    const std::string lockPath = folder + kSharedSerialLockFile;
    const std::string logPath = log::LogFilePath(folder);
    LockFileTurn turn(lockPath, kSharedSerialLockWait, "Unable to open " + lockPath);

    const SharedEntry entry = ReadSharedEntry(path, *digits, turn.File().Size() > 0);
    std::string serial;
    switch (entry.state) {
    case SharedEntry::State::Kept: {
        serial = StepSerial(entry.serial, +1);
        if (desk.chosen) {
            serial = desk.next;
        } else if (desk.last != entry.serial && LaterSerial(desk.last, entry.serial) == desk.last) {
            // Ahead on the cycle, or a fresh desk far behind: only the log
            // tells the two apart.
            const auto logged = SerialsInLog(logPath, *digits);
            if (logged && UsedAfter(*logged, desk.last, entry.serial)) {
                serial = desk.next;
            }
        }
        break;
    }
    case SharedEntry::State::NotKept: {
        serial = desk.next;
        if (!desk.chosen) {
            const auto logged = SerialsInLog(logPath, *digits);
            if (!logged) {
                throw UserError(UnreadableLogText(path, *digits, logPath));
            }
            if (!logged->empty()) {
                const std::string latest = LatestSerial(*logged);
                serial = StepSerial(latest, +1);
                if (notice) {
                    notice(RecoveredNotice(path, "holds no serial of customer ID " + *digits,
                                           *digits, logPath, latest, serial));
                }
            }
        }
        break;
    }
    case SharedEntry::State::Damaged:
    case SharedEntry::State::Lost: {
        serial = desk.next;
        if (!desk.chosen) {
            const auto logged = SerialsInLog(logPath, *digits);
            if (!logged || logged->empty()) {
                throw UserError(RefusedText(path, entry.why, *digits, logPath, !logged));
            }
            const std::string latest = LatestSerial(*logged);
            serial = StepSerial(latest, +1);
            if (notice) {
                notice(RecoveredNotice(path, entry.why, *digits, logPath, latest, serial));
            }
        }
        break;
    }
    }

    ProfileFile file = entry.file.value_or(ProfileFile{});
    file.Set(kSerialSection, *digits, serial);
    // Desks of an earlier version read the key as it was typed.
    for (const std::string& typed : entry.typed) {
        file.Set(kSerialSection, typed, serial);
    }
    if (!file.WriteAtomically(path)) {
        throw UserError("Unable to write to " + path);
    }
    MarkKept(turn);
    keep(serial);
    return serial;
}

} // namespace vell3
