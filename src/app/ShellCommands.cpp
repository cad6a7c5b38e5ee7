/*
 * Connects the main window's shell menu entries to their handlers: exit, sender address, printer
 * setup and alignment, extra label, bar-code printing, the mailer number standard, saving fee
 * defaults, tracking, help and the About family. The handlers capture the window, its settings and
 * its prompts by pointer or reference, not as copies. The standard's radio pair is never trusted
 * to hold its own state: after every path that may switch the standard, it is marked again from
 * the settings.
 */
#include "ShellCommands.h"

#include "Branding.h"
#include "CmdMailerNumber.h"
#include "CmdSettingsItems.h"
#include "MainMenu.h"
#include "Prompts.h"
#include "U_Main.h"
#include "dialogs/U_About.h"
#include "dialogs/U_Align.h"
#include "dialogs/U_ExtraLabel.h"

#include <QMenu>
#include <QUrl>

namespace vell3 {

void ConnectShellCommands(TF_Main& window) {
    TF_Main* w = &window;
    AppSettings& settings = window.Settings();
    Prompts& prompts = window.UserPrompts();

    // close() runs the window's closeEvent, which saves the settings the first time the window
    // closes.
    WireMenuAction(w, "MIExit", [w] { w->close(); });
    // The standard's radio mark follows the settings: a switch is made only
    // once the Mailer Number dialog that asks for its fields is confirmed.
    QAction* legacyNumbers = MenuAction(w, "LegacyNumbersMI");
    QAction* impbNumbers = MenuAction(w, "ImpbNumbersMI");
    // Reads the standard from the settings rather than from the action that was clicked, so it
    // gives the right mark whether or not the command before it changed anything.
    const auto markStandard = [&settings, legacyNumbers, impbNumbers] {
        (UsesImpbNumbers(settings) ? impbNumbers : legacyNumbers)->setChecked(true);
    };
    markStandard();
    // Other commands' dialogs switch the standard too.
    if (auto* barCodes = w->findChild<QMenu*>(QStringLiteral("BarCodes1"))) {
        // Re-marked each time the BarCode menu opens, so a switch made in any other dialog shows
        // there.
        QObject::connect(barCodes, &QMenu::aboutToShow, w, markStandard);
    }
    WireMenuAction(w, "MailerNumber1", [&settings, &prompts, w, markStandard] {
        RunMailerNumberCommand(settings, prompts, w, w->SettingsFile());
        markStandard();
    });
    // Choosing the standard already in use only re-marks it. Choosing the other one runs the
    // Mailer Number command toward that standard. The re-mark afterwards puts the check back on
    // the old entry if the dialog was cancelled and the setting stayed as it was.
    for (const bool impb : {false, true}) {
        WireMenuAction(w, impb ? "ImpbNumbersMI" : "LegacyNumbersMI",
                       [&settings, &prompts, w, markStandard, impb] {
                           if (UsesImpbNumbers(settings) != impb) {
                               RunMailerNumberCommand(settings, prompts, w, w->SettingsFile(),
                                                      impb);
                           }
                           markStandard();
                       });
    }
    WireMenuAction(w, "YourNameAddress1", [w] { w->OpenSenderDialog(true); });
    WireMenuAction(w, "MIPrinterSetup", [w] { w->PrinterSetup(); });
    WireMenuAction(w, "MIPrinterAlignment", [&settings, w] {
        TF_Align dialog(settings, w);
        dialog.exec();
    });
    WireMenuAction(w, "MIExtraLabel", [&settings, w] {
        TF_ExtraLabel dialog(settings, w);
        dialog.exec();
    });

    QAction* print = MenuAction(w, "PrintBarCodeMI");
    QAction* dontPrint = MenuAction(w, "DontPrintBarCodeMI");
    (settings.PrintBarCode ? print : dontPrint)->setChecked(true);
    WireMenuAction(w, "PrintBarCodeMI", [&settings, print] {
        print->setChecked(true);
        SetBarCodeMode(settings, true);
    });
    WireMenuAction(w, "DontPrintBarCodeMI", [&settings, dontPrint] {
        dontPrint->setChecked(true);
        SetBarCodeMode(settings, false);
    });

    WireMenuAction(w, "SaveValues1", [&settings, w] { SaveFeeDefaults(settings, w->FeeTexts()); });
    WireMenuAction(w, "TrackItem1",
                   [&prompts] { prompts.OpenUrl(QUrl(QString::fromLatin1(kTrackingPage))); });
    WireMenuAction(w, "Content1", [w] { w->ShowHelpContents(); });
    WireMenuAction(w, "BarCodePrintingRegistration1", [w] { w->PrintBarCodeRegistration(); });
    // All three entries open the same About dialog, modally and with the same arguments.
    for (const char* name : {"MIOrderSupplies", "MITechnicalSupport", "miAbout"}) {
        WireMenuAction(w, name, [&settings, &prompts, w] {
            TF_About about(settings, prompts, 0, w);
            about.exec();
        });
    }
}

} // namespace vell3
