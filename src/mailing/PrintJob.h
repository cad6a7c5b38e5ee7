#pragma once

#include "AppSettings.h"
#include "JobCallbacks.h"
#include "LogTable.h"
#include "MailerEntry.h"
#include "PrintPage.h"
#include "U_CertPrint.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace vell3 {
class SequenceJournalRun;
class SequenceReservation;
} // namespace vell3

namespace vell3::mailing {

// The log rows of mailers whose pages go into one document that is written
// only when the run ends (one PDF file): they wait for the document, so that
// the log never holds a mailer that was not written.
struct HeldLogRows {
    std::vector<log::LogRecord> rows;
};

// What every print of one mailer needs besides the entry and the page: the
// run's settings, where they and the log are kept, the sender lines the window
// shows, and how to ask and tell. One context serves a whole Mass Print.
struct PrintContext {
    AppSettings& settings;
    std::string settingsFile;
    std::string logPath;
    std::array<std::string, 5> senderLines;
    JobCallbacks callbacks;
    BasePrintFont baseFont;
    std::chrono::milliseconds logLockWait = log::kAppendLockWait;
    // Set for a run into one document: the rows wait there (see LogHeldRows).
    HeldLogRows* heldRows = nullptr;
    // Set for a run into one document: its numbers are reserved together.
    SequenceReservation* reservation = nullptr;
    // Set for a run of one document per mailer: each number is kept by the
    // cheap step of the sequence journal, the settings file written whole
    // when the run ends.
    SequenceJournalRun* journal = nullptr;
};

enum class PrintOutcome {
    Cancelled, // the Mailer Number dialog was not confirmed; the sequence put back
    Refused,   // zero customer ID or a settings write refused; nothing printed
    Failed,    // the printer failed; the sequence stays stepped, nothing logged
    Printed,   // printed and logged (or its row held for the run's document)
    NotLogged, // printed, but the log did not take the row (the error was told)
};

// Why a print was refused. The zero customer ID is not told by the print
// path: each caller says it in its own words (`kZeroCustomerIdMessage` for
// Print). The other refusals are told with the text of what refused them.
enum class PrintRefusal {
    None,             // not refused
    SequenceNotValid, // the sequence could not step ("'...' is not a valid integer value")
    ZeroCustomerId,   // barcode mode with the customer ID 00-000-0000
    SequenceNotSaved, // the settings file or the shared serial refused the stepped sequence
    SettingNotValid, // CustID, SerialNum or MailerNum cannot number a mailer (field and value told)
    ImpbNotSetUp,    // an IMpb label without the Mailer ID or the service type code (told)
    RecipientZipNotValid, // an IMpb label's recipient ZIP is not 5 digits or ZIP+4 (told)
    ResolutionNotValid,   // the page's resolution cannot give an IMpb narrow bar its width (told)
};

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::Cancelled;
    PrintRefusal refusal = PrintRefusal::None; // set when the outcome is Refused
    std::string groupedNumber;                 // set once the mailer went on paper
};

// The Print command after its own dialogs: saves the sequence, takes the
// steps other programs saved, refuses settings that cannot number a mailer
// (told with the field, its value and the file) and, for an IMpb label, a
// recipient ZIP that is not 5 digits or ZIP+4 (told), steps the sequence,
// asks for the Mailer Number dialog while ShowMailerBeforePrint is on,
// refuses an IMpb label without Mailer ID or service type code (told) and
// the unset customer ID of a legacy label (without telling it), hands out the
// number
// as one step among the programs sharing the settings file (StepSequence: a
// number the user changed in the dialog is honoured as chosen, an unchanged
// one follows what the file holds then), then PrintCurrentMailer. Mass Print
// calls it once a record. An engine error (a log that cannot take the row) is
// reported by the engine and thrown before anything is printed.
PrintResult RunPrintCommand(PrintContext& context, const MailerEntry& entry, PrintPage& page);

// Prints one mailer with the current sequence value (already stepped and
// saved by the caller): checks that the log opens, prints, tells `printed`,
// appends the log row (or holds it for the run's document). A row the log does
// not take (its lock stays held, the disk is full) is told as printed and not
// logged, with the mailer's number.
PrintResult PrintCurrentMailer(PrintContext& context, const MailerEntry& entry, PrintPage& page);

// The run's document was written: appends the held rows in order, telling
// `printed` for each; a row the log does not take is told as printed and not
// logged. Returns how many were not logged; the held rows are emptied.
std::uint32_t LogHeldRows(PrintContext& context, HeldLogRows& held);

// The run's document was not written (`reason`): tells that none of the held
// mailers was printed or logged and that their numbers are not used again;
// the held rows are emptied.
void DropHeldRows(PrintContext& context, HeldLogRows& held, const std::string& reason);

} // namespace vell3::mailing
