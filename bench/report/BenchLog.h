#pragma once

#include <string>

namespace vell3::bench {

// Writes a mailing log of `rows` mailers, each with a recipient's name in an
// order unlike the record order (so an index by name has work), a number, a
// date and fees, as an office's log holds them.
void WriteBenchLog(const std::string& path, int rows);

} // namespace vell3::bench
