/*
 * Reads the arguments of the printing commands into PrintOptions and turns them into a mailer
 * entry. ParsePrintOptions takes options with their values and passes any option it does not know
 * to PageOutput::Take; the first bad one rejects the whole list. EntryOf then cuts the text fields
 * to their limits and has the typed fees entered against the settings.
 */
#include "PrintOptions.h"

#include "IntegerText.h"

namespace vell3::cli {

namespace {

// A fifth --line makes the whole parse fail.
constexpr std::size_t kMaxNameLines = 4;
constexpr int kMinDpi = 72;
constexpr int kMaxDpi = 2400;

} // namespace

// --pdf accepts any value, even an empty one. Any other option is refused unless it is --dpi with
// a whole number from 72 to 2400, so "--dpi 50" and "--foo 600" both return false.
bool PageOutput::Take(const std::string& option, const std::string& value) {
    if (option == "--pdf") {
        pdf = value;
        return true;
    }
    const auto resolution = ParseInteger(value);
    if (option != "--dpi" || !resolution || *resolution < kMinDpi || *resolution > kMaxDpi) {
        return false;
    }
    dpi = *resolution;
    return true;
}

std::optional<PrintOptions> ParsePrintOptions(const std::vector<std::string>& args,
                                              bool recipientOptions) {
    PrintOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        // --restricted takes the next argument as its fee only when that argument does not start
        // with "--". So "--restricted 4.00" sets the fee, and "--restricted --zip 1" leaves the
        // fee unset and reads --zip next.
        if (arg == "--restricted") {
            options.fees.restricted = true;
            if (hasValue && !args[i + 1].starts_with("--")) {
                options.fees.restrictedFee = args[++i];
            }
            continue;
        }
        // Every other option needs a value, so an option at the very end fails the parse.
        if (!hasValue) {
            return std::nullopt;
        }
        // The value is consumed whatever it looks like, so "--city --zip" sets city to "--zip".
        const std::string& value = args[++i];
        const bool recipient =
            arg == "--line" || arg == "--city" || arg == "--state" || arg == "--zip";
        if (recipient && !recipientOptions) {
            return std::nullopt;
        }
        if (arg == "--line") {
            if (options.lines.size() == kMaxNameLines) {
                return std::nullopt;
            }
            options.lines.push_back(value);
        } else if (arg == "--city") {
            options.city = value;
        } else if (arg == "--state") {
            options.state = value;
        } else if (arg == "--zip") {
            options.zip = value;
        } else if (arg == "--re") {
            options.re = value;
        } else if (arg == "--comment") {
            options.comment = value;
        } else if (arg == "--postage") {
            options.fees.postage = value;
        } else if (arg == "--cert-fee") {
            options.fees.certFee = value;
        } else if (arg == "--return") {
            options.fees.returnFee = value;
        } else if (!options.output.Take(arg, value)) {
            return std::nullopt;
        }
    }
    return options;
}

// The recipient lines and zip are copied as given. City, state, re and comment are cut to their
// field lengths. The fees and total come from EnterFees.
mailing::MailerEntry EntryOf(const PrintOptions& options, const AppSettings& settings) {
    mailing::MailerEntry entry;
    entry.recipientLines = options.lines;
    entry.city = mailing::CutToField(options.city, mailing::kMaxCityLength);
    entry.state = mailing::CutToField(options.state, mailing::kMaxStateLength);
    entry.zip = options.zip;
    entry.re = mailing::CutToField(options.re, mailing::kMaxReLength);
    entry.comment = mailing::CutToField(options.comment, mailing::kMaxCommentLength);
    entry.restricted = options.fees.restricted;
    const mailing::DisplayedFees fees = mailing::EnterFees(settings, options.fees);
    entry.postage = fees.postage;
    entry.certFee = fees.certFee;
    entry.returnFee = fees.returnFee;
    entry.restrictedFee = fees.restrictedFee;
    entry.total = fees.total;
    return entry;
}

} // namespace vell3::cli
