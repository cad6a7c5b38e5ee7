#pragma once

#include "LockRetry.h"
#include "LogRecord.h"
#include "TTzDbf.h"

#include <chrono>
#include <string>

namespace vell3::log {

using tables::kAppendLockWait;

// Makes the log's folder when it is missing, as start-up does; a folder that
// cannot be made shows up as the engine's error when the table is created.
void MakeLogFolder(const std::string& logPath);

// The settings of the log's table component: the file, the field definitions
// it is created from, shared, OEM text, deleted rows shown, production index
// only when none exists. The table is left closed.
void ConfigureLogTable(tables::TTzDbf& table, const std::string& logPath);

// Opens the log (creating it and its folder when missing) and closes it
// again, so that a log that cannot take a row stops a print before anything
// goes on paper. Engine errors are reported and thrown as the engine does.
void OpenLogForPrinting(const std::string& logPath);

// Appends one row under the append lock, waiting up to `lockWait` for it.
// Returns false when the lock stayed refused (nothing is appended); engine
// errors are reported and thrown as the engine does. An append that fails
// (a full disk, the file-size limit) leaves the table as it was: no part of
// the row stays. The header is brought up to date before the lock is let go;
// the table is closed however the append ends.
bool AppendLogRecord(const std::string& logPath, const LogRecord& record,
                     std::chrono::milliseconds lockWait = kAppendLockWait);

// The message for a printed mailer whose row could not be appended because
// another program kept the log's lock.
std::string LogLockRefusedMessage(const std::string& groupedNumber);

// The message for a printed mailer whose row the log could not take, with the
// reason (the engine's error text).
std::string LogWriteFailedMessage(const std::string& groupedNumber, const std::string& reason);

} // namespace vell3::log
