#pragma once

#include "MailerEntry.h"
#include "PrintJob.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

namespace vell3::tables {
class TTzDbf;
}

namespace vell3::mailing {

// The question that opens a Mass Print run; the count includes the records
// marked deleted, which are printed like the others.
std::string MassPrintQuestion(std::uint32_t recordCount);

// The refusal of the all-zero customer ID in barcode mode during a run.
inline constexpr const char* kMassPrintZeroCustomerIdMessage =
    "You can not print a Mailer with \"00-000-0000\" as a Customer ID. (DUNS No.)\r\n"
    "Please enter in a Customer ID (DUNS No.), and try again.";

// What a run needs of its caller besides the print path, so that the window
// and vell3-cli run the same loop: the window shows the record in its fields
// and reads them back, the headless tool reads the record itself.
struct MassPrintSteps {
    // The mailer entry for the table's current record.
    std::function<MailerEntry()> entry;
    // The table moved: its current record number and record count.
    std::function<void(std::uint32_t recNo, std::uint32_t recordCount)> position;
    // Asked before each mailer with its 1-based number and the run's total;
    // false stops the run there (the progress window's Cancel).
    std::function<bool(std::uint32_t mailer, std::uint32_t total)> keepGoing;
};

// Whether a run confirms its numbers with the Mailer Number dialog as the
// caller's settings say, or first switches ShowMailerBeforePrint on in them,
// so that the number of every run is confirmed at least before its first
// mailer (as File > Mass Print does). The switch stays in the caller's
// settings after the run, unless the dialog's "Do not show this screen
// again" turns it off.
enum class MailerNumberDialog {
    AsSettingsSay,
    SwitchedOnForTheRun,
};

enum class MassPrintEnd {
    Finished,  // every record printed
    Stopped,   // the Mailer Number dialog not confirmed, or a print refused
    Cancelled, // stopped between two mailers
    Failed,    // a print (or the run's document) failed; the numbers stay used
};

struct MassPrintResult {
    MassPrintEnd end = MassPrintEnd::Finished;
    std::uint32_t printed = 0;
    std::uint32_t notLogged = 0; // printed, but the log stayed locked
};

// Prints and logs one mailer for every record of an open address table, in
// record order, deleted records included, each through the Print command's
// path: step, Mailer Number dialog while ShowMailerBeforePrint is on,
// customer-ID check (refused in the run's own words), the stepped sequence
// saved to the settings file, print, log row. A mailer not printed because
// the run stops before it uses no number; the mailers printed stay printed
// and logged.
MassPrintResult RunMassPrint(tables::TTzDbf& table, PrintContext& context, PrintPage& page,
                             const MassPrintSteps& steps, MailerNumberDialog dialog);

// Mass Print into one PDF file at `path` and `dpi`: the run's mailers become
// its pages. Their numbers are kept in the settings file in one step before
// the first page (SequenceReservation), not one step per mailer; those not
// printed are handed back when the run ends. The file is written whole when the run ends (also when
// it stopped early, with the mailers printed until then). Their log rows wait for the file and are
// appended only once it is written, so that the log never holds a mailer whose page does not exist;
// each mailer is told as printed then. A file that cannot be written logs nothing and is told with
// the numbers of the mailers lost (their numbers are not used again); the run ends Failed with
// nothing printed. An error that leaves the run is passed on after the pages printed until then are
// written and logged.
MassPrintResult RunMassPrintToPdf(tables::TTzDbf& table, PrintContext& context, const QString& path,
                                  int dpi, const MassPrintSteps& steps, MailerNumberDialog dialog);

// The mailer entry of an address record as the window shows it: the
// record's address with city and state as far as their entry fields admit
// them, and the RE, comment and fee texts of `fees`.
MailerEntry EntryOfRecord(tables::TTzDbf& table, const MailerEntry& fees);

} // namespace vell3::mailing
