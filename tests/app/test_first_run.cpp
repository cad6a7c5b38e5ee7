// The start of the program: the splash, the prompts of the first show in
// their order and conditions, and what the next start sees of them.

#include "MainFixture.h"

#include "dialogs/U_About.h"

#include <QImage>
#include <QLabel>
#include <QPointer>

using namespace vell3;
using namespace vell3::test;

namespace {

// Fills the sender dialog of a first run.
void AnswerSenderDialog(QDialog* dialog) {
    // Fills the multi-line address memo and the city, state and ZIP fields, then accepts with OK.
    // The test later reads city, state and ZIP back from the third sender label, joined by single
    // blanks.
    Child<QPlainTextEdit>(dialog, "memoYourAddress")
        ->setPlainText("Acme Legal LLP\n400 Oak Avenue");
    Child<QLineEdit>(dialog, "editYourCity")->setText("Dayton");
    Child<QLineEdit>(dialog, "editYourState")->setText("OH");
    Child<QLineEdit>(dialog, "editYourZip")->setText("45402");
    Click(dialog, "btnOK");
}

// The customer ID typed here is the one firstRunAsksInOrder later expects to find in
// settings.CustID once the dialog is accepted.
void AnswerMailerDialog(QDialog* dialog) {
    Child<QLineEdit>(dialog, "editCustID")->setText("12-345-6789");
    Click(dialog, "btnOK");
}

} // namespace

