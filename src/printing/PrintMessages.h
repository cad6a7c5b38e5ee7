#pragma once

#include <string>
#include <string_view>

namespace vell3 {

// The print commands' refusal of the all-zero customer ID in barcode mode
// ("\r" is a line break in a message box).
inline constexpr const char* kZeroCustomerIdMessage =
    "You can not print a Mailer with \"00-000-0000\" as a Customer ID.\r\rPlease enter in a "
    "Customer ID, and try again.";
inline constexpr const char* kZeroCustomerIdBarCodesMessage =
    "You can not print a Mailer with \"00-000-0000\" as a Customer ID. (DUNS No.)\r\rPlease "
    "enter in a Customer ID (DUNS No.), and try again.";

// The print commands' refusal of an IMpb label before the Mailer ID and the
// service type code are set.
inline constexpr const char* kImpbNotSetUpMessage =
    "You can not print an IMpb label without a USPS Mailer ID and a service type code.\r\r"
    "Please enter in your Mailer ID and the service type code (STC) of your labels, and try "
    "again.";

// No printer to print on.
inline constexpr const char* kNoDefaultPrinterMessage = "There is no default printer.";

// An IMpb label on a page whose resolution gives no whole number of dots for
// a narrow bar within its limits (`minMils` to `maxMils`).
inline std::string ImpbResolutionMessage(int dpi, int minMils, int maxMils) {
    return "An IMpb barcode cannot be printed at " + std::to_string(dpi) +
           " dots per inch: no whole number of dots gives its narrow bar a width of " +
           std::to_string(minMils) + " to " + std::to_string(maxMils) + " thousandths of an inch.";
}

// The refusal of a mailer whose IMpb label cannot be routed: the recipient's
// ZIP code (as tidied) is empty, or not 5 digits or ZIP+4.
inline std::string ImpbRecipientZipMessage(std::string_view zip) {
    if (zip.empty()) {
        return "The recipient has no ZIP code: the IMpb barcode carries it.\r\rPlease enter "
               "the ZIP code, and try again.";
    }
    return "The ZIP code \"" + std::string(zip) +
           "\" of the recipient is not 5 digits or ZIP+4: the IMpb barcode carries it.\r\r"
           "Please correct the ZIP code, and try again.";
}

} // namespace vell3
