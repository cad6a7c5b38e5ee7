/*
 * Keeps, in a small semaphore file beside a table, the count of programs that use the table's
 * indexes. Login and Logout both go through Change. Change first takes the table's index byte
 * lock, then opens or creates the semaphore file and locks its record, and only then reads,
 * adjusts and writes back the count. Each step raises kSemaphoreError when it fails, and a count
 * that reaches 0 removes the file instead of writing it.
 */
#include "IndexSemaphore.h"

#include "ByteRangeLock.h"

#include "DbfLayout.h"
#include "EngineError.h"
#include "LockWaits.h"
#include "TablePaths.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace vell3::tables {

std::string IndexSemaphore::FileNameFor(const std::string& tablePath) {
    return ReplaceExtension(tablePath, "@S@");
}

void IndexSemaphore::Login(FileSystem& files, TableFile& table, const std::string& tablePath) {
    Change(files, table, tablePath, 1, "LOGIN");
}

void IndexSemaphore::Logout(FileSystem& files, TableFile& table, const std::string& tablePath) {
    Change(files, table, tablePath, -1, "LOGOUT");
}

void IndexSemaphore::Change(FileSystem& files, TableFile& table, const std::string& tablePath,
                            int delta, const char* action) {
    const std::string name = FileNameFor(tablePath);
    // A table opened read-only cannot hold a write lock; its read lock still
    // keeps out a program that takes the byte for writing, and the lock on
    // the semaphore record below orders the counting itself.
    const ByteRangeLock tableLock(table, layout::kIndexLockOffset, 1, table.Writable(),
                                  kIndexSemaphoreLockWait);
    if (!tableLock.Held()) {
        RaiseEngineError(errors::kSemaphoreError, "Cannot lock database for: " + name + " Action=" +
                                                      action + " [Database Semaphore]");
    }

    // OpenOrCreate lets the first login create the file; a logout that finds no file creates an
    // empty one, whose count clamps to 0 and removes it again.
    const std::unique_ptr<TableFile> semaphore = files.OpenOrCreate(name);
    if (!semaphore) {
        RaiseEngineError(errors::kSemaphoreError, "Cannot open/create: " + name + " " + action);
    }
    ByteRangeLock semaphoreLock(*semaphore, layout::kSemaphoreLockOffset,
                                layout::kSemaphoreLockLength, true, kIndexSemaphoreLockWait);
    if (!semaphoreLock.Held()) {
        // The message gives the wait in whole seconds (10 for the 10000 ms wait) and errno as it
        // stands after the lock attempt.
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(kIndexSemaphoreLockWait).count();
        RaiseEngineError(errors::kSemaphoreError,
                         std::to_string(seconds) +
                             " second timeout: Cannot lock index semaphore file: " + name + " " +
                             action + "\r\nPossible cause: Network lock limit exceeded" +
                             " Lock result code: " + std::to_string(errno));
    }
    // The record is zeroed first, so any bytes the read does not fill, as in a new empty file,
    // count as 0.
    unsigned char record[layout::kSemaphoreRecordSize] = {};
    semaphore->ReadAt(0, record, layout::kSemaphoreRecordSize);
    // The count is clamped to 0..kSemaphoreMaxCount: a count of 1 with delta -1 gives 0, a logout
    // at 0 stays at 0, and a login at the maximum stays there.
    const int count =
        std::clamp(record[layout::kSemaphoreOffsetCount] + delta, 0, layout::kSemaphoreMaxCount);
    record[layout::kSemaphoreOffsetCount] = static_cast<unsigned char>(count);
    // At 0 the file is removed instead of written, while this open and both locks are still held;
    // the result of Remove is not acted on.
    if (count == 0) {
        files.Remove(name);
    } else if (!semaphore->WriteAt(0, record, layout::kSemaphoreRecordSize)) {
        RaiseEngineError(errors::kSemaphoreError, "Cannot open/create: " + name + " " + action);
    }
}

} // namespace vell3::tables
