#include "BarCodeJob.h"

#include "IntegerText.h"
#include "PrintMessages.h"
#include "SequenceJournalRun.h"
#include "SequenceSettingsCheck.h"
#include "SequenceStep.h"
#include "UserError.h"

#include <optional>

namespace vell3::mailing {

namespace {

// The first serial is the user's choice unless it is the one the command
// offered: the label serial (SerialNum, or IMpbSerial with IMpb numbers)
// stepped (or, as the window's command offers it in pre-printed mode, the
// serial as it was).
bool FirstSerialChosen(const AppSettings& settings, const SequenceSnapshot& saved,
                       const StoredSequence& sequence) {
    const std::string& first = settings.*sequence.field;
    const std::string& before = saved.Value(sequence.field);
    if (!settings.PrintBarCode && first == before) {
        return false;
    }
    try {
        return first != sequence.next(settings, before);
    } catch (const UserError&) {
        // No serial follows: an IMpb serial that stayed as it was is the
        // last one printed, never to be printed again, so the step says why.
        return !(UsesImpbNumbers(settings) && first == before);
    }
}

} // namespace

BarCodeRunResult RunPrintBarCodes(AppSettings& settings, const SequenceSnapshot& saved,
                                  const std::string& numberOfLabelsText,
                                  const std::string& settingsFile, const LabelPageFactory& newPage,
                                  const JobCallbacks& callbacks, const BasePrintFont& baseFont) {
    BarCodeRunResult result;
    const auto count = ParseInteger(numberOfLabelsText);
    if (!count) {
        saved.RestoreInto(settings);
        callbacks.Tell(InvalidIntegerMessage(numberOfLabelsText));
        result.stopped = true;
        return result;
    }
    settings.BarCodeLabelCount = *count;
    const bool impb = UsesImpbNumbers(settings);
    const auto stop = [&](const std::string& message) {
        callbacks.Tell(message);
        result.stopped = true;
        return result;
    };
    // The labels always carry barcodes made from the customer ID (the Mailer
    // ID with IMpb numbers), whatever the mode of the sequence.
    if (!impb && settings.CustID == kUnsetCustomerId) {
        return stop(kZeroCustomerIdBarCodesMessage);
    }
    if (const auto problem = LabelSettingsProblem(settings, settingsFile)) {
        return stop(*problem);
    }
    if (impb && ImpbLabelNotSetUp(settings)) {
        return stop(kImpbNotSetUpMessage);
    }
    // Labels use no mailer number: one stepped before the dialog (as the
    // window's command steps the sequence of either mode) is not kept.
    settings.MailerNum = saved.MailerNum;
    const StoredSequence& sequence = LabelSequence(settings);
    std::optional<std::string> chosen;
    if (FirstSerialChosen(settings, saved, sequence)) {
        chosen = settings.*sequence.field;
    }
    settings.*sequence.field = saved.Value(sequence.field);
    std::string customerId = settings.CustID;
    std::erase(customerId, '-');
    // More than one label: each is a document of its own, so each serial is
    // kept by the cheap step of the sequence journal, the settings file
    // written whole once the run ends.
    std::optional<SequenceJournalRun> journal;
    if (*count > 1) {
        journal.emplace(settings, settingsFile);
    }
    const SequenceNotice notice = [&callbacks](const std::string& message) {
        callbacks.Inform(message);
    };
    try {
        for (int i = 0; i < *count; ++i) {
            // Each serial is handed out and kept before it goes on paper, so
            // a stop at any moment leaves the serial at the last one that
            // may be printed; a serial not kept is not printed, and the
            // serial stays at the last one printed, or where it was before.
            const std::optional<std::string> chosenHere = i == 0 ? chosen : std::nullopt;
            const std::string serial =
                journal ? journal->Step(sequence, chosenHere, notice)
                        : StepSequence(settings, settingsFile, sequence, chosenHere, notice);
            const std::shared_ptr<PrintPage> page = newPage();
            if (impb) {
                PrintImpbBarCodeLabel(*page, settings.MailerID, settings.ServiceType, serial,
                                      settings.AlignLeftRight, settings.AlignTopBottom, baseFont);
            } else {
                PrintBarCodeLabel(*page, customerId, serial, settings.AlignLeftRight,
                                  settings.AlignTopBottom, baseFont);
            }
            ++result.printed;
            if (callbacks.labelPrinted) {
                callbacks.labelPrinted(serial);
            }
        }
    } catch (const UserError& error) {
        callbacks.Tell(error.what());
        result.stopped = true;
    }
    return result;
}

} // namespace vell3::mailing
