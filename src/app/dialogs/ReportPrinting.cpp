#include "ReportPrinting.h"

#include "JobPrinter.h"
#include "Prompts.h"
#include "ReportOutput.h"
#include "ReportRenderer.h"

#include <QApplication>
#include <QPrinter>
#include <QProgressDialog>

#include <memory>

namespace vell3 {

bool PrintReport(QWidget* parent, Prompts& prompts, QPrinter& choice,
                 report::ReportRenderer& renderer) {
    const std::unique_ptr<QPrinter> job = NewReportPrinter(choice, renderer.PageLayout());
    QPrinter& printer = *job;
    printer.setDocName(QString::fromLatin1(report::kReportPrintJobName));
    if (!prompts.OutputOptions(parent, printer, renderer.PageCount())) {
        return false;
    }
    KeepChoice(printer, choice);
    // Whatever paper the user picked, the report's items keep their places
    // from the paper's corner.
    printer.setFullPage(true);
    int fromPage = 0;
    int toPage = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        fromPage = printer.fromPage();
        toPage = printer.toPage();
    }

    QProgressDialog status(parent);
    status.setObjectName(QStringLiteral("ReportStatus"));
    status.setWindowTitle(QStringLiteral("Report Status"));
    status.setWindowModality(Qt::ApplicationModal);
    status.setRange(0, renderer.PageCount());
    status.setMinimumDuration(0);
    status.setAutoClose(false);
    status.setAutoReset(false);
    status.show();
    const bool printed = report::RenderPages(
        renderer, printer, fromPage, toPage,
        [&](int page) {
            status.setLabelText(QStringLiteral("Printing page %1").arg(page));
            status.setValue(page - 1);
            QApplication::processEvents();
            return !status.wasCanceled();
        },
        [&] {
            // A cancelled job sends nothing of what was drawn.
            printer.abort();
        });
    return printed;
}

} // namespace vell3
