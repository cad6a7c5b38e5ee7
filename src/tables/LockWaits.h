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

// How long a desk waits for another desk's turn at the shared serial of a
// shared DataFolder before it gives up. A turn reads one small file, writes
// it anew to the disk and saves the desk's settings; on a slow network drive
// that takes seconds, and a desk that gives up cannot print, so this wait is
// the longest of all.
inline constexpr std::chrono::milliseconds kSharedSerialLockWait{30000};

} // namespace vell3::tables
