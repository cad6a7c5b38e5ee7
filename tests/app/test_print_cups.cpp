// A mailer printed from the real window on the run's printer: the default
// queue of a private CUPS scheduler with a cups-pdf printer. The PDF the queue
// writes must carry both Code 128 symbols of the label number, readable by
// zbarimg, and the log must hold the row.

#include "CupsJobs.h"
#include "MainFixture.h"
#include "PrintTestSupport.h"

#include "LabelNumber.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QSpinBox>

using namespace vell3;
using namespace vell3::test;

namespace {

// The PDF files in the queue's output folder.
QFileInfoList Pdfs() {
    return QDir(QStringLiteral(VELL3_CUPS_OUT))
        .entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
}

// Waits for a PDF that was not there before to appear and stop growing.
QString WaitForNewPdf(const QStringList& before, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    qint64 lastSize = -1;
    QString candidate;
    while (clock.elapsed() < timeoutMs) {
        for (const QFileInfo& pdf : Pdfs()) {
            if (!before.contains(pdf.fileName())) {
                candidate = pdf.absoluteFilePath();
            }
        }
        if (!candidate.isEmpty()) {
            const qint64 size = QFileInfo(candidate).size();
            if (size > 0 && size == lastSize) {
                return candidate;
            }
            lastSize = size;
        }
        QTest::qWait(500);
    }
    return {};
}

QString Run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000)) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The Code 128 symbols zbarimg reads in one band of the page rasterised at
// 300 dpi: zbar reports identical symbols of one image as one, so each band
// holds one of the two label symbols (the small one above 3.3 inches from the
// top, the large one below).
QStringList SymbolsInBand(const QString& pdf, const QString& dir, int top, int height) {
    const QString png = dir + QStringLiteral("/band");
    Run(QStringLiteral("pdftoppm"),
        {"-r", "300", "-png", "-singlefile", "-f", "1", "-l", "1", "-y", QString::number(top), "-H",
         QString::number(height), "-W", "2600", pdf, png});
    return Run(QStringLiteral("zbarimg"),
               {"-q", "--raw", "-Scode128.enable", png + QStringLiteral(".png")})
        .split('\n', Qt::SkipEmptyParts);
}

// What one job of the long run must be, and what it is not.
struct JobExpected {
    const char* what;
    const char* serial; // the label number's serial; nullptr for a report
    bool mailer;
};

QStringList JobFaults(const JobExpected& job, const CupsJob& cups, const QString& workDir) {
    const QString what = QString::fromLatin1(job.what) + QStringLiteral(": ");
    const QList<PdfPage> sent = ReadPdfPages(cups.sent);
    const QList<PdfPage> printed = ReadPdfPages(cups.printed);
    if (sent.size() != 1 || printed.size() != 1) {
        return {what +
                QStringLiteral("%1 pages sent, %2 printed").arg(sent.size()).arg(printed.size())};
    }
    const PdfPage& page = sent.front();
    QStringList faults;
    const auto check = [&](bool good, const QString& fault) {
        if (!good) {
            faults.append(what + fault);
        }
    };
    check(page.size.toSize() == QSize(612, 792),
          QStringLiteral("sent on paper of %1 x %2 points, not US Letter")
              .arg(page.size.width())
              .arg(page.size.height()));
    if (page.WordCount() == 0) {
        return faults << what + QStringLiteral("a blank page sent");
    }
    check(page.AllOnThePage(), QStringLiteral("text off the paper sent"));
    check(printed.front().AllOnThePage(), QStringLiteral("text off the paper printed"));
    // The printer puts the text where the document has it: not turned, not
    // moved (its glyph boxes are a little smaller than the words').
    const QRectF sentInk = page.Ink();
    const QRectF printedInk = printed.front().Ink();
    constexpr double kSlack = 20; // points
    check(std::abs(sentInk.left() - printedInk.left()) < kSlack &&
              std::abs(sentInk.top() - printedInk.top()) < kSlack &&
              std::abs(sentInk.right() - printedInk.right()) < kSlack &&
              std::abs(sentInk.bottom() - printedInk.bottom()) < kSlack,
          QStringLiteral("the text came out elsewhere than sent"));
    if (job.serial == nullptr) {
        const QList<int> title = page.DirectionsOf(QStringLiteral("Certified Mail Log"));
        check(title == QList<int>{0}, QStringLiteral("the title does not read upright"));
        const PdfLine line = page.LineWith(QStringLiteral("Certified Mail Log"));
        check(!line.words.isEmpty() && line.words.front().box.top() < page.size.height() / 4,
              QStringLiteral("the title is not at the top"));
        check(page.DirectionsOf(QStringLiteral("John Smith")) == QList<int>{0},
              QStringLiteral("the logged recipient does not read upright"));
        return faults;
    }
    const QString number = QString::fromStdString(BuildLabelNumber("123456789", job.serial));
    const QString grouped = QString::fromStdString(GroupLabelNumber(number.toStdString()));
    // The form is read with the sheet turned: its label number stands upside
    // down and once turned down the page, as does the recipient.
    const QList<int> numbers = page.DirectionsOf(grouped);
    check(numbers.contains(180) && numbers.contains(270),
          QStringLiteral("the label number is not turned as the form has it"));
    if (job.mailer) {
        check(page.DirectionsOf(QStringLiteral("JOHN SMITH")).contains(180),
              QStringLiteral("the recipient is not upside down"));
    }
    for (const PdfLine& line : page.lines) {
        check(line.Direction() != 0 && line.Direction() != 90,
              QStringLiteral("a line the form does not turn: ") + line.Text());
    }
    // Both label symbols scan on what the printer made.
    check(Code128InBand(cups.printed, workDir, 0, 990) == QStringList{number},
          QStringLiteral("the small label symbol does not scan"));
    check(Code128InBand(cups.printed, workDir, 990, 2400) == QStringList{number},
          QStringLiteral("the large label symbol does not scan"));
    return faults;
}

