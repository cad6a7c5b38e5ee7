#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vell3 {

// The function character FNC1 of Code 128 (ISO/IEC 15417), in every code set.
// Right after the start character it marks the symbol as GS1-128; elsewhere
// it ends an element string of variable length, and a reader passes it on as
// the GS character (0x1D).
inline constexpr int kCode128Fnc1 = 102;

// The symbol characters of a GS1-128 symbol whose element strings (each an
// application identifier with its data) are all digits of even length: Start
// C, FNC1, the element strings in code set C with FNC1 between them, the check
// character and Stop. Throws std::invalid_argument for no element string, or
// one that is empty, of odd length or not all digits.
std::vector<int> EncodeGs1_128Digits(const std::vector<std::string_view>& elementStrings);

// The GS1-128 symbol of a USPS IMpb label (USPS Publication 199): the routing
// "420" + the recipient's ZIP (5 digits) or ZIP+4 (9 digits), then the 22-digit
// tracking number; with an empty ZIP, for a label printed before its
// recipient is known, the tracking number alone. Throws std::invalid_argument
// for a ZIP that is not empty, 5 or 9 digits, or a tracking number that is not
// 22 digits.
std::vector<int> EncodeImpbGs1_128(std::string_view zipDigits, std::string_view trackingNumber);

// The bar and space modules of a run of Code 128 symbol characters, "1" dark
// and "0" light, without quiet zones.
std::string Code128Modules(const std::vector<int>& symbols);

} // namespace vell3
