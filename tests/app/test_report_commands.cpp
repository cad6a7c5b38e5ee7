// Report > Print and Report > Preview from the main window: the empty log,
// the definition file's faults, the sort choice, the preview and the print's
// "Output Options".

#include "MainFixture.h"

#include "JobPrinter.h"
#include "LogReportRun.h"
#include "TTzDbf.h"
#include "dialogs/U_ReportPreview.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QProcess>
#include <QProgressDialog>
#include <QSpinBox>

using namespace vell3;
using namespace vell3::test;

namespace {

// One log row's varying fields: the name, the zip, the mailing date written to rdate and the
// serial that Grouped turns into the mailer number; every other field of the row is written the
// same for all mailers.
struct Mailer {
    const char* name;
    const char* zip;
    tables::DbfDate date;
    int serial;
};

// Printed in this order; each key orders them differently and the dates
// cross a year end.
const Mailer kMailers[] = {
    {"Carter Hale", "02134", {2025, 12, 30}, 3},
    {"Abbot Inc", "80202", {2026, 1, 2}, 5},
    {"Evans Bros", "73301", {2025, 12, 31}, 1},
};

// Builds a legacy mailer number in its stored, grouped form, with the serial as its last digit:
// serial 3 gives "7112 3456 7800 0000 0003". Because only that last digit differs, sorting by
// mailer number orders the mailers by serial: Evans (1), Carter (3), Abbot (5).
std::string Grouped(int serial) {
    return "7112 3456 7800 0000 000" + std::to_string(serial);
}

// Appends `copies` passes over kMailers, each pass in table order, so 40 copies give 120 rows and
// 200 give 600. Each record is cleared before it is filled, so no field carries over from the row
// before. A row is appended only while ALock holds the lock, and the lock is released right after.
void WriteLog(const QString& path, int copies) {
    tables::TTzDbf log("TestLog");
    report::ConfigureLogTable(log, path.toStdString());
    log.Open();
    for (int i = 0; i < copies; ++i) {
        for (const Mailer& mailer : kMailers) {
            log.ClearRecord();
            log.SetField("sentname0", mailer.name);
            log.SetField("city", "Town");
            log.SetField("state", "ST");
            log.SetField("zip", mailer.zip);
            log.SetField("mailernum", Grouped(mailer.serial));
            log.SetField("postage", "      0.39");
            log.SetField("certified", "      2.40");
            log.SetField("restricted", " ");
            log.SetField("return", "      1.85");
            log.SetField("total", "      4.64");
            log.SetField("rdate", tables::ShortString(tables::FormatShortDate(mailer.date)));
            if (log.ALock()) {
                log.AppendRec();
                log.UnLock();
            }
        }
    }
    // Closing here leaves the file for the program under test to open itself when the report runs.
    log.Close();
}

// Mailers of both standards side by side in one log, as an office that
// moved to IMpb numbers keeps them: a legacy row grouped, IMpb rows as their
// 22 digits. Not in the order of their numbers.
struct NumberedMailer {
    // The number exactly as written to the mailernum field.
    const char* name;
    const char* stored;
    // The text the report is expected to print for that number. An IMpb number's 22 digits fall
    // into five groups of four and a last group of two.
    const char* shown;
};

// Stored numbers compare as "7112…" < "9207…" < "9589…", so a mailer-number sort prints Carter
// Hale, Dana Ives, Flynn Co, not this table's order.
const NumberedMailer kNumberedMailers[] = {
    {"Flynn Co", "9589071052700123456798", "9589 0710 5270 0123 4567 98"},
    {"Carter Hale", "7112 3456 7800 0000 0003", "7112 3456 7800 0000 0003"},
    {"Dana Ives", "9207190235890900038403", "9207 1902 3589 0900 0384 03"},
};

// Works like WriteLog but makes a single pass, with one address and one date for every row, so
// only the names and the stored numbers tell the rows apart.
void WriteNumberedLog(const QString& path) {
    tables::TTzDbf log("TestLog");
    report::ConfigureLogTable(log, path.toStdString());
    log.Open();
    for (const NumberedMailer& mailer : kNumberedMailers) {
        log.ClearRecord();
        log.SetField("sentname0", mailer.name);
        log.SetField("city", "Springfield");
        log.SetField("state", "IL");
        log.SetField("zip", "62704");
        log.SetField("mailernum", mailer.stored);
        log.SetField("postage", "      0.39");
        log.SetField("certified", "      2.40");
        log.SetField("restricted", " ");
        log.SetField("return", "      1.85");
        log.SetField("total", "      4.64");
        log.SetField("rdate", tables::ShortString(tables::FormatShortDate({2026, 1, 2})));
        if (log.ALock()) {
            log.AppendRec();
            log.UnLock();
        }
    }
    log.Close();
}

// pdfinfo's "Pages" and "Page size" lines of a PDF.
QString PdfPages(const QString& pdf) {
    // Runs pdfinfo on the file and waits up to 20 seconds. simplified() collapses its column
    // padding, so "Pages:          1" becomes "Pages: 1". If the tool or the file is missing, the
    // output is empty and so is the result.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(20000);
    QStringList lines;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n')) {
        if (line.startsWith(QStringLiteral("Pages:")) ||
            line.startsWith(QStringLiteral("Page size:"))) {
            lines.append(line.simplified());
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// pdftotext with -layout keeps each page's text in reading order and writes it to standard output
// ("-"). Tests compare where names are found to check the print order. A missing PDF yields an
// empty string.
QString PdfText(const QString& pdf) {
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished(20000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace

// Each test runs against a fresh main window built by init through StartWith; tests that need
// other settings call StartWith again.
class ReportCommandsTest : public QObject {
    Q_OBJECT

private:
    // Owns the sandbox, the window, the scripted prompts and the settings for one test; StartWith
    // replaces it.
    std::unique_ptr<MainFixture> fixture_;

    // The log and its .MDX index files live in this folder; PdfFile is where every print of the
    // window's printer lands.
    QString ReportsFolder() const { return fixture_->sandbox.programFolder() + "Reports/"; }
    QString LogFile() const { return ReportsFolder() + "report3.dbf"; }
    QString PdfFile() const { return fixture_->sandbox.dir.path() + "/printed.pdf"; }

    // QFile::copy does not overwrite an existing file, so a test that already has a Vell3.rav must
    // remove it before calling this, or the QVERIFY fails.
    void ShipDefinitions() {
        QVERIFY(QFile::copy(QStringLiteral(VELL3_TEST_RAV),
                            fixture_->sandbox.programFolder() + "Vell3.rav"));
    }

    // Looks an action up by object name. qFatal stops the whole run on a missing name instead of
    // letting the test dereference a null pointer.
    QAction* Action(const char* name) {
        auto* action = fixture_->window->findChild<QAction*>(QString::fromLatin1(name));
        if (action == nullptr) {
            qFatal("no action %s", name);
        }
        return action;
    }

    // The log is closed after a run: it opens exclusively, and no program is
    // logged in to its index semaphore.
    bool LogClosed() {
        // The semaphore file is present while a run still holds the log's index.
        if (QFile::exists(ReportsFolder() + "report3.@S@")) {
            return false;
        }
        tables::TTzDbf log;
        report::ConfigureLogTable(log, LogFile().toStdString());
        // An exclusive open throws while another handle still has the file, so the log counts as
        // closed only when no semaphore file is left and this open succeeds.
        log.SetExclusive(true);
        try {
            log.Open();
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }

    // A window over the settings file given whose printer writes a PDF
    // instead of a queue.
    void StartWith(const QByteArray& settingsFile) {
        // Resetting first destroys the old window and sandbox before the new fixture is built, so
        // the two never exist at the same time.
        fixture_.reset();
        fixture_ = std::make_unique<MainFixture>();
        QVERIFY(fixture_->Start(settingsFile));
        // Prompts shown during start-up are dropped, so each test's Kinds() lists only what its
        // own actions raised.
        fixture_->prompts.calls.clear();
        QPrinter& printer = fixture_->window->Printer();
        // Sends everything the window prints to PdfFile as a PDF, which pdftotext and pdfinfo then
        // read.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PdfFile());
    }

private slots:
    void init() { StartWith(kQuietSettings); }

    // The list must be read before the reset, because the reset destroys the prompts that hold it.
    void cleanup() {
        // No box or dialog of the test showed under the hourglass.
        const QStringList underHourglass =
            fixture_ ? fixture_->prompts.ShownUnderHourglass() : QStringList();
        fixture_.reset();
        QCOMPARE(underHourglass, QStringList());
    }

    // Both the Print and the Preview submenus must list the same three reports in the same order;
    // '&' is removed so mnemonic markers do not affect the comparison.
    void firmMailingBookJoinsBothSubmenus() {
        for (const char* menu : {"PrintReport1", "PreviewReport1"}) {
            auto* sub = fixture_->window->findChild<QMenu*>(QString::fromLatin1(menu));
            QVERIFY(sub != nullptr);
            QStringList captions;
            for (QAction* action : sub->actions()) {
                captions.append(action->text().remove(QLatin1Char('&')));
            }
            QCOMPARE(captions, (QStringList{"Full Detail", "Short Detail",
                                            "Firm Mailing Book (PS Form 3877)"}));
        }
    }

    // One row for each of the six report commands, three under Print and three under Preview.
    void emptyLogSaysSo_data() {
        QTest::addColumn<QString>("action");
        for (const char* name : {"miPrintFull", "miPrintShort", "miPrintFirmBook", "miPreviewFull",
                                 "miPreviewShort", "miPreviewFirmBook"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }

    // The definitions are shipped and a name sort is chosen, but no log is written. The test
    // expects only the "empty" error, and no name.MDX afterwards shows the emptiness check comes
    // before any index is built.
    void emptyLogSaysSo() {
        QFETCH(QString, action);
        ShipDefinitions();
        Action("MIByName")->trigger();
        ModalDriver driver; // any window that opens fails the test
        Action(action.toLatin1().constData())->trigger();
        QCOMPARE(fixture_->prompts.Kinds(), QStringList{"Error"});
        QCOMPARE(fixture_->prompts.calls.front().text, QStringLiteral("Report is empty."));
        QVERIFY(driver.Seen().isEmpty());
        QVERIFY(!QFile::exists(ReportsFolder() + "name.MDX"));
        QVERIFY(LogClosed());
    }

    // Vell3.rav is not shipped here. The message puts "\r" before the path and quotes the full
    // path.
    void missingDefinitionFileNamesIt() {
        WriteLog(LogFile(), 1);
        ModalDriver driver;
        Action("miPreviewFull")->trigger();
        QCOMPARE(fixture_->prompts.Kinds(), QStringList{"Error"});
        QCOMPARE(fixture_->prompts.calls.front().text,
                 QStringLiteral("The following reporting project does not exist:\r\"") +
                     fixture_->sandbox.programFolder() + QStringLiteral("Vell3.rav\""));
        QVERIFY(driver.Seen().isEmpty());
        QVERIFY(LogClosed());
    }

    // The JSON breaks on its third line, at "[}", and the message must give that line along with
    // the file's path, while printing nothing.
    void damagedDefinitionFileSaysWhereAndPrintsNothing() {
        WriteLog(LogFile(), 1);
        QFile rav(fixture_->sandbox.programFolder() + "Vell3.rav");
        QVERIFY(rav.open(QIODevice::WriteOnly));
        rav.write(
            "{\n  \"format\": \"Vell3 reports 1\",\n  \"reports\": {\"ShortDetail\": [}\n}\n");
        rav.close();
        Action("miPrintShort")->trigger();
        QCOMPARE(fixture_->prompts.Kinds(), QStringList{"Error"});
        const QString text = fixture_->prompts.calls.front().text;
        QVERIFY2(text.startsWith(QStringLiteral("The report definition file \"") + rav.fileName() +
                                 QStringLiteral("\" cannot be used:\r")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("at line 3, column")), qPrintable(text));
        QVERIFY(!QFile::exists(PdfFile()));
        QVERIFY(LogClosed());
        // The program goes on: a mended file prints.
        QVERIFY(rav.remove());
        ShipDefinitions();
        fixture_->prompts.calls.clear();
        Action("miPrintShort")->trigger();
        QCOMPARE(fixture_->prompts.Kinds(), QStringList{"OutputOptions"});
        QVERIFY(PdfText(PdfFile()).contains(QStringLiteral("Carter Hale")));
    }

    // Traced from kMailers: no sort keeps table order; serials 1, 3, 5 order by mailer number;
    // names sort alphabetically; dates 2025-12-30, 2025-12-31, 2026-01-02 give Carter, Evans,
    // Abbot across the year end; zips 02134, 73301, 80202 give the same order as the dates.
    void sortChoiceOrdersThePrint_data() {
        QTest::addColumn<QString>("sortItem");
        QTest::addColumn<QString>("indexFile");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("none") << QString() << QString()
                              << QStringList{"Carter Hale", "Abbot Inc", "Evans Bros"};
        QTest::newRow("mailer number")
            << "MIByMailerNumber"
            << "mailernum.MDX" << QStringList{"Evans Bros", "Carter Hale", "Abbot Inc"};
        QTest::newRow("name") << "MIByName"
                              << "name.MDX"
                              << QStringList{"Abbot Inc", "Carter Hale", "Evans Bros"};
        QTest::newRow("date") << "MIByDate"
                              << "rdate.MDX"
                              << QStringList{"Carter Hale", "Evans Bros", "Abbot Inc"};
        QTest::newRow("zip") << "MIByZipCode"
                             << "zip.MDX" << QStringList{"Carter Hale", "Evans Bros", "Abbot Inc"};
    }

    void sortChoiceOrdersThePrint() {
        QFETCH(QString, sortItem);
        QFETCH(QString, indexFile);
        QFETCH(QStringList, order);
        ShipDefinitions();
        WriteLog(LogFile(), 1);
        // The zip row clicks MIByZipCode twice. Only the chosen key's index is expected in the
        // folder afterwards, so a choice that is overridden builds no index of its own.
        if (!sortItem.isEmpty()) {
            // Another choice first: the last click holds.
            Action("MIByZipCode")->trigger();
            Action(sortItem.toLatin1().constData())->trigger();
        }
        Action("miPrintShort")->trigger();
        QCOMPARE(fixture_->prompts.Kinds(), QStringList{"OutputOptions"});
        // The prompt's text records the number of pages offered; three mailers fit on one page.
        QCOMPARE(fixture_->prompts.calls.front().text, QStringLiteral("1")); // pages offered
        const QString text = PdfText(PdfFile());
        // Starting at -1 makes each name's position larger than the one before; indexOf returns -1
        // for a missing name, which fails the check.
        qsizetype last = -1;
        for (const QString& name : order) {
            const qsizetype at = text.indexOf(name);
            QVERIFY2(at > last, qPrintable(name + "\n" + text));
            last = at;
        }
        QVERIFY(text.contains(QStringLiteral("Date Printed: ")));
        const QStringList indexes = QDir(ReportsFolder()).entryList({"*.MDX"}, QDir::Files);
        QCOMPARE(indexes, indexFile.isEmpty() ? QStringList{} : QStringList{indexFile});
        QVERIFY(LogClosed());
        // The run's printer is the mailer's again: its own paper and origin.
        QVERIFY(!fixture_->window->Printer().fullPage());
    }

    // Declining "Output Options" ends the command before the "Report Status" window opens or any
    // page is written.
    void printCancelledInOutputOptionsPrintsNothing() {
        ShipDefinitions();
        WriteLog(LogFile(), 1);
        fixture_->prompts.acceptOutputOptions = false;
        ModalDriver driver;
        Action("miPrintFirmBook")->trigger();
        QCOMPARE(fixture_->prompts.Kinds(), QStringList{"OutputOptions"});
        QVERIFY(driver.Seen().isEmpty()); // no "Report Status"
        QVERIFY(!QFile::exists(PdfFile()));
        QVERIFY(LogClosed());
    }

    // The zero-delay timer fires once the print first lets the event loop run. It records the
    // visible "ReportStatus" dialog's title and label, then cancels it. The lambda captures label
    // and title by reference, which is fine because it runs inside trigger().
    void printCancelledInReportStatusStops() {
        ShipDefinitions();
        WriteLog(LogFile(), 40); // 120 mailers: three pages of short detail
        QString label;
        QString title;
        // Runs at the first chance the print gives the event loop: page 1.
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* status = qobject_cast<QProgressDialog*>(widget);
                if (status != nullptr && status->objectName() == QStringLiteral("ReportStatus") &&
                    status->isVisible()) {
                    title = status->windowTitle();
                    label = status->labelText();
                    status->cancel();
                }
            }
        });
        Action("miPrintShort")->trigger();
        QCOMPARE(fixture_->prompts.Kinds(), QStringList{"OutputOptions"});
        QCOMPARE(title, QStringLiteral("Report Status"));
        QCOMPARE(label, QStringLiteral("Printing page 1"));
        // Page 3 of the three must not be printed after a cancel on page 1; an absent PDF also
        // passes this check.
        QVERIFY(!PdfText(PdfFile()).contains(QStringLiteral("Page 3 of 3")));
        QVERIFY(LogClosed());
    }

    // Inside the preview the test expects: a modal window, maximised; the index held; zoom at 100
    // %; "of 14" pages; only pages in view drawn. It then checks that Last Page reaches 14, that
    // Zoom In steps 1.0 to 1.25 and stays on page 14, and that Print offers 14 pages before being
    // declined.
    void previewOpensMaximisedAndCloses() {
        ShipDefinitions();
        WriteLog(LogFile(), 200); // 600 mailers: 14 pages of short detail
        Action("MIByDate")->trigger();
        ModalDriver driver;
        driver.Expect(QStringLiteral("ReportPreview"), [&](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Report Preview"));
            QVERIFY(dialog->isModal());
            QVERIFY(dialog->windowState() & Qt::WindowMaximized);
            // The index is open while the preview shows.
            QVERIFY(QFile::exists(ReportsFolder() + "report3.@S@"));
            auto* preview = static_cast<TF_ReportPreview*>(dialog);
            PreviewPages* pages = preview->Pages();
            QCOMPARE(pages->Zoom(), 1.0);
            QCOMPARE(Child<QComboBox>(dialog, "cbZoom")->currentText(), QStringLiteral("100 %"));
            QCOMPARE(Child<QLabel>(dialog, "lblPageCount")->text(), QStringLiteral("of 14"));
            // The wait lets paint events run, so PagesDrawn counts what the view actually painted.
            QTest::qWait(50);
            // Only what is in view is drawn.
            QVERIFY(pages->PagesDrawn() >= 1);
            QVERIFY(pages->PagesDrawn() <= 3);
            Click(dialog, "btnLastPage");
            QTest::qWait(50);
            QCOMPARE(Child<QSpinBox>(dialog, "editPage")->value(), 14);
            QVERIFY(pages->PagesDrawn() <= 5);
            Click(dialog, "btnZoomIn");
            QCOMPARE(pages->Zoom(), 1.25);
            QCOMPARE(Child<QSpinBox>(dialog, "editPage")->value(), 14);
            // Print from the preview goes through "Output Options".
            fixture_->prompts.acceptOutputOptions = false;
            Click(dialog, "btnPrint");
            QCOMPARE(fixture_->prompts.Kinds(), QStringList{"OutputOptions"});
            QCOMPARE(fixture_->prompts.calls.front().text, QStringLiteral("14"));
            Click(dialog, "btnClose");
        });
        Action("miPreviewShort")->trigger();
        // rdate.MDX comes from choosing MIByDate; after the preview closes the log must be
        // released.
        QVERIFY(driver.Done());
        QCOMPARE(driver.Seen(), QStringList{"ReportPreview"});
        QVERIFY(QFile::exists(ReportsFolder() + "rdate.MDX"));
        QVERIFY(LogClosed());
    }

    // Tab walks the preview's controls in reading order, the pages last.
    void previewTabOrder() {
        ShipDefinitions();
        WriteLog(LogFile(), 20);
        QStringList chain;
        ModalDriver driver;
        driver.Expect(QStringLiteral("ReportPreview"), [&](QDialog* dialog) {
            dialog->activateWindow();
            // The window is activated and awaited first, so the focus the test reads belongs to
            // the preview.
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            // The focus follows the activation a moment later on a busy display.
            QTRY_COMPARE(FocusName(), QStringLiteral("previewPages"));
            // Taken only after the focus is known to sit on previewPages, so the chain starts from
            // the pages.
            chain = TabChain();
            Click(dialog, "btnClose");
        });
        Action("miPreviewShort")->trigger();
        QVERIFY(driver.Done());
        QCOMPARE(chain, (QStringList{"previewPages", "btnFirstPage", "btnPriorPage", "editPage",
                                     "btnNextPage", "btnLastPage", "btnZoomOut", "cbZoom",
                                     "btnZoomIn", "btnPrint", "btnClose"}));
    }

    // Calls WidgetPrompts::OutputOptions directly with 7 pages. The dialog must be a QPrintDialog
    // titled "Output Options", with print-to-file off and collation and page ranges on. Rejecting
    // it makes the call return false.
    void outputOptionsOffersThePrinterOnly() {
        WidgetPrompts prompts;
        QPrinter printer(QPrinter::HighResolution);
        ModalDriver driver;
        driver.Expect(QStringLiteral("OutputOptions"), [](QDialog* dialog) {
            auto* options = qobject_cast<QPrintDialog*>(dialog);
            QVERIFY(options != nullptr);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Output Options"));
            QVERIFY(!options->testOption(QAbstractPrintDialog::PrintToFile));
            QVERIFY(options->testOption(QAbstractPrintDialog::PrintCollateCopies));
            QVERIFY(options->testOption(QAbstractPrintDialog::PrintPageRange));
            QCOMPARE(options->maxPage(), 7);
            dialog->reject();
        });
        QVERIFY(!prompts.OutputOptions(fixture_->window.get(), printer, 7));
        QVERIFY(driver.Done());
    }

    // The printer chosen in Printer Setup, and the printer, copies,
    // collation and duplex chosen in "Output Options", hold for the rest of
    // the run; the forms take only the printer of them.
    void dialogChoicesHoldForTheRun() {
        ShipDefinitions();
        WriteLog(LogFile(), 1);
        MainFixture& f = *fixture_;
        // Neither file exists at the start; which of them, if either, gets written shows which
        // printer choice a print used.
        const QString setupFile = f.sandbox.dir.path() + "/setup.pdf";
        const QString optionsFile = f.sandbox.dir.path() + "/options.pdf";
        f.prompts.printerSetupChoice = [&](QPrinter& printer) {
            printer.setOutputFileName(setupFile);
        };
        Action("MIPrinterSetup")->trigger();

        struct Offered {
            QString file;
            int copies;
            bool collate;
        };
        // Records what each "Output Options" dialog was offered. The first one changes the printer
        // to options.pdf with two collated copies, and the second then has to be offered that.
        QList<Offered> offered;
        f.prompts.outputOptionsChoice = [&](QPrinter& printer) {
            offered.append(
                {printer.outputFileName(), printer.copyCount(), printer.collateCopies()});
            if (offered.size() == 1) {
                printer.setOutputFileName(optionsFile);
                printer.setCopyCount(2);
                printer.setCollateCopies(true);
            }
        };
        Action("miPrintShort")->trigger();
        QVERIFY(PdfText(optionsFile).contains(QStringLiteral("Carter Hale")));
        QVERIFY(!QFile::exists(setupFile));
        QVERIFY(!QFile::exists(PdfFile()));
        // Removing the file before the next print makes the next check read only that print's
        // output.
        QVERIFY(QFile::remove(optionsFile));
        Action("miPrintFull")->trigger();
        QVERIFY(PdfText(optionsFile).contains(QStringLiteral("Full Detail")));
        QCOMPARE(offered.size(), 2);
        QCOMPARE(offered[0].file, setupFile);
        QCOMPARE(offered[0].copies, 1);
        QCOMPARE(offered[1].file, optionsFile);
        QCOMPARE(offered[1].copies, 2);
        QVERIFY(offered[1].collate);

        // A mailer goes to the printer chosen last, on its own paper.
        QVERIFY(QFile::remove(optionsFile));
        // With the mailer not shown first, Print sends the entry straight to the printer.
        f.settings.ShowMailerBeforePrint = false;
        Click(f.window.get(), "btnPrint");
        QVERIFY(f.window->EntryLooksPrinted());
        // A single page of US Letter: 8.5 × 11 inches at 72 points per inch gives 612 × 792
        // points. One page also shows the two copies chosen for the report were not taken.
        QCOMPARE(PdfPages(optionsFile),
                 QStringLiteral("Pages: 1\nPage size: 612 x 792 pts (letter)"));
    }

    // A job's printer takes the run's choice and nothing else of it. (A PDF
    // printer has no duplex; the choice's duplex is carried like the copies.)
    void jobPrintersTakeOnlyTheChoice() {
        // Every property differs from a new printer's, so each check below shows whether a job's
        // printer took it.
        QPrinter choice(QPrinter::HighResolution);
        const QString file = fixture_->sandbox.dir.path() + "/chosen.pdf";
        choice.setOutputFileName(file);
        choice.setCopyCount(3);
        choice.setCollateCopies(true);
        choice.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                         QMarginsF(40, 40, 40, 40)));
        choice.setFullPage(true);
        choice.setResolution(150);
        choice.setPageOrder(QPrinter::LastPageFirst);

        // The form printer keeps only the output file: Letter, portrait, one copy, no duplex, not
        // full page, the default high resolution and first page first.
        const std::unique_ptr<QPrinter> form = NewFormPrinter(choice);
        QCOMPARE(form->outputFileName(), file);
        QCOMPARE(form->pageLayout().pageSize().id(), QPageSize::Letter);
        QCOMPARE(form->pageLayout().orientation(), QPageLayout::Portrait);
        QCOMPARE(form->copyCount(), 1);
        QCOMPARE(form->duplex(), QPrinter::DuplexNone);
        QVERIFY(!form->fullPage());
        QCOMPARE(form->resolution(), QPrinter(QPrinter::HighResolution).resolution());
        QCOMPARE(form->pageOrder(), QPrinter::FirstPageFirst);

        const QPageLayout legal(QPageSize(QPageSize::Legal), QPageLayout::Landscape,
                                QMarginsF(0, 0, 0, 0));
        // The report printer keeps the output file, the copies and the collation, takes its page
        // from the layout passed in, and resets full page and page order.
        const std::unique_ptr<QPrinter> report = NewReportPrinter(choice, legal);
        QCOMPARE(report->outputFileName(), file);
        QCOMPARE(report->pageLayout().pageSize().id(), QPageSize::Legal);
        QCOMPARE(report->pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(report->copyCount(), 3);
        QVERIFY(report->collateCopies());
        QVERIFY(!report->fullPage());
        QCOMPARE(report->pageOrder(), QPrinter::FirstPageFirst);

        // What a job's dialog chose becomes the choice; its page does not.
        const QString other = fixture_->sandbox.dir.path() + "/other.pdf";
        report->setOutputFileName(other);
        report->setCopyCount(4);
        report->setCollateCopies(false);
        // KeepChoice copies back the file, the copies and the collation; the choice keeps its A5
        // landscape page.
        KeepChoice(*report, choice);
        QCOMPARE(choice.outputFileName(), other);
        QCOMPARE(choice.copyCount(), 4);
        QVERIFY(!choice.collateCopies());
        QCOMPARE(choice.pageLayout().pageSize().id(), QPageSize::A5);
        QCOMPARE(choice.pageLayout().orientation(), QPageLayout::Landscape);
    }

    void twoRunsShowTheirOwnTime() {
        ShipDefinitions();
        WriteLog(LogFile(), 1);
        QStringList times;
        for (int run = 0; run < 2; ++run) {
            if (run == 1) {
                // Waiting over a second puts the second run in a later second, so the printed
                // times differ.
                QTest::qWait(1100); // the long time shows seconds
            }
            Action("miPrintShort")->trigger();
            // Takes the text after the first "Date Printed: " up to the end of that line. Each run
            // overwrites PdfFile, so each read sees only its own run.
            times.append(PdfText(PdfFile())
                             .section(QStringLiteral("Date Printed: "), 1)
                             .section(QLatin1Char('\n'), 0, 0)
                             .trimmed());
        }
        // A non-empty first time keeps two failed reads, both empty, from passing as equal.
        QVERIFY2(!times[0].isEmpty() && times[0] != times[1], qPrintable(times.join(" | ")));
    }

    // Every report, printed or previewed and printed from the preview,
    // shows an IMpb number grouped in fours and a legacy row as stored;
    // sorted by mailer number, each standard's digits in their order.
    void impbNumbersShowGrouped_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("preview");
        QTest::newRow("print full detail") << "miPrintFull" << false;
        QTest::newRow("print short detail") << "miPrintShort" << false;
        QTest::newRow("print firm mailing book") << "miPrintFirmBook" << false;
        QTest::newRow("preview full detail") << "miPreviewFull" << true;
        QTest::newRow("preview short detail") << "miPreviewShort" << true;
        QTest::newRow("preview firm mailing book") << "miPreviewFirmBook" << true;
    }

    // Sorted by mailer number, the report must list Carter Hale, Dana Ives and Flynn Co in that
    // order. It must show each number in its expected form and never the 22 bare digits of either
    // IMpb number.
    void impbNumbersShowGrouped() {
        QFETCH(QString, action);
        QFETCH(bool, preview);
        ShipDefinitions();
        WriteNumberedLog(LogFile());
        Action("MIByMailerNumber")->trigger();
        ModalDriver driver;
        // For preview rows, Print in the preview does the printing and Close ends the preview;
        // print rows expect no window.
        if (preview) {
            driver.Expect(QStringLiteral("ReportPreview"), [](QDialog* dialog) {
                Click(dialog, "btnPrint");
                Click(dialog, "btnClose");
            });
        }
        Action(action.toLatin1().constData())->trigger();
        QVERIFY(driver.Done());
        QCOMPARE(fixture_->prompts.Kinds(), QStringList{"OutputOptions"});
        const QString text = PdfText(PdfFile());
        qsizetype last = -1;
        for (const char* name : {"Carter Hale", "Dana Ives", "Flynn Co"}) {
            const qsizetype at = text.indexOf(QLatin1String(name));
            QVERIFY2(at > last, qPrintable(QLatin1String(name) + "\n" + text));
            last = at;
        }
        for (const NumberedMailer& mailer : kNumberedMailers) {
            QVERIFY2(text.contains(QLatin1String(mailer.shown)), qPrintable(text));
        }
        QVERIFY2(!text.contains(QStringLiteral("9207190235890900038403")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("9589071052700123456798")), qPrintable(text));
        QVERIFY(LogClosed());
    }

    // A pre-printed IMpb form printed from the window reaches the short
    // report grouped in fours.
    void printedImpbFormReportedGrouped() {
        // Starts a new window with the quiet settings plus an IMpb label format, a starting mailer
        // number and an increment of 1, with bar codes off.
        StartWith(kQuietSettings + "PrintBarCode=0\nLabelFormat=IMpb\nIncrement=1\n"
                                   "MailerNum=9589071052700123456781\n");
        ShipDefinitions();
        MainFixture& f = *fixture_;
        f.settings.ShowMailerBeforePrint = false;
        f.Get<QPlainTextEdit>("memoAddress")->setPlainText(QStringLiteral("Grace Holt"));
        Click(f.window.get(), "btnPrint");
        // Printing the mailer from the window raises no prompt at all.
        QCOMPARE(f.prompts.Kinds(), QStringList());
        QVERIFY(f.window->EntryLooksPrinted());
        // The mailer's print used PdfFile too; removing it makes the next read see only the
        // report.
        QVERIFY(QFile::remove(PdfFile()));
        Action("miPrintShort")->trigger();
        QCOMPARE(f.prompts.Kinds(), QStringList{"OutputOptions"});
        const QString text = PdfText(PdfFile());
        QVERIFY2(text.contains(QStringLiteral("Grace Holt")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("9589 0710 5270 0123 4567 98")), qPrintable(text));
        QVERIFY(LogClosed());
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(ReportCommandsTest)
#include "test_report_commands.moc"