// The default queue refuses new jobs for the life of this object, as
// `cupsreject` leaves a queue an administrator stopped.
class RefusingQueue {
public:
    RefusingQueue() : queue_(QPrinterInfo::defaultPrinterName()) {
        QProcess tool;
        tool.start(QStringLiteral("cupsreject"),
                   {QStringLiteral("-r"), QStringLiteral("held for the test"), queue_});
        refusing_ = tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit &&
                    tool.exitCode() == 0;
    }
    ~RefusingQueue() {
        QProcess tool;
        tool.start(QStringLiteral("cupsaccept"), {queue_});
        tool.waitForFinished(30000);
    }
    RefusingQueue(const RefusingQueue&) = delete;
    RefusingQueue& operator=(const RefusingQueue&) = delete;

    bool Refusing() const { return refusing_; }
    const QString& Queue() const { return queue_; }

private:
    QString queue_;
    bool refusing_ = false;
};

} // namespace

class PrintCupsTest : public QObject {
    Q_OBJECT

private slots:
    void printsThroughTheQueue() {
        QVERIFY2(!QPrinterInfo::defaultPrinterName().isEmpty(), "no default CUPS printer");
        const EngineErrorRecorder engine;
        MainFixture f;
        QVERIFY(f.Start(kQuietSettings + "SerialNum=00000041\n"));
        QCOMPARE(f.window->Printer().printerName(), QPrinterInfo::defaultPrinterName());
        f.settings.ShowMailerBeforePrint = false;
        f.Get<QPlainTextEdit>("memoAddress")->setPlainText(QStringLiteral("John Smith\n4 Elm Rd"));
        f.TypeAndLeave("editCity", QStringLiteral("Boston"));
        f.TypeAndLeave("editState", QStringLiteral("MA"));
        f.Edit("editZip")->setText(QStringLiteral("021341234"));

        QStringList before;
        for (const QFileInfo& pdf : Pdfs()) {
            before.append(pdf.fileName());
        }
        Click(f.window.get(), "btnPrint");
        QVERIFY2(f.prompts.calls.isEmpty(),
                 qPrintable(f.prompts.calls.isEmpty() ? QString() : f.prompts.calls[0].text));
        QVERIFY(f.window->EntryLooksPrinted());

        const QString pdf = WaitForNewPdf(before, 90000);
        QVERIFY2(!pdf.isEmpty(), "the queue wrote no PDF");
        const QString number = QString::fromStdString(BuildLabelNumber("123456789", "00000042"));
        QCOMPARE(SymbolsInBand(pdf, f.sandbox.dir.path(), 0, 990), QStringList{number});
        QCOMPARE(SymbolsInBand(pdf, f.sandbox.dir.path(), 990, 2400), QStringList{number});

        bool ok = false;
        const QJsonArray rows =
            ReadTableWithDbfread(QString::fromStdString(f.window->ReportTableFile()), &ok);
        QVERIFY(ok);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].toObject()["mailernum"].toString(),
                 QString::fromStdString(GroupLabelNumber(number.toStdString())));
        QCOMPARE(rows[0].toObject()["zip"].toString(), QStringLiteral("02134-1234"));
        QVERIFY(engine.errors.empty());
    }

    // A queue that accepts no jobs: the window shows the scheduler's words,
    // the mailer is not logged and the entry does not look printed; once the
    // queue takes jobs again the next mailer prints and is logged.
    void refusedJobIsShownAndNotLogged() {
        QVERIFY2(!QPrinterInfo::defaultPrinterName().isEmpty(), "no default CUPS printer");
        const EngineErrorRecorder engine;
        MainFixture f;
        QVERIFY(f.Start(kQuietSettings + "SerialNum=00000041\n"));
        f.settings.ShowMailerBeforePrint = false;
        f.Get<QPlainTextEdit>("memoAddress")->setPlainText(QStringLiteral("John Smith\n4 Elm Rd"));
        f.TypeAndLeave("editCity", QStringLiteral("Boston"));
        f.TypeAndLeave("editState", QStringLiteral("MA"));
        f.Edit("editZip")->setText(QStringLiteral("021341234"));
        const QString logPath = QString::fromStdString(f.window->ReportTableFile());
        CupsJobs queue(QStringLiteral(VELL3_CUPS_OUT), QStringLiteral(VELL3_CUPS_SPOOL));
        {
            const RefusingQueue refusing;
            QVERIFY(refusing.Refusing());
            Click(f.window.get(), "btnPrint");
            QCOMPARE(f.prompts.Kinds().size(), 1);
            const QString shown = f.prompts.calls[0].text;
            QVERIFY2(shown.contains(refusing.Queue()), qPrintable(shown));
            QVERIFY2(shown.contains(QStringLiteral("not accepting jobs"), Qt::CaseInsensitive),
                     qPrintable(shown));
            QVERIFY(!f.window->EntryLooksPrinted());
            bool ok = false;
            const QJsonArray rows = ReadTableWithDbfread(logPath, &ok);
            QVERIFY(!ok || rows.isEmpty());
        }
        f.prompts.calls.clear();
        Click(f.window.get(), "btnPrint");
        QCOMPARE(f.prompts.Kinds(), QStringList());
        QVERIFY(f.window->EntryLooksPrinted());
        const QList<CupsJob> jobs = queue.Take(1);
        QCOMPARE(jobs.size(), 1);
        const QString number = QString::fromStdString(BuildLabelNumber("123456789", "00000043"));
        QCOMPARE(Code128InBand(jobs[0].printed, f.sandbox.dir.path(), 0, 990), QStringList{number});
        bool ok = false;
        const QJsonArray rows = ReadTableWithDbfread(logPath, &ok);
        QVERIFY(ok);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].toObject()["mailernum"].toString(),
                 QString::fromStdString(GroupLabelNumber(number.toStdString())));
        QVERIFY(engine.errors.empty());
    }

    // One run of the window as an office uses it: a mailer, the log report
    // from Report > Print, the report again from the preview's Print, a
    // pre-printed bar-code label and a mailer again. Each job starts from a
    // clean printer: what the program sent reads the way the job draws it
    // (reports upright, the mailer form upside down with its one turned
    // block), lies on the paper, and comes out of the printer in the same
    // place with its bar codes readable.
    void everyJobOfALongRunComesOutRight() {
        QVERIFY2(!QPrinterInfo::defaultPrinterName().isEmpty(), "no default CUPS printer");
        const EngineErrorRecorder engine;
        MainFixture f;
        QVERIFY(f.Start(kQuietSettings + "SerialNum=00000041\n"));
        QVERIFY(QFile::copy(QStringLiteral(VELL3_TEST_RAV),
                            f.sandbox.programFolder() + QStringLiteral("Vell3.rav")));
        f.settings.ShowMailerBeforePrint = false;
        f.Get<QPlainTextEdit>("memoAddress")->setPlainText(QStringLiteral("John Smith\n4 Elm Rd"));
        f.TypeAndLeave("editCity", QStringLiteral("Boston"));
        f.TypeAndLeave("editState", QStringLiteral("MA"));
        f.Edit("editZip")->setText(QStringLiteral("021341234"));
        const auto action = [&f](const char* name) { return Child<QAction>(f.window.get(), name); };

        CupsJobs queue(QStringLiteral(VELL3_CUPS_OUT), QStringLiteral(VELL3_CUPS_SPOOL));
        Click(f.window.get(), "btnPrint");
        action("miPrintFull")->trigger();
        ModalDriver driver;
        driver.Expect(QStringLiteral("ReportPreview"), [](QDialog* preview) {
            Click(preview, "btnPrint");
            Click(preview, "btnClose");
        });
        action("miPreviewShort")->trigger();
        QVERIFY(driver.Done());
        f.prompts.confirmAnswers = {true};
        driver.Expect(QStringLiteral("TF_PrintBarCode"), [](QDialog* dialog) {
            QCOMPARE(Child<QLineEdit>(dialog, "editSerialNum")->text(), QStringLiteral("00000043"));
            Click(dialog, "btnOK");
        });
        action("MIPrintBarCodes")->trigger();
        QVERIFY(driver.Done());
        action("MIPrint")->trigger();
        QCOMPARE(f.prompts.Kinds(), (QStringList{"OutputOptions", "OutputOptions", "Confirm"}));

        const QList<CupsJob> jobs = queue.Take(5);
        QCOMPARE(jobs.size(), 5);
        const JobExpected expected[] = {
            {"first mailer", "00000042", true},
            {"Report > Print > Full Detail", nullptr, false},
            {"Print from the Report Preview", nullptr, false},
            {"Print Bar Codes label", "00000043", false},
            {"mailer after the others", "00000044", true},
        };
        QStringList faults;
        for (int i = 0; i < jobs.size(); ++i) {
            faults += JobFaults(expected[i], jobs[i], f.sandbox.dir.path());
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(engine.errors.empty());
    }
};

QTEST_MAIN(PrintCupsTest)
#include "test_print_cups.moc"
