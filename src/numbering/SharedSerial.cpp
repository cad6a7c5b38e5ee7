#include "SharedSerial.h"

#include "EngineError.h"
#include "ImpbNumber.h"
#include "LabelNumberLayout.h"
#include "LockFileTurn.h"
#include "LockWaits.h"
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
constexpr const char* kImpbSerialSection = "IMpbSerial";
constexpr std::int64_t kCycle = 99999999; // serials 00000001 ... 99999999

std::optional<std::int64_t> SerialValue(std::string_view serial) {
    if (serial.size() != label_number::kSerialDigits) {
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
    if (digits.size() != label_number::kCustomerIdDigits) {
        return std::nullopt;
    }
    return digits;
}

// The nine digits of a customer ID, or nothing.
std::optional<std::string> CustomerKey(std::string_view typed) {
    return CustomerDigits(typed);
}

// A Mailer ID of 6 or 9 digits as USPS gives it, or nothing.
std::optional<std::string> MailerIdKey(std::string_view typed) {
    if (std::holds_alternative<ImpbError>(ImpbSerialLength(typed))) {
        return std::nullopt;
    }
    return std::string(typed);
}

// Which serial the desks share, and how it counts: the legacy identifier
// serial of a customer ID, or the IMpb serial of a Mailer ID.
struct Scheme {
    const char* fileName;
    const char* lockFileName;
    const char* section;
    const char* serialName; // in messages: "serial", "IMpb serial"
    const char* idName;     // in messages: "customer ID", "Mailer ID"
    // The key of an ID as typed, or nothing for a text that is no such ID.
    std::optional<std::string> (*keyOf)(std::string_view typed);
    // The text a key refuses when the desk's ID is no such ID.
    std::string (*noIdText)(const std::string& typed);
    // Whether a value of the file is a serial of the key's ID.
    bool (*isSerial)(const std::string& key, std::string_view value);
    // The serial after `serial`; throws UserError when there is none.
    std::string (*next)(const std::string& key, const std::string& serial);
    // The later of two serials, and the latest of a run in the order used.
    std::string (*later)(std::string_view a, std::string_view b);
    // The ID's serials in the shared log, in record order.
    std::vector<std::string> (*logged)(const std::string& logPath, const std::string& key);
    // A desk's own serial ahead of the shared one counts only when the log
    // shows it used later (the legacy serial wraps: ahead and far behind look
    // alike); else it counts as it stands.
    bool aheadNeedsLog;
};

std::string LatestOf(const Scheme& scheme, const std::vector<std::string>& serials) {
    if (serials.empty()) {
        return {};
    }
    std::string latest = serials.back();
    for (const std::string& serial : serials) {
        latest = scheme.later(serial, latest);
    }
    return latest;
}

const Scheme& LegacyScheme() {
    static const Scheme scheme{
        kSharedSerialFile,
        kSharedSerialLockFile,
        kSerialSection,
        "serial",
        "customer ID",
        CustomerKey,
        [](const std::string& typed) {
            return "The customer ID " + typed + " has no nine digits.";
        },
        [](const std::string&, std::string_view value) { return SerialValue(value).has_value(); },
        [](const std::string&, const std::string& serial) { return StepSerial(serial, +1); },
        LaterSerial,
        [](const std::string& logPath, const std::string& key) {
            return log::LoggedSerials(logPath, key);
        },
        true};
    return scheme;
}

const Scheme& ImpbScheme() {
    static const Scheme scheme{
        kSharedImpbSerialFile, kSharedImpbSerialLockFile, kImpbSerialSection, "IMpb serial",
        "Mailer ID", MailerIdKey,
        [](const std::string& typed) {
            return "The Mailer ID " + typed + " is not 6 or 9 digits as USPS gives it.";
        },
        [](const std::string& key, std::string_view value) {
            return StepImpbSerial(key, value, 0).Ok();
        },
        [](const std::string& key, const std::string& serial) {
            return StepImpbSerial(key, serial, +1).ValueOrThrow();
        },
        // Serials of one width: the larger is the later.
        [](std::string_view a, std::string_view b) { return std::string(a < b ? b : a); },
        [](const std::string& logPath, const std::string& key) {
            return log::LoggedImpbSerials(logPath, key);
        },
        false};
    return scheme;
}

// What the lock file holds once the serial file has been kept.
std::string KeptMark(const Scheme& scheme) {
    return std::string(scheme.fileName) + " kept\n";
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

// The serial file rebuilt from what can still be read of it: the other IDs'
// serials.
ProfileFile ReadableRest(const Scheme& scheme, const ProfileFile& damaged,
                         const std::string& digits) {
    ProfileFile rest;
    for (const std::string& key : damaged.Keys(scheme.section)) {
        const auto value = damaged.Get(scheme.section, key);
        const auto owner = scheme.keyOf(key);
        if (owner && *owner != digits && value && scheme.isSerial(*owner, *value)) {
            rest.Set(scheme.section, key, *value);
        }
    }
    return rest;
}

SharedEntry ReadSharedEntry(const Scheme& scheme, const std::string& path,
                            const std::string& digits, bool everKept) {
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
        entry.file = ReadableRest(scheme, file, digits);
        return entry;
    };
    if (content->find_first_not_of(" \t\r\n") == std::string::npos) {
        return damaged("is empty");
    }
    if (content->find('\0') != std::string::npos || !file.HasSection(scheme.section)) {
        return damaged("is damaged");
    }
    entry.file = file;
    std::vector<std::string> serials;
    for (const std::string& key : file.Keys(scheme.section)) {
        if (scheme.keyOf(key) != digits) {
            continue;
        }
        const auto value = file.Get(scheme.section, key);
        if (!value || !scheme.isSerial(digits, *value)) {
            return damaged("is damaged");
        }
        if (key != digits) {
            entry.typed.push_back(key);
        }
        serials.push_back(*value);
    }
    if (!serials.empty()) {
        entry.state = SharedEntry::State::Kept;
        entry.serial = LatestOf(scheme, serials);
    }
    return entry;
}

// The ID's serials in the shared log, or nothing when the log cannot be read.
std::optional<std::vector<std::string>>
SerialsInLog(const Scheme& scheme, const std::string& logPath, const std::string& digits) {
    // A log that cannot be read here is not the program's end: the caller
    // decides without it.
    const tables::ReportingOff quiet;
    try {
        return scheme.logged(logPath, digits);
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

// "the shared serial file", "of customer ID 123456789", as a scheme names them.
std::string SharedFile(const Scheme& scheme, const std::string& path) {
    return "The shared " + std::string(scheme.serialName) + " file " + path;
}

std::string OfId(const Scheme& scheme, const std::string& digits) {
    return " of " + std::string(scheme.idName) + " " + digits;
}

std::string RecoveredNotice(const Scheme& scheme, const std::string& path, const std::string& why,
                            const std::string& digits, const std::string& logPath,
                            const std::string& latest, const std::string& next) {
    const std::string serial = scheme.serialName;
    return SharedFile(scheme, path) + " " + why + ". The last " + serial + OfId(scheme, digits) +
           " was recovered from the mailing log " + logPath + ": " + latest + ". The next " +
           serial + " is " + next +
           ", and the file keeps it again. Label barcodes printed without a mailer are not in "
           "the log: if any were printed after it, set the next " +
           serial + " in the Mailer Number dialog.";
}

std::string RefusedText(const Scheme& scheme, const std::string& path, const std::string& why,
                        const std::string& digits, const std::string& logPath, bool logUnreadable) {
    const std::string serial = scheme.serialName;
    return SharedFile(scheme, path) + " " + why + ", and the mailing log " + logPath +
           (logUnreadable ? " could not be read to recover the last " + serial +
                                OfId(scheme, digits) + " from"
                          : " holds no mailer" + OfId(scheme, digits) + " to recover the last " +
                                serial + " from") +
           ". Nothing was printed.\r\rPlease " + (logUnreadable ? "try again, " : "") +
           "restore the file, or set the next " + serial + " in the Mailer Number dialog.";
}

std::string UnreadableLogText(const Scheme& scheme, const std::string& path,
                              const std::string& digits, const std::string& logPath) {
    return SharedFile(scheme, path) + " holds no " + scheme.serialName + OfId(scheme, digits) +
           " yet, and the mailing log " + logPath + " could not be read to find the " +
           scheme.idName + "'s last " + scheme.serialName +
           ". Nothing was printed.\r\rPlease try again.";
}

void MarkKept(const Scheme& scheme, LockFileTurn& turn) {
    tables::PosixFile& lock = turn.File();
    if (lock.Size() == 0) {
        // A mark that cannot be written only weakens what a later turn can
        // tell; the serial itself is kept.
        const std::string mark = KeptMark(scheme);
        static_cast<void>(lock.WriteAt(0, mark.data(), mark.size()));
        static_cast<void>(lock.Sync());
    }
}

std::string Settle(const Scheme& scheme, const std::string& folder, const DeskSerial& desk,
                   const std::function<void(const std::string&)>& notice,
                   const std::function<void(const std::string& serial)>& keep) {
    const auto digits = scheme.keyOf(desk.customerId);
    if (!digits) {
        throw UserError(scheme.noIdText(desk.customerId));
    }
    const std::string path = folder + scheme.fileName;
    const std::string lockPath = folder + scheme.lockFileName;
    const std::string logPath = log::LogFilePath(folder);
    LockFileTurn turn(lockPath, tables::kSharedSerialLockWait, "Unable to open " + lockPath);

    const SharedEntry entry = ReadSharedEntry(scheme, path, *digits, turn.File().Size() > 0);
    std::string serial;
    switch (entry.state) {
    case SharedEntry::State::Kept: {
        if (desk.chosen) {
            serial = desk.next;
        } else if (desk.last != entry.serial &&
                   scheme.later(desk.last, entry.serial) == desk.last) {
            // Ahead on the cycle, or a fresh desk far behind: only the log
            // tells the two apart where the serial wraps.
            const auto logged =
                scheme.aheadNeedsLog ? SerialsInLog(scheme, logPath, *digits) : std::nullopt;
            serial =
                !scheme.aheadNeedsLog || (logged && UsedAfter(*logged, desk.last, entry.serial))
                    ? desk.next
                    : scheme.next(*digits, entry.serial);
        } else {
            serial = scheme.next(*digits, entry.serial);
        }
        break;
    }
    case SharedEntry::State::NotKept: {
        serial = desk.next;
        if (!desk.chosen) {
            const auto logged = SerialsInLog(scheme, logPath, *digits);
            if (!logged) {
                throw UserError(UnreadableLogText(scheme, path, *digits, logPath));
            }
            if (!logged->empty()) {
                const std::string latest = LatestOf(scheme, *logged);
                serial = scheme.next(*digits, latest);
                if (notice) {
                    notice(RecoveredNotice(scheme, path,
                                           "holds no " + std::string(scheme.serialName) +
                                               OfId(scheme, *digits),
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
            const auto logged = SerialsInLog(scheme, logPath, *digits);
            if (!logged || logged->empty()) {
                throw UserError(RefusedText(scheme, path, entry.why, *digits, logPath, !logged));
            }
            const std::string latest = LatestOf(scheme, *logged);
            serial = scheme.next(*digits, latest);
            if (notice) {
                notice(RecoveredNotice(scheme, path, entry.why, *digits, logPath, latest, serial));
            }
        }
        break;
    }
    }

    ProfileFile file = entry.file.value_or(ProfileFile{});
    file.Set(scheme.section, *digits, serial);
    // Desks of an earlier version read the key as it was typed.
    for (const std::string& typed : entry.typed) {
        file.Set(scheme.section, typed, serial);
    }
    if (!file.WriteAtomically(path)) {
        throw UserError("Unable to write to " + path);
    }
    MarkKept(scheme, turn);
    keep(serial);
    return serial;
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
    return LatestOf(LegacyScheme(), serials);
}

std::string SettleSharedSerial(const std::string& folder, const DeskSerial& desk,
                               const std::function<void(const std::string&)>& notice,
                               const std::function<void(const std::string& serial)>& keep) {
    return Settle(LegacyScheme(), folder, desk, notice, keep);
}

std::string SettleSharedImpbSerial(const std::string& folder, const DeskSerial& desk,
                                   const std::function<void(const std::string&)>& notice,
                                   const std::function<void(const std::string& serial)>& keep) {
    return Settle(ImpbScheme(), folder, desk, notice, keep);
}

} // namespace vell3
