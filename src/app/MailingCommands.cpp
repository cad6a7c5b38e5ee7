/*
 * Wires the window's Print item and button, Print Bar Codes and Report > Clear to their commands.
 * Each command takes its settings, prompts, files and entry from the main window at the moment the
 * action fires.
 */
#include "MailingCommands.h"

#include "AppHelpers.h"
#include "CmdClearLog.h"
#include "CmdPrint.h"
#include "CmdPrintBarCodes.h"
#include "EntryOfWindow.h"
#include "MainMenu.h"
#include "U_Main.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace vell3 {

namespace {

void PrintFromWindow(TF_Main& window) {
    // A page is made per Print and kept alive here until the command returns.
    const std::unique_ptr<PrintPage> page = window.NewPrintPage();
    RunPrintCommandOfWindow(window.Settings(), window.UserPrompts(), &window,
                            {window.SettingsFile(), window.ReportTableFile()},
                            EntryOfWindow(window), SenderLinesOfWindow(window), *page,
                            [&window] { window.MarkEntryPrinted(); });
}

// Where the save dialog of Report > Clear starts: the address folder, else the
// "Addresses" folder beside the log's "Reports".
QString SaveFolderOf(TF_Main& window) {
    const std::string& folder = window.Settings().AddressFolder;
    if (!folder.empty()) {
        return QString::fromStdString(folder);
    }
    // Example: a log at /x/Reports/report.dbf gives the folder /x/Reports, and the cleaned path
    // /x/Addresses.
    QDir reports = QFileInfo(QString::fromStdString(window.ReportTableFile())).absoluteDir();
    return QDir::cleanPath(reports.filePath(QStringLiteral("../Addresses")));
}

} // namespace

void ConnectMailingCommands(TF_Main& window) {
    TF_Main* w = &window;
    WireMenuAction(w, "MIPrint", [w] { PrintFromWindow(*w); });
    QObject::connect(NamedChild<QPushButton>(w, "btnPrint"), &QPushButton::clicked, w,
                     [w] { PrintFromWindow(*w); });
    WireMenuAction(w, "MIPrintBarCodes", [w] {
        // Each call of the factory makes a new page; the unique_ptr from NewPrintPage converts
        // into the shared_ptr the factory returns.
        RunPrintBarCodesCommand(w->Settings(), w->UserPrompts(), w, w->SettingsFile(),
                                [w]() -> std::shared_ptr<PrintPage> { return w->NewPrintPage(); });
    });
    WireMenuAction(w, "ClearReport1", [w] {
        RunClearLogCommand(w->UserPrompts(), w, w->ReportTableFile(), SaveFolderOf(*w));
    });
}

} // namespace vell3
