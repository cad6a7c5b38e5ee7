#include "PrintJob.h"

#include "EngineError.h"
#include "ImpbLabelGuidance.h"
#include "LabelNumberText.h"
#include "MailerSequence.h"
#include "PrintMessages.h"
#include "SequenceJournalRun.h"
#include "SequenceReservation.h"
#include "SequenceSettingsCheck.h"
#include "SequenceStep.h"
#include "UserError.h"
#include "Zip.h"

#include <optional>

namespace vell3::mailing {

namespace {

// The log row of a printed mailer, appended now; a row the log did not take
// is told with the mailer's number and the reason.
bool AppendRowOfPrinted(PrintContext& context, const log::LogRecord& record) {
    try {
        // The page is out: whatever keeps the row from the log is this
        // mailer's to tell, not a fault that ends the program.
        const tables::ReportingOff quiet;
        if (log::AppendLogRecord(context.logPath, record, context.logLockWait)) {
            return true;
        }
        context.callbacks.Tell(log::LogLockRefusedMessage(MailerNumberShown(record.mailernum)));
    } catch (const tables::EngineException& error) {
        context.callbacks.Tell(log::LogWriteFailedMessage(MailerNumberShown(record.mailernum),
                                                          error.Error().FullText()));
    }
    return false;
}

} // namespace

PrintResult RunPrintCommand(PrintContext& context, const MailerEntry& entry, PrintPage& page) {
    AppSettings& settings = context.settings;
    const SequenceSnapshot saved = SequenceSnapshot::Of(settings);
    const auto refuse = [&](PrintRefusal refusal, const std::string& message) {
        saved.RestoreInto(settings);
        context.callbacks.Tell(message);
        return PrintResult{PrintOutcome::Refused, refusal, {}};
    };
    // The number shown and printed follows the steps other programs saved
    // (within a run's reservation, the number after the last one taken).
    RefreshSequences(settings, context.settingsFile);
    if (const auto problem = MailerSettingsProblem(settings, context.settingsFile)) {
        return refuse(PrintRefusal::SettingNotValid, *problem);
    }
    // An IMpb label carries the recipient's ZIP and needs a narrow bar of
    // whole dots: a label that cannot be printed is refused before a number
    // is used.
    const auto impbLabel = [&settings] {
        return settings.PrintBarCode && UsesImpbNumbers(settings);
    };
    const auto impbLabelRefusal = [&]() -> std::optional<PrintResult> {
        if (!impbLabel()) {
            return std::nullopt;
        }
        const std::string zip = NormalizeZip(entry.zip);
        if (!ZipRoutingDigits(zip)) {
            return refuse(PrintRefusal::RecipientZipNotValid, ImpbRecipientZipMessage(zip));
        }
        if (!ImpbModulePixels(page.DpiX())) {
            return refuse(
                PrintRefusal::ResolutionNotValid,
                ImpbResolutionMessage(page.DpiX(), kImpbNarrowBarMinMils, kImpbNarrowBarMaxMils));
        }
        return std::nullopt;
    };
    if (const auto refused = impbLabelRefusal()) {
        return *refused;
    }
    const std::string format = settings.LabelFormat;
    const StoredSequence* sequence = &MailerSequence(settings);
    std::string last = settings.*sequence->field;
    try {
        AdvanceMailerNumber(settings);
    } catch (const UserError& error) {
        return refuse(PrintRefusal::SequenceNotValid, error.what());
    }
    const std::string proposed = settings.*sequence->field;
    const bool increment = settings.Increment;
    if (settings.ShowMailerBeforePrint && context.callbacks.confirmMailerNumber &&
        !context.callbacks.confirmMailerNumber(settings)) {
        saved.RestoreInto(settings);
        return {PrintOutcome::Cancelled, PrintRefusal::None, {}};
    }
    if (impbLabel() && ImpbLabelNotSetUp(settings)) {
        return refuse(PrintRefusal::ImpbNotSetUp, kImpbNotSetUpMessage);
    }
    if (const auto refused = impbLabelRefusal()) {
        // The dialog switched the standard: the label is looked at now.
        return *refused;
    }
    if (settings.PrintBarCode && !UsesImpbNumbers(settings) &&
        settings.CustID == kUnsetCustomerId) {
        saved.RestoreInto(settings);
        return {PrintOutcome::Refused, PrintRefusal::ZeroCustomerId, {}};
    }
    // A number (or a direction) the user changed in the dialog is the user's
    // choice; one shown and confirmed is only the next number, whatever
    // another program took meanwhile. After a switch of the standard in the
    // dialog, the new standard's number is the user's choice unless it is
    // still the last one printed: then the next one is printed.
    std::optional<std::string> chosen;
    if (settings.LabelFormat != format) {
        const StoredSequence* shown = sequence;
        sequence = &MailerSequence(settings);
        if (sequence != shown && settings.*shown->field == proposed) {
            // The other standard's number was stepped only to be shown: it
            // goes on no paper, so the file keeps its last printed one.
            settings.*shown->field = last;
        }
        last = saved.Value(sequence->field);
        if (settings.*sequence->field != last) {
            chosen = settings.*sequence->field;
        }
    } else if (settings.*sequence->field != proposed || settings.Increment != increment) {
        chosen = settings.*sequence->field;
    }
    settings.*sequence->field = last;
    // The stepped sequence reaches the settings file before the number goes
    // on paper: after a crash, a kill or a power cut a later run never prints
    // the same number again. A refused write prints nothing.
    try {
        // A number the user chose is stepped on its own, after the numbers
        // the run reserved are handed back.
        std::optional<std::string> reserved;
        if (context.reservation != nullptr && chosen) {
            context.reservation->GiveBack();
        } else if (context.reservation != nullptr) {
            reserved = context.reservation->Take(settings, *sequence);
        }
        const SequenceNotice notice = [&](const std::string& message) {
            context.callbacks.Inform(message);
        };
        if (!reserved && context.journal != nullptr) {
            context.journal->Step(*sequence, chosen, notice);
        } else if (!reserved) {
            StepSequence(settings, context.settingsFile, *sequence, chosen, notice);
        }
    } catch (const UserError& error) {
        return refuse(PrintRefusal::SequenceNotSaved, error.what());
    }
    return PrintCurrentMailer(context, entry, page);
}

PrintResult PrintCurrentMailer(PrintContext& context, const MailerEntry& entry, PrintPage& page) {
    const AppSettings& settings = context.settings;
    // A log that cannot take the row stops the print before a form is used.
    log::OpenLogForPrinting(context.logPath);
    const MailerFormValues values = FillMailerFormValues(entry, settings, context.senderLines);
    PrintResult result;
    try {
        result.groupedNumber =
            PrintMailerForm(page, values, settings.PrintBarCode, context.baseFont);
    } catch (const UserError& error) {
        context.callbacks.Tell(error.what());
        result.outcome = PrintOutcome::Failed;
        return result;
    }
    const log::LogRecord record = MakeLogRecord(entry, result.groupedNumber, Today());
    if (context.heldRows != nullptr) {
        context.heldRows->rows.push_back(record);
        result.outcome = PrintOutcome::Printed;
        return result;
    }
    if (context.callbacks.printed) {
        context.callbacks.printed(result.groupedNumber);
    }
    result.outcome =
        AppendRowOfPrinted(context, record) ? PrintOutcome::Printed : PrintOutcome::NotLogged;
    return result;
}

std::uint32_t LogHeldRows(PrintContext& context, HeldLogRows& held) {
    std::uint32_t notLogged = 0;
    const std::vector<log::LogRecord> rows = std::move(held.rows);
    held.rows.clear();
    for (const log::LogRecord& record : rows) {
        if (context.callbacks.printed) {
            context.callbacks.printed(MailerNumberShown(record.mailernum));
        }
        if (!AppendRowOfPrinted(context, record)) {
            ++notLogged;
        }
    }
    return notLogged;
}

void DropHeldRows(PrintContext& context, HeldLogRows& held, const std::string& reason) {
    const std::vector<log::LogRecord> rows = std::move(held.rows);
    held.rows.clear();
    if (rows.empty()) {
        context.callbacks.Tell(reason);
        return;
    }
    const std::string count = std::to_string(rows.size());
    const std::string first = MailerNumberShown(rows.front().mailernum);
    const std::string numbers =
        rows.size() == 1 ? first : first + " to " + MailerNumberShown(rows.back().mailernum);
    context.callbacks.Tell(
        reason + "\r\r" +
        (rows.size() == 1 ? std::string("The mailer ") : "The " + count + " mailers ") + numbers +
        (rows.size() == 1 ? " was" : " were") + " neither printed nor logged; " +
        (rows.size() == 1 ? "its number is" : "their numbers are") + " not used again.");
}

} // namespace vell3::mailing
