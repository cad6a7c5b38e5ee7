#pragma once

#include <cstddef>
#include <string_view>

// Where the parts of a label number stand, for every layer that takes one
// apart or builds one.
namespace vell3::label_number {

// The legacy 20-digit number: "71", the 9-digit customer ID (characters
// 3-11), the 8-digit serial or counter (12-19), the check digit.
inline constexpr std::size_t kLegacyDigits = 20;
inline constexpr std::size_t kCustomerIdStart = 2;
inline constexpr std::size_t kCustomerIdDigits = 9;
inline constexpr std::size_t kSerialStart = 11;
inline constexpr std::size_t kSerialDigits = 8;

// The 22-digit IMpb tracking number (USPS Publication 199): the channel
// application identifier, the 3-digit service type code, the Mailer ID, the
// serial and the check digit. Channel "92" takes a 9-digit Mailer ID (it
// begins with 9) and a 7-digit serial, channel "93" a 6-digit Mailer ID and
// a 10-digit serial.
inline constexpr std::size_t kImpbDigits = 22;
inline constexpr std::size_t kServiceTypeDigits = 3;
inline constexpr std::size_t kImpbMailerIdStart = 5;
inline constexpr std::size_t kLongMailerIdDigits = 9;
inline constexpr std::size_t kShortMailerIdDigits = 6;
inline constexpr std::size_t kLongMailerIdSerialDigits = 7;
inline constexpr std::size_t kShortMailerIdSerialDigits = 10;
inline constexpr std::string_view kLongMailerIdChannel = "92";
inline constexpr std::string_view kShortMailerIdChannel = "93";

} // namespace vell3::label_number
