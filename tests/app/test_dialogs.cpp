// The dialogs on their own: the three-button question, About and splash, the
// Mailer Number dialog in both modes, alignment and extra label.

#include "AppTestSupport.h"
#include "Prompts.h"

#include "RegistrationForm.h"
#include "dialogs/U_About.h"
#include "dialogs/U_Align.h"
#include "dialogs/U_AskThreeWay.h"
#include "dialogs/U_ExtraLabel.h"
#include "dialogs/U_Help.h"
#include "dialogs/U_Mailer.h"
#include "dialogs/U_PrintBarCode.h"
#include "dialogs/U_YourAddress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>

using namespace vell3;
using namespace vell3::test;

namespace {

// Long enough that, at the box's fixed width, the wrapped label grows taller than three lines.
// Several three-way tests share it, so a short message never narrows their box.
const QString kLongMessage = QStringLiteral(
    "This software prints the newly required Bar Code on the your Certified Mailer. Thus the "
    "U.S. Postal Service Requires that you register with them.  Please print and fill in the "
    "enclosed form and forward it to the U.S. Postal Service at the enclosed address.");

// Replaces a spin box's whole text by real keystrokes on its inner line edit, so the spin box's
// own validation sees each character as a user's typing would; setValue would skip that path.
// Select-all followed by Delete empties the field before the new text is typed, and an empty
// string leaves it empty.
void TypeInSpin(QSpinBox* spin, const QString& text) {
    auto* edit = spin->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace

// Each private slot is one Qt Test case. A slot ending in _data supplies the rows for the slot of
// the same name, which reads one row per run through QFETCH.
class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    // A message naming a file such as "<b>old</b>.txt" shows that text, not markup.
    void messagesShowTagLikeTextAsItIs() {
        // The markup-like part matters. A rich-text label would show bold "old" yet still return
        // the same text(), so the checks below compare textFormat rather than the text alone.
        const QString text = QStringLiteral("<b>old</b>.txt could not be read");
        WidgetPrompts prompts;
        QList<Qt::TextFormat> formats;
        // Each prompt blocks in its own modal loop until the box is done. A zero-delay single shot
        // must therefore be queued before every call, and it runs once that loop starts. One call
        // queues one answer, so five prompts need five calls.
        const auto answerBox = [&] {
            QTimer::singleShot(0, [&] {
                // qobject_cast gives null when the active modal widget is not a QMessageBox, which
                // fails the check. A failed QVERIFY here only leaves the lambda, but QTest still
                // records the failure.
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box != nullptr);
                QCOMPARE(box->text(), text);
                formats.append(box->textFormat());
                // Ending the box with Yes lets the prompt call return. What each prompt makes of
                // that answer is not checked here.
                box->done(QMessageBox::Yes);
            });
        };
        answerBox();
        prompts.Error(nullptr, text);
        answerBox();
        prompts.Information(nullptr, text);
        answerBox();
        prompts.Halted(nullptr, text);
        answerBox();
        prompts.ConfirmYesNo(nullptr, text);
        answerBox();
        prompts.ConfirmYesNoCancel(nullptr, text);
        // Each answerer appends one format. Five PlainText entries prove that every prompt showed
        // plain text, and also that every answerer actually ran, because a skipped one gives a
        // shorter list.
        QCOMPARE(formats, QList<Qt::TextFormat>(5, Qt::PlainText));

        // The three-way box is only constructed, never shown. Its labels are matched by their
        // text, so the check does not depend on object names.
        TF_AskThreeWay box("Q", text, {"A", "B", "C"});
        bool plain = false;
        // If no label carries the message exactly, plain stays false and the check fails. The
        // message must therefore appear verbatim as well as in plain format.
        for (const QLabel* label : box.findChildren<QLabel*>()) {
            if (label->text() == text) {
                plain = label->textFormat() == Qt::PlainText;
            }
        }
        QVERIFY(plain);
    }

    // The box keeps a fixed width of 325 for a long message and grows in height instead. The
    // buttons are laid out from the right edge in caption order.
    void askThreeWayLongMessageKeepsWidth() {
        TF_AskThreeWay box("Bar Code Printing Registration", kLongMessage,
                           {"&Never Print", "Print &Later", "&Print Now"});
        // Geometry is read only after the window is exposed, when its final size has been applied.
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.width(), 325);
        QCOMPARE(box.windowTitle(), QStringLiteral("Bar Code Printing Registration"));
        QVERIFY(box.MessageLabel()->wordWrap());
        QCOMPARE(box.MessageLabel()->text(), kLongMessage);
        // The expected height is the wrapped label plus four font lines plus 22 px. For example,
        // with 16 px lines and an 80 px label the box must be 80 + 64 + 22 = 166 px tall.
        const int lineHeight = QFontMetrics(box.font()).height();
        QVERIFY(box.MessageLabel()->height() > 3 * lineHeight);
        QCOMPARE(box.height(), box.MessageLabel()->height() + 4 * lineHeight + 22);

