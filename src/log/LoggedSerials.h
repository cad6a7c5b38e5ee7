#pragma once

#include <string>
#include <vector>

namespace vell3::log {

// The identifier serials of one customer ID's mailers in the log, in record
// order: the rows (deleted ones included) whose mailer number is a label
// number of that customer ID ("71", its nine digits, the eight-digit serial,
// a check digit), grouped or not. A log that does not exist holds none.
// Engine errors are reported and thrown as the engine does.
std::vector<std::string> LoggedSerials(const std::string& logPath,
                                       const std::string& customerDigits);

// The IMpb serials of one Mailer ID's labels in the log, in record order: the
// rows (deleted ones included) whose mailer number is an IMpb tracking number
// of that Mailer ID, kept as its 22 digits or grouped ("92", any service type
// code, a 9-digit Mailer ID and a 7-digit serial; or "93", a 6-digit Mailer
// ID and a 10-digit serial; then the check digit). A log that does not exist
// holds none. Engine errors are reported and thrown as the engine does.
std::vector<std::string> LoggedImpbSerials(const std::string& logPath, const std::string& mailerId);

} // namespace vell3::log
