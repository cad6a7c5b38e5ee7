#include "MassPrint.h"

#include "AddressTable.h"
#include "PdfRunPage.h"
#include "SequenceJournalRun.h"
#include "SequenceReservation.h"
#include "TTzDbf.h"
#include "UserError.h"

#include <exception>
#include <optional>
#include <utility>

namespace vell3::mailing {

std::string MassPrintQuestion(std::uint32_t recordCount) {
    return "You are about to print " + std::to_string(recordCount) + " labels.\n\r" +
           "Would you like to continue?";
}

namespace {

// A run of one document per mailer keeps its numbers in the sequence
// journal for its life, and the settings file takes them when it ends.
class JournallingRun {
public:
    explicit JournallingRun(PrintContext& context) : context_(context) {
        if (context_.reservation == nullptr && context_.journal == nullptr) {
            journal_.emplace(context_.settings, context_.settingsFile);
            context_.journal = &*journal_;
        }
    }
    ~JournallingRun() {
        if (journal_) {
            context_.journal = nullptr;
        }
    }
    JournallingRun(const JournallingRun&) = delete;
    JournallingRun& operator=(const JournallingRun&) = delete;

private:
    PrintContext& context_;
    std::optional<SequenceJournalRun> journal_;
};

} // namespace

MassPrintResult RunMassPrint(tables::TTzDbf& table, PrintContext& context, PrintPage& page,
                             const MassPrintSteps& steps, MailerNumberDialog dialog) {
    const JournallingRun journalling(context);
    MassPrintResult result;
    if (dialog == MailerNumberDialog::SwitchedOnForTheRun) {
        context.settings.ShowMailerBeforePrint = true;
    }
    const std::uint32_t total = table.RecCount();
    const auto moved = [&] {
        if (steps.position) {
            steps.position(table.RecNo(), table.RecCount());
        }
    };
    table.First();
    moved();
    while (!table.Eof()) {
        if (context.reservation != nullptr) {
            context.reservation->Expect(total - result.printed);
        }
        if (steps.keepGoing && !steps.keepGoing(result.printed + 1, total)) {
            result.end = MassPrintEnd::Cancelled;
            return result;
        }
        const PrintResult printed = RunPrintCommand(context, steps.entry(), page);
        switch (printed.outcome) {
        case PrintOutcome::Printed:
            break;
        case PrintOutcome::NotLogged:
            ++result.notLogged;
            break;
        case PrintOutcome::Failed:
            result.end = MassPrintEnd::Failed;
            return result;
        case PrintOutcome::Refused:
            if (printed.refusal == PrintRefusal::ZeroCustomerId) {
                context.callbacks.Tell(kMassPrintZeroCustomerIdMessage);
            }
            result.end = MassPrintEnd::Stopped;
            return result;
        case PrintOutcome::Cancelled:
            result.end = MassPrintEnd::Stopped;
            return result;
        }
        ++result.printed;
        table.Next();
        moved();
    }
    return result;
}

namespace {

// The held rows of a run into one document, once the run is over: written
// and logged, or told as lost. True when the document was written.
bool WriteAndLog(PdfRunPage& pdf, PrintContext& context, HeldLogRows& held,
                 MassPrintResult& result) {
    try {
        pdf.Finish();
    } catch (const UserError& error) {
        DropHeldRows(context, held, error.what());
        return false;
    }
    result.notLogged += LogHeldRows(context, held);
    return true;
}

// The context's rows held, and its numbers reserved, for the life of the run.
class HoldingRows {
public:
    HoldingRows(PrintContext& context, HeldLogRows& held, SequenceReservation& reservation)
        : context_(context) {
        context_.heldRows = &held;
        context_.reservation = &reservation;
    }
    ~HoldingRows() {
        context_.heldRows = nullptr;
        context_.reservation = nullptr;
    }
    HoldingRows(const HoldingRows&) = delete;
    HoldingRows& operator=(const HoldingRows&) = delete;

private:
    PrintContext& context_;
};

} // namespace

MassPrintResult RunMassPrintToPdf(tables::TTzDbf& table, PrintContext& context, const QString& path,
                                  int dpi, const MassPrintSteps& steps, MailerNumberDialog dialog) {
    PdfRunPage pdf(path, dpi);
    HeldLogRows held;
    MassPrintResult result;
    try {
        // The numbers not printed go back before the document is written;
        // should that fail, they stay skipped.
        SequenceReservation reservation(context.settingsFile);
        const HoldingRows holding(context, held, reservation);
        result = RunMassPrint(table, context, pdf, steps, dialog);
    } catch (...) {
        // The mailers printed before the failure go into the file too; the
        // failure of the run is the one passed on.
        try {
            WriteAndLog(pdf, context, held, result);
        } catch (const std::exception&) {
        }
        throw;
    }
    if (!WriteAndLog(pdf, context, held, result)) {
        result.end = MassPrintEnd::Failed;
        result.printed = 0;
        result.notLogged = 0;
    }
    return result;
}

MailerEntry EntryOfRecord(tables::TTzDbf& table, const MailerEntry& fees) {
    addresses::RecordAddress address = addresses::AddressOfRecord(table);
    MailerEntry entry = fees;
    entry.recipientLines = std::move(address.lines);
    entry.city = CutToField(address.city, kMaxCityLength);
    entry.state = CutToField(address.state, kMaxStateLength);
    entry.zip = std::move(address.zip);
    return entry;
}

} // namespace vell3::mailing
