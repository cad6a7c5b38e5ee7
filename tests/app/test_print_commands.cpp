// The Print and Print Bar Codes commands driven through the main window:
// its dialogs, refusals, a failing printer, and the log row read back with an
// independent reader.

#include "MainFixture.h"
#include "PrintTestSupport.h"

#include "BarSymbol.h"
#include "CmdPrint.h"
#include "DbfDate.h"
#include "EngineErrorHalt.h"
#include "LabelNumber.h"
#include "LocaleDates.h"
#include "LogTable.h"
#include "PrintMessages.h"
#include "TTzDbf.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>

using namespace vell3;
using namespace vell3::test;

namespace {

const QByteArray kSettings = kQuietSettings + "SerialNum=00000041\n";

QString Grouped(const char* customerDigits, const char* serial) {
    return QString::fromStdString(GroupLabelNumber(BuildLabelNumber(customerDigits, serial)));
}

QString BoxText(const char* message) {
    return QString::fromLatin1(message).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// An office that follows USPS's pre-printed IMpb forms; `MailerNum` is the
// number of the last form printed.
QByteArray ImpbFormSettings(bool increment, const QString& lastForm) {
    return kQuietSettings +
           "PrintBarCode=0\nLabelFormat=IMpb\nIncrement=" + (increment ? "1" : "0") +
           "\nMailerNum=" + lastForm.toLatin1() + "\n";
}

// An office that prints its own IMpb labels with its USPS Mailer ID.
QByteArray ImpbLabelSettings(const QString& mailerId, const QString& serviceType) {
    QByteArray file = kQuietSettings + "PrintBarCode=1\nLabelFormat=IMpb\nIMpbSerial=0003839\n";
    if (!mailerId.isEmpty()) {
        file += "MailerID=" + mailerId.toLatin1() + "\n";
    }
    if (!serviceType.isEmpty()) {
        file += "ServiceType=" + serviceType.toLatin1() + "\n";
    }
    return file;
}

// A 22-digit number in groups of four from the left, as a person reads it.
QString InFours(const QString& digits) {
    QStringList groups;
    for (qsizetype at = 0; at < digits.size(); at += 4) {
        groups.append(digits.mid(at, 4));
    }
    return groups.join(QLatin1Char(' '));
}

// What zbarimg reads from a symbol as the page drew it (its raw data, a GS
// for each separating FNC1).
QString ReadSymbolWithZbar(const BarSymbol& symbol, const QString& folder) {
    const MonoBitmap bitmap = RasterizeBars(symbol);
    const QImage image(bitmap.Pixels().data(), bitmap.Width(), bitmap.Height(), bitmap.Width(),
                       QImage::Format_Grayscale8);
    const QString file = folder + QStringLiteral("/symbol.png");
    if (!image.save(file)) {
        return QStringLiteral("(the symbol could not be saved)");
    }
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"),
                                           QStringLiteral("-Scode128.enable"), file});
    zbar.waitForFinished(30000);
    return QString::fromLatin1(zbar.readAllStandardOutput()).trimmed();
}

} // namespace

class PrintCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MainFixture> f_;
    RecordedPrints prints_;
    std::unique_ptr<EngineErrorRecorder> engine_;

    QString LogPath() const { return QString::fromStdString(f_->window->ReportTableFile()); }
    QJsonArray LogRows() {
        if (!QFile::exists(LogPath())) {
            return {};
        }
        bool ok = false;
        QJsonArray rows = ReadTableWithDbfread(LogPath(), &ok);
        if (!ok) {
            qFatal("the log does not read");
        }
        return rows;
    }
    void TriggerPrintMenu() { f_->window->findChild<QAction*>("MIPrint")->trigger(); }
    // Print clicked while another program holds the log's append lock past
    // the wait; false when the lock could not be taken for the test.
    bool PrintWhileAnotherProgramLocksTheLog() {
        log::OpenLogForPrinting(f_->window->ReportTableFile());
        tables::TTzDbf holder;
        log::ConfigureLogTable(holder, f_->window->ReportTableFile());
        holder.Open();
        if (!holder.ALock()) {
            return false;
        }
        Click(f_->window.get(), "btnPrint");
        holder.UnLock();
        holder.Close();
        return true;
    }

    // A window of its own over the settings file given, printing to the
    // recorded pages.
    bool Restart(const QByteArray& settingsFile) {
        f_.reset();
        prints_ = RecordedPrints{};
        f_ = std::make_unique<MainFixture>();
        if (!f_->Start(settingsFile)) {
            return false;
        }
        f_->window->SetPageSource(prints_.Source());
        return true;
    }