// Each test builds its own MainFixture, so no settings file or prompt record carries over from one
// data row or test to the next.
class FirstRunTest : public QObject {
    Q_OBJECT

private slots:
    // answer is the 1-based button of the three-way prompt, in caption order: 1 is Never Print, 2
    // Print Later, 3 Print Now. Only Print Later leaves BarCodeApp set, and only Print Now writes
    // the PDF.
    void firstRunAsksInOrder_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("barCodeAppAfter");
        QTest::addColumn<bool>("printed");
        QTest::newRow("never print") << 1 << false << false;
        QTest::newRow("print later") << 2 << true << false;
        QTest::newRow("print now") << 3 << false << true;
    }

    void firstRunAsksInOrder() {
        QFETCH(int, answer);
        QFETCH(bool, barCodeAppAfter);
        QFETCH(bool, printed);
        MainFixture f;
        // Puts the test's bcapp.emf into the program folder before the window is created.
        QVERIFY(
            QFile::copy(QStringLiteral(VELL3_TEST_BCAPP), f.sandbox.programFolder() + "bcapp.emf"));
        // The three-way prompt gets this single scripted answer.
        f.prompts.threeWayAnswers = {answer};
        ModalDriver driver;
        // The driver answers each modal dialog as it opens. Each handler also appends a "Dialog"
        // call, so Kinds() lists dialogs and message prompts together in the order they appeared.
        driver.Expect("TF_YourAddress", [&](QDialog* dialog) {
            f.prompts.calls.append({"Dialog", dialog->objectName(), {}, {}});
            AnswerSenderDialog(dialog);
        });
        driver.Expect("TF_Mailer", [&](QDialog* dialog) {
            f.prompts.calls.append({"Dialog", dialog->objectName(), {}, {}});
            // On a first run the don't-show box stays hidden and the serial starts at eight zeros.
            QVERIFY(!Child<QWidget>(dialog, "cbDontShow")->isVisible());
            QCOMPARE(Child<QLineEdit>(dialog, "editSerialNum")->text(), QStringLiteral("00000000"));
            AnswerMailerDialog(dialog);
        });

        // An empty QByteArray leaves the sandbox without a settings file, and that is what makes
        // this start a first run.
        f.Create(QByteArray()); // no settings file at all
        const QString pdf = f.sandbox.dir.path() + "/registration.pdf";
        // Printing goes to a PDF in the sandbox, so the "print now" row can be checked by whether
        // the file exists.
        f.window->Printer().setOutputFormat(QPrinter::PdfFormat);
        f.window->Printer().setOutputFileName(pdf);
        QVERIFY(f.window->FirstShowPending());
        QVERIFY(f.Show());
        QVERIFY(driver.Done());
        QVERIFY(!f.window->FirstShowPending());

        // The expected order is the sender dialog, the DUNS notice, the mailer dialog, and last
        // the registration question.
        QCOMPARE(f.prompts.Kinds(),
                 (QStringList{"Dialog", "Information", "Dialog", "AskThreeWay"}));
        QCOMPARE(f.prompts.calls[0].title, QStringLiteral("TF_YourAddress"));
        QCOMPARE(f.prompts.calls[1].text,
                 QStringLiteral("If you have labels without any Bar Code's, you must select a "
                                "\"DUNS\" number."));
        QCOMPARE(f.prompts.calls[2].title, QStringLiteral("TF_Mailer"));
        const auto& ask = f.prompts.calls[3];
        QCOMPARE(ask.title, QStringLiteral("Bar Code Printing Registration"));
        QVERIFY(ask.text.startsWith("This software prints the newly required Bar Code on the your "
                                    "Certified Mailer."));
        QCOMPARE(ask.captions, (QStringList{"&Never Print", "Print &Later", "&Print Now"}));

        // The sender typed in the dialog shows in the window.
        QCOMPARE(f.window->SenderLabelTexts()[2], QStringLiteral("Dayton OH 45402"));
        QCOMPARE(f.settings.CustID, std::string("12-345-6789"));
        // With no reseller logo in the program folder the company type is Ambervale, as
        // resellerLogoChoosesBranding also checks.
        QCOMPARE(f.settings.CompanyType, std::string("Ambervale"));
        QCOMPARE(f.settings.BarCodeApp, barCodeAppAfter);
        QCOMPARE(QFileInfo::exists(pdf), printed);

        // The answer reaches the file at the close, and the next start asks
        // again only after "Print Later".
        f.window->close();
        f.window.reset();
        // The second start gets the first start's file. Sender and customer ID are stored by now,
        // so only the row that kept BarCodeApp is asked anything, and then only the registration
        // question.
        MainFixture again;
        again.sandbox.WriteSettings(f.sandbox.ReadSettings());
        again.Create(QByteArray());
        QVERIFY(again.Show());
        QCOMPARE(again.prompts.Kinds(),
                 barCodeAppAfter ? QStringList{"AskThreeWay"} : QStringList{});
    }

    // Both dialogs are cancelled, and their handlers record nothing, so Kinds() holds only the
    // message prompts. CustID keeps "00-000-0000" and the first sender label stays empty; answer 2
    // is Print Later.
    void cancelledSenderDialogStillRunsTheRest() {
        MainFixture f;
        ModalDriver driver;
        driver.Expect("TF_YourAddress", [](QDialog* dialog) { Click(dialog, "btnCancel"); });
        driver.Expect("TF_Mailer", [](QDialog* dialog) { Click(dialog, "btnCancel"); });
        f.prompts.threeWayAnswers = {2};
        QVERIFY(f.Start(QByteArray()));
        QVERIFY(driver.Done());
        QCOMPARE(f.prompts.Kinds(), (QStringList{"Information", "AskThreeWay"}));
        QCOMPARE(f.settings.CustID, std::string("00-000-0000"));
        QCOMPARE(f.window->SenderLabelTexts()[0], QString());
    }

    // The first row writes its section and key in lower case and still asks nothing, so the keys
    // are read without regard to case. A sender counts as set when any one address field is
    // filled.
    void promptConditions_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("sender set, pre-printed mode")
            << QByteArray("[YourAddress]\nCity=Dayton\n[Values]\nPrintBarCode=0\n"
                          "[type]\nbarcodeapp=0\n")
            << QStringList{};
        QTest::newRow("only the state set still counts as a sender")
            << QByteArray("[YourAddress]\nState=OH\n[Values]\nCustID=12-345-6789\n"
                          "[Type]\nBarCodeApp=0\n")
            << QStringList{};
        // PrintBarCode is left at its default and no CustID is given, so the DUNS notice shows and
        // is followed by the mailer dialog.
        QTest::newRow("DUNS missing in barcode mode")
            << QByteArray("[YourAddress]\nLine1=Acme\n[Type]\nBarCodeApp=0\n")
            << QStringList{"Information"};
        // Without a BarCodeApp key, the registration question is asked again.
        QTest::newRow("registration pending")
            << QByteArray("[YourAddress]\nLine1=Acme\n[Values]\nCustID=12-345-6789\n")
            << QStringList{"AskThreeWay"};
    }

    void promptConditions() {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, kinds);
        MainFixture f;
        ModalDriver driver;
        // The mailer dialog follows only the DUNS notice, so the driver expects it just for that
        // row and cancels it there.
        if (kinds.contains("Information")) {
            driver.Expect("TF_Mailer", [](QDialog* dialog) { Click(dialog, "btnCancel"); });
        }
        QVERIFY(f.Start(settings));
        QVERIFY(driver.Done());
        QCOMPARE(f.prompts.Kinds(), kinds);
    }

    void resellerLogoChoosesBranding_data() {
        QTest::addColumn<bool>("logo");
        QTest::addColumn<QString>("company");
        QTest::newRow("no logo") << false << "Ambervale";
        QTest::newRow("logo") << true << "Brisquel";
    }

    void resellerLogoChoosesBranding() {
        QFETCH(bool, logo);
        QFETCH(QString, company);
        MainFixture f;
        if (logo) {
            // A 40x20 picture filled with one colour is enough to count as the reseller's logo.
            QImage picture(40, 20, QImage::Format_RGB32);
            picture.fill(Qt::darkGreen);
            QVERIFY(picture.save(f.sandbox.programFolder() + "Scr_logo.bmp", "BMP"));
        }
        QVERIFY(
            f.Start("[YourAddress]\nLine1=Acme\n[Values]\nPrintBarCode=0\n[Type]\nBarCodeApp=0\n"));
        QCOMPARE(QString::fromStdString(f.settings.CompanyType), company);
        // The reseller's logo takes the company picture's place in its own size.
        auto* picture = Child<QLabel>(f.window.get(), "imageCompany");
        // The company picture is 257x74 by default and takes the logo's 197x97 when a logo is
        // present.
        QCOMPARE(picture->size(), logo ? QSize(197, 97) : QSize(257, 74));
        f.window->close();
        // Closing the window stores the chosen company in the settings file.
        QVERIFY(f.sandbox.ReadSettings().contains("Company=" + company.toLatin1()));
    }

    // Making the window waits out the splash's full time, stops the splash's timer and leaves the
    // splash open. Showing the window then deletes the splash, which the QPointer reports by
    // turning null. The check allows 50 ms less than kSplashMilliseconds.
    void splashStaysItsFullTimeThenGoes() {
        MainFixture f;
        // Quiet settings keep the first-run prompts from opening while the splash is timed.
        f.sandbox.WriteSettings(kQuietSettings);
        QElapsedTimer clock;
        auto* splash = new TF_About(f.settings, f.prompts, 1);
        QPointer<TF_About> watch(splash);
        splash->show();
        clock.start();
        QVERIFY(splash->TimerRunning());
        MainSetup setup = f.sandbox.Setup();
        setup.splash = splash;
        f.window = std::make_unique<TF_Main>(f.settings, f.prompts, setup);
        QVERIFY(clock.elapsed() >= TF_About::kSplashMilliseconds - 50);
        QVERIFY(!splash->TimerRunning());
        QVERIFY(watch);
        QVERIFY(f.Show());
        QVERIFY(!watch);
    }
};

QTEST_MAIN(FirstRunTest)
#include "test_first_run.moc"
