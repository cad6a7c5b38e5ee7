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

} // namespace vell3::log
