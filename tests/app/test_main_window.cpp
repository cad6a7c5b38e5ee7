// The main window: fees and total, recipient and sender, the two looks of the
// entry, the menu, key preview and the close that saves the settings.

#include "MainFixture.h"

#include "EngineErrorHalt.h"
#include "EntryFields.h"
#include "LabelNumber.h"
#include "TTzDbf.h"
#include "Widgets.h"
#include "dialogs/U_Mailer.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>

using namespace vell3;
using namespace vell3::test;

namespace {

// Drives the main window through Qt Test, one fresh MainFixture per test function and per data
// row, reaching widgets and menu actions by object name and checking field texts, the fixture's
// settings values and the prompts it records. Modal dialogs are answered by ModalDriver callbacks
// registered before the click or action that opens them, and driver.Done() then checks that each
// expected dialog came. Data-driven tests pair a _data slot with rows read back by QFETCH. Money
// joins the blank padding the window puts before an amount with the amount's digits, and the other
// helpers read a PDF's page count and count the key lines of a saved settings file. cleanup fails
// any test during which a box or dialog showed under the hourglass.
QString Money(const char* spaces, const char* digits) {
    return QString::fromLatin1(spaces) + QString::fromLatin1(digits);
}

// Ten blanks pad the amounts the rows show with one digit before the point, such as "4.64"; k8
// pads two-digit amounts such as "12.50", so the whole text is not of one fixed width.
constexpr const char* k10 = "          ";
constexpr const char* k8 = "        ";

// Runs the pdfinfo tool on the file, waits up to 20 seconds and reads the number after the
// "Pages:" line of its output; if no such line appears, as when the tool is missing or fails, the
// result is -1.
int PageCount(const QString& pdf) {
    QProcess info;
    info.start("pdfinfo", {pdf});
    info.waitForFinished(20000);
    for (const QByteArray& line : info.readAllStandardOutput().split('\n')) {
        if (line.startsWith("Pages:")) {
            // mid(6) skips the six characters of "Pages:"; toInt gives 0 if the rest does not read
            // as a number.
            return line.mid(6).trimmed().toInt();
        }
    }
    return -1;
}

// Counts the lines holding '=', so section headers and blank lines of a saved settings file are
// not counted; a line with several '=' still counts once.
int KeyLines(const QByteArray& file) {
    int count = 0;
    for (const QByteArray& line : file.split('\n')) {
        if (line.contains('=')) {
            ++count;
        }
    }
    return count;
}

} // namespace

