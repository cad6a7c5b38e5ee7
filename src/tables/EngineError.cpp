/*
 * Turns error numbers into the text a user sees and carries them out of failed operations as
 * exceptions. RaiseEngineError builds an EngineError and passes it to the one installed hook,
 * unless a ReportingOff guard is alive. It then throws the error inside an EngineException whose
 * what() is the full text. The hook and the guard depth are function-local statics shared by every
 * caller, so SetEngineErrorHook and ReportingOff affect every later raise. SystemErrorNumber and
 * IsDiskFull read the errno values of failed system calls.
 */
#include "EngineError.h"

#include <cerrno>
#include <utility>

namespace vell3::tables {

namespace {

using namespace errors;

// One row of the description table. ErrorDescription scans the rows in order and the first row
// with a matching number wins.
struct NumberText {
    int number;
    const char* text;
};

// The descriptions of the error numbers a table can meet: DOS file errors,
// runtime I/O errors and the engine's own range.
constexpr NumberText kDescriptions[] = {
    {kInvalidFunctionNumber, "Invalid function number"},
    {kFileNotFound, "File not found"},
    {kPathNotFound, "Path not found"},
    {kTooManyOpenFiles, "Too many open files"},
    {kFileAccessDenied, "File access denied"},
    {kInvalidFileHandle, "Invalid file handle"},
    {kNotEnoughMemory, "Not enough memory"},
    {kInvalidFileAccessCode, "Invalid file access code"},
    {kInvalidDriveNumber, "Invalid drive number"},
    {kCannotRemoveCurrentDirectory, "Cannot remove current directory"},
    {kCannotRenameAcrossDrives, "Cannot rename across drives"},
    {kNoMoreFiles, "No more files"},
    {kDiskWriteProtected, "Disk is write-protected"},
    {kDriveNotReady, "Drive not ready"},
    {kDeviceWriteFault, "Device write fault"},
    {kDeviceReadFault, "Device read fault"},
    {kFileSharingViolation, "File sharing violation"},
    {kFileLockViolation, "File lock violation"},
    {kDiskReadError, "Disk read error"},
    {kDiskWriteError, "Disk write error (probable cause: Disk Full)."},
    {kFileNotAssigned, "File not assigned"},
    {kFileNotOpen, "File not open"},
    {kFileNotOpenForInput, "File not open for input"},
    {kFileNotOpenForOutput, "File not open for output"},
    {kInvalidNumericFormat, "Invalid numeric format"},
    {kNotDbaseFile, "Not a dBASE data file"},
    {kInvalidFieldType, "Invalid database field type encountered"},
    {kBeyondRange, "Request beyond range"},
    {kUnexpectedEndOfFile, "End of file found unexpectedly"},
    {kFileInUse, "File already in use"},
    {kNoDatabaseInUse, "No database in use"},
    {kInsufficientMemory, "Insufficient memory"},
    {kInvalidParameter, "Invalid parameter"},
    {kIndexNotOpen, "Index file not open"},
    {kCorruptedIndex, "Corrupted index file"},
    {kIndexVersionMismatch, "Index version mismatch"},
    {kExclusiveUseRequired, "Exclusive Use() required"},
    {kInvalidMemoAddress, "Invalid memo address"},
    {kDiskFull, "Disk full"},
    {kMemoWriteError, "Memo file write error"},
    {kMemoAlreadyOpen, "Memo file is already open"},
    {kNoSpaceToPackMemo, "Insufficient disk space to pack memo file"},
    {kCannotLockMemo, "Cannot lock memo file"},
    {kCannotUnlockMemo, "Cannot unlock memo file"},
    {kInvalidMemoOperation,
     "Invalid memo operation: database not open or no memo field in database"},
    {kInvalidOperation, "Invalid Operation "},
    {kRecordNotLocked, "Record not locked"},
    {kFileNotLocked, "File not locked"},
    {kSemaphoreError,
     "Semaphore file error. Possible solutions: log into network or load SHARE.EXE "
     "before running Windows"},
    {kFormatNotSupported, "File format not supported"},
};

// Built on first call rather than at namespace scope, so a hook installed during another file's
// static initialization finds the object already constructed.
EngineErrorHook& Hook() {
    static EngineErrorHook hook;
    return hook;
}

// How many ReportingOff guards are alive. Nested guards raise it to 2, 3 and so on, and reporting
// comes back only when the last one is destroyed.
int& OffDepth() {
    static int depth = 0;
    return depth;
}

} // namespace

std::string ErrorDescription(int number) {
    for (const auto& entry : kDescriptions) {
        if (entry.number == number) {
            return entry.text;
        }
    }
    // Checked only after the table, so a listed number inside 1203-1299 would keep its own text.
    // None of the listed numbers falls in that range.
    if (number >= kFirstNetworkError && number <= kLastNetworkError) {
        return "Network Error";
    }
    return "Undefined error";
}

std::string EngineError::Description() const {
    return ErrorDescription(number);
}

// Number 2 with the detail "DATA.DBF [OpenDbf]" gives "Error # 2 (File not found)", then CR LF,
// then "DATA.DBF [OpenDbf]".
std::string EngineError::FullText() const {
    return "Error # " + std::to_string(number) + " (" + Description() + ")\r\n" + detail;
}

// The base is built before error_, so FullText reads error before it is moved into the member.
EngineException::EngineException(EngineError error)
    : std::runtime_error(error.FullText()), error_(std::move(error)) {}

// Returns the hook that was installed, so the caller can put it back later.
EngineErrorHook SetEngineErrorHook(EngineErrorHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

ReportingOff::ReportingOff() {
    ++OffDepth();
}
ReportingOff::~ReportingOff() {
    --OffDepth();
}

bool ReportingIsOn() {
    return OffDepth() == 0;
}

// The hook sees the error before the throw, so a hook that ends the program or throws itself keeps
// this EngineException from being thrown. An empty std::function tests false and is skipped.
void RaiseEngineError(int number, std::string detail) {
    EngineError error{number, std::move(detail)};
    if (ReportingIsOn() && Hook()) {
        Hook()(error);
    }
    throw EngineException(std::move(error));
}

int SystemErrorNumber(int errnoValue) {
    // ENOENT gives 2, EACCES gives 5 and ENOSPC gives 101. An unlisted errno of 40 stays 40, while
    // one of 150, or 0, gives 255.
    switch (errnoValue) {
    case ENOENT:
        return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
        return kPathNotFound;
    case EMFILE:
    case ENFILE:
        return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return kFileAccessDenied;
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
        return kFileSharingViolation;
    case ENOMEM:
        return kNotEnoughMemory;
    case ENOSPC:
    case EDQUOT:
        return kDiskWriteError;
    case EIO:
        return kDeviceWriteFault;
    default:
        // Any other system error keeps its own number when that lies below
        // the runtime errors' range (most of them are "Undefined error" in
        // the table above); a larger one becomes 255.
        return errnoValue > 0 && errnoValue < kDiskReadError ? errnoValue : kUnknownSystemError;
    }
}

// EFBIG counts as room running out here, though SystemErrorNumber has no case for it and gives it
// the default mapping.
bool IsDiskFull(int errnoValue) {
    return errnoValue == ENOSPC || errnoValue == EFBIG || errnoValue == EDQUOT;
}

} // namespace vell3::tables
