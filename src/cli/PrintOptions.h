#pragma once

#include "AppSettings.h"
#include "FeeEntry.h"
#include "MailerEntry.h"
#include "Zip.h"

#include <optional>
#include <string>
#include <vector>

namespace vell3::cli {

inline constexpr const char* kPrintUsage =
    "usage: vell3-cli print [--pdf FILE] [--dpi N] [--line TEXT]... [--city TEXT] [--state TEXT]\n"
    "                       [--zip TEXT] [--re TEXT] [--comment TEXT] [--postage TEXT]\n"
    "                       [--cert-fee TEXT] [--return TEXT] [--restricted [TEXT]]\n";

// Where the pages of a printing command go: the default printer, or with
// --pdf a PDF file at the resolution of --dpi (600 when not given).
struct PageOutput {
    std::optional<std::string> pdf;
    int dpi = 600;

    // Takes `--pdf FILE` or `--dpi N`; false for any other option and for a
    // resolution that is not a whole number from 72 to 2400.
    bool Take(const std::string& option, const std::string& value);
};

// The options of the commands that print mailers: where to (the default
// printer, or a PDF at a resolution), the recipient (print only) and what the
// main window's other entry fields would hold.
struct PrintOptions {
    PageOutput output;
    std::vector<std::string> lines;
    std::string city;
    std::string state;
    std::string zip = kEmptyZipText;
    std::string re;
    std::string comment;
    mailing::TypedFees fees;
};

// Nothing for a bad option or value. `recipientOptions`: --line, --city,
// --state and --zip are accepted.
std::optional<PrintOptions> ParsePrintOptions(const std::vector<std::string>& args,
                                              bool recipientOptions);

// The entry as the main window would show it after the same typing: each
// field holds what it admits, the fee fields their money texts.
mailing::MailerEntry EntryOf(const PrintOptions& options, const AppSettings& settings);

} // namespace vell3::cli
