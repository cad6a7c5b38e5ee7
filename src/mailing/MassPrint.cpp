#include "MassPrint.h"

#include "AddressTable.h"
#include "TTzDbf.h"

#include <utility>

namespace vell3::mailing {

std::string MassPrintQuestion(std::uint32_t recordCount) {
    return "You are about to print " + std::to_string(recordCount) + " labels.\n\r" +
           "Would you like to continue?";
}

MassPrintResult RunMassPrint(tables::TTzDbf& table, PrintContext& context, PrintPage& page,
                             const MassPrintSteps& steps, MailerNumberDialog dialog) {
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
