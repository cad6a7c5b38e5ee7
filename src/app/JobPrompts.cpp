/*
 * Shows the pre-print Mailer Number dialog with the hourglass hidden, and turns held job messages
 * into error boxes one by one.
 */
#include "JobPrompts.h"

#include "BoxText.h"
#include "Prompts.h"
#include "WaitCursor.h"
#include "dialogs/U_Mailer.h"

namespace vell3 {

bool ConfirmMailerNumber(AppSettings& settings, Prompts& prompts, QWidget* parent,
                         WaitCursor& hourglass) {
    hourglass.Hide();
    TF_Mailer dialog(settings, prompts, true, parent);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok) {
        hourglass.Show();
    }
    return ok;
}

void HeldMessages::ShowAll(Prompts& prompts, QWidget* parent) const {
    for (const std::string& message : messages_) {
        prompts.Error(parent, BoxText(message));
    }
}

} // namespace vell3
