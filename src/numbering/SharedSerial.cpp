#include "SharedSerial.h"

#include "ByteRangeLock.h"
#include "LockRetry.h"
#include "MailerSequence.h"
#include "PosixFile.h"
#include "ProfileFile.h"
#include "UserError.h"

#include <cerrno>
#include <cstdint>
#include <optional>

namespace vell3 {

namespace {

constexpr const char* kSerialSection = "LastSerial";
constexpr std::int64_t kCycle = 99999999; // serials 00000001 ... 99999999
constexpr std::size_t kSerialDigits = 8;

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

// One desk's turn: the first byte of the lock file, write-locked through an
// open file description of its own (a lock of this open file, not of the
// process, as the table engine's locks are), released when the turn ends.
class SharedSerialTurn {
public:
    explicit SharedSerialTurn(const std::string& path) {
        if (!file_.Open(path, tables::PosixFile::Access::ReadWrite) && !file_.Create(path)) {
            throw UserError("Unable to open " + path);
        }
        tables::RetryFor(kSharedSerialLockWait, tables::kLockRetryPause, [&] {
            lock_.emplace(file_, 0, 1);
            // Only another desk's lock passes by waiting; any other refusal
            // ends the wait at once.
            return lock_->Held() || !HeldElsewhere(errno);
        });
        if (!lock_->Held()) {
            throw UserError("Unable to lock " + path);
        }
    }

private:
    static bool HeldElsewhere(int error) {
        return error == EAGAIN || error == EACCES || error == EINTR;
    }

    tables::PosixFile file_;
    std::optional<tables::ByteRangeLock> lock_; // released before the file closes
};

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

void SaveSteppedSequence(AppSettings& settings,
                         const std::function<void(const AppSettings&)>& save) {
    const bool shared = settings.DataFolder && !settings.DataFolder->empty();
    if (!settings.PrintBarCode || !shared) {
        save(settings);
        return;
    }
    const std::string folder = WritableFolder(settings);
    const std::string path = folder + kSharedSerialFile;
    const SharedSerialTurn turn(folder + kSharedSerialLockFile);

    ProfileFile file = ProfileFile::Read(path);
    std::string serial = settings.SerialNum;
    const auto last = file.Get(kSerialSection, settings.CustID);
    if (last && SerialValue(*last)) {
        serial = LaterSerial(serial, StepSerial(*last, +1));
    }
    file.Set(kSerialSection, settings.CustID, serial);
    if (!file.WriteAtomically(path)) {
        throw UserError("Unable to write to " + path);
    }
    settings.SerialNum = serial;
    save(settings);
}

} // namespace vell3
