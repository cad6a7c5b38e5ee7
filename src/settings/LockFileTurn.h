#pragma once

#include "ByteRangeLock.h"
#include "PosixFile.h"

#include <chrono>
#include <optional>
#include <string>

namespace vell3 {

// One program's turn among the programs that change a file together: the
// first byte of a lock file beside that file, write-locked through an open
// file description of its own (a lock of this open file, not of the process,
// as the table engine's locks are), waited for through the engine's one retry
// policy and released when the turn ends. The lock sits on a file of its own
// because the files it guards are replaced by a rename on every write, which
// would drop a lock held on them. The lock file is made when missing and never
// emptied, so it can carry a mark of its own (see File()).
class LockFileTurn {
public:
    // Throws UserError(openFailure) when the lock file can be neither opened
    // nor made, and UserError("Unable to lock <lockPath>") when another
    // program still holds the lock after `wait`. Only another program's lock
    // is waited for; any other refusal ends the wait at once.
    LockFileTurn(const std::string& lockPath, std::chrono::milliseconds wait,
                 const std::string& openFailure);
    LockFileTurn(const LockFileTurn&) = delete;
    LockFileTurn& operator=(const LockFileTurn&) = delete;

    // The open lock file, for a mark kept in its content.
    tables::PosixFile& File() { return file_; }

private:
    tables::PosixFile file_;
    std::optional<tables::ByteRangeLock> lock_; // released before the file closes
};

} // namespace vell3