private slots:
    void init() {
        prints_ = RecordedPrints{};
        engine_ = std::make_unique<EngineErrorRecorder>();
        f_ = std::make_unique<MainFixture>();
        QVERIFY(f_->Start(kSettings));
        f_->window->SetPageSource(prints_.Source());
    }

    void cleanup() {
        // No box or dialog of the test showed under the hourglass.
        const QStringList underHourglass = f_ ? f_->prompts.ShownUnderHourglass() : QStringList();
        f_.reset();
        engine_.reset();
        QCOMPARE(underHourglass, QStringList());
    }

    void printMenuItemsAreOn() {
        for (const char* name : {"MIPrint", "MIPrintBarCodes", "ClearReport1"}) {
            QVERIFY2(f_->window->findChild<QAction*>(name)->isEnabled(), name);
        }
    }

    // The before-print dialog: Cancel changes nothing, OK prints and logs the
    // number it showed, "Do not show this screen again" also turns it off for
    // the later prints of the run.
    void beforePrintDialog_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("ok") << "ok";
        QTest::newRow("do not show again") << "dontshow";
    }

    void beforePrintDialog() {
        QFETCH(QString, answer);
        MainFixture& f = *f_;
        QVERIFY(f.settings.ShowMailerBeforePrint);
        {
            ModalDriver driver;
            driver.Expect("TF_Mailer", [&](QDialog* d) {
                QVERIFY(Child<QCheckBox>(d, "cbDontShow")->isVisible());
                QVERIFY(QApplication::overrideCursor() == nullptr);
                QCOMPARE(Child<QLineEdit>(d, "editSerialNum")->text(), QStringLiteral("00000042"));
                if (answer == "cancel") {
                    Click(d, "btnCancel");
                    return;
                }
                Child<QCheckBox>(d, "cbDontShow")->setChecked(answer == "dontshow");
                Click(d, "btnOK");
            });
            Click(f.window.get(), "btnPrint");
            QVERIFY(driver.Done());
        }

        if (answer == "cancel") {
            QCOMPARE(f.settings.SerialNum, std::string("00000041"));
            QCOMPARE(f.settings.CustID, std::string("12-345-6789"));
            QVERIFY(prints_.Printed().empty());
            QVERIFY(LogRows().isEmpty());
            QVERIFY(!f.window->EntryLooksPrinted());
            QVERIFY(f.prompts.calls.isEmpty());
            return;
        }
        QCOMPARE(f.settings.SerialNum, std::string("00000042"));
        QCOMPARE(prints_.Printed().size(), size_t(1));
        QCOMPARE(prints_.hourglass, std::vector<bool>{true});
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(RecordedPrints::Texts(*prints_.Printed()[0])
                    .contains(Grouped("123456789", "00000042")));
        QVERIFY(f.window->EntryLooksPrinted());
        QVERIFY(!Child<QPushButton>(f.window.get(), "btnPrint")->isEnabled());
        QCOMPARE(f.settings.ShowMailerBeforePrint, answer != "dontshow");
        // The stepped number reached the settings file before it was printed.
        QVERIFY(f.sandbox.ReadSettings().contains("SerialNum=00000042"));
        QJsonArray rows = LogRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].toObject()["mailernum"].toString(), Grouped("123456789", "00000042"));

        // File > Print prints the same entry again although the button is
        // disabled; the dialog shows only while it was not turned off.
        ModalDriver again;
        if (answer == "ok") {
            again.Expect("TF_Mailer", [](QDialog* d) { Click(d, "btnOK"); });
        }
        TriggerPrintMenu();
        QVERIFY(again.Done());
        QCOMPARE(again.Seen().size(), answer == "ok" ? 1 : 0);
        QCOMPARE(f.settings.SerialNum, std::string("00000043"));
        rows = LogRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].toObject()["mailernum"].toString(), Grouped("123456789", "00000043"));
        QVERIFY(f.prompts.calls.isEmpty());
    }

    void zeroCustomerIdIsRefused() {
        MainFixture& f = *f_;
        f.settings.CustID = "00-000-0000";
        f.settings.ShowMailerBeforePrint = false;
        Click(f.window.get(), "btnPrint");
        QCOMPARE(f.prompts.Kinds(), QStringList{"Error"});
        QCOMPARE(f.prompts.calls[0].text, BoxText(kZeroCustomerIdMessage));
        QCOMPARE(f.prompts.calls[0].text,
                 QStringLiteral("You can not print a Mailer with \"00-000-0000\" as a Customer "
                                "ID.\n\nPlease enter in a Customer ID, and try again."));
        QCOMPARE(f.settings.SerialNum, std::string("00000041"));
        QCOMPARE(f.settings.CustID, std::string("00-000-0000"));
        QVERIFY(prints_.Printed().empty());
        QVERIFY(LogRows().isEmpty());
        QVERIFY(!f.window->EntryLooksPrinted());
    }

    // A printer that fails: its error in a box, the sequence stays stepped,
    // nothing logged, the entry not marked printed; the program goes on.
    void printerFailure() {
        MainFixture& f = *f_;
        f.settings.ShowMailerBeforePrint = false;
        prints_.failWith = "The printer is out of paper.";
        Click(f.window.get(), "btnPrint");
        QCOMPARE(f.prompts.Kinds(), QStringList{"Error"});
        QCOMPARE(f.prompts.calls[0].text, QStringLiteral("The printer is out of paper."));
        QCOMPARE(f.settings.SerialNum, std::string("00000042"));
        QVERIFY(prints_.Printed().empty());
        QVERIFY(LogRows().isEmpty());
        QVERIFY(!f.window->EntryLooksPrinted());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(engine_->errors.empty());

        // The next print uses the next number.
        prints_.failWith.clear();
        Click(f.window.get(), "btnPrint");
        QCOMPARE(LogRows().size(), 1);
        QCOMPARE(LogRows()[0].toObject()["mailernum"].toString(), Grouped("123456789", "00000043"));
    }

    // No printer anywhere (the test's scheduler socket does not exist): the
    // print fails as a printer does, with its own message.
    void noPrinterAtAll() {
        MainFixture& f = *f_;
        QVERIFY(QPrinterInfo::defaultPrinter().isNull());
        f.window->SetPageSource({});
        f.settings.ShowMailerBeforePrint = false;
        Click(f.window.get(), "btnPrint");
        QCOMPARE(f.prompts.Kinds(), QStringList{"Error"});
        QCOMPARE(f.prompts.calls[0].text, QStringLiteral("There is no default printer."));
        QCOMPARE(f.settings.SerialNum, std::string("00000042"));
        QVERIFY(LogRows().isEmpty());
        QVERIFY(!f.window->EntryLooksPrinted());
    }

    // The stepped sequence must reach the settings file before the number goes
    // on paper: a refused write prints nothing, shows the write error and
    // puts the sequence back.
    void refusedSettingsWritePrintsNothing() {
        MainFixture& f = *f_;
        f.settings.ShowMailerBeforePrint = false;
        const QString settingsFile = f.sandbox.settingsFile();
        QVERIFY(QFile::remove(settingsFile));
        QVERIFY(QDir().mkpath(settingsFile + QStringLiteral("/blocked")));
        Click(f.window.get(), "btnPrint");
        QCOMPARE(f.prompts.Kinds(), QStringList{"Error"});
        QVERIFY(!f.prompts.calls[0].text.isEmpty());
        QVERIFY(prints_.Printed().empty());
        QVERIFY(prints_.pages.empty() || prints_.pages[0]->Events().empty());
        QCOMPARE(f.settings.SerialNum, std::string("00000041"));
        QVERIFY(LogRows().isEmpty());
        QVERIFY(!f.window->EntryLooksPrinted());
    }

    // The logged row of a plain entry, read with python3-dbfread: the memo
    // lines as shown, untrimmed and cut to 30; city and state trimmed; the ZIP
    // tidied; the money texts as displayed with their leading blanks; today's
    // date in the short format of the locale, read back as today; the grouped
    // number of 24 characters.
    void loggedRowOfPlainEntry_data() {
        QTest::addColumn<QString>("locale");
        QTest::newRow("en_US") << "en_US";
        QTest::newRow("en_GB") << "en_GB";
        QTest::newRow("de_DE") << "de_DE";
    }

    void loggedRowOfPlainEntry() {
        QFETCH(QString, locale);
        const std::string before = tables::ShortDateFormat();
        tables::SetShortDateFormat(ShortDateFormatFor(QLocale(locale)));
        const auto restore = qScopeGuard([&] { tables::SetShortDateFormat(before); });

        MainFixture& f = *f_;
        f.settings.ShowMailerBeforePrint = false;
        const QStringList lines{QStringLiteral("  Dr. Jane Q. Public  "),
                                QStringLiteral("1234 Long Street Name Suite 100"), QString(),
                                QStringLiteral("Building 7")};
        f.Get<QPlainTextEdit>("memoAddress")->setPlainText(lines.join('\n'));
        QCOMPARE(f.window->RecipientNameLines(), lines);
        f.TypeAndLeave("editCity", QStringLiteral(" Springfield "));
        f.TypeAndLeave("editState", QStringLiteral("IL"));
        f.Edit("editZip")->setText(QStringLiteral("62704"));
        f.TypeAndLeave("editComment", QStringLiteral("Final notice"));
        f.TypeAndLeave("editRe", QStringLiteral("Account 42"));
        f.TypeAndLeave("editPostage", QStringLiteral("1.5"));
        const FeeFieldTexts fees = f.window->FeeTexts();
        QVERIFY2(fees.postage.startsWith(' '), qPrintable(fees.postage));

        Click(f.window.get(), "btnPrint");
        QVERIFY(f.prompts.calls.isEmpty());
        const QJsonArray rows = LogRows();
        QCOMPARE(rows.size(), 1);
        const QJsonObject row = rows[0].toObject();
        QCOMPARE(row["sentname0"].toString(), QStringLiteral("  Dr. Jane Q. Public"));
        QCOMPARE(row["sentname1"].toString(), lines[1].left(30));
        QCOMPARE(row["sentname2"].toString(), QString());
        QCOMPARE(row["sentname3"].toString(), QStringLiteral("Building 7"));
        QCOMPARE(row["city"].toString(), QStringLiteral("Springfield"));
        QCOMPARE(row["state"].toString(), QStringLiteral("IL"));
        QCOMPARE(row["zip"].toString(), QStringLiteral("62704"));
        QCOMPARE(row["rdate"].toString(), QDate::currentDate().toString(Qt::ISODate));
        const QString number = row["mailernum"].toString();
        QCOMPARE(number.size(), 24);
        QCOMPARE(number, Grouped("123456789", "00000042"));
        QCOMPARE(row["postage"].toString(), fees.postage);
        QCOMPARE(row["certified"].toString(), fees.certified);
        QCOMPARE(row["return"].toString(), fees.returnReceipt);
        QCOMPARE(row["restricted"].toString(), QString());
        QCOMPARE(row["total"].toString(), fees.total);
        QVERIFY(row["total"].toString().startsWith(' '));
        QCOMPARE(row["comments"].toString(), QStringLiteral("Final notice"));
        QCOMPARE(row["re"].toString(), QStringLiteral("Account 42"));
    }

    // Another program holds the log's append lock past the wait: the mailer is
    // printed and marked, and a box says that its row could not be written.
    void logLockStillRefused() {
        MainFixture& f = *f_;
        f.settings.ShowMailerBeforePrint = false;
        QVERIFY(PrintWhileAnotherProgramLocksTheLog());
        QCOMPARE(prints_.Printed().size(), size_t(1));
        QVERIFY(f.window->EntryLooksPrinted());
        QCOMPARE(f.prompts.Kinds(), QStringList{"Error"});
        const QString grouped = Grouped("123456789", "00000042");
        QCOMPARE(f.prompts.calls[0].text,
                 BoxText(log::LogLockRefusedMessage(grouped.toStdString()).c_str()));
        QVERIFY(f.prompts.calls[0].text.contains(grouped));
        QVERIFY(LogRows().isEmpty());
    }

    // A log that is no table stops the print with the engine's error before
    // anything goes on paper.
    void damagedLogStopsBeforePaper() {
        MainFixture& f = *f_;
        f.settings.ShowMailerBeforePrint = false;
        QFile log(LogPath());
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("this is not a dBASE table at all, only some text");
        log.close();
        Click(f.window.get(), "btnPrint");
        QCOMPARE(engine_->errors.size(), size_t(1));
        QVERIFY(prints_.Printed().empty());
        QVERIFY(!f.window->EntryLooksPrinted());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // The program's halt on an engine error met under the hourglass shows its
    // box without it.
    void haltDuringPrintShowsWithoutTheHourglass() {
        MainFixture& f = *f_;
        f.settings.ShowMailerBeforePrint = false;
        QFile log(LogPath());
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("this is not a dBASE table at all, only some text");
        log.close();
        QList<int> exits;
        f.window->SetExitHook([&](int code) { exits.append(code); });
        {
            const EngineErrorsHaltTheProgram halt(*f.window);
            Click(f.window.get(), "btnPrint");
        }
        QCOMPARE(exits.size(), qsizetype(1));
        QCOMPARE(f.prompts.Kinds(), QStringList{"Halted"});
        QCOMPARE(f.prompts.ShownUnderHourglass(), QStringList());
        QVERIFY(prints_.Printed().empty());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // Print Bar Codes: the question, the dialog, one print document per label
    // across the end of the serials; SerialNum ends at the last one printed.
    void printBarCodesAcrossTheEnd() {
        MainFixture& f = *f_;
        f.settings.SerialNum = "99999997";
        f.prompts.confirmAnswers = {true};
        ModalDriver driver;
        driver.Expect("TF_PrintBarCode", [](QDialog* d) {
            QCOMPARE(Child<QLineEdit>(d, "editSerialNum")->text(), QStringLiteral("99999998"));
            Child<QSpinBox>(d, "editNumLabels")->setValue(3);
            Click(d, "btnOK");
        });
        f.window->findChild<QAction*>("MIPrintBarCodes")->trigger();
        QVERIFY(driver.Done());
        QCOMPARE(f.prompts.Kinds(), QStringList{"Confirm"});
        QCOMPARE(f.prompts.calls[0].text,
                 QStringLiteral("You have seleceted to pre-print the Bar Code's onto the "
                                "Mailer's, would you like to continue?"));
        const auto printed = prints_.Printed();
        QCOMPARE(printed.size(), size_t(3));
        const char* serials[] = {"99999998", "99999999", "00000001"};
        for (size_t i = 0; i < printed.size(); ++i) {
            QCOMPARE(printed[i]->Events().size(), size_t(2)); // one document each
            QVERIFY2(RecordedPrints::Texts(*printed[i]).contains(Grouped("123456789", serials[i])),
                     serials[i]);
        }
        QCOMPARE(f.settings.SerialNum, std::string("00000001"));
        QVERIFY(f.sandbox.ReadSettings().contains("SerialNum=00000001"));
        QCOMPARE(prints_.hourglass, std::vector<bool>(3, true));
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(LogRows().isEmpty());
    }

    void printBarCodesNoAndCancel_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("cancel in the dialog") << true;
    }

    void printBarCodesNoAndCancel() {
        QFETCH(bool, yes);
        MainFixture& f = *f_;
        f.prompts.confirmAnswers = {yes};
        ModalDriver driver;
        if (yes) {
            driver.Expect("TF_PrintBarCode", [](QDialog* d) {
                Child<QLineEdit>(d, "editCustID")->setText("98-765-4321");
                Click(d, "btnCancel");
            });
        }
        f.window->findChild<QAction*>("MIPrintBarCodes")->trigger();
        QVERIFY(driver.Done());
        QCOMPARE(driver.Seen().size(), yes ? 1 : 0);
        QVERIFY(prints_.Printed().empty());
        QCOMPARE(f.settings.SerialNum, std::string("00000041"));
        QCOMPARE(f.settings.CustID, std::string("12-345-6789"));
    }

    // The unset customer ID is refused in either mode, as the run always
    // prints barcodes from it.
    void printBarCodesZeroCustomerId_data() {
        QTest::addColumn<bool>("barcodeMode");
        QTest::newRow("barcode mode") << true;
        QTest::newRow("pre-printed mode") << false;
    }

    void printBarCodesZeroCustomerId() {
        QFETCH(bool, barcodeMode);
        MainFixture& f = *f_;
        f.settings.PrintBarCode = barcodeMode;
        f.prompts.confirmAnswers = {true};
        ModalDriver driver;
        driver.Expect("TF_PrintBarCode", [](QDialog* d) {
            Child<QLineEdit>(d, "editCustID")->setText("00-000-0000");
            Click(d, "btnOK");
        });
        f.window->findChild<QAction*>("MIPrintBarCodes")->trigger();
        QVERIFY(driver.Done());
        QCOMPARE(f.prompts.Kinds(), (QStringList{"Confirm", "Error"}));
        QCOMPARE(f.prompts.calls[1].text, BoxText(kZeroCustomerIdBarCodesMessage));
        QVERIFY(prints_.Printed().empty());
    }

    // A printer that fails on the second label: the first stays printed, the
    // run stops with the printer's error, and SerialNum (also in the file)
    // keeps the serial that may have reached paper, so it is never reused.
    void printBarCodesPrinterFailsPartWay() {
        MainFixture& f = *f_;
        f.settings.SerialNum = "00000009";
        f.prompts.confirmAnswers = {true};
        prints_.failWith = "The printer is out of paper.";
        prints_.failFrom = 1;
        ModalDriver driver;
        driver.Expect("TF_PrintBarCode", [](QDialog* d) {
            Child<QSpinBox>(d, "editNumLabels")->setValue(3);
            Click(d, "btnOK");
        });
        f.window->findChild<QAction*>("MIPrintBarCodes")->trigger();
        QVERIFY(driver.Done());
        QCOMPARE(prints_.Printed().size(), size_t(1));
        QVERIFY(RecordedPrints::Texts(*prints_.Printed()[0])
                    .contains(Grouped("123456789", "00000010")));
        QCOMPARE(prints_.pages.size(), size_t(2));
        QCOMPARE(f.prompts.Kinds(), (QStringList{"Confirm", "Error"}));
        QCOMPARE(f.prompts.calls[1].text, QStringLiteral("The printer is out of paper."));
        QCOMPARE(f.settings.SerialNum, std::string("00000011"));
        QVERIFY(f.sandbox.ReadSettings().contains("SerialNum=00000011"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // The Print command on its own, without the main window: what it needs
    // is the settings, the prompts, the files, the entry and a page.
    void printCommandWithoutWindow() {
        QTemporaryDir dir;
        AppSettings settings;
        settings.CustID = "12-345-6789";
        settings.SerialNum = "00000100";
        settings.ShowMailerBeforePrint = false;
        ScriptedPrompts prompts;
        mailing::MailerEntry entry;
        entry.recipientLines = {"Jane Roe", "9 Pine St"};
        entry.city = "Dayton";
        entry.state = "OH";
        entry.zip = "45402-    ";
        RecordingPage page(600, 600);
        int marked = 0;
        const PrintFiles files{(dir.path() + "/vell3.ini").toStdString(),
                               (dir.path() + "/Reports/report3.dbf").toStdString()};
        const mailing::PrintResult result =
            RunPrintCommandOfWindow(settings, prompts, nullptr, files, entry, {"Acme", "Dayton OH"},
                                    page, [&marked] { ++marked; });
        QCOMPARE(int(result.outcome), int(mailing::PrintOutcome::Printed));
        QCOMPARE(QString::fromStdString(result.groupedNumber), Grouped("123456789", "00000101"));
        QCOMPARE(marked, 1);
        QVERIFY(prompts.calls.isEmpty());
        const QJsonArray rows = ReadTableWithDbfread(QString::fromStdString(files.logPath));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].toObject()["sentname1"].toString(), QStringLiteral("9 Pine St"));
        QCOMPARE(rows[0].toObject()["zip"].toString(), QStringLiteral("45402"));
    }

    // OK while the number of labels holds no number: its message, nothing
    // printed, the saved values back.
    void printBarCodesCountNotANumber() {
        MainFixture& f = *f_;
        f.prompts.confirmAnswers = {true};
        ModalDriver driver;
        driver.Expect("TF_PrintBarCode", [](QDialog* d) {
            Child<QLineEdit>(d, "editSerialNum")->setText("00000500");
            Child<QSpinBox>(d, "editNumLabels")->findChild<QLineEdit*>()->setText("+");
            d->accept();
        });
        f.window->findChild<QAction*>("MIPrintBarCodes")->trigger();
        QVERIFY(driver.Done());
        QCOMPARE(f.prompts.Kinds(), (QStringList{"Confirm", "Error"}));
        QCOMPARE(f.prompts.calls[1].text, QStringLiteral("'+' is not a valid integer value"));
        QVERIFY(prints_.Printed().empty());
        QCOMPARE(f.settings.SerialNum, std::string("00000041"));
    }

    // Pre-printed IMpb forms through the Print button: the form number after
    // the last one printed (or the one the user scans or types in the
    // dialog) is kept in the settings file, printed grouped in fours, and
    // logged as its 22 digits; the next print goes on from it in the
    // direction Increment says.
    void impbFormPrintedAndLogged_data() {
        QTest::addColumn<bool>("increment");
        QTest::addColumn<QString>("lastForm");
        QTest::addColumn<QString>("dialog"); // "none", "ok" or the text typed
        QTest::addColumn<QString>("shown");  // in the dialog
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("then"); // the next print's number
        QTest::newRow("counting up, confirmed") << true << "9589071052700123456781"
                                                << "ok"
                                                << "9589 0710 5270 0123 4567 98"
                                                << "9589071052700123456798"
                                                << "9589071052700123456804";
        QTest::newRow("counting down, confirmed") << false << "9589071052700123456798"
                                                  << "ok"
                                                  << "9589 0710 5270 0123 4567 81"
                                                  << "9589071052700123456781"
                                                  << "9589071052700123456774";
        QTest::newRow("counting down across a borrow") << false << "9589071052700123500002"
                                                       << "ok"
                                                       << "9589 0710 5270 0123 4999 93"
                                                       << "9589071052700123499993"
                                                       << "9589071052700123499986";
        QTest::newRow("counting up across a carry, no dialog")
            << true << "9589071052700123499993"
            << "none" << QString() << "9589071052700123500002"
            << "9589071052700123500019";
        QTest::newRow("scanned with the ZIP routing") << true << "9589071052700123456781"
                                                      << "420627049589071052700123499993"
                                                      << "9589 0710 5270 0123 4567 98"
                                                      << "9589071052700123499993"
                                                      << "9589071052700123500002";
        QTest::newRow("typed grouped, counting down") << false << "9589071052700123456781"
                                                      << "9589 0710 5270 0123 5000 02"
                                                      << "9589 0710 5270 0123 4567 74"
                                                      << "9589071052700123500002"
                                                      << "9589071052700123499993";
    }

    void impbFormPrintedAndLogged() {
        QFETCH(bool, increment);
        QFETCH(QString, lastForm);
        QFETCH(QString, dialog);
        QFETCH(QString, shown);
        QFETCH(QString, printed);
        QFETCH(QString, then);
        QVERIFY(Restart(ImpbFormSettings(increment, lastForm)));
        MainFixture& f = *f_;
        f.prompts.calls.clear();
        f.settings.ShowMailerBeforePrint = dialog != QStringLiteral("none");
        QString seen;
        {
            ModalDriver driver;
            if (dialog != QStringLiteral("none")) {
                driver.Expect("TF_Mailer", [&](QDialog* d) {
                    QVERIFY(Child<QRadioButton>(d, "rbImpb")->isChecked());
                    auto* field = Child<QLineEdit>(d, "editFormNum");
                    seen = field->text();
                    if (dialog != QStringLiteral("ok")) {
                        field->setFocus(Qt::TabFocusReason);
                        field->selectAll();
                        QTest::keyClick(field, Qt::Key_Delete);
                        QTest::keyClicks(field, dialog);
                    }
                    Click(d, "btnOK");
                });
            }
            Click(f.window.get(), "btnPrint");
            QVERIFY(driver.Done());
        }
        QCOMPARE(seen, shown);
        QCOMPARE(f.prompts.Kinds(), QStringList());
        QCOMPARE(prints_.Printed().size(), size_t(1));
        const QStringList texts = RecordedPrints::Texts(*prints_.Printed()[0]);
        QVERIFY2(texts.contains(InFours(printed)), qPrintable(texts.join('|')));
        QVERIFY(!texts.contains(InFours(lastForm)));
        QVERIFY(f.window->EntryLooksPrinted());
        QCOMPARE(QString::fromStdString(f.settings.MailerNum), printed);
        const QByteArray file = f.sandbox.ReadSettings();
        QVERIFY2(file.contains("\nMailerNum=" + printed.toLatin1() + "\n"), file.constData());
        QVERIFY(file.contains(QByteArray("\nIncrement=") + (increment ? "1" : "0") + "\n"));
        QVERIFY(file.contains("\nLabelFormat=IMpb\n"));
        QJsonArray rows = LogRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].toObject()["mailernum"].toString(), printed);

        // File > Print goes on from the number printed.
        f.settings.ShowMailerBeforePrint = false;
        TriggerPrintMenu();
        QCOMPARE(f.prompts.Kinds(), QStringList());
        QCOMPARE(prints_.Printed().size(), size_t(2));
        QVERIFY(RecordedPrints::Texts(*prints_.Printed()[1]).contains(InFours(then)));
        rows = LogRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].toObject()["mailernum"].toString(), printed);
        QCOMPARE(rows[1].toObject()["mailernum"].toString(), then);
        QVERIFY(f.sandbox.ReadSettings().contains("\nMailerNum=" + then.toLatin1() + "\n"));
    }

    // A form number with a wrong check digit typed in the dialog before the
    // print: its message, the dialog stays for the number; Cancel then
    // prints, logs and steps nothing.
    void impbFormWrongCheckDigitPrintsNothing() {
        const QByteArray settingsFile = ImpbFormSettings(true, "9589071052700123456781");
        QVERIFY(Restart(settingsFile));
        MainFixture& f = *f_;
        f.prompts.calls.clear();
        QVERIFY(f.settings.ShowMailerBeforePrint);
        bool stayed = false;
        ModalDriver driver;
        driver.Expect("TF_Mailer", [&](QDialog* d) {
            auto* field = Child<QLineEdit>(d, "editFormNum");
            field->setFocus(Qt::TabFocusReason);
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClicks(field, QStringLiteral("9589071052700123456782"));
            Click(d, "btnOK");
            stayed = d->isVisible();
            Click(d, "btnCancel");
        });
        Click(f.window.get(), "btnPrint");
        QVERIFY(driver.Done());
        QVERIFY(stayed);
        QCOMPARE(f.prompts.Kinds(), QStringList{"Error"});
        QCOMPARE(f.prompts.calls[0].text,
                 QStringLiteral("The check digit of the form number is wrong: compare the "
                                "number with the form."));
        QVERIFY(prints_.Printed().empty());
        QVERIFY(LogRows().isEmpty());
        QVERIFY(!f.window->EntryLooksPrinted());
        QCOMPARE(f.settings.MailerNum, std::string("9589071052700123456781"));
        QCOMPARE(f.sandbox.ReadSettings(), settingsFile);
    }

    // IMpb labels of the office's own: the label number built from the
    // Mailer ID, the service type code and the next serial is logged whole;
    // the page carries the grouped number, the banner and symbols that read
    // back as the recipient's ZIP routing and the number; the serial is in
    // the settings file.
    void impbLabelPrintedAndLogged_data() {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QString>("zip");     // as typed
        QTest::addColumn<QString>("routing"); // in the symbol
        QTest::newRow("confirmed in the dialog") << true << "62704"
                                                 << "42062704";
        QTest::newRow("no dialog, ZIP+4") << false << "62704-1234"
                                          << "420627041234";
    }

    void impbLabelPrintedAndLogged() {
        QFETCH(bool, dialog);
        QFETCH(QString, zip);
        QFETCH(QString, routing);
        QVERIFY(Restart(ImpbLabelSettings("902358909", "071")));
        MainFixture& f = *f_;
        f.prompts.calls.clear();
        f.settings.ShowMailerBeforePrint = dialog;
        f.Edit("editZip")->setText(zip);
        QString shown;
        {
            ModalDriver driver;
            if (dialog) {
                driver.Expect("TF_Mailer", [&](QDialog* d) {
                    shown = Child<QLineEdit>(d, "editImpbSerial")->text();
                    Click(d, "btnOK");
                });
            }
            Click(f.window.get(), "btnPrint");
            QVERIFY(driver.Done());
        }
        QCOMPARE(shown, dialog ? QStringLiteral("0003840") : QString());
        QCOMPARE(f.prompts.Kinds(), QStringList());
        QCOMPARE(prints_.Printed().size(), size_t(1));
        const RecordingPage& page = *prints_.Printed()[0];
        const QStringList texts = RecordedPrints::Texts(page);
        QVERIFY2(texts.contains(QStringLiteral("9207 1902 3589 0900 0384 03")),
                 qPrintable(texts.join('|')));
        QVERIFY(texts.contains(QStringLiteral("USPS CERTIFIED MAIL")));
        for (const QString& text : texts) {
            QVERIFY2(!text.contains(routing), qPrintable(text));
        }
        // Both symbols of the label (on the front and on the stub).
        const QString expected = routing + QChar(0x1d) + QStringLiteral("9207190235890900038403");
        int symbols = 0;
        for (const RecordingPage::Item& item : page.Symbols()) {
            if (item.kind == RecordingPage::ItemKind::Bars &&
                ReadSymbolWithZbar(item.bars, f.sandbox.dir.path()) == expected) {
                ++symbols;
            }
        }
        QCOMPARE(symbols, 2);
        QCOMPARE(f.settings.IMpbSerial, std::string("0003840"));
        QVERIFY(f.sandbox.ReadSettings().contains("\nIMpbSerial=0003840\n"));
        QJsonArray rows = LogRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].toObject()["mailernum"].toString(),
                 QStringLiteral("9207190235890900038403"));

        f.settings.ShowMailerBeforePrint = false;
        TriggerPrintMenu();
        rows = LogRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].toObject()["mailernum"].toString(),
                 QStringLiteral("9207190235890900038410"));
        QVERIFY(f.sandbox.ReadSettings().contains("\nIMpbSerial=0003841\n"));
    }

    // An IMpb print the settings or the entry cannot number is refused with
    // its message before a number is used: nothing printed, logged or
    // stepped, the settings file as it was.
    void impbPrintRefused_data() {
        QTest::addColumn<QByteArray>("settingsFile");
        QTest::addColumn<QString>("zip");
        QTest::addColumn<QString>("message"); // %1: the settings file
        const QString notSetUp = BoxText(kImpbNotSetUpMessage);
        QTest::newRow("Mailer ID unset")
            << ImpbLabelSettings(QString(), "071") << "62704" << notSetUp;
        QTest::newRow("service type unset")
            << ImpbLabelSettings("902358909", QString()) << "62704" << notSetUp;
        QTest::newRow("neither set")
            << ImpbLabelSettings(QString(), QString()) << "62704" << notSetUp;
        QTest::newRow("recipient without a ZIP code")
            << ImpbLabelSettings("902358909", "071") << QString()
            << BoxText(ImpbRecipientZipMessage("").c_str());
        QTest::newRow("form number with a wrong check digit")
            << ImpbFormSettings(true, "9589071052700123456782") << QString()
            << QStringLiteral("MailerNum=9589071052700123456782 in %1 is not an IMpb form "
                              "number of 22 digits with a right check digit.");
        QTest::newRow("a legacy number under IMpb forms")
            << ImpbFormSettings(true, "71123456789000000424") << QString()
            << QStringLiteral("MailerNum=71123456789000000424 in %1 is not an IMpb form "
                              "number of 22 digits with a right check digit.");
    }

    void impbPrintRefused() {
        QFETCH(QByteArray, settingsFile);
        QFETCH(QString, zip);
        QFETCH(QString, message);
        QVERIFY(Restart(settingsFile));
        MainFixture& f = *f_;
        f.prompts.calls.clear();
        f.settings.ShowMailerBeforePrint = false;
        f.Edit("editZip")->setText(zip);
        const AppSettings before = f.settings;
        Click(f.window.get(), "btnPrint");
        QCOMPARE(f.prompts.Kinds(), QStringList{"Error"});
        QCOMPARE(f.prompts.calls[0].text, message.contains(QStringLiteral("%1"))
                                              ? message.arg(f.sandbox.settingsFile())
                                              : message);
        QVERIFY(prints_.Printed().empty());
        QVERIFY(LogRows().isEmpty());
        QVERIFY(!f.window->EntryLooksPrinted());
        QCOMPARE(f.settings.IMpbSerial, before.IMpbSerial);
        QCOMPARE(f.settings.MailerNum, before.MailerNum);
        QCOMPARE(f.settings.MailerID, before.MailerID);
        QCOMPARE(f.settings.ServiceType, before.ServiceType);
        QCOMPARE(f.sandbox.ReadSettings(), settingsFile);
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // The dialog before an IMpb label's print, while the Mailer ID is not
    // yet set: OK is refused with its message until the Mailer ID and the
    // service type code are typed; then the label is printed and logged with
    // them, and they are kept in the settings file with the serial used.
    void impbLabelSetUpInTheDialogBeforePrint() {
        QVERIFY(Restart(ImpbLabelSettings(QString(), QString())));
        MainFixture& f = *f_;
        f.prompts.calls.clear();
        QVERIFY(f.settings.ShowMailerBeforePrint);
        f.Edit("editZip")->setText(QStringLiteral("62704"));
        bool stayed = false;
        QString shownSerial;
        ModalDriver driver;
        driver.Expect("TF_Mailer", [&](QDialog* d) {
            // The serial that will be printed, although no Mailer ID says
            // its width yet.
            shownSerial = Child<QLineEdit>(d, "editImpbSerial")->text();
            Click(d, "btnOK");
            stayed = d->isVisible();
            for (const auto& [field, text] :
                 {std::pair{"editMailerID", "902358909"}, std::pair{"editServiceType", "071"}}) {
                auto* edit = Child<QLineEdit>(d, field);
                edit->setFocus(Qt::TabFocusReason);
                QTest::keyClicks(edit, QString::fromLatin1(text));
            }
            Click(d, "btnOK");
        });
        Click(f.window.get(), "btnPrint");
        QVERIFY(driver.Done());
        QVERIFY(stayed);
        QCOMPARE(shownSerial, QStringLiteral("0003840"));
        QCOMPARE(f.prompts.Kinds(), QStringList{"Error"});
        QCOMPARE(f.prompts.calls[0].text, QStringLiteral("The Mailer ID must be 6 or 9 digits."));
        QCOMPARE(prints_.Printed().size(), size_t(1));
        QVERIFY(RecordedPrints::Texts(*prints_.Printed()[0])
                    .contains(QStringLiteral("9207 1902 3589 0900 0384 03")));
        const QJsonArray rows = LogRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].toObject()["mailernum"].toString(),
                 QStringLiteral("9207190235890900038403"));
        const QByteArray file = f.sandbox.ReadSettings();
        for (const char* line : {"\nMailerID=902358909\n", "\nServiceType=071\n",
                                 "\nIMpbSerial=0003840\n", "\nLabelFormat=IMpb\n"}) {
            QVERIFY2(file.contains(line), file.constData());
        }
    }

    // A form whose log row cannot be written is told with its number
    // grouped in fours, as the user reads it on the form.
    void impbFormNotLoggedNamesTheNumberGrouped() {
        QVERIFY(Restart(ImpbFormSettings(true, "9589071052700123456781")));
        MainFixture& f = *f_;
        f.prompts.calls.clear();
        f.settings.ShowMailerBeforePrint = false;
        QVERIFY(PrintWhileAnotherProgramLocksTheLog());
        QCOMPARE(prints_.Printed().size(), size_t(1));
        QVERIFY(f.window->EntryLooksPrinted());
        QCOMPARE(f.prompts.Kinds(), QStringList{"Error"});
        QCOMPARE(f.prompts.calls[0].text,
                 BoxText(log::LogLockRefusedMessage("9589 0710 5270 0123 4567 98").c_str()));
        QVERIFY(LogRows().isEmpty());
        QVERIFY(f.sandbox.ReadSettings().contains("\nMailerNum=9589071052700123456798\n"));
    }
};

QTEST_MAIN(PrintCommandsTest)
#include "test_print_commands.moc"
