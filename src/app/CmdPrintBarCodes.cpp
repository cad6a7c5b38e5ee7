/*
 * Runs File > Print Bar Codes around the label engine. After a yes/no question it refreshes the
 * sequences from the settings file, takes a snapshot, steps to the next number and shows the
 * dialog; Cancel restores the snapshot. On OK the snapshot and the dialog's count go to
 * RunPrintBarCodes under the hourglass, with errors held until it is gone.
 */
#include "CmdPrintBarCodes.h"

#include "BoxText.h"
#include "JobPrompts.h"
#include "LabelStandardSwitch.h"
#include "MailerSequence.h"
#include "Prompts.h"
#include "SequenceStep.h"
#include "WaitCursor.h"
#include "dialogs/U_PrintBarCode.h"

#include <exception>

namespace vell3 {

mailing::BarCodeRunResult RunPrintBarCodesCommand(AppSettings& settings, Prompts& prompts,
                                                  QWidget* parent, const std::string& settingsFile,
                                                  const mailing::LabelPageFactory& newPage) {
    if (!prompts.ConfirmYesNo(parent, QString::fromLatin1(kPrintBarCodesQuestion))) {
        return {};
    }
    // The serial shown follows what other programs and desks saved since
    // this one last read the file; a serial the user set stays.
    try {
        RefreshSequences(settings, settingsFile);
    } catch (const std::exception& error) {
        prompts.Error(parent, BoxText(error.what()));
        return {};
    }
    // Taken after the refresh and before the step, so restoring it on Cancel gives back what the
    // file held, not the stepped value.
    const SequenceSnapshot saved = SequenceSnapshot::Of(settings);
    // Computed before AdvanceMailerNumber, so the other standard is stepped from the same
    // unstepped sequence.
    const AppSettings other = OtherStandardNext(settings);
    try {
        AdvanceMailerNumber(settings);
    } catch (const std::exception& error) {
        prompts.Error(parent, BoxText(error.what()));
        return {};
    }
    TF_PrintBarCode dialog(settings, prompts, parent);
    dialog.AllowStandardSwitch(other);
    if (dialog.exec() != QDialog::Accepted) {
        saved.RestoreInto(settings);
        return {};
    }

    HeldMessages messages;
    mailing::JobCallbacks callbacks;
    callbacks.error = messages.Collector();
    mailing::BarCodeRunResult result;
    {
        const WaitCursor hourglass;
        try {
            result = mailing::RunPrintBarCodes(settings, saved, dialog.CountText().toStdString(),
                                               settingsFile, newPage, callbacks);
        } catch (const std::exception& error) {
            messages.Add(error.what());
            result.stopped = true;
        }
    }
    messages.ShowAll(prompts, parent);
    return result;
}

} // namespace vell3
