#include "MassPrintCommand.h"

#include "AddressDatabaseMode.h"
#include "BoxText.h"
#include "CmdPrint.h"
#include "DSAddress.h"
#include "DatasetError.h"
#include "EngineError.h"
#include "EntryOfWindow.h"
#include "JobPrompts.h"
#include "MainMenu.h"
#include "MassPrint.h"
#include "PrintJob.h"
#include "Prompts.h"
#include "QPainterPage.h"
#include "TTzDbf.h"
#include "U_Main.h"
#include "WaitCursor.h"

#include <QAction>
#include <QCoreApplication>
#include <QProgressDialog>

namespace vell3 {

MassPrintCommand::MassPrintCommand(TF_Main& main, AddressDatabaseMode& mode)
    : main_(main), mode_(mode) {}

void MassPrintCommand::Run() {
    if (!mode_.InDatabaseMode() || !mode_.Table().Active()) {
        return;
    }
    // An edit in hand is part of what is printed; one that cannot be
    // written stops the run before it starts.
    if (!mode_.PostPendingEdit()) {
        return;
    }
    Prompts& prompts = main_.UserPrompts();
    tables::TTzDbf& table = mode_.Table();
    try {
        const std::uint32_t count = table.RecCount();
        if (!prompts.ConfirmYesNo(&main_,
                                  QString::fromStdString(mailing::MassPrintQuestion(count)))) {
            return;
        }

        // The hourglass stands while a mailer is printed, as for Print: it
        // goes before the Mailer Number dialog or a box shows and comes back
        // when the run goes on.
        WaitCursor hourglass(WaitCursor::From::Later);
        mailing::PrintContext context =
            WindowPrintContext(main_.Settings(), {main_.SettingsFile(), main_.ReportTableFile()},
                               SenderLinesOfWindow(main_), {});
        context.callbacks.confirmMailerNumber = [this, &prompts,
                                                 &hourglass](AppSettings& settings) {
            return ConfirmMailerNumber(settings, prompts, &main_, hourglass);
        };
        context.callbacks.error = [this, &prompts, &hourglass](const std::string& message) {
            hourglass.Hide();
            prompts.Error(&main_, BoxText(message));
        };
        context.callbacks.printed = [this](const std::string&) { main_.MarkEntryPrinted(); };

        QProgressDialog progress(QString(), QStringLiteral("Cancel"), 0, static_cast<int>(count),
                                 &main_);
        progress.setObjectName(QStringLiteral("MassPrintProgress"));
        progress.setWindowTitle(QStringLiteral("Mass Print"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        progress.setAutoClose(false);
        progress.setAutoReset(false);

        mailing::MassPrintSteps steps;
        steps.entry = [this] { return EntryOfWindow(main_); };
        steps.position = [this](std::uint32_t, std::uint32_t) {
            mode_.DataSource().ShowRecord();
            mode_.ShowRecordPosition();
        };
        steps.keepGoing = [&progress, &hourglass](std::uint32_t mailer, std::uint32_t total) {
            progress.setLabelText(QStringLiteral("Mailer %1 of %2").arg(mailer).arg(total));
            progress.setValue(static_cast<int>(mailer) - 1);
            progress.show();
            QCoreApplication::processEvents();
            if (progress.wasCanceled()) {
                return false;
            }
            hourglass.Show();
            return true;
        };

        const std::unique_ptr<PrintPage> page = main_.NewPrintPage();
        mailing::RunMassPrint(table, context, *page, steps,
                              mailing::MailerNumberDialog::SwitchedOnForTheRun);
        hourglass.Hide();
        progress.close();
    } catch (const tables::EngineException&) {
        // Reported by the engine; the run ends at that record.
    } catch (const tables::DatasetError& error) {
        prompts.Error(&main_, QString::fromLatin1(error.what()));
    }
    mode_.ShowRecordPosition();
}

void ConnectMassPrintCommand(TF_Main& main, AddressDatabaseMode& mode) {
    // Enabled by database mode only.
    QAction* massPrint = MenuAction(&main, "MIMassPrint");
    QObject::connect(massPrint, &QAction::triggered, &mode,
                     [&main, &mode] { MassPrintCommand(main, mode).Run(); });
}

} // namespace vell3