        // Buttons() keeps caption order, so index 0 is the first caption, "&Never Print", and
        // index 2 the last.
        const auto& buttons = box.Buttons();
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(buttons[0]->text(), QStringLiteral("&Never Print"));
        // The first caption is rightmost, the last leftmost and focused.
        QVERIFY(buttons[0]->x() > buttons[1]->x());
        QVERIFY(buttons[1]->x() > buttons[2]->x());
        // geometry().right() is the last pixel column, so adding one gives the button's right
        // edge, 10 px inside the box.
        QCOMPARE(buttons[0]->geometry().right() + 1, box.width() - 10);
        // A 25 px button whose top sits 35 px above the bottom leaves a 10 px margin below it.
        QCOMPARE(buttons[0]->height(), 25);
        QCOMPARE(buttons[0]->y(), box.height() - 35);
        // The focused button is the last caption, which is the leftmost one, so it is the default
        // that Enter answers with.
        QCOMPARE(QApplication::focusWidget(), buttons[2]);
        // The box stays above other windows and offers no close button; it is left only through
        // one of its buttons.
        QVERIFY(box.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(box.windowFlags() & Qt::WindowCloseButtonHint));
    }

    // With a message this short, the buttons set the width. Each button is its caption's advance
    // plus 10, and four 10 px gaps are added (two margins, two between buttons). If "A" advances 8
    // px, w is 18 and the box is 3*18 + 40 = 94 wide.
    void askThreeWayShortMessageIsAsNarrowAsButtons() {
        TF_AskThreeWay box("Q", "Go?", {"A", "B", "C"});
        const int w = QFontMetrics(box.font()).horizontalAdvance("A") + 10;
        QCOMPARE(box.width(), 3 * w + 4 * 10);
        // The third caption's button is the leftmost, at the 10 px margin.
        QCOMPARE(box.Buttons()[2]->x(), 10);
    }

    // One very wide caption widens all three buttons. The middle button, whose caption is just
    // "B", gets the same width w, and 3w + 40 becomes the box width even with the long message.
    void askThreeWayWideCaptionsWidenBox() {
        const QString wide = QString("Overwrite the database").repeated(2);
        TF_AskThreeWay box("Q", kLongMessage, {wide, "B", "C"});
        const int w = QFontMetrics(box.font()).horizontalAdvance(wide) + 10;
        QCOMPARE(box.width(), 3 * w + 4 * 10);
        QCOMPARE(box.Buttons()[1]->width(), w);
    }

    // The rows cover each of the three positions, numbered from 1.
    void askThreeWayReturnsPositionPressed_data() {
        QTest::addColumn<int>("pressed");
        QTest::newRow("first") << 1;
        QTest::newRow("second") << 2;
        QTest::newRow("third") << 3;
    }

    void askThreeWayReturnsPositionPressed() {
        QFETCH(int, pressed);
        TF_AskThreeWay box("Q", kLongMessage, {"One", "Two", "Three"});
        // Passing &box as the context makes the single shot run inside Run's modal loop and drops
        // it if the box is gone first. Escape and close() come first: if either ended the box, the
        // later click would reach a closed box and Run would not return the pressed position.
        QTimer::singleShot(0, &box, [&box, pressed] {
            // Escape and the window's close do not end the box.
            QTest::keyClick(&box, Qt::Key_Escape);
            box.close();
            // pressed - 1 turns the 1-based position into an index into Buttons().
            QTest::mouseClick(box.Buttons()[pressed - 1], Qt::LeftButton);
        });
        // Run returns the 1-based position of the caption whose button was clicked.
        QCOMPARE(box.Run(), pressed);
    }

    // Enter answers a question with its default button: in the three-way
    // question the button that holds the focus (at first the leftmost, the
    // last caption), in a message box its first button.
    void enterAnswersEveryQuestion_data() {
        // The three columns: which prompt to open, how many Tab presses come before Enter, and the
        // expected answer on a common 1-based scale.
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("tabs"); // Tab presses before Enter
        QTest::addColumn<int>("answer");
        // Three-way rows: with no Tab the focus sits on the third caption, so the answer is 3. One
        // Tab moves the focus to the second caption, and two Tabs to the first.
        QTest::newRow("three-way") << "AskThreeWay" << 0 << 3;
        QTest::newRow("three-way after Tab") << "AskThreeWay" << 1 << 2;
        QTest::newRow("three-way after two Tabs") << "AskThreeWay" << 2 << 1;
        // Message-box rows expect the first button from Enter alone. One Tab in the yes/no/cancel
        // box gives the second button.
        QTest::newRow("yes or no") << "ConfirmYesNo" << 0 << 1;
        QTest::newRow("yes, no or cancel") << "ConfirmYesNoCancel" << 0 << 1;
        QTest::newRow("yes, no or cancel after Tab") << "ConfirmYesNoCancel" << 1 << 2;
        QTest::newRow("ok or cancel") << "ConfirmOkCancel" << 0 << 1;
    }

    void enterAnswersEveryQuestion() {
        QFETCH(QString, question);
        QFETCH(int, tabs);
        QFETCH(int, answer);
        WidgetPrompts prompts;
        bool hadDefault = false;
        // The lambda runs once the prompt's modal loop has started. The box is activated and
        // awaited first because key events go to the focus widget of the active window.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            box->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(box));
            // Only records whether some button is a default. The check runs after the prompt
            // returns, so a failure there ends the test function instead of only this lambda.
            for (const QPushButton* button : box->findChildren<QPushButton*>()) {
                hadDefault = hadDefault || button->isDefault();
            }
            // Each Tab goes to whatever widget holds the focus at that moment, so the keys follow
            // the focus as it moves.
            for (int i = 0; i < tabs; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // A box that Enter left open is closed without an answer.
            if (box->isVisible()) {
                box->done(0);
            }
        });
        // Every prompt's result is mapped onto 1, 2 or 3. True becomes 1 and false 2.
        // ConfirmYesNoCancel's result is cast to int and one is added, so the first button must
        // convert to 0 for the row answering 1.
        int given = 0;
        const QString text = QStringLiteral("A database of the same name has been found.");
        if (question == "AskThreeWay") {
            given = prompts.AskThreeWay(nullptr, "Q", text, {"&Overwrite", "&Append", "&Cancel"});
        } else if (question == "ConfirmYesNo") {
            given = prompts.ConfirmYesNo(nullptr, text) ? 1 : 2;
        } else if (question == "ConfirmOkCancel") {
            given = prompts.ConfirmOkCancel(nullptr, text) ? 1 : 2;
        } else {
            given = 1 + static_cast<int>(prompts.ConfirmYesNoCancel(nullptr, text));
        }
        QVERIFY(hadDefault);
        QCOMPARE(given, answer);
    }

    // A save dialog whose command appends to an existing file or asks its own
    // question takes the existing name without a question of its own; one
    // whose command writes over the file asks whether to replace it.
    void saveDialogAsksOnlyWhenTheCommandWritesOver_data() {
        // True means the command handles an existing file itself; false means the dialog asks
        // before writing over it.
        QTest::addColumn<bool>("commandDecides");
        QTest::newRow("Clear's copy, Import's database") << true;
        QTest::newRow("Export's text file") << false;
    }

    void saveDialogAsksOnlyWhenTheCommandWritesOver() {
        QFETCH(bool, commandDecides);
        // A one-byte list.dbf already exists in the temporary folder before the dialog opens, so
        // choosing that name meets an existing file.
        QTemporaryDir dir;
        QFile existing(dir.filePath("list.dbf"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("x");
        existing.close();
        WidgetPrompts prompts;
        ModalDriver driver;
        QStringList questions;
        // Notes a question of the dialog's own and answers it Yes.
        QTimer answerer;
        answerer.setInterval(10);
        // The timer stops on the first message box it finds, so at most one question is recorded
        // and answered Yes.
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                answerer.stop();
                questions.append(box->text());
                box->button(QMessageBox::Yes)->click();
            }
        });
        // The callback receives the save dialog. Afterwards, Done and Seen confirm that this was
        // the only dialog the prompt opened.
        driver.Expect("SaveFileDialog", [&](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(files != nullptr);
            // The overwrite confirmation is switched off exactly when the command decides for
            // itself.
            QCOMPARE(files->testOption(QFileDialog::DontConfirmOverwrite), commandDecides);
            // The name typed once the folder is listed.
            auto* tree = files->findChild<QTreeView*>("treeView");
            // The file dialog fills its folder model asynchronously. Waiting until the one
            // existing file is listed ensures the listing is complete before the name is typed.
            QTRY_COMPARE(tree->model()->rowCount(tree->rootIndex()), 1);
            // These object names belong to the children of Qt's widget-based file dialog; the test
            // relies on that dialog being used.
            auto* name = files->findChild<QLineEdit*>("fileNameEdit");
            name->selectAll();
            QTest::keyClicks(name, "list.dbf");
            // A question of the dialog's own shows while it accepts.
            answerer.start();
            dialog->accept();
        });
        // The dialog starts at new.dbf, but the name typed in the callback must be what comes
        // back.
        const QString chosen =
            prompts.SaveFileName(nullptr, "Save As", dir.filePath("new.dbf"), "DBF Files (*.dbf)",
                                 commandDecides ? Prompts::ExistingFile::CommandDecides
                                                : Prompts::ExistingFile::DialogAsks);
        QVERIFY(driver.Done());
        QCOMPARE(chosen, existing.fileName());
        QCOMPARE(driver.Seen(), QStringList{"SaveFileDialog"});
        // Exactly one question when the dialog asks and none when the command decides. The
        // question's text must mention that the file already exists.
        QCOMPARE(questions.size(), commandDecides ? 0 : 1);
        if (!commandDecides) {
            QVERIFY2(questions[0].contains("already exists"), qPrintable(questions[0]));
        }
    }

    // The columns of the file dialogs take the width of what they show: a
    // size such as "136 bytes" and the date stand whole.
    void fileDialogColumnsFitTheirContent_data() {
        // The open-or-new prompt shows the dialog registered as OpenFileDialog, which is why only
        // the save row expects a different name below.
        QTest::addColumn<QString>("dialog");
        QTest::newRow("open") << "OpenFileDialog";
        QTest::newRow("save") << "SaveFileDialog";
        QTest::newRow("open or new") << "OpenOrNewFileDialog";
    }

    void fileDialogColumnsFitTheirContent() {
        QFETCH(QString, dialog);
        QTemporaryDir dir;
        // Two files of 136 bytes each give a size entry such as "136 bytes". One has a long name,
        // so the name column has real content to fit.
        for (const char* name : {"a.dbf", "a rather long name of an address database.dbf"}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(136, 'x'));
        }
        WidgetPrompts prompts;
        ModalDriver driver;
        QStringList cut;
        int columnsChecked = 0;
        driver.Expect(dialog == "SaveFileDialog" ? "SaveFileDialog" : "OpenFileDialog",
                      [&](QDialog* shown) {
                          auto* tree = shown->findChild<QTreeView*>("treeView");
                          QVERIFY(tree != nullptr);
                          // Both files must be listed before any widths mean anything.
                          QTRY_VERIFY(tree->model()->rowCount(tree->rootIndex()) == 2);
                          // fits starts over on every call because QTRY retries it until it is
                          // true or three seconds pass. cut keeps the columns that failed the last
                          // attempt as "column: width < hint", and that list becomes the failure
                          // message.
                          const auto fits = [&] {
                              cut.clear();
                              columnsChecked = 0;
                              // sizeHintForColumn is public in QAbstractItemView, so the call goes
                              // through that type. Virtual dispatch still reaches the tree view's
                              // own version.
                              const QAbstractItemView* view = tree;
                              for (int c = 0; c < tree->header()->count(); ++c) {
                                  if (tree->isColumnHidden(c)) {
                                      continue;
                                  }
                                  ++columnsChecked;
                                  // Hidden columns are skipped. A visible column counts as cut
                                  // when it is narrower than its content's size hint.
                                  if (tree->columnWidth(c) < view->sizeHintForColumn(c)) {
                                      cut.append(QStringLiteral("%1: %2 < %3")
                                                     .arg(c)
                                                     .arg(tree->columnWidth(c))
                                                     .arg(view->sizeHintForColumn(c)));
                                  }
                              }
                              return cut.isEmpty();
                          };
                          QTRY_VERIFY_WITH_TIMEOUT(fits(), 3000);
                          // Rejecting closes the dialog once the widths fit. The prompt's result
                          // is not used.
                          shown->reject();
                      });
        const QString folder = dir.path();
        if (dialog == "OpenFileDialog") {
            prompts.OpenFileName(nullptr, "Open", folder, "DBF Files (*.dbf)");
        } else if (dialog == "SaveFileDialog") {
            prompts.SaveFileName(nullptr, "Save As", folder, "DBF Files (*.dbf)",
                                 Prompts::ExistingFile::DialogAsks);
        } else {
            prompts.OpenOrNewFileName(nullptr, "Open", folder, "DBF Files (*.dbf)", "dbf");
        }
        QVERIFY(driver.Done());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
        // At least three visible columns must have been measured, so the test cannot pass on a
        // view that shows only the name.
        QVERIFY(columnsChecked >= 3);
    }

    // A four-part version loses its last part in the label. An empty version falls back to
    // "Version 3.0".
    void versionText_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("label");
        QTest::newRow("four parts") << "3.0.0.0"
                                    << "Version 3.0.0";
        QTest::newRow("build version") << "1.2.3.4"
                                       << "Version 1.2.3";
        QTest::newRow("none") << ""
                              << "Version 3.0";
    }

    void versionText() {
        QFETCH(QString, version);
        QFETCH(QString, label);
        QCOMPARE(VersionLabelText(version), label);
    }

    // Passing 1 as the third argument gives the splash form. It is 80 px tall with a 62 px main
    // panel, frameless, with no OK button and its timer running.
    void splashMode() {
        AppSettings settings;
        ScriptedPrompts prompts;
        TF_About splash(settings, prompts, 1);
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QCOMPARE(splash.height(), 80);
        QCOMPARE(Child<QFrame>(&splash, "panelMain")->height(), 62);
        QVERIFY(!Child<QPushButton>(&splash, "btnOK")->isVisible());
        QVERIFY(splash.TimerRunning());
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        // The links do nothing in splash mode, nor does Escape.
        QTest::mouseClick(Child<QLabel>(&splash, "labelWebSite"), Qt::LeftButton);
        QTest::keyClick(&splash, Qt::Key_Escape);
        QVERIFY(prompts.openedUrls.isEmpty());
        QVERIFY(splash.isVisible());
    }

    // Each row gives the company setting, whether a logo file exists, the expected web site text
    // and the window height. The logo adds 56 px only for the reseller row; an unknown company
    // keeps the designed site and height even when a logo is present.
    void aboutBranding_data() {
        QTest::addColumn<QString>("company");
        QTest::addColumn<bool>("logo");
        QTest::addColumn<QString>("webSite");
        QTest::addColumn<int>("height");
        QTest::newRow("maker") << "Ambervale" << false << "www.ambervale.example" << 302;
        QTest::newRow("reseller without logo")
            << "Brisquel" << false << "www.brisquel.example" << 302;
        QTest::newRow("reseller with logo") << "Brisquel" << true << "www.brisquel.example" << 358;
        QTest::newRow("unknown keeps designed")
            << "Other" << true << "www.ambervale.example" << 302;
    }

    void aboutBranding() {
        QFETCH(QString, company);
        QFETCH(bool, logo);
        QFETCH(QString, webSite);
        QFETCH(int, height);
        QTemporaryDir folder;
        AppSettings settings;
        settings.CompanyType = company.toStdString();
        // The trailing slash matters because the logo is written into this folder as Scr_logo.bmp,
        // the name the dialog is expected to find.
        settings.ProgramFolder = (folder.path() + "/").toStdString();
        if (logo) {
            // A 50 by 30 solid picture is enough to count as a logo. Its content is never checked.
            QImage picture(50, 30, QImage::Format_RGB32);
            picture.fill(Qt::darkBlue);
            QVERIFY(picture.save(folder.path() + "/Scr_logo.bmp", "BMP"));
        }
        ScriptedPrompts prompts;
        TF_About about(settings, prompts, 0);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.height(), height);
        QCOMPARE(Child<QLabel>(&about, "labelWebSite")->text(), webSite);
        QCOMPARE(Child<QLabel>(&about, "labelEMail")->text(),
                 QStringLiteral("support@ambervale.example"));
        // The version label must match VersionLabelText applied to BuildVersion(), the same
        // formatting checked by versionText.
        QCOMPARE(Child<QLabel>(&about, "labelVersion")->text(), VersionLabelText(BuildVersion()));
        // The OK button and the info panel move down by exactly the extra height. With the logo
        // that is 358 - 302 = 56, so OK sits at 320 and the panel at 166.
        QCOMPARE(Child<QPushButton>(&about, "btnOK")->y(), 264 + height - 302);
        QCOMPARE(Child<QFrame>(&about, "panelInfo")->y(), 110 + height - 302);
        QVERIFY(Child<QPushButton>(&about, "btnOK")->isVisible());

        // Outside splash mode both links work. The first request's host is the web site text, and
        // the second is a mailto link with a fixed subject.
        QTest::mouseClick(Child<QLabel>(&about, "labelWebSite"), Qt::LeftButton);
        QTest::mouseClick(Child<QLabel>(&about, "labelEMail"), Qt::LeftButton);
        QCOMPARE(prompts.openedUrls.size(), 2);
        QCOMPARE(prompts.openedUrls[0].host(), webSite);
        QCOMPARE(prompts.openedUrls[1].toString(),
                 QStringLiteral("mailto:support@ambervale.example?Subject=Vell3 Certified Mail"));
        QCOMPARE(Child<QLabel>(&about, "labelWebSite")->cursor().shape(), Qt::PointingHandCursor);
        // Escape closes the About box, unlike in splash mode.
        QTest::keyClick(&about, Qt::Key_Escape);
        QVERIFY(!about.isVisible());
    }

    void buildVersionIsTheProjectVersion() {
        // The expected text fixes the build's own version, formatted with three parts.
        QCOMPARE(VersionLabelText(BuildVersion()), QStringLiteral("Version 1.0.0"));
    }

    // The help panel is 152 px tall in bar-code mode and 200 px in pre-printed mode. The dontShow
    // flag adds a checkbox row to either mode.
    void mailerDialogSizes_data() {
        QTest::addColumn<bool>("barcode");
        QTest::addColumn<bool>("dontShow");
        QTest::addColumn<int>("panelHeight");
        QTest::newRow("barcode") << true << false << 152;
        QTest::newRow("barcode before print") << true << true << 152;
        QTest::newRow("pre-printed") << false << false << 200;
        QTest::newRow("pre-printed before print") << false << true << 200;
    }

    void mailerDialogSizes() {
        QFETCH(bool, barcode);
        QFETCH(bool, dontShow);
        QFETCH(int, panelHeight);
        AppSettings settings;
        settings.PrintBarCode = barcode;
        ScriptedPrompts prompts;
        // The dialog built without the checkbox serves as the height reference; the checkbox row
        // accounts for exactly 32 px more.
        TF_Mailer plain(settings, prompts, false);
        TF_Mailer dialog(settings, prompts, dontShow);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Mailer Number"));
        QCOMPARE(dialog.height(), plain.height() + (dontShow ? 32 : 0));
        QCOMPARE(Child<QCheckBox>(&dialog, "cbDontShow")->isVisible(), dontShow);
        QCOMPARE(Child<QWidget>(&dialog, barcode ? "gbPrintBarcode" : "gbNoBarCode")->isVisible(),
                 true);
        // The other mode's group box is not created at all rather than just hidden, so findChild
        // returns null.
        QVERIFY(dialog.findChild<QWidget*>(barcode ? "gbNoBarCode" : "gbPrintBarcode") == nullptr);

        const int before = dialog.height();
        // Help appends the mode's panel below the existing content and disables itself. For a
        // bar-code dialog with the checkbox, the panel starts at the plain height plus 32, and the
        // window grows by 152 while its width stays 385.
        Click(&dialog, "btnHelp");
        auto* panel = Child<QFrame>(&dialog, barcode ? "panelBarCode" : "panelMailerNum");
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->height(), panelHeight);
        QCOMPARE(panel->y(), plain.height() + (dontShow ? 32 : 0));
        QCOMPARE(dialog.width(), 385);
        QCOMPARE(dialog.height(), before + panelHeight);
        QVERIFY(!Child<QPushButton>(&dialog, "btnHelp")->isEnabled());
    }

    void mailerHelpTexts() {
        AppSettings settings;
        ScriptedPrompts prompts;
        TF_Mailer barcode(settings, prompts, false);
        QString text;
        // Each label's text is parsed as HTML and turned back into plain text, so markup and
        // entities such as &amp; do not break the sentence comparisons.
        for (QLabel* label : Child<QFrame>(&barcode, "panelBarCode")->findChildren<QLabel*>()) {
            QTextDocument document;
            document.setHtml(label->text());
            text += document.toPlainText() + "\n";
        }
        QVERIFY(text.contains("Customer ID: You may request a nine-digit customer ID (i.e., your "
                              "DUNS number) from your postal representative or by contacting Dun "
                              "& Bradstreet by telephone at 800-333-0505 or via Internet at"));
        QVERIFY(text.contains("Identifier Serial Number: You will self-assign an eight-digit "
                              "Identifier Serial Number."));
        // Clicking the link label produces exactly one URL request, checked by its host only.
        QTest::mouseClick(Child<QLabel>(&barcode, "LabelDnB"), Qt::LeftButton);
        QCOMPARE(prompts.openedUrls.size(), 1);
        QCOMPARE(prompts.openedUrls[0].host(), QStringLiteral("www.dnb.com"));
        QCOMPARE(Child<QLabel>(&barcode, "lblCustID")->toolTip(),
                 QStringLiteral("Click on \"Help\" for information on the Customer ID"));

        // The same settings object with bar codes off gives the pre-printed form. Its instruction
        // memo has five lines, and the second one is compared exactly, including its double space.
        settings.PrintBarCode = false;
        TF_Mailer preprinted(settings, prompts, false);
        const QStringList lines =
            Child<QPlainTextEdit>(&preprinted, "memoCountType")->toPlainText().split('\n');
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[1], QStringLiteral("Some printers  pull paper from the bottom of the pile "
                                          "and some from the top. "));
    }

    void mailerOkWritesBarcodeFields() {
        AppSettings settings;
        // ShowMailerBeforePrint starts true so that ticking the checkbox visibly clears it.
        settings.ShowMailerBeforePrint = true;
        ScriptedPrompts prompts;
        TF_Mailer dialog(settings, prompts, true);
        // The dialog runs modally while the callback fills both bar-code fields, ticks the
        // checkbox and presses OK.
        const int result = RunWith(dialog, [](QDialog* d) {
            Child<QLineEdit>(d, "editCustID")->setText("12-345-6789");
            Child<QLineEdit>(d, "editSerialNum")->setText("00000123");
            Child<QCheckBox>(d, "cbDontShow")->setChecked(true);
            Click(d, "btnOK");
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(settings.CustID, std::string("12-345-6789"));
        QCOMPARE(settings.SerialNum, std::string("00000123"));
        // A ticked checkbox is stored as not showing the dialog before printing.
        QVERIFY(!settings.ShowMailerBeforePrint);
    }

    void mailerOkWritesPreprintedFields() {
        AppSettings settings;
        settings.PrintBarCode = false;
        settings.Increment = false;
        ScriptedPrompts prompts;
        TF_Mailer dialog(settings, prompts, false);
        // Increment false is shown by the decrement choice being selected.
        QVERIFY(Child<QRadioButton>(&dialog, "rbDecrement")->isChecked());
        RunWith(dialog, [](QDialog* d) {
            // The twenty-digit mailer number is stored unchanged, and choosing increment sets
            // Increment.
            Child<QLineEdit>(d, "editMailerNum")->setText("71123456789000000424");
            Child<QRadioButton>(d, "rbIncrement")->setChecked(true);
            Click(d, "btnOK");
        });
        QCOMPARE(settings.MailerNum, std::string("71123456789000000424"));
        QVERIFY(settings.Increment);
    }

    // An incomplete field keeps the dialog open after OK. It raises one Error prompt and moves the
    // focus to the field at fault.
    void mailerIncompleteFieldIsRefused() {
        AppSettings settings;
        ScriptedPrompts prompts;
        TF_Mailer dialog(settings, prompts, false);
        const int result = RunWith(dialog, [&](QDialog* d) {
            auto* serial = Child<QLineEdit>(d, "editSerialNum");
            serial->setText("123");
            Click(d, "btnOK");
            QVERIFY(d->isVisible());
            QCOMPARE(prompts.Kinds(), QStringList{"Error"});
            QCOMPARE(d->focusWidget(), serial);
            // Letters never enter the digit positions.
            serial->selectAll();
            // The input mask takes digits only, so the letters are dropped and "12ab345678" ends
            // as "12345678", which fills all eight positions.
            QTest::keyClicks(serial, "12ab345678");
            QCOMPARE(serial->text(), QStringLiteral("12345678"));
            Click(d, "btnOK");
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(settings.SerialNum, std::string("12345678"));
    }

    void mailerCancelAndEscapeWriteNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("cancel") << false;
        QTest::newRow("escape") << true;
    }

    // Cancel and Escape both return Rejected and store nothing: the customer ID keeps its starting
    // value and ShowMailerBeforePrint stays true despite the ticked checkbox.
    void mailerCancelAndEscapeWriteNothing() {
        QFETCH(bool, escape);
        AppSettings settings;
        settings.ShowMailerBeforePrint = true;
        ScriptedPrompts prompts;
        TF_Mailer dialog(settings, prompts, true);
        const int result = RunWith(dialog, [escape](QDialog* d) {
            Child<QLineEdit>(d, "editCustID")->setText("12-345-6789");
            Child<QCheckBox>(d, "cbDontShow")->setChecked(true);
            if (escape) {
                QTest::keyClick(Child<QLineEdit>(d, "editCustID"), Qt::Key_Escape);
            } else {
                Click(d, "btnCancel");
            }
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(settings.CustID, std::string("00-000-0000"));
        QVERIFY(settings.ShowMailerBeforePrint);
    }

    void printBarCodeDialogLayout() {
        AppSettings settings;
        settings.CustID = "12-345-6789";
        settings.SerialNum = "00000042";
        ScriptedPrompts prompts;
        // The dialog takes the stored customer ID and serial as its starting field values.
        TF_PrintBarCode dialog(settings, prompts);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Print Bar Code's"));
        QCOMPARE(Child<QLabel>(&dialog, "lblExplanation")->text(),
                 QStringLiteral("Please enter the starting Identifier Serial Number, and how many "
                                "labels you will be printing Bar Code's on."));
        QCOMPARE(Child<QLineEdit>(&dialog, "editCustID")->text(), QStringLiteral("12-345-6789"));
        QCOMPARE(Child<QLineEdit>(&dialog, "editSerialNum")->text(), QStringLiteral("00000042"));
        // The focus starts in the serial field, not in the customer ID above it.
        QCOMPARE(dialog.focusWidget(), Child<QLineEdit>(&dialog, "editSerialNum"));
        auto* spin = Child<QSpinBox>(&dialog, "editNumLabels");
        // The label count starts at 1 and is limited to 1 through 1000.
        QCOMPARE(spin->value(), 1);
        QCOMPARE(spin->minimum(), 1);
        QCOMPARE(spin->maximum(), 1000);

        const QString custHint =
            QStringLiteral("Click on \"Help\" for information on the Customer ID");
        const QString serialHint =
            QStringLiteral("Click on \"Help\" for information on the Identifier Serial Number");
        QCOMPARE(Child<QLabel>(&dialog, "lblCustID")->toolTip(), custHint);
        QCOMPARE(Child<QLabel>(&dialog, "lblNumLabels")->toolTip(), custHint);
        QCOMPARE(Child<QLabel>(&dialog, "lblSerialNum")->toolTip(), serialHint);
        QCOMPARE(Child<QLineEdit>(&dialog, "editCustID")->toolTip(), serialHint);
        QCOMPARE(Child<QLineEdit>(&dialog, "editSerialNum")->toolTip(), serialHint);

        // Help: the Mailer Number dialog's panel, its address not clickable.
        auto* panel = Child<QFrame>(&dialog, "panelBarCode");
        QVERIFY(!panel->isVisible());
        Click(&dialog, "btnHelp");
        QVERIFY(panel->isVisible());
        QCOMPARE(dialog.height(), 383);
        QVERIFY(!Child<QPushButton>(&dialog, "btnHelp")->isEnabled());
        QString text;
        for (QLabel* label : panel->findChildren<QLabel*>()) {
            QTextDocument document;
            document.setHtml(label->text());
            text += document.toPlainText() + "\n";
        }
        QVERIFY(text.contains("Customer ID: You may request a nine-digit customer ID (i.e., your "
                              "DUNS number) from your postal representative"));
        QVERIFY(text.contains("Identifier Serial Number: You will self-assign an eight-digit "
                              "Identifier Serial Number."));
        auto* link = Child<QLabel>(&dialog, "LabelDnB");
        // The link keeps its blue, underlined look, but clicking it requests no URL and the cursor
        // stays an arrow.
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QVERIFY(link->font().underline());
        QTest::mouseClick(link, Qt::LeftButton);
        QVERIFY(prompts.openedUrls.isEmpty());
        QCOMPARE(link->cursor().shape(), Qt::ArrowCursor);
    }

    // The masks take digits only, every position required; the spin field
    // takes one typed character and settles out-of-range numbers on leaving.
    void printBarCodeDialogTyping_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("count");
        QTest::newRow("zero becomes one") << "0" << 1;
        QTest::newRow("one digit") << "7" << 7;
        QTest::newRow("second character refused") << "25" << 2;
        QTest::newRow("lone minus") << "-" << 1;
    }

    void printBarCodeDialogTyping() {
        QFETCH(QString, typed);
        QFETCH(int, count);
        AppSettings settings;
        ScriptedPrompts prompts;
        TF_PrintBarCode dialog(settings, prompts);
        const int result = RunWith(dialog, [&](QDialog* d) {
            // Activation is awaited so that the focus changes and key clicks below act as they
            // would for a user.
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            auto* cust = Child<QLineEdit>(d, "editCustID");
            cust->setFocus(Qt::TabFocusReason);
            cust->selectAll();
            // The customer ID mask drops the letter and supplies the dashes, so "98x7654321" shows
            // as "98-765-4321".
            QTest::keyClicks(cust, "98x7654321");
            QCOMPARE(cust->text(), QStringLiteral("98-765-4321"));
            auto* spin = Child<QSpinBox>(d, "editNumLabels");
            spin->setFocus(Qt::TabFocusReason);
            TypeInSpin(spin, typed);
            // Moving the focus to another field is what makes the spin box settle its typed text
            // into a value.
            Child<QLineEdit>(d, "editSerialNum")->setFocus(Qt::TabFocusReason);
            QCOMPARE(spin->value(), count);
            Click(d, "btnOK");
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(settings.BarCodeLabelCount, count);
        QCOMPARE(settings.CustID, std::string("98-765-4321"));
        // The serial field is never typed into, and the stored serial ends as "00000000".
        QCOMPARE(settings.SerialNum, std::string("00000000"));
    }

    // Tab from the serial reaches the number of labels, which takes what is
    // typed there in place of its 1; Enter then accepts.
    void printBarCodeTabFromSerialToCount() {
        AppSettings settings;
        settings.CustID = "12-345-6789";
        settings.SerialNum = "00000042";
        ScriptedPrompts prompts;
        TF_PrintBarCode dialog(settings, prompts);
        const int result = RunWith(dialog, [&](QDialog* d) {
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            // The focus follows the activation a moment later on a busy display.
            QTRY_COMPARE(FocusName(), QStringLiteral("editSerialNum"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(FocusName(), QStringLiteral("editNumLabels"));
            // The single "2" replaces the 1 outright, so after Tab the whole count is selected;
            // Return then accepts the dialog with 2 stored.
            QTest::keyClicks(QApplication::focusWidget(), "2");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(settings.BarCodeLabelCount, 2);
    }

    void printBarCodeDialogSpinButtonsReachThousand() {
        AppSettings settings;
        ScriptedPrompts prompts;
        TF_PrintBarCode dialog(settings, prompts);
        auto* spin = Child<QSpinBox>(&dialog, "editNumLabels");
        // 999 stepped up twice stops at the maximum of 1000, and OK stores 1000.
        spin->setValue(999);
        spin->stepUp();
        spin->stepUp();
        QCOMPARE(spin->value(), 1000);
        RunWith(dialog, [](QDialog* d) { Click(d, "btnOK"); });
        QCOMPARE(settings.BarCodeLabelCount, 1000);
    }

    // OK before a lone sign was settled: nothing of the dialog is taken over;
    // the opener reads the text.
    void printBarCodeDialogCountNotANumber() {
        AppSettings settings;
        settings.BarCodeLabelCount = 5;
        ScriptedPrompts prompts;
        TF_PrintBarCode dialog(settings, prompts);
        const int result = RunWith(dialog, [](QDialog* d) {
            Child<QLineEdit>(d, "editSerialNum")->setText("00000077");
            // setText on the inner line edit is not validated, so a lone "-" stays in the field.
            // accept() is then called directly instead of pressing OK.
            Child<QSpinBox>(d, "editNumLabels")->findChild<QLineEdit*>()->setText("-");
            d->accept();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        // CountText still returns the raw "-". Neither the new serial "00000077" nor a count is
        // stored, so the count stays 5 and the serial stays "00000000".
        QCOMPARE(dialog.CountText(), QStringLiteral("-"));
        QCOMPARE(settings.BarCodeLabelCount, 5);
        QCOMPARE(settings.SerialNum, std::string("00000000"));
    }

    void printBarCodeDialogIncompleteAndCancel_data() {
        QTest::addColumn<int>("how");
        // Row 0 presses OK on a three-digit serial and then cancels; row 1 presses Escape straight
        // away.
        QTest::newRow("incomplete serial then cancel") << 0;
        QTest::newRow("escape") << 1;
    }

    void printBarCodeDialogIncompleteAndCancel() {
        QFETCH(int, how);
        AppSettings settings;
        ScriptedPrompts prompts;
        TF_PrintBarCode dialog(settings, prompts);
        const int result = RunWith(dialog, [&](QDialog* d) {
            auto* serial = Child<QLineEdit>(d, "editSerialNum");
            serial->setText("123");
            Child<QLineEdit>(d, "editCustID")->setText("12-345-6789");
            if (how == 0) {
                Click(d, "btnOK");
                QVERIFY(d->isVisible());
                QCOMPARE(prompts.Kinds(), QStringList{"Error"});
                QCOMPARE(d->focusWidget(), serial);
                Click(d, "btnCancel");
            } else {
                QTest::keyClick(serial, Qt::Key_Escape);
            }
        });
        // Either way the result is Rejected and nothing is stored: the customer ID, serial and
        // count all keep their starting values, even though a full customer ID was typed.
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(settings.CustID, std::string("00-000-0000"));
        QCOMPARE(settings.SerialNum, std::string("00000000"));
        QCOMPARE(settings.BarCodeLabelCount, 0);
    }

    // Tab walks every field of a dialog in reading order (left to right, top
    // to bottom) and comes round again; Print Bar Code's goes from the serial
    // to the number of labels.
    void tabWalksEveryFieldInReadingOrder_data() {
        // Each row names a dialog and the order in which Tab must visit its widgets, starting from
        // the first one listed.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("sender") << "TF_YourAddress"
                                << QStringList{"memoYourAddress", "editYourCity", "editYourState",
                                               "editYourZip",     "btnOK",        "btnCancel"};
        QTest::newRow("mailer number, bar codes")
            << "TF_Mailer/barcode" << QStringList{"editCustID", "editSerialNum", "btnOK",
                                                  "btnCancel",  "btnHelp",       "cbDontShow"};
        QTest::newRow("mailer number, pre-printed")
            << "TF_Mailer/preprinted" << QStringList{"editMailerNum", "rbIncrement", "btnOK",
                                                     "btnCancel",     "btnHelp",     "cbDontShow"};
        QTest::newRow("print bar codes")
            << "TF_PrintBarCode" << QStringList{"editSerialNum", "editNumLabels", "btnOK",
                                                "btnCancel",     "btnHelp",       "editCustID"};
        QTest::newRow("alignment")
            << "TF_Align" << QStringList{"spinLeftRight", "SpinUpDown", "btnOK", "btnCancel"};
        QTest::newRow("extra label")
            << "TF_ExtraLabel" << QStringList{"rbYes", "cbExtraLabel", "btnOK", "btnCancel"};
        // The three-way box's buttons come in screen order, so the third caption's button, the
        // leftmost, comes first.
        QTest::newRow("three-way question")
            << "TF_AskThreeWay" << QStringList{"btnAnswer3", "btnAnswer2", "btnAnswer1"};
        // (Tab steps through the help text's links before it leaves it.)
        QTest::newRow("help") << "TF_Help" << QStringList{"btnContents", "btnClose", "browserHelp"};
    }

    void tabWalksEveryFieldInReadingOrder() {
        QFETCH(QString, dialog);
        QFETCH(QStringList, order);
        // Every setting any of the dialogs reads is filled in, so all fields start populated; for
        // example, PrintExtraLabel "Yes" leaves the extra-label combo enabled.
        AppSettings settings;
        settings.CustID = "12-345-6789";
        settings.SerialNum = "00000042";
        settings.MailerNum = "12345678901234567890";
        settings.Increment = true;
        settings.PrintExtraLabel = "Yes";
        ScriptedPrompts prompts;
        // A single owner of type QDialog holds whichever dialog the row names and destroys it at
        // the end of the test.
        std::unique_ptr<QDialog> shown;
        if (dialog == "TF_YourAddress") {
            shown = std::make_unique<TF_YourAddress>(settings);
        } else if (dialog.startsWith("TF_Mailer")) {
            // The row name's suffix picks the Mailer Number mode; the checkbox is always shown so
            // that it takes part in the tab order.
            settings.PrintBarCode = dialog.endsWith("barcode");
            shown = std::make_unique<TF_Mailer>(settings, prompts, true);
        } else if (dialog == "TF_PrintBarCode") {
            shown = std::make_unique<TF_PrintBarCode>(settings, prompts);
        } else if (dialog == "TF_Align") {
            shown = std::make_unique<TF_Align>(settings);
        } else if (dialog == "TF_ExtraLabel") {
            shown = std::make_unique<TF_ExtraLabel>(settings);
        } else if (dialog == "TF_Help") {
            shown = std::make_unique<TF_Help>(QStringLiteral(VELL3_TEST_HELP));
        } else {
            shown = std::make_unique<TF_AskThreeWay>(
                "Q", "A database of the same name has been found in this location.",
                QStringList{"&Overwrite", "&Append", "&Cancel"});
        }
        QStringList chain;
        RunWith(*shown, [&](QDialog* d) {
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            // The walk starts from the first name in the expected order, so the chain is compared
            // from a known starting point.
            Child<QWidget>(d, order.first().toLatin1().constData())->setFocus(Qt::TabFocusReason);
            chain = TabChain();
            if (auto* question = qobject_cast<TF_AskThreeWay*>(d)) {
                // Escape and close do not end the three-way box, so it is finished with done(1) so
                // the run can return.
                question->done(1); // it can only be left through a button
            }
        });
        if (dialog == "TF_Help") {
            chain.removeDuplicates();
        }
        QCOMPARE(chain, order);
    }

    void alignSpinValue_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("number") << "12" << 12;
        QTest::newRow("negative") << "-5" << -5;
        // Empty text or a lone sign reads as the lowest value, -999. A number beyond the range is
        // clamped, so 1234 becomes 999.
        QTest::newRow("empty") << "" << -999;
        QTest::newRow("lone minus") << "-" << -999;
        QTest::newRow("lone plus") << "+" << -999;
        QTest::newRow("beyond range") << "1234" << 999;
    }

    void alignSpinValue() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(AlignSpinValue(text), value);
    }

    void alignDialog_data() {
        QTest::addColumn<QString>("leftRight");
        QTest::addColumn<QString>("upDown");
        QTest::addColumn<int>("storedLeftRight");
        QTest::addColumn<int>("storedTopBottom");
        // Each row types into both alignment fields, then gives the values stored after OK.
        QTest::newRow("numbers") << "25"
                                 << "-7" << 25 << -7;
        QTest::newRow("cleared") << ""
                                 << "999" << -999 << 999;
        QTest::newRow("lone sign") << "-"
                                   << "0" << -999 << 0;
        // Each field holds at most three characters, a sign included: "1234" keeps "123", and
        // "-999" keeps "-99".
        QTest::newRow("three characters at most") << "1234"
                                                  << "-999" << 123 << -99;
    }

    void alignDialog() {
        QFETCH(QString, leftRight);
        QFETCH(QString, upDown);
        QFETCH(int, storedLeftRight);
        QFETCH(int, storedTopBottom);
        AppSettings settings;
        settings.AlignLeftRight = 4;
        settings.AlignTopBottom = -3;
        // The dialog copies both stored offsets into its spin boxes when it is built, and both
        // fields allow -999 through 999.
        TF_Align dialog(settings);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Printer Alignment"));
        QCOMPARE(Child<QSpinBox>(&dialog, "spinLeftRight")->value(), 4);
        QCOMPARE(Child<QSpinBox>(&dialog, "SpinUpDown")->value(), -3);
        QCOMPARE(Child<QSpinBox>(&dialog, "SpinUpDown")->minimum(), -999);
        QCOMPARE(Child<QSpinBox>(&dialog, "SpinUpDown")->maximum(), 999);
        RunWith(dialog, [&](QDialog* d) {
            TypeInSpin(Child<QSpinBox>(d, "spinLeftRight"), leftRight);
            TypeInSpin(Child<QSpinBox>(d, "SpinUpDown"), upDown);
            Click(d, "btnOK");
        });
        QCOMPARE(settings.AlignLeftRight, storedLeftRight);
        QCOMPARE(settings.AlignTopBottom, storedTopBottom);
    }

    // Enter in the field and leaving it settle its text the same way OK reads
    // it: no number there counts as the lowest value, not as the one before.
    void alignEnterWithoutNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("cleared") << "" << -999;
        QTest::newRow("lone minus") << "-" << -999;
        QTest::newRow("lone plus") << "+" << -999;
        QTest::newRow("number") << "12" << 12;
    }

    // Return in a field accepts the dialog. An empty field or a lone sign is stored as -999, not
    // as the 4 it started with, while the untouched field keeps -3.
    void alignEnterWithoutNumber() {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        AppSettings settings;
        settings.AlignLeftRight = 4;
        settings.AlignTopBottom = -3;
        TF_Align dialog(settings);
        const int result = RunWith(dialog, [&](QDialog* d) {
            auto* spin = Child<QSpinBox>(d, "spinLeftRight");
            spin->setFocus(Qt::TabFocusReason);
            TypeInSpin(spin, typed);
            QTest::keyClick(spin, Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(settings.AlignLeftRight, stored);
        QCOMPARE(settings.AlignTopBottom, -3);
    }

    // Leaving the field with only "-" in it already turns its value into -999 before OK is
    // pressed, and that value is stored.
    void alignLeavingFieldWithoutNumber() {
        AppSettings settings;
        settings.AlignTopBottom = 40;
        TF_Align dialog(settings);
        RunWith(dialog, [&](QDialog* d) {
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            auto* spin = Child<QSpinBox>(d, "SpinUpDown");
            spin->setFocus(Qt::TabFocusReason);
            TypeInSpin(spin, "-");
            Child<QSpinBox>(d, "spinLeftRight")->setFocus(Qt::TabFocusReason);
            QCOMPARE(spin->value(), -999);
            Click(d, "btnOK");
        });
        QCOMPARE(settings.AlignTopBottom, -999);
    }

    // The dialog holds the values from construction. Settings changed afterwards are overwritten
    // on OK, so the extremes -999 and 999 come back.
    void alignKeepsStoredExtremes() {
        AppSettings settings;
        settings.AlignLeftRight = -999;
        settings.AlignTopBottom = 999;
        TF_Align dialog(settings);
        settings.AlignLeftRight = 0;
        settings.AlignTopBottom = 0;
        RunWith(dialog, [](QDialog* d) { Click(d, "btnOK"); });
        QCOMPARE(settings.AlignLeftRight, -999);
        QCOMPARE(settings.AlignTopBottom, 999);
    }

    // Two steps down from -998 stop at -999 instead of going past the range.
    void alignSpinButtonsStopAtRange() {
        AppSettings settings;
        settings.AlignLeftRight = -998;
        TF_Align dialog(settings);
        RunWith(dialog, [](QDialog* d) {
            auto* spin = Child<QSpinBox>(d, "spinLeftRight");
            spin->stepDown();
            spin->stepDown();
            Click(d, "btnOK");
        });
        QCOMPARE(settings.AlignLeftRight, -999);
    }

    // Cancel discards the typed 50 and leaves the stored 4 alone.
    void alignCancelKeepsValues() {
        AppSettings settings;
        settings.AlignLeftRight = 4;
        TF_Align dialog(settings);
        const int result = RunWith(dialog, [](QDialog* d) {
            TypeInSpin(Child<QSpinBox>(d, "spinLeftRight"), "50");
            Click(d, "btnCancel");
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(settings.AlignLeftRight, 4);
    }

    void extraLabelDialog_data() {
        QTest::addColumn<QString>("printInitially");
        QTest::addColumn<QString>("choose");
        QTest::addColumn<QString>("comboText");
        QTest::addColumn<QString>("printAfter");
        QTest::addColumn<QString>("labelAfter");
        // Text that matches neither combo entry is stored as "Addressed To". The entry "Your Name
        // and Address" is stored as itself, and choosing No stores "No" with the label left at
        // "Addressed To".
        QTest::newRow("typed text stores default") << "Yes"
                                                   << ""
                                                   << "abc"
                                                   << "Yes"
                                                   << "Addressed To";
        QTest::newRow("sender address") << "Yes"
                                        << ""
                                        << "Your Name and Address"
                                        << "Yes"
                                        << "Your Name and Address";
        QTest::newRow("switched off") << "Yes"
                                      << "rbNo"
                                      << ""
                                      << "No"
                                      << "Addressed To";
        QTest::newRow("switched on") << "No"
                                     << "rbYes"
                                     << "Your Name and Address"
                                     << "Yes"
                                     << "Your Name and Address";
    }

    void extraLabelDialog() {
        QFETCH(QString, printInitially);
        QFETCH(QString, choose);
        QFETCH(QString, comboText);
        QFETCH(QString, printAfter);
        QFETCH(QString, labelAfter);
        AppSettings settings;
        settings.PrintExtraLabel = printInitially.toStdString();
        TF_ExtraLabel dialog(settings);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Extra Label"));
        // Only a starting value of "No" selects rbNo and disables the combo. The combo always has
        // two entries and starts on "Addressed To".
        const bool no = printInitially == "No";
        QCOMPARE(Child<QRadioButton>(&dialog, "rbNo")->isChecked(), no);
        QCOMPARE(Child<QComboBox>(&dialog, "cbExtraLabel")->isEnabled(), !no);
        QCOMPARE(Child<QComboBox>(&dialog, "cbExtraLabel")->count(), 2);
        QCOMPARE(Child<QComboBox>(&dialog, "cbExtraLabel")->currentText(),
                 QStringLiteral("Addressed To"));
        RunWith(dialog, [&](QDialog* d) {
            if (!choose.isEmpty()) {
                // Clicking a radio button switches the combo on for rbYes and off for rbNo
                // straight away.
                Child<QRadioButton>(d, choose.toLatin1().constData())->click();
                QCOMPARE(Child<QComboBox>(d, "cbExtraLabel")->isEnabled(), choose == "rbYes");
            }
            if (!comboText.isEmpty()) {
                Child<QComboBox>(d, "cbExtraLabel")->setEditText(comboText);
            }
            Click(d, "btnOK");
        });
        QCOMPARE(QString::fromStdString(settings.PrintExtraLabel), printAfter);
        QCOMPARE(QString::fromStdString(settings.ExtraLabel), labelAfter);
    }

    void extraLabelCancelKeepsValues() {
        AppSettings settings;
        TF_ExtraLabel dialog(settings);
        RunWith(dialog, [](QDialog* d) {
            // Escape throws away both the No choice and the combo text, so the starting "Yes" and
            // "Addressed To" stay stored.
            Child<QRadioButton>(d, "rbNo")->click();
            Child<QComboBox>(d, "cbExtraLabel")->setEditText("Your Name and Address");
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QCOMPARE(settings.PrintExtraLabel, std::string("Yes"));
        QCOMPARE(settings.ExtraLabel, std::string("Addressed To"));
    }

    void registrationPicture_data() {
        // Each row names one way of damaging the shipped picture, or none, and whether the result
        // must still count as well formed.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("wellFormed");
        QTest::newRow("as shipped") << "" << true;
        QTest::newRow("empty") << "empty" << false;
        QTest::newRow("not a metafile") << "text" << false;
        QTest::newRow("truncated") << "truncate" << false;
        QTest::newRow("signature") << "signature" << false;
        QTest::newRow("record size") << "record" << false;
    }

    void registrationPicture() {
        QFETCH(QString, damage);
        QFETCH(bool, wellFormed);
        // The registration picture shipped with the program is read whole from the path the build
        // supplies.
        QFile file(QStringLiteral(VELL3_TEST_BCAPP));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray emf = file.readAll();
        if (damage == "empty") {
            emf.clear();
        } else if (damage == "text") {
            emf = QByteArray("This is no picture at all.").repeated(20);
        } else if (damage == "truncate") {
            emf.truncate(emf.size() / 2);
        } else if (damage == "signature") {
            // A single byte at a fixed offset is overwritten; every other byte stays as shipped.
            emf[41] = 'X';
        } else if (damage == "record") {
            // The second record claims to run past the end of the file.
            const int second = int(quint8(emf[4])) | int(quint8(emf[5])) << 8;
            emf[second + 6] = char(0x7f);
        }
        // The well-formedness check and the conversion must agree: the SVG is empty exactly when
        // the picture is rejected.
        QCOMPARE(IsWellFormedEmf(emf), wellFormed);
        const QByteArray svg = EmfToSvg(emf);
        QCOMPARE(!svg.isEmpty(), wellFormed);
        if (wellFormed) {
            // A good picture's SVG must keep its text, checked through two phrases of the form.
            QVERIFY(svg.contains("Bar Code Printing Registration"));
            QVERIFY(svg.contains("DUNS number"));
        }

        // Printing a damaged picture prints nothing.
        QTemporaryDir dir;
        QFile damaged(dir.path() + "/bcapp.emf");
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(emf);
        damaged.close();
        // PDF output lets printing run without a real printer. Both the return value and the
        // presence of out.pdf must equal wellFormed, so a rejected picture must not even create
        // the file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.path() + "/out.pdf");
        QCOMPARE(PrintRegistrationForm(printer, damaged.fileName()), wellFormed);
        QCOMPARE(QFileInfo::exists(dir.path() + "/out.pdf"), wellFormed);
    }
};

// QTEST_MAIN creates the application object that widget tests need and runs every test slot. The
// moc include follows because this Q_OBJECT class is defined in the source file.
QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
