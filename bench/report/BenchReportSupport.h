#pragma once

#include <string>

namespace vell3::report {
class ReportRenderer;
}

namespace vell3::bench {

// Writes a mailing log of `rows` mailers, each with a recipient's name in an
// order unlike the record order (so an index by name has work), a number, a
// date and fees, as an office's log holds them.
void WriteBenchLog(const std::string& path, int rows);

// Draws the report's first page as the preview shows it: 96 dpi, 100 % zoom.
void DrawFirstPageAsPreview(report::ReportRenderer& renderer);

// Qt without a display, unless the caller chose a platform.
void UseOffscreenPlatform();

} // namespace vell3::bench
