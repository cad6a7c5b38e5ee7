#include "LockFileTurn.h"

#include "LockRetry.h"
#include "UserError.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vell3 {

namespace {

bool HeldElsewhere(int error) {
    return error == EAGAIN || error == EACCES || error == EINTR;
}

} // namespace

LockFileTurn::LockFileTurn(const std::string& lockPath, std::chrono::milliseconds wait,
                           const std::string& openFailure) {
    // Made without emptying it: another program may have made it a moment
    // ago and already marked it.
    const int made = ::open(lockPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (made >= 0) {
        ::close(made);
    }
    if (!file_.Open(lockPath, tables::PosixFile::Access::ReadWrite)) {
        throw UserError(openFailure);
    }
    tables::RetryFor(wait, tables::kLockRetryPause, [&] {
        lock_.emplace(file_, 0, 1);
        return lock_->Held() || !HeldElsewhere(errno);
    });
    if (!lock_->Held()) {
        throw UserError("Unable to lock " + lockPath);
    }
}

} // namespace vell3