// Each private slot is a test that Qt Test runs in declaration order, with init before and cleanup
// after each one and each data row.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // A new fixture for every test, so no state from an earlier test leaks in; if Start fails the
    // test fails here and its body is skipped.
    void init() {
        fixture_ = std::make_unique<MainFixture>();
        QVERIFY(fixture_->Start());
    }
    // The hourglass list lives inside the fixture, so it is read before the fixture is destroyed;
    // the null check keeps cleanup from dereferencing a missing fixture.
    void cleanup() {
        // No box or dialog of the test showed under the hourglass.
        const QStringList underHourglass =
            fixture_ ? fixture_->prompts.ShownUnderHourglass() : QStringList();
        // The fixture is released before the comparison, because a failing QCOMPARE returns from
        // cleanup at once and would otherwise leave it alive into the next test.
        fixture_.reset();
        QCOMPARE(underHourglass, QStringList());
    }

    // The defaults add up as 0.39 + 2.40 + 1.85 = 4.64; restricted delivery starts off, so its
    // amount is blank and not counted.
    void startFillsFeesFromDefaults() {
        MainFixture& f = *fixture_;
        QCOMPARE(f.Edit("editPostage")->text(), Money(k10, "0.39"));
        QCOMPARE(f.Edit("editCertFee")->text(), Money(k10, "2.40"));
        QCOMPARE(f.Edit("editReturn")->text(), Money(k10, "1.85"));
        QCOMPARE(f.Edit("editTotal")->text(), Money(k10, "4.64"));
        QCOMPARE(f.Edit("editRestricted")->text(), QString());
        QVERIFY(!f.Edit("editRestricted")->isEnabled());
        QVERIFY(!f.Get<QLabel>("lblRestricted")->isEnabled());
        QVERIFY(!f.Get<QCheckBox>("cbRestricted")->isChecked());
        QVERIFY(f.Edit("editTotal")->isReadOnly());
        // The total is shown only: it is read-only and Tab skips it, which
        // tabOrderStartsInFeeGroup also relies on.
        QVERIFY(!(f.Edit("editTotal")->focusPolicy() & Qt::TabFocus));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Vell3 Certified Mail"));
        QVERIFY(QDir(f.sandbox.programFolder() + "Addresses").exists());
        QVERIFY(QDir(f.sandbox.programFolder() + "Reports").exists());
        QCOMPARE(QString::fromStdString(f.window->ReportTableFile()),
                 f.sandbox.programFolder() + "Reports/report3.dbf");
        QVERIFY(f.settings.ShowMailerBeforePrint);
    }

    // Each row types into one fee field, leaves it, and gives the field's text and the total
    // expected afterwards; the other two fees keep their defaults.
    void leavingFeeField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fieldAfter");
        QTest::addColumn<QString>("total");
        QTest::newRow("2.4 gets two decimals") << "editCertFee"
                                               << "2.4" << Money(k10, "2.40") << Money(k10, "4.64");
        // Text that does not read as a number becomes a single blank and counts as nothing: 2.40 +
        // 1.85 = 4.25.
        QTest::newRow("abc is blank, ignored") << "editPostage"
                                               << "abc"
                                               << " " << Money(k10, "4.25");
        QTest::newRow("zero is blank") << "editPostage"
                                       << "0"
                                       << " " << Money(k10, "4.25");
        // The negative amount is blanked in the field but still counted in this total, -1 + 2.40 +
        // 1.85 = 3.25; the next recomputation drops it.
        QTest::newRow("negative counts once") << "editPostage"
                                              << "-1"
                                              << " " << Money(k10, "3.25");
        // Amounts keep their own digits past two decimals: 0.39 + 2.40 + 1.005 = 3.795.
        QTest::newRow("no rounding") << "editReturn"
                                     << "1.005" << Money(k10, "1.005") << Money(k10, "3.795");
        // 12.5 gets two decimals and, with two digits before the point, eight blanks of padding;
        // 12.50 + 2.40 + 1.85 = 16.75.
        QTest::newRow("tens take eight spaces")
            << "editPostage"
            << "12.5" << Money(k8, "12.50") << Money(k8, "16.75");
        QTest::newRow("currency sign does not read") << "editPostage"
                                                     << "$5"
                                                     << " " << Money(k10, "4.25");
        QTest::newRow("comma does not read") << "editPostage"
                                             << "2,5"
                                             << " " << Money(k10, "4.25");
        // Surrounding blanks are ignored: " 3 " reads as 3.00 and 3.00 + 2.40 + 1.85 = 7.25.
        QTest::newRow("blanks around") << "editPostage"
                                       << " 3 " << Money(k10, "3.00") << Money(k10, "7.25");
        // Exponent notation reads as a number: 1e1 is 10.00, and 0.39 + 10.00 + 1.85 = 12.24.
        QTest::newRow("exponent") << "editCertFee"
                                  << "1e1" << Money(k8, "10.00") << Money(k8, "12.24");
    }

    void leavingFeeField() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, fieldAfter);
        QFETCH(QString, total);
        MainFixture& f = *fixture_;
        // The field name comes in as QString but Edit takes a char pointer; the Latin-1 buffer
        // lives until the end of each full expression.
        f.TypeAndLeave(field.toLatin1().constData(), typed);
        QCOMPARE(f.Edit(field.toLatin1().constData())->text(), fieldAfter);
        QCOMPARE(f.Edit("editTotal")->text(), total);
    }

    // Leaving the postage with -1 counts it once (3.25); leaving the certified fee recomputes from
    // the now blank postage, 2.40 + 1.85 = 4.25.
    void negativeFeeDropsOutAtNextRecomputation() {
        MainFixture& f = *fixture_;
        f.TypeAndLeave("editPostage", "-1");
        QCOMPARE(f.Edit("editTotal")->text(), Money(k10, "3.25"));
        f.TypeAndLeave("editCertFee", "2.40");
        QCOMPARE(f.Edit("editTotal")->text(), Money(k10, "4.25"));
    }

    void allFeesBlankTotalZero() {
        MainFixture& f = *fixture_;
        for (const char* name : {"editPostage", "editCertFee", "editReturn"}) {
            f.TypeAndLeave(name, "");
        }
        // A blanked fee shows as one blank, not as an empty field.
        for (const char* name : {"editPostage", "editCertFee", "editReturn"}) {
            QCOMPARE(f.Edit(name)->text(), QStringLiteral(" "));
        }
        // The total of the last leave still counted the field then being left.
        f.TypeAndLeave("editPostage", "");
        QCOMPARE(f.Edit("editTotal")->text(), Money(k10, "0.00"));
    }

    // Keys typed into a fee change only its text; the total stays at the default 4.64 until the
    // field is left.
    void typingWithoutLeavingKeepsTextAndTotal() {
        MainFixture& f = *fixture_;
        QLineEdit* postage = f.Edit("editPostage");
        postage->setFocus(Qt::TabFocusReason);
        postage->selectAll();
        QTest::keyClicks(postage, "5");
        QCOMPARE(f.window->FeeTexts().postage, QStringLiteral("5"));
        QCOMPARE(f.Edit("editTotal")->text(), Money(k10, "4.64"));
    }

    // Going to the menu from the keyboard is no leaving of the field: under a
    // style that moves the focus into the menu bar the fee still stands as typed.
    void menuFromKeyboardDoesNotLeaveFeeField() {
        MainFixture& f = *fixture_;
        // The style is switched for this test only; both its pointer and its name are taken so the
        // name can restore it afterwards.
        QStyle* previous = QApplication::style();
        const QString previousName = previous->name();
        // Under the Windows style, Alt shortcuts give the menu bar the keyboard focus, which is
        // the case under test.
        QApplication::setStyle(QStringLiteral("Windows"));
        QLineEdit* postage = f.Edit("editPostage");
        postage->setFocus(Qt::TabFocusReason);
        postage->selectAll();
        QTest::keyClicks(postage, "5");
        // Alt+O opens the "&Options" menu of the menu bar.
        QTest::keyClick(postage, Qt::Key_O, Qt::AltModifier);
        // Focus is read before the popup is closed and the style restored, since both change it.
        const bool menuTookFocus = QApplication::focusWidget() == f.window->menuBar();
        // activePopupWidget is null if no menu opened, so the close is guarded.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        // The style is restored before any check, because a failing QVERIFY returns at once and
        // would leave the Windows style for the tests after it.
        QApplication::setStyle(previousName);
        QVERIFY(menuTookFocus);
        QCOMPARE(postage->text(), QStringLiteral("5"));
        QCOMPARE(f.Edit("editTotal")->text(), Money(k10, "4.64"));
    }

    // Escape while the menu bar has the keyboard leaves the menu, not the program.
    void escapeInMenuBarKeepsWindowOpen() {
        MainFixture& f = *fixture_;
        const QString previousName = QApplication::style()->name();
        QApplication::setStyle(QStringLiteral("Windows"));
        QLineEdit* city = f.Edit("editCity");
        city->setFocus(Qt::TabFocusReason);
        // A lone Alt press moves the keyboard into the menu bar under this style.
        QTest::keyClick(city, Qt::Key_Alt);
        const bool menuTookFocus = QApplication::focusWidget() == f.window->menuBar();
        // Escape goes to whatever has focus now, the menu bar if the step above worked.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        const bool stillOpen = f.window->isVisible();
        QApplication::setStyle(previousName);
        QVERIFY(menuTookFocus);
        QVERIFY(stillOpen);
        // The settings file must still equal kQuietSettings; elsewhere an Escape that closes the
        // window writes the settings.
        QVERIFY(f.sandbox.ReadSettings() == kQuietSettings);
    }

    // Checking the box enables the field and label and fills the default 3.50, so the total
    // becomes 4.64 + 3.50 = 8.14; unchecking blanks it and the total returns to 4.64.
    void restrictedDeliverySwitch() {
        MainFixture& f = *fixture_;
        auto* box = f.Get<QCheckBox>("cbRestricted");
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(f.Edit("editRestricted")->isEnabled());
        QVERIFY(f.Get<QLabel>("lblRestricted")->isEnabled());
        QCOMPARE(f.Edit("editRestricted")->text(), Money(k10, "3.50"));
        QCOMPARE(f.Edit("editTotal")->text(), Money(k10, "8.14"));
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(!f.Edit("editRestricted")->isEnabled());
        QCOMPARE(f.Edit("editRestricted")->text(), QStringLiteral(" "));
        QCOMPARE(f.Edit("editTotal")->text(), Money(k10, "4.64"));
    }

    // Saved defaults are the fee texts without their padding: "0.50" rather than the padded text,
    // and a blank fee saves as an empty string.
    void saveValuesTakesTrimmedFees() {
        MainFixture& f = *fixture_;
        f.TypeAndLeave("editPostage", "0.5");
        f.TypeAndLeave("editCertFee", "");
        f.window->findChild<QAction*>("SaveValues1")->trigger();
        QCOMPARE(f.settings.DefaultPostage, std::string("0.50"));
        QCOMPARE(f.settings.DefaultCertFee, std::string());
        QCOMPARE(f.settings.DefaultReturn, std::string("1.85"));
        // Restricted delivery off keeps the previous default.
        QCOMPARE(f.settings.DefaultRestricted, std::string("3.50"));

        // Once restricted delivery is on, its typed amount is padded to "4.10" and saved as the
        // new default.
        QTest::mouseClick(f.Get<QCheckBox>("cbRestricted"), Qt::LeftButton);
        f.TypeAndLeave("editRestricted", "4.1");
        f.window->findChild<QAction*>("SaveValues1")->trigger();
        QCOMPARE(f.settings.DefaultRestricted, std::string("4.10"));
    }

    // The last clipboard line is read as city, state and zip; the lines before it go into the
    // address memo, which shows a single blank when none are left, and the zip is read back in its
    // "#####-####" mask with unfilled places as blanks.
    void pasteAddress_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("memo");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("zip");
        QTest::newRow("zip+4") << "Office Manager\r\n12 Main St\r\nSpringfield, IL 62704-1234"
                               << QStringList{"Office Manager", "12 Main St"} << "Springfield"
                               << "IL"
                               << "62704-1234";
        QTest::newRow("five digits") << "Office Manager\r\n12 Main St\r\nSpringfield, IL 62704"
                                     << QStringList{"Office Manager", "12 Main St"} << "Springfield"
                                     << "IL"
                                     << "62704-    ";
        QTest::newRow("city line only")
            << "Springfield, IL 62704" << QStringList{" "} << "Springfield"
            << "IL"
            << "62704-    ";
        // The memo keeps four lines, so L5 is dropped while the sixth line still supplies city,
        // state and zip.
        QTest::newRow("six lines") << "L1\r\nL2\r\nL3\r\nL4\r\nL5\r\nDayton, OH 45402"
                                   << QStringList{"L1", "L2", "L3", "L4"} << "Dayton"
                                   << "OH"
                                   << "45402-    ";
        // LF-CR pairs break lines like CR-LF, and the trailing pair adds no extra line.
        QTest::newRow("LF CR pairs")
            << "Ann Lee\n\rDayton, OH 45402\n\r" << QStringList{"Ann Lee"} << "Dayton"
            << "OH"
            << "45402-    ";
        // Blanks after the zip are not dropped before the split: the expected values put "IL" in
        // the city, "62" in the state and the blanks into the zip.
        QTest::newRow("trailing blanks")
            << "Ann Lee\r\nSpringfield, IL 62704  " << QStringList{"Ann Lee"} << "Springfield, IL"
            << "62"
            << "704  -    ";
    }

    void pasteAddress() {
        QFETCH(QString, clipboard);
        QFETCH(QStringList, memo);
        QFETCH(QString, city);
        QFETCH(QString, state);
        QFETCH(QString, zip);
        MainFixture& f = *fixture_;
        QGuiApplication::clipboard()->setText(clipboard);
        // Click presses the named button on the window.
        Click(f.window.get(), "btnPaste");
        QCOMPARE(f.window->RecipientNameLines(), memo);
        QCOMPARE(f.window->RecipientCity(), city);
        QCOMPARE(f.window->RecipientState(), state);
        QCOMPARE(f.window->RecipientZipText(), zip);
    }

    void pasteWithDashInCityTakesZipAroundIt() {
        MainFixture& f = *fixture_;
        // The zip digits are taken around the first dash of the line, here the dash of the city
        // name.
        QGuiApplication::clipboard()->setText("Winston-Salem, NC 27101");
        Click(f.window.get(), "btnPaste");
        QCOMPARE(f.window->RecipientCity(), QStringLiteral("Winston-Sal"));
        QCOMPARE(f.window->RecipientState(), QStringLiteral("em"));
        // "nston-Sale" holds no digit for the digit positions of the field.
        QCOMPARE(f.window->RecipientZipText(), QStringLiteral("     -    "));
    }

    // This text holds a CR-LF, and its lone LFs do not split it: everything before the CR-LF is
    // one city line, so the memo is blank, yet state and zip still come from the line's end.
    void pasteOfLoneLineFeedsIsOneCityLine() {
        MainFixture& f = *fixture_;
        QGuiApplication::clipboard()->setText("Ann Lee\n12 Elm\nDayton, OH 45402\r\n");
        Click(f.window.get(), "btnPaste");
        QCOMPARE(f.window->RecipientNameLines(), QStringList{" "});
        QCOMPARE(f.window->RecipientState(), QStringLiteral("OH"));
        QCOMPARE(f.window->RecipientZipText(), QStringLiteral("45402-    "));
    }

    // Text with LFs alone is split on them, giving the same result as CR-LF lines.
    void pasteOfUnixLinesSplitsThem() {
        MainFixture& f = *fixture_;
        QGuiApplication::clipboard()->setText(
            "Office Manager\n12 Main St\nSpringfield, IL 62704-1234\n");
        Click(f.window.get(), "btnPaste");
        QCOMPARE(f.window->RecipientNameLines(), (QStringList{"Office Manager", "12 Main St"}));
        QCOMPARE(f.window->RecipientCity(), QStringLiteral("Springfield"));
        QCOMPARE(f.window->RecipientState(), QStringLiteral("IL"));
        QCOMPARE(f.window->RecipientZipText(), QStringLiteral("62704-1234"));
    }

    // Pasting from an empty clipboard clears what was typed before and puts nothing in.
    void pasteOfEmptyClipboardOnlyClears() {
        MainFixture& f = *fixture_;
        f.Get<QPlainTextEdit>("memoAddress")->setPlainText("Someone");
        f.Edit("editCity")->setText("Dayton");
        QGuiApplication::clipboard()->clear();
        Click(f.window.get(), "btnPaste");
        QCOMPARE(f.window->RecipientNameLines(), QStringList{" "});
        QCOMPARE(f.window->RecipientCity(), QString());
        QCOMPARE(f.window->RecipientZipText(), QStringLiteral("     -    "));
    }

    // The zip is filled first so the clear can be seen to reset its mask to blanks; the memo
    // becomes one blank, as after an empty paste.
    void clearEmptiesRecipient() {
        MainFixture& f = *fixture_;
        f.Get<QPlainTextEdit>("memoAddress")->setPlainText("Ann Lee\n12 Elm");
        f.Edit("editCity")->setText("Dayton");
        f.Edit("editState")->setText("OH");
        f.Edit("editZip")->setText("45402-1234");
        QCOMPARE(f.window->RecipientZipText(), QStringLiteral("45402-1234"));
        Click(f.window.get(), "btnClear");
        QCOMPARE(f.Get<QPlainTextEdit>("memoAddress")->toPlainText(), QStringLiteral(" "));
        QCOMPARE(f.window->RecipientCity(), QString());
        QCOMPARE(f.window->RecipientState(), QString());
        QCOMPARE(f.window->RecipientZipText(), QStringLiteral("     -    "));
    }

    // Each pair is a field name and its typed length limit.
    void fieldLimits() {
        MainFixture& f = *fixture_;
        for (const auto& [name, limit] : {std::pair{"editCity", 35}, std::pair{"editState", 4},
                                          std::pair{"editComment", 35}, std::pair{"editRe", 25}}) {
            QLineEdit* edit = f.Edit(name);
            edit->clear();
            edit->setFocus();
            // Three more characters than fit are typed; the extra ones are refused.
            QTest::keyClicks(edit, QString(limit + 3, QLatin1Char('x')));
            QCOMPARE(edit->text().size(), limit);
            // A longer text put there by the program stays whole and can be shortened.
            const QString longer(limit + 5, QLatin1Char('y'));
            edit->setText(longer);
            QCOMPARE(edit->text(), longer);
            QTest::keyClick(edit, Qt::Key_A);
            QCOMPARE(edit->text(), longer);
            QTest::keyClick(edit, Qt::Key_Backspace);
            QCOMPARE(edit->text().size(), limit + 4);
        }
        // The zip mask takes digits only: the letters are skipped, the dash is placed by the mask,
        // and the last '5' has no place left.
        QLineEdit* zip = f.Edit("editZip");
        zip->setFocus();
        // home(false) puts the cursor at the start without selecting, so typing fills the mask
        // from its first place.
        zip->home(false);
        QTest::keyClicks(zip, "4540a21234x5");
        QCOMPARE(f.window->RecipientZipText(), QStringLiteral("45402-1234"));
    }

    // Paste from the field's own context menu is the user's input too.
    void contextMenuPasteKeepsFieldLimit() {
        MainFixture& f = *fixture_;
        QLineEdit* city = f.Edit("editCity");
        city->clear();
        city->setFocus(Qt::TabFocusReason);
        // The clipboard holds 50 characters, more than the 35 the city takes.
        QGuiApplication::clipboard()->setText(QString(50, QLatin1Char('c')));
        bool pasted = false;
        // The context menu runs its own event loop, so sendEvent below does not return until the
        // menu closes; this timer fires inside that loop, finds the visible menu and picks its
        // Paste item.
        QTimer::singleShot(50, city, [&pasted] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* menu = qobject_cast<QMenu*>(top);
                if (menu == nullptr || !menu->isVisible()) {
                    continue;
                }
                for (QAction* item : menu->actions()) {
                    if (item->text().startsWith(QStringLiteral("&Paste"))) {
                        // As the menu does it: closes, then runs the command.
                        menu->close();
                        item->trigger();
                        pasted = true;
                    }
                }
                // The menu is closed even when no Paste item was found, so the blocked sendEvent
                // returns and the test does not hang.
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                city->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(city, &event);
        // QTRY_VERIFY waits, handling events, until the timer has run.
        QTRY_VERIFY(pasted);
        // Only the first 35 of the 50 pasted characters are kept.
        QCOMPARE(city->text(), QString(35, QLatin1Char('c')));

        // The keyboard's paste into a selection keeps what fits, as typing does.
        city->setText(QString(30, QLatin1Char('a')));
        // With 2 of 30 characters selected, 28 remain and room is left for 7 pasted ones: 7 + 28 =
        // 35.
        city->setSelection(0, 2);
        QTest::keyClick(city, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(city->text(), QString(7, QLatin1Char('c')) + QString(28, QLatin1Char('a')));
    }

    void memoKeepsFourLines() {
        MainFixture& f = *fixture_;
        auto* memo = f.Get<QPlainTextEdit>("memoAddress");
        memo->setFocus();
        memo->clear();
        // Five lines are typed with Return between them; the fifth is not kept.
        QTest::keyClicks(memo, "one");
        for (const char* line : {"two", "three", "four", "five"}) {
            QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, line);
        }
        QCOMPARE(f.window->RecipientNameLines(), (QStringList{"one", "two", "three", "four"}));

        // A long line wraps and its wrapped lines count.
        memo->setPlainText(QString("word ").repeated(80));
        QCOMPARE(f.window->RecipientNameLines().size(), 4);
    }

    // The lines the four-line limit counts are the lines the field shows.
    void memoCountsTheLinesItShows() {
        MainFixture& f = *fixture_;
        auto* memo = f.Get<QPlainTextEdit>("memoAddress");
        // The wording grows one word at a time so that the line count passes through each wrap
        // point.
        for (int words = 1; words <= 24; ++words) {
            memo->setPlainText(QStringLiteral("Wm ") + QString("Street ").repeated(words));
            // The forced repaint and event processing let the layout run, so lineCount below
            // reflects the current width.
            memo->viewport()->repaint();
            QCoreApplication::processEvents();
            int shown = 0;
            // The lines shown are summed over every block's layout, counting wrapped lines as well
            // as paragraphs.
            for (QTextBlock block = memo->document()->begin(); block.isValid();
                 block = block.next()) {
                shown += block.layout()->lineCount();
            }
            QCOMPARE(f.window->RecipientNameLines().size(), qsizetype(shown));
        }
    }

    // The four sender lines come from settings and the city line comes from the fixture's sender
    // city, state and zip; the rows show it placed in the first blank label, or in the fifth when
    // all four are set.
    void senderLines_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("line 1 blank")
            << QStringList{"", "400 Oak Avenue", "", ""}
            << QStringList{"Dayton OH 45402", "400 Oak Avenue", "", "", ""};
        QTest::newRow("all four set")
            << QStringList{"Acme", "Legal Dept", "400 Oak Avenue", "Suite 5"}
            << QStringList{"Acme", "Legal Dept", "400 Oak Avenue", "Suite 5", "Dayton OH 45402"};
        QTest::newRow("two set") << QStringList{"Acme", "400 Oak Avenue", "", ""}
                                 << QStringList{"Acme", "400 Oak Avenue", "Dayton OH 45402", "",
                                                ""};
    }

    void senderLines() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, labels);
        MainFixture& f = *fixture_;
        f.settings.YourLine1 = lines[0].toStdString();
        f.settings.YourLine2 = lines[1].toStdString();
        f.settings.YourLine3 = lines[2].toStdString();
        f.settings.YourLine4 = lines[3].toStdString();
        // The labels are only rebuilt when this is called, so the settings are set first.
        f.window->ShowSenderLines();
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(
                f.Get<QLabel>(QStringLiteral("lblYourAddress%1").arg(i + 1).toLatin1())->text(),
                labels[i]);
        }
    }

    // The dialog opens with the fixture's two sender lines; the new text has a blank middle line,
    // which is kept as an empty YourLine2.
    void senderDialogFromChangeButton() {
        MainFixture& f = *fixture_;
        ModalDriver driver;
        driver.Expect("TF_YourAddress", [](QDialog* dialog) {
            auto* memo = Child<QPlainTextEdit>(dialog, "memoYourAddress");
            QCOMPARE(memo->toPlainText(), QStringLiteral("Acme Legal LLP\n400 Oak Avenue"));
            memo->setPlainText("Brook & Sons\n\n9 Elm Road");
            Child<QLineEdit>(dialog, "editYourCity")->setText("Akron");
            Child<QLineEdit>(dialog, "editYourZip")->setText("44301");
            Click(dialog, "btnOK");
        });
        Click(f.window.get(), "btnChangeYourAddress");
        QVERIFY(driver.Done());
        QCOMPARE(f.settings.YourLine1, std::string("Brook & Sons"));
        QCOMPARE(f.settings.YourLine2, std::string());
        QCOMPARE(f.settings.YourLine3, std::string("9 Elm Road"));
        QCOMPARE(f.settings.YourLine4, std::string());
        QCOMPARE(f.settings.YourZip, std::string("44301"));
        // With YourLine2 blank, the city line takes the second label, as in senderLines.
        QCOMPARE(f.window->SenderLabelTexts()[1], QStringLiteral("Akron OH 44301"));
        // After the dialog, focus is back on the button that opened it.
        QCOMPARE(f.window->focusWidget(), f.Get<QWidget>("btnChangeYourAddress"));
    }

    // A stored city of 40 characters is longer than the field's typed limit and comes back whole
    // after OK.
    void senderDialogKeepsLongStoredTexts() {
        MainFixture& f = *fixture_;
        const std::string city(40, 'C');
        f.settings.YourCity = city;
        ModalDriver driver;
        driver.Expect("TF_YourAddress", [](QDialog* dialog) { Click(dialog, "btnOK"); });
        Click(f.window.get(), "btnChangeYourAddress");
        QVERIFY(driver.Done());
        QCOMPARE(f.settings.YourCity, city);
    }

    void senderDialogCancelChangesNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("cancel") << false;
        QTest::newRow("escape in a field") << true;
    }

    // Both ways out of the dialog leave the fixture's sender city as it was.
    void senderDialogCancelChangesNothing() {
        QFETCH(bool, escape);
        MainFixture& f = *fixture_;
        ModalDriver driver;
        driver.Expect("TF_YourAddress", [escape](QDialog* dialog) {
            auto* city = Child<QLineEdit>(dialog, "editYourCity");
            city->setText("Akron");
            if (escape) {
                QTest::keyClick(city, Qt::Key_Escape);
            } else {
                Click(dialog, "btnCancel");
            }
        });
        // The menu item opens the same dialog as the Change button.
        f.window->findChild<QAction*>("YourNameAddress1")->trigger();
        QVERIFY(driver.Done());
        QCOMPARE(f.settings.YourCity, std::string("Dayton"));
        // The main window stays open: the Escape belonged to the dialog.
        QVERIFY(f.window->isVisible());
    }

    void looksSwitch_data() {
        QTest::addColumn<QString>("edit");
        QTest::newRow("typing in RE") << "typeRe";
        QTest::newRow("typing a fee") << "typeFee";
        QTest::newRow("paste") << "paste";
        QTest::newRow("clear") << "clear";
        QTest::newRow("leaving the memo") << "leaveMemo";
        QTest::newRow("leaving restricted box") << "leaveRestricted";
    }

    // Each row first marks the entry as printed, checks the grey look, then makes one kind of
    // change that must bring back the normal look and the Print button.
    void looksSwitch() {
        QFETCH(QString, edit);
        MainFixture& f = *fixture_;
        // The colour of a printed entry's field backgrounds.
        const QColor silver(192, 192, 192);
        f.window->MarkEntryPrinted();
        QVERIFY(f.window->EntryLooksPrinted());
        QVERIFY(!f.Get<QPushButton>("btnPrint")->isEnabled());
        for (const char* name : {"editPostage", "editTotal", "editZip", "tzeditCity"}) {
            QCOMPARE(f.Edit(name)->palette().color(QPalette::Base), silver);
        }
        QCOMPARE(f.Get<QPlainTextEdit>("memoAddress")->palette().color(QPalette::Base), silver);

        if (edit == "typeRe") {
            f.Edit("editRe")->setFocus();
            QTest::keyClicks(f.Edit("editRe"), "x");
        } else if (edit == "typeFee") {
            f.Edit("editReturn")->setFocus();
            QTest::keyClicks(f.Edit("editReturn"), "1");
        } else if (edit == "paste") {
            QGuiApplication::clipboard()->setText("Dayton, OH 45402");
            Click(f.window.get(), "btnPaste");
        } else if (edit == "clear") {
            Click(f.window.get(), "btnClear");
        } else if (edit == "leaveMemo") {
            f.Get<QPlainTextEdit>("memoAddress")->setFocus(Qt::TabFocusReason);
            // Entering the memo alone does not switch the look back; only leaving it does.
            QVERIFY(f.window->EntryLooksPrinted());
            f.Edit("editCity")->setFocus(Qt::TabFocusReason);
        } else if (edit == "leaveRestricted") {
            f.Get<QCheckBox>("cbRestricted")->setFocus(Qt::TabFocusReason);
            QVERIFY(f.window->EntryLooksPrinted());
            f.Edit("editCity")->setFocus(Qt::TabFocusReason);
        }
        QVERIFY(!f.window->EntryLooksPrinted());
        QVERIFY(f.Get<QPushButton>("btnPrint")->isEnabled());
        QCOMPARE(f.Edit("editPostage")->palette().color(QPalette::Base), QColor(Qt::white));
    }

    // The window opens with focus on the postage, and each Tab moves along the list; editTotal is
    // absent because it takes no Tab focus.
    void tabOrderStartsInFeeGroup() {
        MainFixture& f = *fixture_;
        QCOMPARE(QApplication::focusWidget(), f.Get<QWidget>("editPostage"));
        const QStringList expected{
            "editCertFee", "editReturn", "cbRestricted", "btnPrint", "btnChangeYourAddress",
            "editComment", "editRe",     "memoAddress",  "editCity", "editState",
            "editZip",     "btnPaste",   "btnClear"};
        QStringList seen;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(seen, expected);
    }

    // The table gives each action's object name, caption and enabled state; "&&" in a caption
    // stands for one literal ampersand, and only Mass Print starts disabled.
    void menuItems_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        const struct {
            const char* name;
            const char* caption;
            bool enabled;
        } items[] = {
            {"MIReadWriteToDB", "&Read/Write to a database", true},
            {"MIPrint", "&Print", true},
            {"MIMassPrint", "&Mass Print", false},
            {"MIPrintBarCodes", "Print &Bar Codes", true},
            {"MIExit", "&Exit", true},
            {"MailerNumber1", "&Mailer Number", true},
            {"YourNameAddress1", "&Your Name && Address", true},
            {"MIPrintOptions", "Print &Options", true},
            {"MIPrinterSetup", "&Printer Setup", true},
            {"MIPrinterAlignment", "Printer &Alignment", true},
            {"MIExtraLabel", "&Extra Label", true},
            {"BarCodes1", "&BarCode's", true},
            {"PrintBarCodeMI", "&Print", true},
            {"DontPrintBarCodeMI", "&Don't Print", true},
            {"defaultPostage1", "&Default Postage", true},
            {"SaveValues1", "&Save Values", true},
            {"MINameAddressTextFiles", "&Name && Address Text Files", true},
            {"MIImport", "&Import", true},
            {"MIExport", "&Export", true},
            {"TrackItem1", "Track Item", true},
            {"PrintReport1", "&Print", true},
            {"miPrintFull", "Full Detail", true},
            {"miPrintShort", "Short Detail", true},
            {"miPrintFirmBook", "Firm Mailing Book (PS Form 3877)", true},
            {"PreviewReport1", "Pre&view", true},
            {"miPreviewFull", "&Full Detail", true},
            {"miPreviewShort", "&Short Detail", true},
            {"miPreviewFirmBook", "Firm Mailing Book (PS Form 3877)", true},
            {"ClearReport1", "&Clear", true},
            {"SortRepost1", "&Sort", true},
            {"MIByMailerNumber", "&By Mailer Number", true},
            {"MIByName", "By &Name", true},
            {"MIByDate", "By &Date", true},
            {"MIByZipCode", "By &ZipCode", true},
            {"Content1", "&Content", true},
            {"BarCodePrintingRegistration1", "&Print Bar Code Printing Registration", true},
            {"MIOrderSupplies", "&Order Supplies", true},
            {"MITechnicalSupport", "&Technical Support", true},
            {"miAbout", "&About", true},
        };
        for (const auto& item : items) {
            QTest::newRow(item.name) << item.name << item.caption << item.enabled;
        }
    }

    void menuItems() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        QAction* action = nullptr;
        // If several actions share the name, the last one found is used; none leaves action null
        // and fails the check.
        for (QAction* candidate : fixture_->window->findChildren<QAction*>(name)) {
            action = candidate;
        }
        QVERIFY(action != nullptr);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->isEnabled(), enabled);
    }

    // The menu bar's own actions in order; "Track Item" is an item on the bar itself and "File"
    // has no accelerator.
    void menuBarOrder() {
        QStringList captions;
        for (QAction* action : fixture_->window->menuBar()->actions()) {
            captions.append(action->text());
        }
        QCOMPARE(captions, (QStringList{"File", "&Options", "Track Item", "&Report", "&Help"}));
    }

    // Bar-code printing starts on; Increment is cleared first so the step below can show that
    // choosing Don't Print turns it on.
    void radioGroupsAreExclusiveEach() {
        MainFixture& f = *fixture_;
        auto* print = f.window->findChild<QAction*>("PrintBarCodeMI");
        auto* dontPrint = f.window->findChild<QAction*>("DontPrintBarCodeMI");
        QVERIFY(print->isChecked());
        f.settings.Increment = false;
        dontPrint->trigger();
        QVERIFY(dontPrint->isChecked());
        QVERIFY(!print->isChecked());
        QVERIFY(!f.settings.PrintBarCode);
        QVERIFY(f.settings.Increment);
        print->trigger();
        QVERIFY(f.settings.PrintBarCode);

        // The sort items start unchecked and do not touch the bar-code items.
        auto* byName = f.window->findChild<QAction*>("MIByName");
        QVERIFY(!f.window->findChild<QAction*>("MIByMailerNumber")->isChecked());
        byName->trigger();
        QVERIFY(byName->isChecked());
        QVERIFY(print->isChecked());
        f.window->findChild<QAction*>("MIByDate")->trigger();
        QVERIFY(!byName->isChecked());
    }

    // In each row the dialog shows the stored number stepped once in the counting direction,
    // wrapping past the ends of eight digits, and after OK the setting holds a value derived from
    // the confirmed one.
    void mailerNumberFromOptions_data() {
        QTest::addColumn<bool>("barcode");
        QTest::addColumn<bool>("increment");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("confirmed");
        QTest::addColumn<QString>("after");
        // Bar-code mode with increment: shown 41 + 1 = 42, and after 100 is confirmed the stored
        // value is stepped back to 99.
        QTest::newRow("serial stepped back") << true << true << "00000041"
                                             << "00000042"
                                             << "00000100"
                                             << "00000099";
        QTest::newRow("zero serial wraps") << true << true << "00000041"
                                           << "00000042"
                                           << "00000000"
                                           << "99999999";
        // Pre-printed mode: the counter of characters 12-19, with the rest of
        // the mailer number built around it.
        QTest::newRow("counting down wraps") << false << false << "00000000"
                                             << "99999999"
                                             << "99999999"
                                             << "00000001";
        QTest::newRow("counting up") << false << true << "00000041"
                                     << "00000042"
                                     << "00000042"
                                     << "00000041";
    }

    void mailerNumberFromOptions() {
        QFETCH(bool, barcode);
        QFETCH(bool, increment);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, confirmed);
        QFETCH(QString, after);
        MainFixture& f = *fixture_;
        f.settings.PrintBarCode = barcode;
        f.settings.Increment = increment;
        // In pre-printed mode the columns hold the counter of the mailer number.
        const auto full = [barcode](const QString& counter) {
            return barcode ? counter
                           : QString::fromStdString(
                                 BuildLabelNumber("123456789", counter.toStdString()));
        };
        (barcode ? f.settings.SerialNum : f.settings.MailerNum) = full(stored).toStdString();
        // Turned off here so the check after the dialog can see it set again.
        f.settings.ShowMailerBeforePrint = false;
        const char* field = barcode ? "editSerialNum" : "editMailerNum";
        ModalDriver driver;
        driver.Expect("TF_Mailer", [&](QDialog* dialog) {
            // The "don't show" box is hidden when the dialog is opened from the menu.
            QVERIFY(!Child<QWidget>(dialog, "cbDontShow")->isVisible());
            QCOMPARE(Child<QLineEdit>(dialog, field)->text(), full(shown));
            Child<QLineEdit>(dialog, field)->setText(full(confirmed));
            Click(dialog, "btnOK");
        });
        f.window->findChild<QAction*>("MailerNumber1")->trigger();
        QVERIFY(driver.Done());
        QCOMPARE(QString::fromStdString(barcode ? f.settings.SerialNum : f.settings.MailerNum),
                 full(after));
        QVERIFY(f.settings.ShowMailerBeforePrint);
    }

    // Cancel keeps both the serial and the fixture's customer ID, even though the ID field was
    // changed in the dialog.
    void mailerNumberCancelRestores() {
        MainFixture& f = *fixture_;
        f.settings.SerialNum = "00000041";
        ModalDriver driver;
        driver.Expect("TF_Mailer", [](QDialog* dialog) {
            Child<QLineEdit>(dialog, "editCustID")->setText("99-999-9999");
            Click(dialog, "btnCancel");
        });
        f.window->findChild<QAction*>("MailerNumber1")->trigger();
        QVERIFY(driver.Done());
        QCOMPARE(f.settings.SerialNum, std::string("00000041"));
        QCOMPARE(f.settings.CustID, std::string("12-345-6789"));
    }

    // A serial that does not read as an integer stops before the dialog: one Error prompt, and the
    // setting is left as it was.
    void mailerNumberWithBadSerialShowsError() {
        MainFixture& f = *fixture_;
        f.settings.SerialNum = "12x";
        f.window->findChild<QAction*>("MailerNumber1")->trigger();
        QCOMPARE(f.prompts.Kinds(), QStringList{"Error"});
        QCOMPARE(f.prompts.calls[0].text, QStringLiteral("'12x' is not a valid integer value"));
        QCOMPARE(f.settings.SerialNum, std::string("12x"));
    }

    // Both commands go through the fixture's prompts recorder: the tracking item opens one web
    // address and printer setup records a PrinterSetup prompt.
    void shellCommands() {
        MainFixture& f = *fixture_;
        f.window->findChild<QAction*>("TrackItem1")->trigger();
        QCOMPARE(f.prompts.openedUrls.size(), 1);
        QCOMPARE(f.prompts.openedUrls[0].host(), QStringLiteral("tools.usps.com"));
        f.window->findChild<QAction*>("MIPrinterSetup")->trigger();
        QCOMPARE(f.prompts.Kinds(), QStringList{"PrinterSetup"});
    }

    void escapeInAnyFieldClosesAndSaves_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("city") << "editCity";
        QTest::newRow("memo") << "memoAddress";
        QTest::newRow("fee") << "editCertFee";
    }

    // Escape from a line edit, the memo or a fee field closes the window, and the close writes all
    // 23 keys, including the changed city.
    void escapeInAnyFieldClosesAndSaves() {
        QFETCH(QString, field);
        MainFixture& f = *fixture_;
        f.settings.YourCity = "Kettering";
        auto* widget = f.Get<QWidget>(field.toLatin1().constData());
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Escape);
        QVERIFY(!f.window->isVisible());
        const QByteArray saved = f.sandbox.ReadSettings();
        QCOMPARE(KeyLines(saved), 23);
        QVERIFY(saved.contains("City=Kettering"));
    }

    void exitMenuClosesAndSaves() {
        MainFixture& f = *fixture_;
        f.window->findChild<QAction*>("MIExit")->trigger();
        QVERIFY(!f.window->isVisible());
        QCOMPARE(KeyLines(f.sandbox.ReadSettings()), 23);
    }

    // A folder at the settings path makes opening it for writing fail whatever the file
    // permissions are.
    void unwritableSettingsShowError() {
        MainFixture& f = *fixture_;
        // A folder where the file should be: the write fails even for root.
        QFile::remove(f.sandbox.settingsFile());
        QDir().mkpath(f.sandbox.settingsFile() + "/blocked");
        // Closing tries to save, which fails and shows one Error naming the path.
        f.window->close();
        QCOMPARE(f.prompts.Kinds(), QStringList{"Error"});
        QCOMPARE(f.prompts.calls[0].text, "Unable to write to " + f.sandbox.settingsFile());
    }

    // The rows show the exit code is the error number when it fits a process exit code and 255
    // otherwise; a zero also gives 255.
    void engineErrorSavesSettingsThenHalts_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("214") << 214 << 214;
        QTest::newRow("1202 does not fit") << 1202 << 255;
        QTest::newRow("zero") << 0 << 255;
    }

    void engineErrorSavesSettingsThenHalts() {
        QFETCH(int, number);
        QFETCH(int, exitCode);
        MainFixture& f = *fixture_;
        f.settings.SerialNum = "00000077";
        QList<int> exits;
        QStringList kindsAtExit;
        // The hook stands in for ending the process; it records the code and the prompt kinds at
        // that moment, which shows the Halted box came before the exit.
        f.window->SetExitHook([&](int code) {
            exits.append(code);
            kindsAtExit = f.prompts.Kinds();
        });
        const QString text = QStringLiteral("Error # 214 (Attempting to append file to itself)\r\n"
                                            "Attempting to append file to itself. [AppendFrom(x)]");
        // The message text is shown unchanged, whatever number is passed with it.
        f.window->HaltOnEngineError(number, text);
        QCOMPARE(exits, QList<int>{exitCode});
        QCOMPARE(kindsAtExit, QStringList{"Halted"});
        QCOMPARE(f.prompts.calls[0].title, QStringLiteral("Program halted."));
        QCOMPARE(f.prompts.calls[0].text, text);
        // The settings were written before the halt, with the serial set above.
        const QByteArray saved = f.sandbox.ReadSettings();
        QCOMPARE(KeyLines(saved), 23);
        QVERIFY(saved.contains("SerialNum=00000077"));
    }

    void engineErrorOfATableReachesTheHalt() {
        MainFixture& f = *fixture_;
        f.settings.SerialNum = "00000078";
        QList<int> exits;
        f.window->SetExitHook([&](int code) { exits.append(code); });
        // Opening a table that is missing, with creation turned off, raises an engine error; it is
        // caught here so the test continues after it.
        const auto openMissingTable = [&] {
            tables::TTzDbf table;
            table.SetDbfFileName((f.sandbox.dir.path() + "/missing.dbf").toStdString());
            table.SetCreateIfNotFound(false);
            try {
                table.Open();
            } catch (const tables::EngineException&) {
            }
        };
        {
            // The guard is scoped to this block: while it exists, engine errors are passed to the
            // window's halt.
            const EngineErrorsHaltTheProgram halt(*f.window);
            openMissingTable();
        }
        // Error 2 of the missing file becomes exit code 2 and the halt text starts with its number
        // and name.
        QCOMPARE(exits, QList<int>{2});
        QCOMPARE(f.prompts.Kinds(), QStringList{"Halted"});
        QVERIFY2(f.prompts.calls[0].text.startsWith("Error # 2 (File not found)\r\n"),
                 qPrintable(f.prompts.calls[0].text));
        QVERIFY(f.sandbox.ReadSettings().contains("SerialNum=00000078"));
        // Once the window's guard is gone, its errors no longer reach it.
        openMissingTable();
        QCOMPARE(exits.size(), 1);
    }

    void registrationFormPrintsFromMenu() {
        MainFixture& f = *fixture_;
        // The form file is copied into the program folder, where the menu command reads it.
        QVERIFY(
            QFile::copy(QStringLiteral(VELL3_TEST_BCAPP), f.sandbox.programFolder() + "bcapp.emf"));
        const QString pdf = f.sandbox.dir.path() + "/form.pdf";
        // The window's printer is pointed at a PDF file so the printout can be read back.
        f.window->Printer().setOutputFormat(QPrinter::PdfFormat);
        f.window->Printer().setOutputFileName(pdf);
        f.window->findChild<QAction*>("BarCodePrintingRegistration1")->trigger();
        QVERIFY(QFileInfo(pdf).size() > 0);
        // Read the page back as a picture: the form must cover the page,
        // stretched over its printable area, in black on white.
        QProcess raster;
        // pdftoppm turns the PDF into one PNG at 40 dpi, named form.png in the sandbox.
        raster.start("pdftoppm",
                     {"-r", "40", "-png", "-singlefile", pdf, f.sandbox.dir.path() + "/form"});
        QVERIFY(raster.waitForFinished(30000));
        QCOMPARE(raster.exitCode(), 0);
        const QImage page(f.sandbox.dir.path() + "/form.png");
        QVERIFY(!page.isNull());
        QCOMPARE(PageCount(pdf), 1);
        // A null rectangle grows, by union with each pixel darker than mid-grey, into the bounding
        // box of all ink on the page.
        QRect ink;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                if (qGray(page.pixel(x, y)) < 128) {
                    ink |= QRect(x, y, 1, 1);
                }
            }
        }
        // Ink over more than 70% of the width and height, starting within the first eighth of the
        // page, shows the form stretched over the printable area.
        QVERIFY2(ink.width() > page.width() * 7 / 10, qPrintable(QString::number(ink.width())));
        QVERIFY2(ink.height() > page.height() * 7 / 10, qPrintable(QString::number(ink.height())));
        QVERIFY(ink.left() < page.width() / 8);
        QVERIFY(ink.top() < page.height() / 8);
    }

    // Without the form file nothing is printed and no prompt is shown.
    void registrationFormMissingPrintsNothing() {
        MainFixture& f = *fixture_;
        const QString pdf = f.sandbox.dir.path() + "/none.pdf";
        f.window->Printer().setOutputFormat(QPrinter::PdfFormat);
        f.window->Printer().setOutputFileName(pdf);
        f.window->findChild<QAction*>("BarCodePrintingRegistration1")->trigger();
        QVERIFY(!QFileInfo::exists(pdf));
        QVERIFY(f.prompts.calls.isEmpty());
    }

    // The help file is copied into the program folder before the help window is asked for.
    void helpContentsShowsShippedFile() {
        MainFixture& f = *fixture_;
        QVERIFY(
            QFile::copy(QStringLiteral(VELL3_TEST_HELP), f.sandbox.programFolder() + "Vell3.html"));
        f.window->findChild<QAction*>("Content1")->trigger();
        auto* help = f.window->findChild<QDialog*>("TF_Help");
        QVERIFY(help != nullptr);
        QVERIFY(help->isVisible());
        auto* browser = Child<QTextBrowser>(help, "browserHelp");
        const QString text = browser->toPlainText();
        QVERIFY(text.contains("Starting the program for the first time"));
        QVERIFY(text.contains("Postage, fees and total"));
        // Its contents links lead within the file.
        browser->setSource(QUrl("#fees"));
        QVERIFY(browser->toPlainText().contains("Restricted Delivery Fee"));
        // A second request shows the same window.
        f.window->findChild<QAction*>("Content1")->trigger();
        // A second request reuses the existing window rather than adding one.
        QCOMPARE(f.window->findChildren<QDialog*>("TF_Help").size(), 1);
    }

    // With no help file the window still opens and says the file was not found.
    void helpContentsWithoutFileSaysSo() {
        MainFixture& f = *fixture_;
        f.window->findChild<QAction*>("Content1")->trigger();
        auto* help = f.window->findChild<QDialog*>("TF_Help");
        QVERIFY(help != nullptr);
        QVERIFY(Child<QTextBrowser>(help, "browserHelp")->toPlainText().contains("was not found"));
    }

    void aboutFromEveryHelpItem_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("about") << "miAbout";
        QTest::newRow("order supplies") << "MIOrderSupplies";
        QTest::newRow("technical support") << "MITechnicalSupport";
    }

    // All three help items open the same About dialog with its web-site label and OK button.
    void aboutFromEveryHelpItem() {
        QFETCH(QString, item);
        MainFixture& f = *fixture_;
        ModalDriver driver;
        driver.Expect("TF_About", [](QDialog* about) {
            QCOMPARE(Child<QLabel>(about, "labelWebSite")->text(),
                     QStringLiteral("www.ambervale.example"));
            QVERIFY(Child<QPushButton>(about, "btnOK")->isVisible());
            Click(about, "btnOK");
        });
        f.window->findChild<QAction*>(item)->trigger();
        QVERIFY(driver.Done());
    }

    // Two expectations are registered before the actions that open them, so each dialog is
    // answered as it appears.
    void printOptionDialogsFromMenu() {
        MainFixture& f = *fixture_;
        ModalDriver driver;
        driver.Expect("TF_Align", [](QDialog* dialog) {
            Child<QSpinBox>(dialog, "spinLeftRight")->setValue(12);
            Click(dialog, "btnOK");
        });
        driver.Expect("TF_ExtraLabel", [](QDialog* dialog) {
            Child<QRadioButton>(dialog, "rbNo")->click();
            Click(dialog, "btnOK");
        });
        f.window->findChild<QAction*>("MIPrinterAlignment")->trigger();
        f.window->findChild<QAction*>("MIExtraLabel")->trigger();
        QVERIFY(driver.Done());
        QCOMPARE(f.settings.AlignLeftRight, 12);
        QCOMPARE(f.settings.PrintExtraLabel, std::string("No"));
    }

    // Each row gives the masked zip text and the value saved; the rows fit trimming outer blanks
    // and then dropping a dash left at either end, so "123  -    " becomes "123  -" and is saved
    // as "123  ".
    void senderDialogZip_data() {
        // The field's text, unfilled positions as blanks, and what is kept.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        QTest::newRow("zip+4") << "12345-6789"
                               << "12345-6789";
        QTest::newRow("five digits") << "12345-    "
                                     << "12345";
        QTest::newRow("empty mask") << "     -    "
                                    << "";
        QTest::newRow("plus four only") << "     -6789"
                                        << "6789";
        QTest::newRow("three digits") << "123  -    "
                                      << "123  ";
    }

    void senderDialogZip() {
        QFETCH(QString, field);
        QFETCH(QString, stored);
        MainFixture& f = *fixture_;
        ModalDriver driver;
        driver.Expect("TF_YourAddress", [&](QDialog* dialog) {
            auto* zip = Child<QLineEdit>(dialog, "editYourZip");
            zip->setText(field);
            // MaskedText reads the field with unfilled places as blanks, matching the row's text.
            QCOMPARE(MaskedText(zip), field);
            Click(dialog, "btnOK");
        });
        Click(f.window.get(), "btnChangeYourAddress");
        QVERIFY(driver.Done());
        QCOMPARE(QString::fromStdString(f.settings.YourZip), stored);
    }

    // The sender memo keeps four lines: a fifth is dropped, leaving the fourth line's line break;
    // city and state take the same typed limits as on the main window.
    void senderDialogKeepsFourLines() {
        MainFixture& f = *fixture_;
        ModalDriver driver;
        driver.Expect("TF_YourAddress", [](QDialog* dialog) {
            auto* memo = Child<QPlainTextEdit>(dialog, "memoYourAddress");
            memo->setPlainText("a\nb\nc\nd\ne");
            QCOMPARE(memo->toPlainText(), QStringLiteral("a\nb\nc\nd\n"));
            QCOMPARE(TypedLengthLimit(Child<QLineEdit>(dialog, "editYourCity")), 35);
            QCOMPARE(TypedLengthLimit(Child<QLineEdit>(dialog, "editYourState")), 4);
            Click(dialog, "btnOK");
        });
        Click(f.window.get(), "btnChangeYourAddress");
        QVERIFY(driver.Done());
        QCOMPARE(f.settings.YourLine4, std::string("d"));
    }

private:
    // Owned per test: created in init and released in cleanup.
    std::unique_ptr<MainFixture> fixture_;
};

// QTEST_MAIN creates the application object and runs the slots; the moc include is needed because
// the Q_OBJECT class is declared in this file.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
