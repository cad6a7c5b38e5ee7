/*
 * Wires the report menu items and runs log reports. ConnectReportCommands adds the Firm Mailing
 * Book items to the print and preview submenus, then wires all six report items to
 * RunLogReportCommand. Each trigger builds a fresh ReportCommandSetup from the window, so the
 * settings and the checked sort item are read at run time. RunLogReportCommand passes a request to
 * report::RunLogReport, which, once the report is laid out, either prints it or opens a preview.
 * An empty log or a report definition error ends in an error box.
 */
#include "ReportCommands.h"

#include "AddressText.h"
#include "EngineError.h"
#include "MainMenu.h"
#include "Prompts.h"
#include "U_Main.h"
#include "WaitCursor.h"
#include "dialogs/ReportPrinting.h"
#include "dialogs/U_ReportPreview.h"

#include <QAction>
#include <QMenu>

namespace vell3 {

namespace {

// Shared by the print and preview items, which ConnectReportCommands adds itself.
constexpr const char* kFirmMailingBookCaption = "Firm Mailing Book (PS Form 3877)";

// Gathers the window's prompts, printer, log and project files, the sort order from the checked
// menu item, and the sender lines as report parameters.
ReportCommandSetup SetupOf(TF_Main& window) {
    ReportCommandSetup setup;
    setup.parent = &window;
    setup.prompts = &window.UserPrompts();
    setup.printer = &window.Printer();
    setup.logFile = window.ReportTableFile();
    setup.projectFile = QString::fromStdString(window.ReportProjectFile());
    setup.sort = CheckedLogOrder(window);
    setup.parameters = report::SenderParameters(SenderLines(window.Settings()));
    return setup;
}

} // namespace

// The callback is where the report reaches the user, so the hourglass goes away before the print
// dialog or the preview shows. It is hidden once more after RunLogReport returns, which covers
// runs where the callback never ran.
void RunLogReportCommand(const ReportCommandSetup& setup, ReportDestination destination,
                         const QString& reportName) {
    report::LogReportRequest request;
    request.logFile = setup.logFile;
    request.projectFile = setup.projectFile;
    request.reportName = reportName;
    request.sort = setup.sort;
    request.now = QDateTime::currentDateTime();
    request.parameters = setup.parameters;
    // The hourglass while the log is ordered and laid out; gone before any
    // window or box shows.
    WaitCursor hourglass;
    try {
        const auto outcome = report::RunLogReport(request, [&](report::ReportRenderer& renderer) {
            hourglass.Hide();
            if (destination == ReportDestination::Printer) {
                PrintReport(setup.parent, *setup.prompts, *setup.printer, renderer);
            } else {
                TF_ReportPreview preview(renderer, *setup.prompts, *setup.printer, setup.parent);
                preview.exec();
            }
        });
        hourglass.Hide();
        // An empty log is reported with the report module's fixed message in an error box.
        if (outcome == report::LogReportOutcome::Empty) {
            setup.prompts->Error(setup.parent, QString::fromLatin1(report::kReportEmptyMessage));
        }
    } catch (const report::ReportDefinitionError& error) {
        hourglass.Hide();
        setup.prompts->Error(setup.parent, error.Text());
    } catch (const tables::EngineException&) {
        // Reported by the engine's hook already; the run is over.
    }
}

// The first checked item in LogSortItems order wins, and with none checked the key is None. A
// missing menu item stops the program through MenuAction.
report::LogSortKey CheckedLogOrder(const QWidget& window) {
    for (const report::LogSortItem& item : report::LogSortItems()) {
        if (MenuAction(&window, item.menuItem)->isChecked()) {
            return item.key;
        }
    }
    return report::LogSortKey::None;
}

void ConnectReportCommands(TF_Main& window) {
    struct Command {
        const char* menu;    // the submenu, for the items added here
        const char* name;    // the action
        const char* caption; // nullptr: the item is already in the menu
        ReportDestination destination;
        const char* report;
    };
    // Three reports, each going to the printer and to the preview. Items with a caption are
    // created here; the others already exist in the built menu.
    static constexpr Command kCommands[] = {
        {"PrintReport1", "miPrintFull", nullptr, ReportDestination::Printer,
         report::kFullDetailReport},
        {"PrintReport1", "miPrintShort", nullptr, ReportDestination::Printer,
         report::kShortDetailReport},
        {"PrintReport1", "miPrintFirmBook", kFirmMailingBookCaption, ReportDestination::Printer,
         report::kFirmMailingBookReport},
        {"PreviewReport1", "miPreviewFull", nullptr, ReportDestination::Preview,
         report::kFullDetailReport},
        {"PreviewReport1", "miPreviewShort", nullptr, ReportDestination::Preview,
         report::kShortDetailReport},
        {"PreviewReport1", "miPreviewFirmBook", kFirmMailingBookCaption, ReportDestination::Preview,
         report::kFirmMailingBookReport},
    };
    for (const Command& command : kCommands) {
        // The item must exist before wiring, because WireMenuAction finds it by object name and
        // enables it.
        if (command.caption != nullptr) {
            QAction* added =
                Submenu(&window, command.menu)->addAction(QString::fromLatin1(command.caption));
            added->setObjectName(QString::fromLatin1(command.name));
        }
        // The lambda keeps its own copies of the destination and the report name, and holds the
        // window by reference.
        const ReportDestination destination = command.destination;
        const QString report = QString::fromLatin1(command.report);
        // SetupOf runs at each trigger, not at wiring time, so a sort order chosen later is
        // honoured.
        WireMenuAction(&window, command.name, [&window, destination, report] {
            RunLogReportCommand(SetupOf(window), destination, report);
        });
    }
}

} // namespace vell3
