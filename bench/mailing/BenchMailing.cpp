// Times 1,000 mailers through the Print command's job into one PDF at 600 dpi:
// each steps the sequence, keeps it in the settings file, checks the log,
// draws its page and appends its log row. The same pages without the job's
// files are timed first for comparison.

#include "AddressText.h"
#include "BenchTiming.h"
#include "LogTable.h"
#include "MailerSequence.h"
#include "PdfRunPage.h"
#include "PrintFonts.h"
#include "PrintJob.h"
#include "SettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using vell3::bench::Seconds;

// The count of mailers in each run and in each of the two cost loops below; the per-mailer
// milliseconds divide by it, and the exit status needs every one of the job's mailers printed.
constexpr int kMailers = 1000;
constexpr int kDpi = 600;

// Only the first recipient line changes with `i`. The fee strings are padded to ten characters,
// and the total is their sum: 0.39 + 2.40 + 1.85 + 3.50 = 8.14.
vell3::mailing::MailerEntry SampleEntry(int i) {
    vell3::mailing::MailerEntry entry;
    entry.recipientLines = {"John Smith " + std::to_string(i), "4 Elm Road"};
    entry.city = "Boston";
    entry.state = "MA";
    entry.zip = "02134-5678";
    entry.re = "Lease 12B";
    entry.comment = "First notice";
    entry.restricted = true;
    entry.postage = "      0.39";
    entry.certFee = "      2.40";
    entry.returnFee = "      1.85";
    entry.restrictedFee = "      3.50";
    entry.total = "      8.14";
    return entry;
}

} // namespace

int main(int argc, char* argv[]) {
    // Set before the QGuiApplication is built, so it can start without a display; a value already
    // in the environment is left as it is.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication app(argc, argv);
    vell3::InstallPrintFontSubstitutions();
    QTemporaryDir temporary;
    // With a folder argument the files stay there; otherwise they go in the temporary folder.
    const std::string folder = argc > 1 ? std::string(argv[1]) : temporary.path().toStdString();
    std::filesystem::create_directories(folder);

    vell3::AppSettings settings;
    settings.ProgramFolder = folder + "/";
    settings.CustID = "12-345-6789";
    settings.ShowMailerBeforePrint = false;
    const std::string settingsFile = folder + "/vell3.ini";
    const std::string logPath = folder + "/Reports/report3.dbf";
    // Removing the log means this run's log starts without the rows of an earlier run in the same
    // folder.
    std::filesystem::remove(logPath);
    vell3::SaveSettings(settings, settingsFile);

    // The pages alone.
    const QString plainPdf = QString::fromStdString(folder + "/pages-only.pdf");
    auto start = std::chrono::steady_clock::now();
    {
        vell3::mailing::PdfRunPage page(plainPdf, kDpi);
        // A copy is stepped, so `settings` keeps its starting SerialNum for the job's context
        // below.
        vell3::AppSettings numbered = settings;
        for (int i = 0; i < kMailers; ++i) {
            // Stepping before each page numbers the first page one past the starting number.
            numbered.SerialNum = vell3::StepSerial(numbered.SerialNum, +1);
            vell3::PrintMailerForm(page,
                                   vell3::mailing::FillMailerFormValues(
                                       SampleEntry(i), numbered, vell3::SenderLines(numbered)),
                                   true, {});
        }
        // This is inside the timed block, so finishing the PDF counts toward `pagesOnly`.
        page.Finish();
    }
    const double pagesOnly = Seconds(start);

    // The whole job, logging every mailer.
    const QString pdf = QString::fromStdString(folder + "/mailers.pdf");
    vell3::mailing::PrintContext context{.settings = settings,
                                         .settingsFile = settingsFile,
                                         .logPath = logPath,
                                         .senderLines = vell3::SenderLines(settings),
                                         .callbacks = {},
                                         .baseFont = {},
                                         .logLockWait = vell3::log::kAppendLockWait};
    int printed = 0;
    start = std::chrono::steady_clock::now();
    {
        vell3::mailing::PdfRunPage page(pdf, kDpi);
        for (int i = 0; i < kMailers; ++i) {
            const auto result = vell3::mailing::RunPrintCommand(context, SampleEntry(i), page);
            // Only mailers whose outcome is Printed are counted; any other outcome makes the
            // program exit with 1.
            printed += result.outcome == vell3::mailing::PrintOutcome::Printed ? 1 : 0;
        }
        page.Finish();
    }
    const double withLog = Seconds(start);

    // Where the job's extra time goes: the sequence kept, the rows appended.
    start = std::chrono::steady_clock::now();
    // Saves the same unchanged settings 1,000 times, to time the cost of keeping the sequence
    // apart from the pages.
    for (int i = 0; i < kMailers; ++i) {
        vell3::SaveSettings(settings, settingsFile);
    }
    const double saves = Seconds(start);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kMailers; ++i) {
        // Each row goes into the log the job has just written, after the log is checked as the job
        // checks it, so the log grows by another kMailers rows.
        vell3::log::OpenLogForPrinting(logPath);
        vell3::log::AppendLogRecord(
            logPath, vell3::mailing::MakeLogRecord(SampleEntry(i), "7112 3456 7890 0000 0423",
                                                   vell3::mailing::Today()));
    }
    const double appends = Seconds(start);

    std::printf("%d mailers at %d dpi into one PDF\n", kMailers, kDpi);
    std::printf("  pages only:                    %.2f s (%.2f ms a mailer)\n", pagesOnly,
                pagesOnly * 1000.0 / kMailers);
    std::printf("  Print job with settings + log: %.2f s (%.2f ms a mailer), %d logged, %.1f MB\n",
                withLog, withLog * 1000.0 / kMailers, printed,
                static_cast<double>(QFileInfo(pdf).size()) / (1024.0 * 1024.0));
    // This is the difference between the two runs, per mailer. The two loops below time its parts
    // separately, so their sum need not match it.
    std::printf("  logging and keeping the sequence add %.2f ms a mailer\n",
                (withLog - pagesOnly) * 1000.0 / kMailers);
    std::printf("  of which: settings file kept %.2f ms, log checked and row appended %.2f ms\n",
                saves * 1000.0 / kMailers, appends * 1000.0 / kMailers);
    return printed == kMailers ? 0 : 1;
}
