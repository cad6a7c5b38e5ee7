#include "BarCodeJob.h"

#include "CliFailures.h"
#include "CliPrinting.h"
#include "CliSettings.h"
#include "Commands.h"
#include "LabelNumberLayout.h"
#include "MailerSequence.h"
#include "PdfRunPage.h"
#include "PrintFonts.h"
#include "PrintMessages.h"
#include "PrintOptions.h"
#include "QPainterPage.h"
#include "SequenceSettingsCheck.h"
#include "SequenceStep.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace vell3::cli {

namespace {

constexpr const char* kUsage =
    "usage: vell3-cli barcodes --count N [--serial S] [--pdf FILE] [--dpi N]\n";

struct BarcodeOptions {
    std::optional<std::string> count;
    std::optional<std::string> serial;
    PageOutput output;
};

// A serial of either standard; which one the settings hold is known later.
bool IsSerial(const std::string& text) {
    return (text.size() == label_number::kSerialDigits ||
            text.size() == label_number::kLongMailerIdSerialDigits ||
            text.size() == label_number::kShortMailerIdSerialDigits) &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

std::optional<BarcodeOptions> ParseOptions(const std::vector<std::string>& args) {
    BarcodeOptions options;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) {
            return std::nullopt;
        }
        const std::string& arg = args[i];
        const std::string& value = args[i + 1];
        if (arg == "--count") {
            options.count = value;
        } else if (arg == "--serial") {
            if (!IsSerial(value)) {
                return std::nullopt;
            }
            options.serial = value;
        } else if (!options.output.Take(arg, value)) {
            return std::nullopt;
        }
    }
    if (!options.count) {
        return std::nullopt;
    }
    return options;
}

} // namespace

// vell3-cli barcodes --count N [--serial S] [--pdf FILE] [--dpi N]: pre-prints
// label barcodes from the settings' customer ID (the Mailer ID and service
// type code with IMpb numbers), one page per label, as the Print Bar Codes
// command does once its dialog is confirmed.
int RunBarcodes(CliContext& context) {
    const auto options = ParseOptions(context.args);
    if (!options) {
        return UsageFailure(kUsage);
    }
    AppSettings settings = LoadCliSettings(context);
    const StoredSequence& sequence = LabelSequence(settings);
    // A legacy serial has eight digits; an IMpb serial is checked with the
    // Mailer ID it belongs to, as the settings file would hold it.
    if (options->serial && !UsesImpbNumbers(settings) &&
        options->serial->size() != label_number::kSerialDigits) {
        return UsageFailure(kUsage);
    }
    // Without --serial the first serial is the settings' serial stepped: one
    // that cannot step right is told as the settings file holds it.
    AppSettings checked = settings;
    checked.*sequence.field = options->serial.value_or(settings.*sequence.field);
    if (const auto problem = LabelSettingsProblem(checked, context.settingsFile)) {
        std::cerr << *problem << '\n';
        return kExitError;
    }
    if (UsesImpbNumbers(settings) && ImpbLabelNotSetUp(settings)) {
        std::cerr << ForTerminal(kImpbNotSetUpMessage) << '\n';
        return kExitError;
    }
    InstallPrintFontSubstitutions();
    const SequenceSnapshot saved = SequenceSnapshot::Of(settings);
    settings.*sequence.field =
        options->serial.value_or(sequence.next(settings, settings.*sequence.field));

    bool failed = false;
    mailing::JobCallbacks callbacks;
    callbacks.error = [&failed](const std::string& message) {
        failed = true;
        std::cerr << ForTerminal(message) << '\n';
    };
    callbacks.labelPrinted = [](const std::string& serial) { std::cout << serial << '\n'; };

    mailing::BarCodeRunResult result;
    if (options->output.pdf) {
        // Every label's page goes into the one PDF file.
        mailing::PdfRunPage pdf(QString::fromStdString(*options->output.pdf), options->output.dpi);
        // The run's pages are borrowed from the one document, not owned.
        const std::shared_ptr<PrintPage> page(std::shared_ptr<PrintPage>{}, &pdf);
        result = mailing::RunPrintBarCodes(
            settings, saved, *options->count, context.settingsFile, [&page] { return page; },
            callbacks);
        pdf.Finish();
    } else {
        result = mailing::RunPrintBarCodes(
            settings, saved, *options->count, context.settingsFile,
            [] { return std::make_shared<DefaultPrinterPage>("Bar code label"); }, callbacks);
    }
    return failed || result.stopped ? kExitError : kExitOk;
}

} // namespace vell3::cli
