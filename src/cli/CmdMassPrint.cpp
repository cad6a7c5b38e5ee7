#include "AddressTable.h"
#include "AddressTableCheck.h"
#include "AppPaths.h"
#include "CliFailures.h"
#include "CliPrinting.h"
#include "CliSettings.h"
#include "Commands.h"
#include "MassPrint.h"
#include "PdfRunPage.h"
#include "PrintFonts.h"
#include "PrintJob.h"
#include "PrintOptions.h"
#include "TTzDbf.h"

#include <exception>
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
// as the main window's Mass Print does; prints each grouped number as it goes.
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
        mailing::PdfRunPage pdf(QString::fromStdString(*options->output.pdf), options->output.dpi);
        try {
            result = mailing::RunMassPrint(table, print, pdf, steps, kDialog);
        } catch (...) {
            // The mailers printed before the failure go into the file too.
            try {
                pdf.Finish();
            } catch (const std::exception&) {
                // The failure of the run is the one to tell.
            }
            throw;
        }
        // The mailers printed go into the file, also when the run stopped.
        pdf.Finish();
    } else {
        DefaultPrinterPage page("Certified mailer");
        result = mailing::RunMassPrint(table, print, page, steps, kDialog);
    }
    table.Close();
    return result.end == mailing::MassPrintEnd::Finished && result.notLogged == 0 ? kExitOk
                                                                                  : kExitError;
}

} // namespace vell3::cli
