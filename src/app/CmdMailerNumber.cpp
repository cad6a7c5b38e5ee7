#include "CmdMailerNumber.h"

#include "BoxText.h"
#include "LabelStandardSwitch.h"
#include "MailerSequence.h"
#include "Prompts.h"
#include "SequenceStep.h"
#include "dialogs/U_Mailer.h"

#include <exception>

namespace vell3 {

bool RunMailerNumberCommand(AppSettings& settings, Prompts& prompts, QWidget* parent,
                            const std::string& settingsFile, std::optional<bool> impbChosen) {
    // The number shown follows what other programs and desks saved since
    // this one last read the file; a number the user set stays.
    try {
        RefreshSequences(settings, settingsFile);
    } catch (const std::exception& error) {
        prompts.Error(parent, BoxText(error.what()));
        return false;
    }
    const SequenceSnapshot saved = SequenceSnapshot::Of(settings);
    const bool wasImpb = UsesImpbNumbers(settings);
    const AppSettings other = OtherStandardNext(settings);
    try {
        AdvanceMailerNumber(settings);
    } catch (const std::exception& error) {
        prompts.Error(parent, QString::fromStdString(error.what()));
        return false;
    }
    TF_Mailer dialog(settings, prompts, false, parent);
    dialog.AllowStandardSwitch(other);
    if (impbChosen) {
        dialog.SelectStandard(*impbChosen);
    }
    if (dialog.exec() != QDialog::Accepted) {
        saved.RestoreInto(settings);
        return false;
    }
    const bool isImpb = UsesImpbNumbers(settings);
    // Only the sequence of the standard confirmed moves; the one stepped for
    // the standard left goes back to the last number printed.
    if (settings.PrintBarCode && isImpb != wasImpb) {
        (wasImpb ? settings.IMpbSerial : settings.SerialNum) =
            wasImpb ? saved.IMpbSerial : saved.SerialNum;
    }
    // An IMpb serial left empty means no label printed yet: nothing to step back.
    if (settings.PrintBarCode && isImpb && settings.IMpbSerial.empty()) {
        return true;
    }
    try {
        StepBackMailerNumber(settings);
    } catch (const std::exception& error) {
        saved.RestoreInto(settings);
        prompts.Error(parent, QString::fromStdString(error.what()));
        return false;
    }
    return true;
}

} // namespace vell3
