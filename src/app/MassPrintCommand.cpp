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
#include <QGuiApplication>
#include <QProgressDialog>
#include <QScreen>

#include <algorithm>

namespace vell3 {

namespace {

// The progress window stands clear of the main window: the recipient's
// fields show the address being printed, and the Mailer Number dialog
// (centred on the screen, so over the window) would hide it. Below the
// window where the screen has room, else above it, else beside it; on a
// screen too small for any of these, at the window's lower left corner, over
// the sender's side and away from the recipient's.
QPoint ClearOfWindow(const QWidget& window, QSize box) {
    const QRect frame = window.frameGeometry();
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect area = screen != nullptr ? screen->availableGeometry() : frame;
    constexpr int kGap = 4;
    const int centredX = frame.center().x() - box.width() / 2;
    const int leftmostX = area.left();
    const int rightmostX = std::max(leftmostX, area.right() + 1 - box.width());
    const int x = std::clamp(centredX, leftmostX, rightmostX);
    const QPoint candidates[] = {
        {x, frame.bottom() + 1 + kGap},
        {x, frame.top() - kGap - box.height()},
        {frame.right() + 1 + kGap, frame.top()},
        {frame.left() - kGap - box.width(), frame.top()},
    };
    for (const QPoint& at : candidates) {
        if (area.contains(QRect(at, box))) {
            return at;
        }
    }
    return {frame.left(), frame.bottom() + 1 - box.height()};
}

} // namespace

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
        // Sized for the longest text it will show, then placed once before it
        // shows and again once its frame is known.
        progress.setLabelText(QStringLiteral("Mailer %1 of %1").arg(count));
        progress.adjustSize();
        progress.move(ClearOfWindow(main_, progress.frameGeometry().size()));
        bool placedWithFrame = false;

        mailing::MassPrintSteps steps;
        steps.entry = [this] { return EntryOfWindow(main_); };
        steps.position = [this](std::uint32_t, std::uint32_t) {
            mode_.DataSource().ShowRecord();
            mode_.ShowRecordPosition();
        };
        steps.keepGoing = [this, &progress, &hourglass, &placedWithFrame](std::uint32_t mailer,
                                                                          std::uint32_t total) {
            progress.setLabelText(QStringLiteral("Mailer %1 of %2").arg(mailer).arg(total));
            progress.setValue(static_cast<int>(mailer) - 1);
            progress.show();
            QCoreApplication::processEvents();
            if (!placedWithFrame) {
                placedWithFrame = true;
                progress.move(ClearOfWindow(main_, progress.frameGeometry().size()));
            }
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
