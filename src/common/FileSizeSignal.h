#pragma once

namespace vell3 {

// A write beyond the file-size limit (RLIMIT_FSIZE) ends the process with
// SIGXFSZ unless the signal is ignored; ignored, the write fails with EFBIG
// like one on a full disk, and the program tells which file was not written
// (a mailer printed but not logged is told with its number). Both programs
// call this first thing.
void IgnoreFileSizeSignal();

} // namespace vell3
