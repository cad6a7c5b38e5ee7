#include "AddressTable.h"
#include "AddressTableCheck.h"
#include "AppPaths.h"
#include "CliFailures.h"
#include "CliPrinting.h"
#include "CliSettings.h"
#include "Commands.h"
#include "MassPrint.h"
#include "PrintFonts.h"
#include "PrintJob.h"
#include "PrintOptions.h"
#include "TTzDbf.h"

#include <iostream>
#include <string>
#include <vector>

namespace vell3::cli {

namespace {

constexpr const char* kUsage =
    "usage: vell3-cli massprint DB [--pdf FILE] [--dpi N] [--re TEXT] [--comment TEXT]\n"
    "                           [--postage TEXT] [--cert-fee TEXT] [--return TEXT]\n"
    "                           [--restricted [TEXT]]\n";

// As File > Mass Print runs: the first number of the run is confirmed (here by
// the tool, which confirms every number it would show).
constexpr auto kDialog = mailing::MailerNumberDialog::SwitchedOnForTheRun;

} // namespace

// vell3-cli massprint DB [options]: one mailer for every record of an address
// database, in record order, each logged with the sequence saved before it,
// as the main window's Mass Print does; prints each grouped number once its
// page is out (on the printer, each as it goes; with --pdf, once the file is
// written).
int RunMassPrint(CliContext& context) {
    if (context.args.empty() || context.args.front().starts_with("--")) {
        return UsageFailure(kUsage);
    }
    const std::string database = context.args.front();
    const auto options = ParsePrintOptions({context.args.begin() + 1, context.args.end()}, false);
    if (!options) {
        return UsageFailure(kUsage);
    }
    AppSettings settings = LoadCliSettings(context);
    CreateDataFolders(settings);
    tables::TTzDbf table("TzDbfAddress");
    addresses::ConfigureAddressTable(table);
    // A database that is not there is an error here, not a new one.
    table.SetCreateIfNotFound(false);
    table.SetDbfFileName(database);
    table.Open();
    if (const auto problem = addresses::AddressTableProblem(table)) {
        std::cerr << *problem << '\n';
        return kExitError;
    }

    InstallPrintFontSubstitutions();
    mailing::PrintContext print = TerminalPrintContext(settings, context);
    const mailing::MailerEntry fees = EntryOf(*options, settings);
    mailing::MassPrintSteps steps;
    steps.entry = [&] { return mailing::EntryOfRecord(table, fees); };

    mailing::MassPrintResult result;
    if (options->output.pdf) {
        // One file for the run: its mailers are logged once it is written.
        result =
            mailing::RunMassPrintToPdf(table, print, QString::fromStdString(*options->output.pdf),
                                       options->output.dpi, steps, kDialog);
    } else {
        DefaultPrinterPage page("Certified mailer");
        result = mailing::RunMassPrint(table, print, page, steps, kDialog);
    }
    table.Close();
    return result.end == mailing::MassPrintEnd::Finished && result.notLogged == 0 ? kExitOk
                                                                                  : kExitError;
}

} // namespace vell3::cli
