#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace vell3::tables {

// The error numbers a table can meet, by name: the DOS file errors the system
// calls map to, the runtime I/O errors and the engine's own range. Each one's
// description (ErrorDescription) stands beside its name in EngineError.cpp;
// numbers not named here are "Undefined error", except 1203-1299 ("Network
// Error").
namespace errors {
inline constexpr int kInvalidFunctionNumber = 1;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kFileAccessDenied = 5;
inline constexpr int kInvalidFileHandle = 6;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kInvalidFileAccessCode = 12;
inline constexpr int kInvalidDriveNumber = 15;
inline constexpr int kCannotRemoveCurrentDirectory = 16;
inline constexpr int kCannotRenameAcrossDrives = 17;
inline constexpr int kNoMoreFiles = 18;
inline constexpr int kDiskWriteProtected = 19;
inline constexpr int kDriveNotReady = 21;
inline constexpr int kDeviceWriteFault = 29;
inline constexpr int kDeviceReadFault = 30;
inline constexpr int kFileSharingViolation = 32;
inline constexpr int kFileLockViolation = 33;
inline constexpr int kDiskReadError = 100;
inline constexpr int kDiskWriteError = 101;
inline constexpr int kFileNotAssigned = 102;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kFileNotOpenForInput = 104;
inline constexpr int kFileNotOpenForOutput = 105;
inline constexpr int kInvalidNumericFormat = 106;
inline constexpr int kNotDbaseFile = 210;
inline constexpr int kInvalidFieldType = 211;
inline constexpr int kBeyondRange = 212;
inline constexpr int kUnexpectedEndOfFile = 213;
inline constexpr int kFileInUse = 214;
inline constexpr int kNoDatabaseInUse = 215;
inline constexpr int kInsufficientMemory = 217;
inline constexpr int kInvalidParameter = 220;
inline constexpr int kIndexNotOpen = 221;
inline constexpr int kCorruptedIndex = 222;
inline constexpr int kIndexVersionMismatch = 223;
inline constexpr int kExclusiveUseRequired = 225;
// A system error with no number of its own in the table above.
inline constexpr int kUnknownSystemError = 255;
inline constexpr int kInvalidMemoAddress = 1003;
inline constexpr int kDiskFull = 1004;
inline constexpr int kMemoWriteError = 1005;
inline constexpr int kMemoAlreadyOpen = 1007;
inline constexpr int kNoSpaceToPackMemo = 1012;
inline constexpr int kCannotLockMemo = 1017;
inline constexpr int kCannotUnlockMemo = 1018;
inline constexpr int kInvalidMemoOperation = 1019;
inline constexpr int kInvalidOperation = 1103;
inline constexpr int kRecordNotLocked = 1200;
inline constexpr int kFileNotLocked = 1201;
inline constexpr int kSemaphoreError = 1202;
inline constexpr int kFirstNetworkError = 1203;
inline constexpr int kLastNetworkError = 1299;
inline constexpr int kFormatNotSupported = 1300;
} // namespace errors

// An engine error as a value: its number, the engine's description of that
// number and a detail text that names the file and ends with the routine in
// square brackets.
struct EngineError {
    int number = 0;
    std::string detail;

    std::string Description() const;
    // "Error # <n> (<description>)" CR LF "<detail>", the text the user sees.
    std::string FullText() const;
    // The status a program ends with for this error: its number when it fits
    // the 8 bits of a process status (1..255), else 255.
    int ExitStatus() const { return number >= 1 && number <= 255 ? number : 255; }
};

// The description the engine gives an error number ("Undefined error" for
// numbers it does not know).
std::string ErrorDescription(int number);

// The exception that carries an engine error out of the operation that failed,
// after the error has been reported (unless reporting was switched off).
class EngineException : public std::runtime_error {
public:
    explicit EngineException(EngineError error);
    const EngineError& Error() const { return error_; }

private:
    EngineError error_;
};

// The one reporting hook. The desktop program installs one that shows
// "Program halted." and ends; tests install a recorder. Returns the previous
// hook. An empty hook reports nothing.
using EngineErrorHook = std::function<void(const EngineError&)>;
EngineErrorHook SetEngineErrorHook(EngineErrorHook hook);

// Switches reporting off for as long as the guard lives; the error still
// travels as an EngineException, and the code that switched reporting off
// tests its number itself.
class ReportingOff {
public:
    ReportingOff();
    ~ReportingOff();
    ReportingOff(const ReportingOff&) = delete;
    ReportingOff& operator=(const ReportingOff&) = delete;
};

bool ReportingIsOn();

// Reports the error (unless switched off) and throws it.
[[noreturn]] void RaiseEngineError(int number, std::string detail);

// The engine's number for a failed system call (errno), as the messages show
// it: 2 "File not found", 5 "File access denied", 32 "File sharing violation"...
int SystemErrorNumber(int errnoValue);

// Whether a failed write failed for want of room: a full disk, a quota, or a
// file grown to its size limit.
bool IsDiskFull(int errnoValue);

} // namespace vell3::tables
