#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vell3 {

// The text of an empty ZIP field: five blank digit positions, the fixed dash
// and four blank positions.
inline constexpr const char* kEmptyZipText = "     -    ";

// Tidies the text of a masked ZIP field: drops the blanks of unfilled
// positions and a dash that no ZIP+4 follows.
std::string NormalizeZip(std::string_view text);

// The digits of a tidied ZIP that an IMpb label routes to: the five of a ZIP
// code ("12345") or the nine of a ZIP+4 ("12345-6789", or its nine digits
// without the dash); nothing for any other text (empty, short, letters).
std::optional<std::string> ZipRoutingDigits(std::string_view tidiedZip);

} // namespace vell3
