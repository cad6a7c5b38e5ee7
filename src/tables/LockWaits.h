#pragma once

#include <chrono>

// Every wait for a lock that another program holds, in one place, each with
// the reason for its length. The engine tries a lock once where no wait is
// named here (ALock, record locks).
namespace vell3::tables {

// The pause between two attempts at a lock: short against the waits below,
// long enough not to keep a core busy.
inline constexpr std::chrono::milliseconds kLockRetryPause{10};

// How long the program waits for an append lock that another program holds
// (the mailing log, an address database being imported into) before it says
// so. A desk logging a mailer holds it for one append, a few milliseconds
// even over a network drive, so five seconds outlast any busy moment; an
// import holds it until it has finished, and the user hears so after five
// seconds rather than sit in front of a frozen window.
inline constexpr std::chrono::milliseconds kAppendLockWait{5000};

// How long opening a table waits while another program holds it in a way
// that shuts this open out: a desk clearing the mailing log or packing an
// address database holds the table alone for that work, and a desk that
// prints or reads meanwhile waits rather than stop part-way. (A table opened
// alone waits the same for the programs that have it open shared; a desk
// logging a mailer has it open for one append.) Five seconds are the wait
// the program promises for every table it shares, as for the append lock;
// a longer hold is told to the user with "File sharing violation".
inline constexpr std::chrono::milliseconds kTableOpenWait{5000};

// How long closing a shared table waits for the append lock before it
// writes the header's count. The count is a courtesy to other dBASE tools:
// the program that holds the lock writes it from the file's size when it
// closes, so a close gives up after a second rather than hold up the user.
inline constexpr std::chrono::milliseconds kCloseAppendLockWait{1000};

// How long a write to a shared memo file waits for the memo file's lock
// byte: another program holds it only while it stores and flushes one memo,
// which takes milliseconds, so a longer wait would only hide one that hangs.
inline constexpr std::chrono::milliseconds kMemoLockWait{200};

// How long logging in to or out of the index semaphore waits for the
// table's index byte and for the semaphore record. Another program holds
// them only while it counts itself in or out; the wait is the one the
// semaphore's message names ("10 second timeout"), ample even for a slow
// network drive.
inline constexpr std::chrono::milliseconds kIndexSemaphoreLockWait{10000};

// How long a desk waits for the other desks' turns at the shared serial of a
// shared DataFolder (LastSerial.ini, IMpbSerial.ini) before it gives up. A
// turn reads and rewrites two small files on a network drive, each flushed
// to disk, which normally takes well under a second even over a slow share;
// 30 seconds lets a queue of desks printing at once all take their turns,
// yet ends the wait on a desk whose lock is held by a program that hangs.
inline constexpr std::chrono::milliseconds kSharedSerialLockWait{30000};

// How long a program waits for another program's turn at the settings file
// it shares (the window and vell3-cli scripts on one desk): a turn reads and
// writes one small file, well under a second even on a slow disk, and a
// program that gives up cannot print, so it waits as long as a desk waits
// for the shared serial.
inline constexpr std::chrono::milliseconds kSettingsLockWait{30000};

} // namespace vell3::tables
