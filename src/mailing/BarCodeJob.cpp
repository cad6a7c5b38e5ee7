#include "BarCodeJob.h"

#include "IntegerText.h"
#include "PrintMessages.h"
#include "SequenceSettingsCheck.h"
#include "SequenceStep.h"
#include "UserError.h"

namespace vell3::mailing {

namespace {

// The first serial is the user's choice unless it is the one the command
// offered: SerialNum stepped (or, as the window's command offers it in
// pre-printed mode, SerialNum as it was).
bool FirstSerialChosen(const AppSettings& settings, const SequenceSnapshot& saved) {
    if (!settings.PrintBarCode && settings.SerialNum == saved.SerialNum) {
        return false;
    }
    try {
        return settings.SerialNum != StepSerial(saved.SerialNum, +1);
    } catch (const UserError&) {
        return true;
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
    // The labels always carry barcodes made from the customer ID, whatever
    // the mode of the sequence.
    if (settings.CustID == kUnsetCustomerId) {
        callbacks.Tell(kZeroCustomerIdBarCodesMessage);
        result.stopped = true;
        return result;
    }
    if (const auto problem = LabelSettingsProblem(settings, settingsFile)) {
        callbacks.Tell(*problem);
        result.stopped = true;
        return result;
    }
    // Labels use no mailer number: one stepped before the dialog (as the
    // window's command steps the sequence of either mode) is not kept.
    settings.MailerNum = saved.MailerNum;
    std::optional<std::string> chosen;
    if (FirstSerialChosen(settings, saved)) {
        chosen = settings.SerialNum;
    }
    settings.SerialNum = saved.SerialNum;
    std::string customerId = settings.CustID;
    std::erase(customerId, '-');
    try {
        for (int i = 0; i < *count; ++i) {
            // Each serial is handed out and kept before it goes on paper, so
            // a stop at any moment leaves SerialNum at the last serial that
            // may be printed; a serial not kept is not printed, and SerialNum
            // stays at the last serial printed, or where it was before.
            const std::string serial = StepSequence(
                settings, settingsFile, SerialSequence(), i == 0 ? chosen : std::nullopt,
                [&callbacks](const std::string& message) { callbacks.Inform(message); });
            const std::shared_ptr<PrintPage> page = newPage();
            PrintBarCodeLabel(*page, customerId, serial, settings.AlignLeftRight,
                              settings.AlignTopBottom, baseFont);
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
