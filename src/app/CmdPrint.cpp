/*
 * Runs the window's Print command. It builds the print context from the window's settings, files
 * and sender lines, then wires the job's callbacks to the Mailer Number dialog, a message
 * collector and the window's printed mark. It then hands the entry and page to the mailing engine.
 * Errors raised during the run are held, together with a refusal for a zero customer ID, and shown
 * only after the hourglass is hidden.
 */
#include "CmdPrint.h"

#include "EngineError.h"
#include "JobPrompts.h"
#include "PrintMessages.h"
#include "WaitCursor.h"

#include <exception>

namespace vell3 {

mailing::PrintContext WindowPrintContext(AppSettings& settings, const PrintFiles& files,
                                         const std::array<std::string, 5>& senderLines,
                                         mailing::JobCallbacks callbacks) {
    return {.settings = settings,
            .settingsFile = files.settingsFile,
            .logPath = files.logPath,
            .senderLines = senderLines,
            .callbacks = std::move(callbacks),
            .baseFont = BasePrintFont{},
            .logLockWait = log::kAppendLockWait};
}

mailing::PrintResult RunPrintCommandOfWindow(AppSettings& settings, Prompts& prompts,
                                             QWidget* parent, const PrintFiles& files,
                                             const mailing::MailerEntry& entry,
                                             const std::array<std::string, 5>& senderLines,
                                             PrintPage& page,
                                             const std::function<void()>& markPrinted) {
    // The hourglass stands from the moment the print is settled; no dialog or
    // box shows under it.
    WaitCursor hourglass(WaitCursor::From::Later);
    HeldMessages messages;
    mailing::JobCallbacks callbacks;
    // Captures prompts, parent and hourglass by reference; that holds because the context carrying
    // this callback is a local that dies when this function returns.
    callbacks.confirmMailerNumber = [&](AppSettings& confirmed) {
        return ConfirmMailerNumber(confirmed, prompts, parent, hourglass);
    };
    callbacks.error = messages.Collector();
    callbacks.printed = [&markPrinted](const std::string&) { markPrinted(); };
    // With the pre-print dialog off nothing will ask the user, so the hourglass shows at once;
    // otherwise ConfirmMailerNumber shows it after OK.
    if (!settings.ShowMailerBeforePrint) {
        hourglass.Show();
    }

    mailing::PrintContext context =
        WindowPrintContext(settings, files, senderLines, std::move(callbacks));
    mailing::PrintResult result;
    // Starts as Failed so that an exception from the engine leaves a failed result rather than a
    // default one.
    result.outcome = mailing::PrintOutcome::Failed;
    try {
        result = mailing::RunPrintCommand(context, entry, page);
    } catch (const tables::EngineException&) {
        // Already reported by the engine's hook, which ends the program.
    } catch (const std::exception& error) {
        messages.Add(error.what());
    }
    // This refusal comes back in the result rather than as an error callback, so its message is
    // added here after any collected ones.
    if (result.refusal == mailing::PrintRefusal::ZeroCustomerId) {
        messages.Add(kZeroCustomerIdMessage);
    }
    // Hidden before the boxes so that none of them shows under it.
    hourglass.Hide();
    messages.ShowAll(prompts, parent);
    return result;
}

} // namespace vell3
