/*
 * Holds a lock on a byte range of a TableFile for the object's lifetime, taken once or retried for
 * up to a wait, pausing kLockRetryPause between tries.
 */
#include "ByteRangeLock.h"

#include "LockRetry.h"

namespace vell3::tables {

ByteRangeLock::ByteRangeLock(TableFile& file, uint64_t offset, uint64_t length, bool exclusive)
    : file_(file), offset_(offset), length_(length),
      held_(file.TryLock(offset, length, exclusive)) {}

ByteRangeLock::ByteRangeLock(TableFile& file, uint64_t offset, uint64_t length, bool exclusive,
                             std::chrono::milliseconds wait)
    : file_(file), offset_(offset), length_(length) {
    held_ =
        RetryFor(wait, kLockRetryPause, [&] { return file_.TryLock(offset_, length_, exclusive); });
}

ByteRangeLock::~ByteRangeLock() {
    Release();
}

bool ByteRangeLock::Release() {
    if (!held_) {
        return true;
    }
    // Cleared before Unlock, so a second Release or the destructor never unlocks again, even when
    // Unlock fails.
    held_ = false;
    return file_.Unlock(offset_, length_);
}

} // namespace vell3::tables
