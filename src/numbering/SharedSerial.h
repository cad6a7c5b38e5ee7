#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vell3 {

// In a shared DataFolder: the last serial each customer ID used (a profile
// file, one key per customer ID: its nine digits) and the file whose lock
// keeps the desks' turns apart. The lock sits on a file of its own because the
// serial file is replaced by a rename on every write, which would drop a lock
// held on it. Once the serial file has been kept, the lock file holds a mark,
// so that a serial file deleted later is known as lost, not as never made.
inline constexpr const char* kSharedSerialFile = "LastSerial.ini";
inline constexpr const char* kSharedSerialLockFile = "LastSerial.lck";
// The IMpb serials, one key per Mailer ID, in files of their own: a Mailer ID
// of nine digits could be mistaken for a customer ID, and a desk of an
// earlier version refuses a LastSerial.ini that holds anything but its own
// section.
inline constexpr const char* kSharedImpbSerialFile = "IMpbSerial.ini";
inline constexpr const char* kSharedImpbSerialLockFile = "IMpbSerial.lck";

// The later of two serials on the cycle that counts up 00000001 ... 99999999
// and wraps to 00000001 (00000000 stands just before 00000001): of two
// serials less than half the cycle apart, the one reached by counting up.
std::string LaterSerial(std::string_view a, std::string_view b);

// The latest of a run of serials in the order they were used: the last one,
// or any other that LaterSerial puts after it.
std::string LatestSerial(const std::vector<std::string>& serials);

// What a desk brings to its turn at the shared serial of its customer ID.
struct DeskSerial {
    std::string customerId; // CustID as the settings keep it (dashes or not)
    std::string last;       // the desk's own last serial (SerialNum before the step)
    std::string next;       // the desk's own next serial: `last` stepped, or the user's choice
    bool chosen = false;    // the user set the desk's serial in a dialog
};

// Settles the serial of one mailer or label with the desks that share
// `folder` (with a trailing "/"), under the lock of LastSerial.lck, and
// returns it. The shared serial is the authority: the next serial is the
// shared one stepped. The desk's own next serial counts instead when the user
// chose it, or when the shared log shows the desk's own last serial used after
// the shared one (a serial file that lags behind what was printed). A customer
// ID that the serial file has never kept starts from the desk's own serial,
// unless the shared log holds its mailers: then from the latest of them. A
// serial file that is damaged, emptied or deleted is refused (UserError naming
// it), unless the user chose the serial or the shared log holds the customer
// ID's mailers: the latest of them is recovered, and `notice` says so. The
// serial file then keeps the serial (written whole, flushed), and `keep` runs
// with it before the lock is released (the desk saves its settings there).
// Throws UserError when the lock or the serial file fail, and passes on what
// `keep` throws.
std::string SettleSharedSerial(const std::string& folder, const DeskSerial& desk,
                               const std::function<void(const std::string&)>& notice,
                               const std::function<void(const std::string& serial)>& keep);

// The same for the IMpb serial of a Mailer ID (DeskSerial::customerId holds
// the Mailer ID, the serials are the 7 or 10 digits it requires), in
// IMpbSerial.ini under the lock of IMpbSerial.lck. The IMpb serial never
// wraps, so of two serials the later is the larger: the next serial is the
// shared one stepped, or the desk's own next serial when the user chose it
// or when the desk's own last serial is larger than the shared one (no log is
// needed to tell a desk ahead from one far behind). Recovery from the shared
// log, and the refusal of a damaged or lost file, are as above, with the
// rows of the Mailer ID's IMpb numbers. A step past the last serial is
// refused (UserError), never wrapped.
std::string SettleSharedImpbSerial(const std::string& folder, const DeskSerial& desk,
                                   const std::function<void(const std::string&)>& notice,
                                   const std::function<void(const std::string& serial)>& keep);

} // namespace vell3
