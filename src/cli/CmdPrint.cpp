/*
 * Prints one mailer with the sequence's next number, either to a PDF file or to the default
 * printer. Options are parsed first, then the settings are loaded and the data folders and font
 * substitutions are set up.
 */
#include "AppPaths.h"
#include "CliFailures.h"
#include "CliPrinting.h"
#include "CliSettings.h"
#include "Commands.h"
#include "PrintFonts.h"
#include "PrintJob.h"
#include "PrintMessages.h"
#include "PrintOptions.h"
#include "QPainterPage.h"

#include <iostream>

namespace vell3::cli {

// vell3-cli print [options]: prints one mailer with the next number of the
// sequence and logs it, as the main window's Print command does.
int RunPrint(CliContext& context) {
    const auto options = ParsePrintOptions(context.args, true);
    // Bad options print kPrintUsage before any settings or folders are touched.
    if (!options) {
        return UsageFailure(kPrintUsage);
    }
    AppSettings settings = LoadCliSettings(context);
    CreateDataFolders(settings);
    InstallPrintFontSubstitutions();
    mailing::PrintContext print = TerminalPrintContext(settings, context);
    const mailing::MailerEntry entry = EntryOf(*options, settings);
    mailing::PrintResult result;
    // Both outputs run the same print command; only the page differs, and each page lives only for
    // that call.
    if (options->output.pdf) {
        PdfFilePage page(QString::fromStdString(*options->output.pdf), options->output.dpi);
        result = mailing::RunPrintCommand(print, entry, page);
    } else {
        DefaultPrinterPage page("Certified mailer");
        result = mailing::RunPrintCommand(print, entry, page);
    }
    // The zero-customer-ID refusal is told here, with its line breaks made a terminal's.
    if (result.refusal == mailing::PrintRefusal::ZeroCustomerId) {
        std::cerr << ForTerminal(kZeroCustomerIdMessage) << '\n';
    }
    // Any outcome other than Printed gives kExitError.
    return result.outcome == mailing::PrintOutcome::Printed ? kExitOk : kExitError;
}

} // namespace vell3::cli
