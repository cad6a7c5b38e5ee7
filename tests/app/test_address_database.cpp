// Address database mode: opening and creating address databases, browsing and
// editing them through the data-aware fields and the navigator, Exit, and the
// tables of other tools and other programs.

#include "DatabaseFixture.h"
#include "PrintTestSupport.h"

#include "AddressTable.h"
#include "EntryFields.h"
#include "LabelNumber.h"
#include "dialogs/U_Mailer.h"

#include <QCheckBox>
#include <QLayout>
#include <QProgressDialog>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>

#include <QFileInfo>
#include <QFontMetrics>

using namespace vell3;
using namespace vell3::test;

namespace {

// Builds the text a MAILERNUM column is compared against: BuildLabelNumber joins the fixed first
// part with the given serial, and GroupLabelNumber gives it the grouped form the report table
// stores. The serials passed are eight digits such as "00000001", matching the form
// f.settings.SerialNum takes.
QString Grouped(const char* serial) {
    return QString::fromStdString(GroupLabelNumber(BuildLabelNumber("123456789", serial)));
}

// Runs pdftotext on the whole PDF with "-" as output, so the text comes back on standard output
// with no layout boxes. The tests only look for a recipient's name in it with contains(), so word
// positions do not matter here.
QString PdfText(const QString& pdf) {
    QProcess tool;
    tool.start("pdftotext", {pdf, "-"});
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

} // namespace

// Each test function works on its own DatabaseFixture, made in init and destroyed in cleanup, so
// no open table, prompt queue or settings value carries over from one test or data row to the
// next.
class AddressDatabaseTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and before every data row of a data-driven
    // one. A failed QVERIFY here marks that test failed and skips its body, so no test runs
    // without a started database window.
    void init() {
        f_ = std::make_unique<DatabaseFixture>();
        QVERIFY(f_->StartDatabase());
    }
    // Qt Test calls cleanup after every test function or row, also after a failed check, so the
    // hourglass check runs for every test in the class.
    void cleanup() {
        // No box or dialog of the test showed under the hourglass.
        const QStringList underHourglass = f_ ? f_->prompts.ShownUnderHourglass() : QStringList();
        f_.reset();
        // Compared only after the reset: QCOMPARE returns from cleanup on a mismatch, and doing it
        // first would leave the fixture alive into the next init.
        QCOMPARE(underHourglass, QStringList());
    }

    // A name without extension: the new file gets ".dbf", the four fields of
    // database mode and one blank record; the plain fields keep their texts.
    void newDatabaseStartsWithOneBlankRecord() {
        // The plain fields get texts before database mode starts, so that Exit can later be shown
        // to bring them back unchanged; Mass Print is off outside database mode.
        DatabaseFixture& f = *f_;
        f.Edit("editCity")->setText("Plainville");
        f.Get<QPlainTextEdit>("memoAddress")->setPlainText("Kept Name");
        QVERIFY(!f.window->findChild<QAction*>("MIMassPrint")->isEnabled());

        // The name is given without an extension; the first recorded prompt is the open dialog,
        // with its title.
        f.OpenDatabase(f.Path("offices"));
        QCOMPARE(f.prompts.calls.value(0).kind, QStringLiteral("OpenFile"));
        QCOMPARE(f.prompts.calls.value(0).title, QStringLiteral("Read Name and Address from File"));
        QVERIFY(f.InDatabaseMode());
        // Order() reads the counter as "current/total", so "1/1" is the one blank record of a new
        // table.
        QCOMPARE(f.Order(), QStringLiteral("1/1"));
        QVERIFY(QFileInfo::exists(f.Path("offices.dbf")));
        // The added extension is lower case: no ".DBF" twin is made.
        QVERIFY(!QFileInfo::exists(f.Path("offices.DBF")));
        // The remembered address folder becomes the folder of the opened file, here the sandbox's
        // own directory.
        QCOMPARE(QString::fromStdString(f.settings.AddressFolder), f.sandbox.dir.path());
        QVERIFY(f.window->findChild<QAction*>("MIMassPrint")->isEnabled());
        // In database mode the plain memo and Clear hide, the navigator shows, and the focus lands
        // on the data-aware memo "tzmemoAddress".
        QVERIFY(f.Get<QPlainTextEdit>("memoAddress")->isHidden());
        QVERIFY(f.Get<QPushButton>("btnClear")->isHidden());
        QVERIFY(!f.Get<QWidget>("tznavigator1")->isHidden());
        QCOMPARE(QApplication::focusWidget(), f.Get<QWidget>("tzmemoAddress"));
        // Only the open dialog was shown: no error or question came with a new table.
        QVERIFY(f.prompts.Kinds().size() == 1);

        // Read with dbfread, the table's fields come as name, type and width triples: ADDRESS a
        // memo of width 10, CITY 35 characters, STATE 2, ZIP 10; the one record is blank and not
        // marked deleted.
        const QJsonObject table = ReadWithDbfread(f.Path("offices.dbf"));
        const QJsonArray expectedFields{QJsonArray{"ADDRESS", "M", 10}, QJsonArray{"CITY", "C", 35},
                                        QJsonArray{"STATE", "C", 2}, QJsonArray{"ZIP", "C", 10}};
        QCOMPARE(table.value("fields").toArray(), expectedFields);
        const QJsonArray records = table.value("records").toArray();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].toObject().value("CITY").toString(), QString());
        QCOMPARE(records[0].toObject().value("deleted").toBool(), false);

        // Exit leaves database mode, puts the plain texts back as they were typed, turns Mass
        // Print off and closes the table.
        f.Get<QPushButton>("btnExit")->click();
        QVERIFY(!f.InDatabaseMode());
        QCOMPARE(f.Edit("editCity")->text(), QStringLiteral("Plainville"));
        QCOMPARE(f.Get<QPlainTextEdit>("memoAddress")->toPlainText(), QStringLiteral("Kept Name"));
        QVERIFY(!f.window->findChild<QAction*>("MIMassPrint")->isEnabled());
        QVERIFY(!f.Table().Active());
    }

    // An empty answer to the open dialog leaves the window in plain mode and the remembered folder
    // as it was.
    void cancelledDialogChangesNothing() {
        DatabaseFixture& f = *f_;
        const std::string folder = f.settings.AddressFolder;
        f.OpenDatabase(QString());
        QVERIFY(!f.InDatabaseMode());
        QCOMPARE(f.settings.AddressFolder, folder);
    }

    // Typed and posted from the keyboard, read back by another tool.
    void typedRecordIsPosted() {
        // Typed key by key into a new table, then posted with Ctrl+Return, the same key the
        // navigator's Post button lists.
        DatabaseFixture& f = *f_;
        f.OpenDatabase(f.Path("typed.dbf"));
        f.TypeMemo({"Jane Roe", "12 Elm St"});
        f.TypeInto("tzeditCity", "Dayton");
        f.TypeInto("tzeditState", "OH");
        // Nine digits typed into ZIP are stored as "45402-1234": five digits, a hyphen, four more.
        f.TypeInto("tzeditZip", "454021234");
        QVERIFY(f.Mode().DataSource().Editing());
        QTest::keyClick(f.Edit("tzeditZip"), Qt::Key_Return, Qt::ControlModifier);
        // Posting ends the edit; Editing() turns false.
        QVERIFY(!f.Mode().DataSource().Editing());

        // Insert a second record from the navigator and post it there too.
        f.Press(TzNavigator::Insert);
        // An inserted record, posted with the navigator's button, becomes the second of two, and
        // the counter stands on it.
        f.TypeMemo({"Second"});
        f.TypeInto("tzeditCity", "Akron");
        f.Press(TzNavigator::Post);
        QCOMPARE(f.Order(), QStringLiteral("2/2"));

        const QJsonArray records = Records(f.Path("typed.dbf"));
        QCOMPARE(records.size(), 2);
        const QJsonObject first = records[0].toObject();
        // Memo lines are stored joined by CR LF, "Jane Roe\r\n12 Elm St".
        QCOMPARE(first.value("ADDRESS").toString(), QStringLiteral("Jane Roe\r\n12 Elm St"));
        QCOMPARE(first.value("CITY").toString(), QStringLiteral("Dayton"));
        QCOMPARE(first.value("STATE").toString(), QStringLiteral("OH"));
        QCOMPARE(first.value("ZIP").toString(), QStringLiteral("45402-1234"));
        QCOMPARE(records[1].toObject().value("ADDRESS").toString(), QStringLiteral("Second"));

        // The keys of the navigator move between the records.
        QTest::keyClick(f.Edit("tzeditCity"), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(f.Order(), QStringLiteral("1/2"));
        QCOMPARE(f.Edit("tzeditCity")->text(), QStringLiteral("Dayton"));
        QTest::keyClick(f.Edit("tzeditCity"), Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(f.Order(), QStringLiteral("2/2"));
        QCOMPARE(f.window->RecipientNameLines(), QStringList{"Second"});
        QCOMPARE(f.window->RecipientCity(), QStringLiteral("Akron"));
    }

    // A state wider than the table's field is cut to its width on post.
    void valuesAreCutToTheTablesWidths() {
        // The new table's STATE field is two characters wide, so "Ohio" is stored and shown after
        // the post as "Oh".
        DatabaseFixture& f = *f_;
        f.OpenDatabase(f.Path("narrow.dbf"));
        f.TypeInto("tzeditState", "Ohio");
        f.Press(TzNavigator::Post);
        QCOMPARE(f.Edit("tzeditState")->text(), QStringLiteral("Oh"));
        QCOMPARE(Records(f.Path("narrow.dbf"))[0].toObject().value("STATE").toString(),
                 QStringLiteral("Oh"));
    }

    // Five memo lines typed, four kept: the recipient's lines and the stored memo both stop at
    // "four".
    void fifthMemoLineVanishes() {
        DatabaseFixture& f = *f_;
        f.OpenDatabase(f.Path("lines.dbf"));
        f.TypeMemo({"one", "two", "three", "four", "five"});
        QCOMPARE(f.window->RecipientNameLines(), (QStringList{"one", "two", "three", "four"}));
        f.Press(TzNavigator::Post);
        QCOMPARE(Records(f.Path("lines.dbf"))[0].toObject().value("ADDRESS").toString(),
                 QStringLiteral("one\r\ntwo\r\nthree\r\nfour"));
    }

    // The first Escape cancels the edit, emptying the city and ending Editing() while the window
    // stays; the second Escape, with no edit in hand, closes the window, and the record on disk
    // keeps its empty city.
    void escapeCancelsAnEditThenCloses() {
        DatabaseFixture& f = *f_;
        f.OpenDatabase(f.Path("esc.dbf"));
        f.TypeInto("tzeditCity", "Typo");
        QTest::keyClick(f.Edit("tzeditCity"), Qt::Key_Escape);
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.Edit("tzeditCity")->text(), QString());
        QVERIFY(!f.Mode().DataSource().Editing());
        QTest::keyClick(f.Edit("tzeditCity"), Qt::Key_Escape);
        QVERIFY(!f.window->isVisible());
        QCOMPARE(Records(f.Path("esc.dbf"))[0].toObject().value("CITY").toString(), QString());
    }

    // Delete asks, a marked record comes back without a question, and Exit
    // packs the marked records away.
    void deleteRestoreAndPack() {
        // The "db3" table of MakeWithDbf holds two records, as the counter "1/2" shows; the one
        // left after the pack has the city "Akron".
        DatabaseFixture& f = *f_;
        QVERIFY(MakeWithDbf(f.Path("del.dbf"), "db3"));
        f.OpenDatabase(f.Path("del.dbf"));
        QCOMPARE(f.Order(), QStringLiteral("1/2"));
        auto* mark = f.Get<QLabel>("labelDeleted");
        QVERIFY(mark->isHidden());

        // confirmAnswers queues the answers for the questions to come; answering No to "Delete
        // Record ?" leaves the record unmarked.
        f.prompts.confirmAnswers = {false};
        f.Press(TzNavigator::Delete);
        QCOMPARE(f.prompts.calls.last().kind, QStringLiteral("ConfirmOkCancel"));
        QCOMPARE(f.prompts.calls.last().text, QStringLiteral("Delete Record ?"));
        QVERIFY(!f.Table().Deleted());

        // Answering Yes marks the record: Deleted() turns true and the deleted mark shows.
        f.prompts.confirmAnswers = {true};
        f.Press(TzNavigator::Delete);
        QVERIFY(f.Table().Deleted());
        QVERIFY(!mark->isHidden());
        QCOMPARE(Records(f.Path("del.dbf"))[1].toObject().value("deleted").toBool(), true);

        // Delete on a marked record takes the mark away without asking: the number of recorded
        // prompts stays as it was.
        const qsizetype asked = f.prompts.calls.size();
        f.Press(TzNavigator::Delete);
        QCOMPARE(f.prompts.calls.size(), asked);
        QVERIFY(!f.Table().Deleted());
        QVERIFY(mark->isHidden());

        f.prompts.confirmAnswers = {true};
        // Ctrl+Delete marks the record again after a Yes; the position stays on the first of two.
        QTest::keyClick(f.Edit("tzeditCity"), Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(f.Table().Deleted());
        QCOMPARE(f.Order(), QStringLiteral("1/2"));
        // Exit packs the marked record away: one record is left, "Akron", and reopening counts
        // "1/1".
        f.Get<QPushButton>("btnExit")->click();
        const QJsonArray records = Records(f.Path("del.dbf"));
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].toObject().value("CITY").toString(), QStringLiteral("Akron"));
        f.OpenDatabase(f.Path("del.dbf"));
        QCOMPARE(f.Order(), QStringLiteral("1/1"));
    }

    // An edit in hand is written before the window leaves the record.
    void unpostedEditIsKept_data() {
        // Four ways of leaving the record while an edit is in hand; each row must find the typed
        // city written to the file.
        QTest::addColumn<QString>("how");
        QTest::newRow("Exit") << "exit";
        QTest::newRow("close") << "close";
        QTest::newRow("another database") << "another";
        QTest::newRow("next record") << "next";
    }

    // The second record is marked deleted before the first is edited. Exit packs it away, so one
    // record remains; the other three ways leave it in the file, so two remain.
    void unpostedEditIsKept() {
        QFETCH(QString, how);
        DatabaseFixture& f = *f_;
        QVERIFY(MakeWithDbf(f.Path("keep.dbf"), "db3"));
        f.OpenDatabase(f.Path("keep.dbf"));
        f.prompts.confirmAnswers = {true};
        // The one Yes in confirmAnswers answers the question of the Delete below.
        f.Press(TzNavigator::Next);
        f.Press(TzNavigator::Delete); // a marked record stays marked on close
        f.Press(TzNavigator::First);
        f.TypeInto("tzeditCity", "Springfield");
        QVERIFY(f.Mode().DataSource().Editing());
        if (how == "exit") {
            f.Get<QPushButton>("btnExit")->click();
        } else if (how == "close") {
            // Closing the window writes the edit and lets the window go.
            f.window->close();
            QVERIFY(!f.window->isVisible());
        } else if (how == "another") {
            // Opening another, new table shows it at "1/1"; the edit in hand goes to keep.dbf
            // before the switch.
            f.OpenDatabase(f.Path("other.dbf"));
            QCOMPARE(f.Order(), QStringLiteral("1/1"));
        } else {
            // Moving to the next record writes the edit before leaving the first.
            f.Press(TzNavigator::Next);
        }
        const QJsonArray records = Records(f.Path("keep.dbf"));
        QCOMPARE(records[0].toObject().value("CITY").toString(), QStringLiteral("Springfield"));
        QCOMPARE(records.size(), how == "exit" ? 1 : 2);
    }

    // The open database's name stands under the navigator, whole when it
    // fits, its leading folders cut otherwise; it goes with database mode.
    void databaseNameIsShown_data() {
        // Each row names folders put under a short temporary folder, and whether the name must
        // come out cut.
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << QStringList{} << false;
        QTest::newRow("deep")
            << QStringList{"customers", "north-region",   "ohio-offices",     "2026",
                           "legal",     "certified-mail", "address-databases"}
            << true;
    }

    void databaseNameIsShown() {
        QFETCH(QStringList, folders);
        QFETCH(bool, cut);
        DatabaseFixture& f = *f_;
        // A folder with a short path of its own: the sandbox's is too long to
        // be shown whole.
        const QTemporaryDir shortFolder(QStringLiteral("/tmp/v3-XXXXXX"));
        QVERIFY(shortFolder.isValid());
        // For the "short" row the list is empty, so the text is "<temp>/" and then "/a.dbf" adds a
        // second slash; cleanPath makes it "<temp>/a.dbf", the form the label is compared with
        // when nothing is cut.
        const QString folder = shortFolder.path() + "/" + folders.join('/');
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir::cleanPath(folder + "/a.dbf");
        f.OpenDatabase(path);
        QVERIFY(f.InDatabaseMode());
        // Lets pending layout and show events run, so the label's text, size and place are current
        // before they are measured.
        QApplication::processEvents();

        auto* label = f.Get<QLabel>("labelDatabaseName");
        QVERIFY(label->isVisible());
        const QString shown = label->text();
        if (cut) {
            // A cut name is ".../" and a tail; mid(4) drops those four characters, and the tail
            // must follow a slash at the path's end, so the cut falls on a folder boundary.
            QVERIFY2(shown.startsWith(".../"), qPrintable(shown));
            QVERIFY(path.endsWith("/" + shown.mid(4)));
        } else {
            QCOMPARE(shown, path);
        }
        // All of it within the label, the label within the window, and
        // nothing of the recipient's fields under it.
        QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width());
        // The label is at least one line of its font tall, so the text is not clipped from above
        // or below.
        QVERIFY(label->height() >= label->fontMetrics().height());
        // The label's rectangle is mapped into the window's coordinates so it can be tested
        // against the window and the other widgets in one frame.
        const QRect inWindow(label->mapTo(f.window.get(), QPoint(0, 0)), label->size());
        QVERIFY(f.window->rect().contains(inWindow));
        for (const char* name : {"tznavigator1", "labelOrder", "tzmemoAddress", "tzeditCity"}) {
            auto* other = f.Get<QWidget>(name);
            const QRect otherInWindow(other->mapTo(f.window.get(), QPoint(0, 0)), other->size());
            QVERIFY2(!inWindow.intersects(otherInWindow), name);
        }

        // Leaving database mode hides the name again.
        f.Get<QPushButton>("btnExit")->click();
        QVERIFY(label->isHidden());
    }

    // Entering and leaving database mode and a record's deleted mark leave the
    // window's size as it was; the mark stands in the counter's place.
    void windowKeepsItsSize() {
        // Window size and GroupBox3's width are taken in plain mode, before del.dbf is opened, as
        // the values every later state must keep.
        DatabaseFixture& f = *f_;
        QVERIFY(MakeWithDbf(f.Path("del.dbf"), "db3"));
        QApplication::processEvents();
        const QSize size = f.window->size();
        const int groupWidth = f.Get<QWidget>("GroupBox3")->width();
        auto* mark = f.Get<QLabel>("labelDeleted");
        auto* order = f.Get<QLabel>("labelOrder");
        auto* navigator = f.Get<QWidget>("tznavigator1");
        // The window holds all its layout asks for: nothing squeezed or cut.
        const auto holdsItsLayout = [&f] {
            // Invalidated so minimumSizeHint is worked out again from the widgets as they now
            // stand, not returned from a cached value.
            for (QLayout* layout : f.window->findChildren<QLayout*>()) {
                layout->invalidate();
            }
            const QSize least = f.window->minimumSizeHint();
            return least.width() <= f.window->width() && least.height() <= f.window->height();
        };
        QVERIFY(holdsItsLayout());

        // Entering database mode swaps the plain fields for the data-aware ones but must not grow
        // or shrink the window.
        f.OpenDatabase(f.Path("del.dbf"));
        QApplication::processEvents();
        QVERIFY(f.InDatabaseMode());
        QCOMPARE(f.window->size(), size);
        QVERIFY(holdsItsLayout());
        QCOMPARE(f.Get<QWidget>("GroupBox3")->width(), groupWidth);

        f.prompts.confirmAnswers = {true};
        // Marking the record hides the counter and shows the mark in its place, with the counter's
        // "1/2" in its text; the mark starts at the navigator's left edge and is no wider than the
        // navigator.
        f.Press(TzNavigator::Delete);
        QApplication::processEvents();
        QVERIFY(f.Table().Deleted());
        QVERIFY(mark->isVisible());
        QVERIFY(!order->isVisible());
        QVERIFY(mark->text().contains(QStringLiteral("1/2")));
        QVERIFY(mark->text().contains(QStringLiteral("Marked deleted")));
        QVERIFY(mark->width() <= navigator->width());
        QCOMPARE(mark->x(), navigator->x());
        QCOMPARE(f.window->size(), size);
        QVERIFY(holdsItsLayout());
        QCOMPARE(f.Get<QWidget>("GroupBox3")->width(), groupWidth);

        // Moving to the unmarked second record swaps the mark and the counter back.
        f.Press(TzNavigator::Next);
        QApplication::processEvents();
        QVERIFY(!mark->isVisible());
        QVERIFY(order->isVisible());
        QCOMPARE(f.Order(), QStringLiteral("2/2"));
        QCOMPARE(f.window->size(), size);
        QVERIFY(holdsItsLayout());

        // Exit packs the marked record away and leaves database mode, still at the first size.
        f.Get<QPushButton>("btnExit")->click();
        QApplication::processEvents();
        QVERIFY(!f.InDatabaseMode());
        QCOMPARE(f.window->size(), size);
        QVERIFY(holdsItsLayout());
        QCOMPARE(f.Get<QWidget>("GroupBox3")->width(), groupWidth);

        // Reopening the packed table enters database mode a second time, and the size still holds.
        f.OpenDatabase(f.Path("del.dbf"));
        QApplication::processEvents();
        QCOMPARE(f.window->size(), size);
        QVERIFY(holdsItsLayout());
    }

    // The tail kept after ".../" is the widest run of trailing folders that fits 251 pixels of the
    // label's font; the next folder to its left would make it wider.
    void longPathIsCut() {
        DatabaseFixture& f = *f_;
        QString folder = f.sandbox.dir.path();
        for (const char* part : {"customers", "north-region", "ohio-offices", "2026", "legal",
                                 "certified-mail", "address-databases"}) {
            folder += "/" + QString::fromLatin1(part);
        }
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/recipients.dbf";
        f.OpenDatabase(path);
        auto* label = f.Get<QLabel>("labelDatabaseName");
        const QString shown = label->text();
        QVERIFY2(shown.startsWith(".../"), qPrintable(shown));
        const QString rest = shown.mid(4);
        QVERIFY(path.endsWith("/" + rest));
        QVERIFY(rest.endsWith("address-databases/recipients.dbf"));
        QVERIFY(label->fontMetrics().horizontalAdvance(rest) <= 251);
        // One folder more would have been too wide.
        const QString longer = path.left(path.size() - rest.size() - 1);
        const QString withOneMore = longer.mid(longer.lastIndexOf('/') + 1) + "/" + rest;
        QVERIFY(label->fontMetrics().horizontalAdvance(withOneMore) > 251);
    }

    void cutPathRule_data() {
        // CutDatabasePath is checked on its own with the application font, with no window.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << "/a/b.dbf" << false;
        // Twenty "folder/" parts make a path too long to show whole.
        QTest::newRow("long") << "/" + QString("folder/").repeated(20) + "b.dbf" << true;
        // Nothing to remove: the mark in front still says the name is cut.
        QTest::newRow("one long name") << QString("x").repeated(200) + ".dbf" << true;
    }

    void cutPathRule() {
        QFETCH(QString, path);
        QFETCH(bool, cut);
        const QFontMetrics metrics(QApplication::font());
        const QString shown = CutDatabasePath(path, metrics);
        QCOMPARE(shown.startsWith(".../"), cut);
        // A cut result, minus its ".../", must end the path; an uncut one must too, which a whole
        // path does trivially.
        QVERIFY(path.endsWith(cut ? shown.mid(4) : shown));
    }

    // Tables that lack a field, or have one of another type, are refused by
    // name; the window goes back to its plain fields.
    void tableWithoutTheFourFields_data() {
        // Each row names either a field to leave out or one to give another type, the other column
        // empty, and the message that must follow the quoted path.
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("wrong");
        QTest::addColumn<QString>("message");
        QTest::newRow("no CITY") << "CITY"
                                 << ""
                                 << "is not an address database: it has no field CITY.";
        QTest::newRow("numeric CITY")
            << ""
            << "CITY"
            << "is not an address database: its field CITY must be a character field, but it is "
               "of type Numeric, width: 8 decimals: 0.";
        QTest::newRow("numeric ZIP")
            << ""
            << "ZIP"
            << "is not an address database: its field ZIP must be a character field, but it is "
               "of type Numeric, width: 8 decimals: 0.";
        QTest::newRow("no ADDRESS") << "ADDRESS"
                                    << ""
                                    << "is not an address database: it has no field ADDRESS.";
    }

    void tableWithoutTheFourFields() {
        QFETCH(QString, missing);
        QFETCH(QString, wrong);
        QFETCH(QString, message);
        DatabaseFixture& f = *f_;
        // MakeWithDbf gets the row's missing and wrong field names beside the "db3" kind.
        QVERIFY(MakeWithDbf(f.Path("bad.dbf"), "db3", missing, wrong));
        f.Edit("editCity")->setText("Plainville");
        f.OpenDatabase(f.Path("bad.dbf"));
        QCOMPARE(f.prompts.Kinds(), (QStringList{"OpenFile", "Error"}));
        // The error's text is the path in double quotes, a space, then the row's message.
        QCOMPARE(f.prompts.calls[1].text, "\"" + f.Path("bad.dbf") + "\" " + message);
        QVERIFY(!f.InDatabaseMode());
        // After the refusal the plain memo shows again, the plain city keeps "Plainville", the
        // table is closed and Mass Print stays off.
        QVERIFY(!f.Get<QPlainTextEdit>("memoAddress")->isHidden());
        QCOMPARE(f.Edit("editCity")->text(), QStringLiteral("Plainville"));
        QVERIFY(!f.Table().Active());
        QVERIFY(!f.window->findChild<QAction*>("MIMassPrint")->isEnabled());
        QCOMPARE(f.window->RecipientCity(), QStringLiteral("Plainville"));
    }

    // A file that is no table ends in the engine's error.
    void fileThatIsNoTable() {
        // Plain text under a ".dbf" name, read by the engine as a table.
        DatabaseFixture& f = *f_;
        QFile text(f.Path("notes.dbf"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("just some text, not a table at all\n");
        text.close();
        QList<int> exits;
        // The exit hook records exit codes instead of ending the test process.
        f.window->SetExitHook([&](int code) { exits.append(code); });
        // With `halt` alive, the engine's error shows as a "Halted" prompt whose text starts with
        // "Error # ", and the exit hook is called once.
        const EngineErrorsHaltTheProgram halt(*f.window);
        f.OpenDatabase(f.Path("notes.dbf"));
        QCOMPARE(f.prompts.Kinds(), (QStringList{"OpenFile", "Halted"}));
        QVERIFY2(f.prompts.calls[1].text.startsWith("Error # "),
                 qPrintable(f.prompts.calls[1].text));
        QCOMPARE(exits.size(), 1);
        QVERIFY(!f.InDatabaseMode());
    }

    // Tables made by another tool, dBASE III with a .dbt memo and FoxPro with
    // an .fpt memo, browse and take edits.
    void tablesOfAnotherTool_data() {
        // One row per kind of tool table; tablesOfAnotherToolPrint reuses these rows.
        QTest::addColumn<QString>("kind");
        QTest::newRow("dBASE III") << "db3";
        QTest::newRow("FoxPro") << "fp";
    }

    void tablesOfAnotherTool() {
        QFETCH(QString, kind);
        DatabaseFixture& f = *f_;
        QVERIFY(MakeWithDbf(f.Path("tool.dbf"), kind));
        f.OpenDatabase(f.Path("tool.dbf"));
        QVERIFY(f.InDatabaseMode());
        QCOMPARE(f.Order(), QStringLiteral("1/2"));
        // The first record's memo has two lines, the last one three, and its ZIP is stored as
        // "44301-1234".
        QCOMPARE(f.window->RecipientNameLines(), (QStringList{"Ann Lee", "1 Main St"}));
        f.Press(TzNavigator::Last);
        QCOMPARE(f.window->RecipientNameLines(), (QStringList{"Bob Roe", "Suite 5", "2 Oak Ave"}));
        QCOMPARE(f.window->RecipientZipText(), QStringLiteral("44301-1234"));
        // Typing two lines over the three-line memo replaces all of it; the post stores the two
        // lines joined by CR LF.
        f.TypeMemo({"Bob Roe", "Suite 6"});
        f.Press(TzNavigator::Post);
        QCOMPARE(Records(f.Path("tool.dbf"))[1].toObject().value("ADDRESS").toString(),
                 QStringLiteral("Bob Roe\r\nSuite 6"));
    }

    // Two programs on one database: a posted edit shows in the other after
    // Refresh; a record the other holds refuses the post, and nothing is lost.
    void twoProgramsOnOneDatabase() {
        // A second TTzDbf object on the same file, configured as the address table is, plays the
        // other program; it edits and posts its current record's city.
        DatabaseFixture& f = *f_;
        QVERIFY(MakeWithDbf(f.Path("shared.dbf"), "db3"));
        f.OpenDatabase(f.Path("shared.dbf"));

        tables::TTzDbf other("TzDbfAddress");
        addresses::ConfigureAddressTable(other);
        other.SetDbfFileName(f.Path("shared.dbf").toStdString());
        other.Open();
        other.Edit();
        other.SetFieldAsString("city", "Cleveland");
        other.Post();
        // The window still shows the value it read, "Dayton", until Refresh reads the record
        // again.
        QCOMPARE(f.Edit("tzeditCity")->text(), QStringLiteral("Dayton"));
        f.Press(TzNavigator::Refresh);
        QCOMPARE(f.Edit("tzeditCity")->text(), QStringLiteral("Cleveland"));

        {
            // A lock on record 1 of the file is taken from outside the window's table, given that
            // table's header and record lengths; Held() is checked so the rest of the block only
            // runs with the lock taken.
            const ForeignRecordLock lock(f.Path("shared.dbf"), f.Table().HeaderLength(),
                                         f.Table().RecordLength(), 1);
            QVERIFY(lock.Held());
            f.TypeInto("tzeditCity", "Toledo");
            f.Press(TzNavigator::Post);
            QCOMPARE(f.prompts.calls.last().kind, QStringLiteral("Information"));
            // The refused post shows "Lock failed [Post]" as information and keeps the edit, with
            // "Toledo" still in the field.
            QCOMPARE(f.prompts.calls.last().text, QStringLiteral("Lock failed [Post]"));
            QVERIFY(f.Mode().DataSource().Editing());
            QCOMPARE(f.Edit("tzeditCity")->text(), QStringLiteral("Toledo"));
            // Exit keeps the window in database mode while the edit cannot be written.
            f.Get<QPushButton>("btnExit")->click();
            QVERIFY(f.InDatabaseMode());
            QCOMPARE(f.prompts.calls.last().text, QStringLiteral("Lock failed [Post]"));
            // So does closing the window.
            f.window->close();
            QVERIFY(f.window->isVisible());
            QCOMPARE(f.Edit("tzeditCity")->text(), QStringLiteral("Toledo"));
        }
        // The lock ended with its block, so the same post now goes through, and the other table
        // sees "Toledo" after its own Refresh.
        f.Press(TzNavigator::Post);
        QVERIFY(!f.Mode().DataSource().Editing());
        other.Refresh();
        QCOMPARE(other.FieldAsString("city"), std::string("Toledo"));
        other.Close();
    }

    // Exit while another program has the database open leaves the marked
    // records for a later Exit instead of ending the program.
    void exitWhileAnotherProgramUsesIt() {
        // One record is marked, and a second TTzDbf object keeps the file open while Exit is
        // clicked.
        DatabaseFixture& f = *f_;
        QVERIFY(MakeWithDbf(f.Path("busy.dbf"), "db3"));
        f.OpenDatabase(f.Path("busy.dbf"));
        f.prompts.confirmAnswers = {true};
        f.Press(TzNavigator::Delete);
        tables::TTzDbf other("TzDbfAddress");
        addresses::ConfigureAddressTable(other);
        other.SetDbfFileName(f.Path("busy.dbf").toStdString());
        other.Open();
        QList<int> exits;
        f.window->SetExitHook([&](int code) { exits.append(code); });
        const EngineErrorsHaltTheProgram halt(*f.window);
        f.Get<QPushButton>("btnExit")->click();
        // No exit code is recorded: Exit leaves database mode with an information box instead of
        // halting.
        QVERIFY(exits.isEmpty());
        QVERIFY(!f.InDatabaseMode());
        QCOMPARE(f.prompts.calls.last().kind, QStringLiteral("Information"));
        // Both records are still in the file after the other table closes, since no pack happened;
        // a later open and Exit packs it to one.
        other.Close();
        QCOMPARE(Records(f.Path("busy.dbf")).size(), 2);
        f.OpenDatabase(f.Path("busy.dbf"));
        f.Get<QPushButton>("btnExit")->click();
        QCOMPARE(Records(f.Path("busy.dbf")).size(), 1);
    }

    // Paste fills the record's fields; the record's lines move down.
    void pasteFillsTheRecord() {
        // On the last record, Bob Roe's, the pasted text fills the recipient: its name takes the
        // first line, an empty line follows, and the record's remaining lines move down under
        // them; city and state come from "Springfield, IL 62704".
        DatabaseFixture& f = *f_;
        QVERIFY(MakeWithDbf(f.Path("paste.dbf"), "db3"));
        f.OpenDatabase(f.Path("paste.dbf"));
        f.Press(TzNavigator::Last);
        f.Edit("editCity")->setText("Plain");
        f.window->PasteRecipient("Carl Doe\r\nSpringfield, IL 62704\r\n");
        QCOMPARE(f.window->RecipientNameLines(),
                 (QStringList{"Carl Doe", "", "Suite 5", "2 Oak Ave"}));
        QCOMPARE(f.window->RecipientCity(), QStringLiteral("Springfield"));
        QCOMPARE(f.window->RecipientState(), QStringLiteral("IL"));
        // The hidden plain city is emptied by the paste, while the data-aware city takes
        // "Springfield".
        QCOMPARE(f.Edit("editCity")->text(), QString()); // cleared, as Clear does
        f.Press(TzNavigator::Post);
        QCOMPARE(Records(f.Path("paste.dbf"))[1].toObject().value("CITY").toString(),
                 QStringLiteral("Springfield"));
    }

    // Three records, one of them marked deleted: three mailers with the next
    // numbers, three log rows, the sequence saved after each, the position
    // on the last record.
    void massPrintPrintsEveryRecord() {
        // The two records of "db3" and one inserted: moving to the first record writes the insert,
        // as its log row shows, then the second record, Bob Roe's, is marked deleted and still
        // gets a mailer.
        DatabaseFixture& f = *f_;
        QVERIFY(MakeWithDbf(f.Path("three.dbf"), "db3"));
        f.OpenDatabase(f.Path("three.dbf"));
        f.Press(TzNavigator::Insert);
        f.TypeMemo({"Cy Poe", "9 Pine Rd"});
        f.TypeInto("tzeditCity", "Toledo");
        f.TypeInto("tzeditState", "OH");
        f.TypeInto("tzeditZip", "43604");
        f.Press(TzNavigator::First);
        f.prompts.confirmAnswers = {true};
        f.Press(TzNavigator::Next);
        f.Press(TzNavigator::Delete);
        const QString pdf = f.Path("mailer.pdf");
        // PrintInto sends the printed mailers to this PDF; the "Re" text goes into every log row's
        // RE.
        f.PrintInto(pdf);
        f.Edit("editRe")->setText("Lease 12");

        // Two dialogs are expected for three mailers: ticking cbDontShow in the second lets the
        // third print without one. The first dialog finds the serial already at "00000001".
        QStringList savedSerials;
        ModalDriver driver;
        driver.Expect("TF_Mailer", [&](QDialog* dialog) {
            savedSerials.append(QString::fromStdString(f.settings.SerialNum));
            Click(dialog, "btnOK");
        });
        driver.Expect("TF_Mailer", [&](QDialog* dialog) {
            QCOMPARE(f.Order(), QStringLiteral("2/3"));
            Child<QCheckBox>(dialog, "cbDontShow")->setChecked(true);
            Click(dialog, "btnOK");
        });
        // The Yes answers the count question, whose text counts three labels, the marked record
        // among them.
        f.prompts.confirmAnswers = {true};
        f.window->findChild<QAction*>("MIMassPrint")->trigger();
        QVERIFY(driver.Done());
        QCOMPARE(f.prompts.calls.last().text,
                 QStringLiteral("You are about to print 3 labels.\n\rWould you like to continue?"));
        QCOMPARE(savedSerials, QStringList{"00000001"});
        QCOMPARE(f.Order(), QStringLiteral("3/3"));
        // After the run the counter stands on the third record and the serial at "00000003", in
        // memory and in the settings file.
        QCOMPARE(f.settings.SerialNum, std::string("00000003"));
        QVERIFY(f.sandbox.ReadSettings().contains("SerialNum=00000003"));
        QVERIFY(f.window->EntryLooksPrinted());

        // The log table's rows follow the print order: serials 1 to 3 in grouped form, the first
        // name line of each record, and the Re text on each.
        const QJsonArray rows = Records(QString::fromStdString(f.window->ReportTableFile()));
        QCOMPARE(rows.size(), 3);
        const char* serials[] = {"00000001", "00000002", "00000003"};
        const char* names[] = {"Ann Lee", "Bob Roe", "Cy Poe"};
        for (int i = 0; i < 3; ++i) {
            const QJsonObject row = rows[i].toObject();
            QCOMPARE(row.value("MAILERNUM").toString(), Grouped(serials[i]));
            QCOMPARE(row.value("SENTNAME0").toString(), QString::fromLatin1(names[i]));
            QCOMPARE(row.value("RE").toString(), QStringLiteral("Lease 12"));
        }
        QCOMPARE(rows[2].toObject().value("ZIP").toString(), QStringLiteral("43604"));
        // The printer's file holds the last mailer.
        QVERIFY(PdfText(pdf).contains("Cy Poe"));
    }

    // Cancel in the first Mailer Number dialog prints nothing: no serial used, no PDF, no log
    // table.
    void massPrintCancelledAtTheFirstDialog() {
        DatabaseFixture& f = *f_;
        QVERIFY(MakeWithDbf(f.Path("none.dbf"), "db3"));
        f.OpenDatabase(f.Path("none.dbf"));
        f.Press(TzNavigator::Last);
        f.PrintInto(f.Path("none.pdf"));
        const std::string serial = f.settings.SerialNum;
        ModalDriver driver;
        driver.Expect("TF_Mailer", [](QDialog* dialog) { Click(dialog, "btnCancel"); });
        f.prompts.confirmAnswers = {true};
        f.window->findChild<QAction*>("MIMassPrint")->trigger();
        QVERIFY(driver.Done());
        QCOMPARE(f.settings.SerialNum, serial);
        QVERIFY(!QFileInfo::exists(f.Path("none.pdf")));
        QVERIFY(!QFileInfo::exists(QString::fromStdString(f.window->ReportTableFile())));
        // Last was pressed before, yet the counter stands at "1/2": the run moved to the first
        // record before its dialog and stays there.
        QCOMPARE(f.Order(), QStringLiteral("1/2"));
        QVERIFY(!f.window->EntryLooksPrinted());
    }

    // The progress window's Cancel stops the run before the next mailer,
    // which uses no number.
    void massPrintStoppedFromTheProgressWindow() {
        // The progress window is checked and cancelled from inside the first dialog; the OK still
        // prints that mailer.
        DatabaseFixture& f = *f_;
        QVERIFY(MakeWithDbf(f.Path("stop.dbf"), "db3"));
        f.OpenDatabase(f.Path("stop.dbf"));
        f.PrintInto(f.Path("stop.pdf"));
        ModalDriver driver;
        driver.Expect("TF_Mailer", [&](QDialog* dialog) {
            auto* progress = f.window->findChild<QProgressDialog*>("MassPrintProgress");
            QVERIFY(progress != nullptr);
            QCOMPARE(progress->windowTitle(), QStringLiteral("Mass Print"));
            // "Mailer 1 of 2": the number of the mailer in hand, then the count of records.
            QCOMPARE(progress->labelText(), QStringLiteral("Mailer 1 of 2"));
            progress->cancel();
            Click(dialog, "btnOK");
        });
        f.prompts.confirmAnswers = {true};
        f.window->findChild<QAction*>("MIMassPrint")->trigger();
        QVERIFY(driver.Done());
        // One mailer printed: serial "00000001", one log row, and the counter on the second
        // record, where the run stopped.
        QCOMPARE(f.settings.SerialNum, std::string("00000001"));
        const QJsonArray rows = Records(QString::fromStdString(f.window->ReportTableFile()));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].toObject().value("MAILERNUM").toString(), Grouped("00000001"));
        QCOMPARE(f.Order(), QStringLiteral("2/2"));
    }

    // The progress window covers neither the recipient's fields, which show
    // the address being printed, nor the Mailer Number dialog.
    void massPrintProgressCoversNothing() {
        // Checked in each of the two dialogs: the progress window lies wholly on its screen's
        // available area and meets neither the dialog nor the listed fields.
        DatabaseFixture& f = *f_;
        QVERIFY(MakeWithDbf(f.Path("clear.dbf"), "db3"));
        f.OpenDatabase(f.Path("clear.dbf"));
        f.PrintInto(f.Path("clear.pdf"));
        const auto onScreen = [](const QWidget* widget) {
            // frameGeometry of a top-level window is in screen coordinates, so the child widgets
            // are mapped to global coordinates before the comparison.
            return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        };
        QStringList overlaps;
        int seen = 0;
        const auto check = [&](QDialog* dialog) {
            ++seen;
            auto* progress = f.window->findChild<QProgressDialog*>("MassPrintProgress");
            QVERIFY(progress != nullptr);
            QVERIFY(progress->isVisible());
            const QRect box = progress->frameGeometry();
            QVERIFY(progress->screen()->availableGeometry().contains(box));
            if (box.intersects(dialog->frameGeometry())) {
                overlaps.append(QStringLiteral("the Mailer Number dialog"));
            }
            for (const char* name : {"tzmemoAddress", "tzeditCity", "tzeditState", "tzeditZip",
                                     "labelOrder", "labelDatabaseName"}) {
                if (box.intersects(onScreen(f.Get<QWidget>(name)))) {
                    overlaps.append(QString::fromLatin1(name));
                }
            }
            Click(dialog, "btnOK");
        };
        ModalDriver driver;
        driver.Expect("TF_Mailer", check);
        driver.Expect("TF_Mailer", check);
        f.prompts.confirmAnswers = {true};
        f.window->findChild<QAction*>("MIMassPrint")->trigger();
        QVERIFY(driver.Done());
        QCOMPARE(seen, 2);
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(", ")));
    }

    // Mass Print keeps Print's rule: each mailer goes to the printer under the
    // hourglass, while neither the Mailer Number dialog nor a box shows under
    // it, and none stays after the run. Here the second mailer is refused for
    // the unset customer ID.
    void massPrintShowsNothingUnderTheHourglass() {
        // RecordedPrints stands in for the printer; each document begun records whether the wait
        // cursor was the override cursor at that moment.
        DatabaseFixture& f = *f_;
        QVERIFY(MakeWithDbf(f.Path("glass.dbf"), "db3"));
        f.OpenDatabase(f.Path("glass.dbf"));
        RecordedPrints prints;
        f.window->SetPageSource(prints.Source());
        QList<bool> dialogUnderHourglass;
        ModalDriver driver;
        // The first dialog's OK prints one mailer; the override cursor is checked while the dialog
        // shows.
        driver.Expect("TF_Mailer", [&](QDialog* dialog) {
            dialogUnderHourglass.append(QApplication::overrideCursor() != nullptr);
            Click(dialog, "btnOK");
        });
        driver.Expect("TF_Mailer", [&](QDialog* dialog) {
            dialogUnderHourglass.append(QApplication::overrideCursor() != nullptr);
            // "00-000-0000" as the customer ID makes the second mailer refused with an error
            // prompt.
            Child<QLineEdit>(dialog, "editCustID")->setText(QStringLiteral("00-000-0000"));
            Click(dialog, "btnOK");
        });
        f.prompts.confirmAnswers = {true};
        f.window->findChild<QAction*>("MIMassPrint")->trigger();
        QVERIFY(driver.Done());
        // Neither dialog showed under an override cursor; the one document begun had the wait
        // cursor; one document was ended, that is printed.
        QCOMPARE(dialogUnderHourglass, (QList<bool>{false, false}));
        QCOMPARE(prints.hourglass, std::vector<bool>{true});
        QCOMPARE(prints.Printed().size(), size_t(1));
        QCOMPARE(f.prompts.Kinds(), (QStringList{"OpenFile", "Confirm", "Error"}));
        QCOMPARE(f.prompts.calls.last().text,
                 QStringLiteral("You can not print a Mailer with \"00-000-0000\" as a Customer "
                                "ID. (DUNS No.)\nPlease enter in a Customer ID (DUNS No.), and "
                                "try again."));
        // The error box did not show under the hourglass, and no override cursor is left after the
        // run.
        QCOMPARE(f.prompts.ShownUnderHourglass(), QStringList());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // An edit in hand is written before the run, also when the question is
    // answered No.
    void massPrintWritesAnEditInHandFirst() {
        // The typed city is written when Mass Print starts, before its question, and stays written
        // after the No.
        DatabaseFixture& f = *f_;
        QVERIFY(MakeWithDbf(f.Path("edit.dbf"), "db3"));
        f.OpenDatabase(f.Path("edit.dbf"));
        f.TypeInto("tzeditCity", "Kettering");
        f.prompts.confirmAnswers = {false};
        f.window->findChild<QAction*>("MIMassPrint")->trigger();
        // Two records, two labels in the question.
        QCOMPARE(f.prompts.calls.last().text,
                 QStringLiteral("You are about to print 2 labels.\n\rWould you like to continue?"));
        QCOMPARE(Records(f.Path("edit.dbf"))[0].toObject().value("CITY").toString(),
                 QStringLiteral("Kettering"));
    }

    // Tables of another tool print from database mode like any other.
    void tablesOfAnotherToolPrint_data() { tablesOfAnotherTool_data(); }

    // Ticking cbDontShow in the first dialog lets the second mailer print without one; the log's
    // second row holds the third name line and the ZIP of that record.
    void tablesOfAnotherToolPrint() {
        QFETCH(QString, kind);
        DatabaseFixture& f = *f_;
        QVERIFY(MakeWithDbf(f.Path("tool.dbf"), kind));
        f.OpenDatabase(f.Path("tool.dbf"));
        f.PrintInto(f.Path("tool.pdf"));
        ModalDriver driver;
        driver.Expect("TF_Mailer", [&](QDialog* dialog) {
            Child<QCheckBox>(dialog, "cbDontShow")->setChecked(true);
            Click(dialog, "btnOK");
        });
        f.prompts.confirmAnswers = {true};
        f.window->findChild<QAction*>("MIMassPrint")->trigger();
        QVERIFY(driver.Done());
        const QJsonArray rows = Records(QString::fromStdString(f.window->ReportTableFile()));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].toObject().value("SENTNAME2").toString(), QStringLiteral("2 Oak Ave"));
        QCOMPARE(rows[1].toObject().value("ZIP").toString(), QStringLiteral("44301-1234"));
        // The PDF holds the last mailer printed, Bob Roe's.
        QVERIFY(PdfText(f.Path("tool.pdf")).contains("Bob Roe"));
    }

    // Print prints the record on screen, not the hidden plain fields.
    void printTakesTheRecordOnScreen() {
        // The hidden plain memo holds another name, so the log row shows which fields the print
        // took.
        DatabaseFixture& f = *f_;
        QVERIFY(MakeWithDbf(f.Path("one.dbf"), "fp"));
        f.Get<QPlainTextEdit>("memoAddress")->setPlainText("Plain Person");
        f.OpenDatabase(f.Path("one.dbf"));
        f.Press(TzNavigator::Last);
        f.PrintInto(f.Path("one.pdf"));
        ModalDriver driver;
        driver.Expect("TF_Mailer", [](QDialog* dialog) { Click(dialog, "btnOK"); });
        // Print makes a single mailer from the record on screen, after one Mailer Number dialog.
        Click(f.window.get(), "btnPrint");
        QVERIFY(driver.Done());
        const QJsonArray rows = Records(QString::fromStdString(f.window->ReportTableFile()));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].toObject().value("SENTNAME0").toString(), QStringLiteral("Bob Roe"));
        QCOMPARE(rows[0].toObject().value("CITY").toString(), QStringLiteral("Akron"));
        QCOMPARE(rows[0].toObject().value("ZIP").toString(), QStringLiteral("44301-1234"));
        QVERIFY(PdfText(f.Path("one.pdf")).contains("Bob Roe"));
        QVERIFY(f.window->EntryLooksPrinted());
    }

    // An import into the open database closes it while it runs and shows it
    // again afterwards with its new records counted.
    void importIntoTheOpenDatabase() {
        // A city typed on the first record stays in hand while the import runs.
        DatabaseFixture& f = *f_;
        QVERIFY(MakeWithDbf(f.Path("open.dbf"), "db3"));
        f.OpenDatabase(f.Path("open.dbf"));
        f.TypeInto("tzeditCity", "Xenia");
        QFile text(f.Path("more.csv"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("\"Dee Fox\",\"3 Ash Ct\",\"\",\"\",\"Kent\",\"OH\",\"44240\"\r\n");
        text.close();
        // The file answers are taken in turn: the CSV for the open dialog, then the open table for
        // the save dialog; the three-way answer 2 is Append.
        f.prompts.fileAnswers = {f.Path("more.csv"), f.Path("open.dbf")};
        f.prompts.threeWayAnswers = {2}; // Append
        f.window->findChild<QAction*>("MIImport")->trigger();
        // After the import the table is open again, counting three records, still on the first
        // with "Xenia" showing; the appended CSV row is the third, city "Kent".
        QVERIFY(f.InDatabaseMode());
        QVERIFY(f.Table().Active());
        QCOMPARE(f.Order(), QStringLiteral("1/3"));
        QCOMPARE(f.Edit("tzeditCity")->text(), QStringLiteral("Xenia"));
        const QJsonArray records = Records(f.Path("open.dbf"));
        QCOMPARE(records.size(), 3);
        QCOMPARE(records[2].toObject().value("CITY").toString(), QStringLiteral("Kent"));
    }

    // An address of four lines shows whole in the recipient's memo, plain
    // and in database mode, without scrolling.
    void addressMemoShowsFourLines_data() {
        // The same four lines typed into the plain memo and into the data-aware one.
        QTest::addColumn<bool>("database");
        QTest::newRow("plain") << false;
        QTest::newRow("database") << true;
    }

    void addressMemoShowsFourLines() {
        QFETCH(bool, database);
        DatabaseFixture& f = *f_;
        const QStringList lines{"Jane Q Public", "Acme Legal LLP", "Suite 1200", "400 Oak Avenue"};
        QPlainTextEdit* memo = nullptr;
        if (database) {
            f.OpenDatabase(f.Path("four.dbf"));
            f.TypeMemo(lines);
            memo = f.Get<QPlainTextEdit>("tzmemoAddress");
        } else {
            memo = f.Get<QPlainTextEdit>("memoAddress");
            // The plain memo gets the focus first so the key clicks reach it; Return separates the
            // lines as typing would.
            memo->setFocus(Qt::TabFocusReason);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0) {
                    QTest::keyClick(memo, Qt::Key_Return);
                }
                QTest::keyClicks(memo, lines[i]);
            }
        }
        // Lets layout and scrolling finish before the cursor rectangles are measured.
        QApplication::processEvents();
        // toPlainText joins the document's blocks with "\n", so four typed lines compare equal to
        // the joined list.
        QCOMPARE(memo->toPlainText(), lines.join('\n'));
        // The cursor stands at the end of the fourth line, the view where
        // typing left it: the first line's top and the last one's bottom
        // both lie within the view.
        QTextCursor start(memo->document());
        // cursorRect is in viewport coordinates: a top at or below zero means the first line is
        // not scrolled off above, and a bottom under the viewport's height means the fourth line's
        // bottom is visible.
        start.movePosition(QTextCursor::Start);
        QTextCursor end(memo->document());
        end.movePosition(QTextCursor::End);
        const int height = memo->viewport()->height();
        QVERIFY2(memo->cursorRect(start).top() >= 0,
                 qPrintable(QString::number(memo->cursorRect(start).top())));
        QVERIFY2(
            memo->cursorRect(end).bottom() < height,
            qPrintable(QStringLiteral("%1 of %2").arg(memo->cursorRect(end).bottom()).arg(height)));
    }

    // Overwrite needs the database alone. While another program has it open
    // the import ends with its error, the program goes on, and the database
    // and the other program's hold on it stay as they were.
    void overwriteWhileAnotherProgramHasIt() {
        // The table stays open in the window while the import's overwrite runs, with the exit hook
        // and `halt` in place to show whether the engine's error ends the program.
        DatabaseFixture& f = *f_;
        QVERIFY(MakeWithDbf(f.Path("held.dbf"), "db3"));
        f.OpenDatabase(f.Path("held.dbf"));
        QFile text(f.Path("new.csv"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("\"Dee Fox\",\"3 Ash Ct\",\"\",\"\",\"Kent\",\"OH\",\"44240\"\r\n");
        text.close();
        QList<int> exits;
        f.window->SetExitHook([&](int code) { exits.append(code); });
        const EngineErrorsHaltTheProgram halt(*f.window);
        // Clearing the recorded prompts first lets Kinds() list only this import's prompts; the
        // three-way answer 1 is Overwrite.
        const auto overwrite = [&f] {
            f.prompts.calls.clear();
            f.prompts.fileAnswers = {f.Path("new.csv"), f.Path("held.dbf")};
            f.prompts.threeWayAnswers = {1}; // Overwrite
            f.window->findChild<QAction*>("MIImport")->trigger();
        };
        {
            // The other program's table lives only within this block.
            tables::TTzDbf other("TzDbfAddress");
            addresses::ConfigureAddressTable(other);
            other.SetDbfFileName(f.Path("held.dbf").toStdString());
            other.Open();
            overwrite();
            QCOMPARE(exits, QList<int>());
            QCOMPARE(f.prompts.Kinds(),
                     (QStringList{"OpenFile", "SaveFile", "AskThreeWay", "Error"}));
            const QString shown = f.prompts.calls.last().text;
            // The error text starts with the engine's error and its number and names the table's
            // path.
            QVERIFY2(shown.startsWith(QStringLiteral("Error on import: Error # 32 (File sharing "
                                                     "violation)")),
                     qPrintable(shown));
            QVERIFY2(shown.contains(f.Path("held.dbf")), qPrintable(shown));
            // The other program's table reads on.
            QCOMPARE(other.RecCount(), 2);
            other.Last();
            QCOMPARE(QString::fromStdString(other.FieldAsString("city")), QStringLiteral("Akron"));
        }
        // The window's own table is still open at "1/2", and the file's two records are unchanged.
        QVERIFY(f.InDatabaseMode());
        QVERIFY(f.Table().Active());
        QCOMPARE(f.Order(), QStringLiteral("1/2"));
        const QJsonArray kept = Records(f.Path("held.dbf"));
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept[0].toObject().value("CITY").toString(), QStringLiteral("Dayton"));
        QCOMPARE(kept[1].toObject().value("CITY").toString(), QStringLiteral("Akron"));

        // Once the other program has let it go the same overwrite goes through.
        overwrite();
        QCOMPARE(f.prompts.calls.last().text, QStringLiteral("Import Done."));
        const QJsonArray replaced = Records(f.Path("held.dbf"));
        QCOMPARE(replaced.size(), 1);
        QCOMPARE(replaced[0].toObject().value("CITY").toString(), QStringLiteral("Kent"));
        QCOMPARE(f.Order(), QStringLiteral("1/1"));
        QCOMPARE(exits, QList<int>());
    }

    // One row per navigator button with its object name, tooltip and key; the button is passed as
    // an int, so the column is plain int and the test casts it back.
    void navigatorButtons_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QKeySequence>("key");
        const struct {
            TzNavigator::Button button;
            const char* name;
            const char* hint;
            QKeySequence key;
        } rows[] = {
            {TzNavigator::First, "nbFirst", "First record", QKeySequence("Ctrl+Home")},
            {TzNavigator::Prior, "nbPrior", "Prior record", QKeySequence("Ctrl+PgUp")},
            {TzNavigator::Next, "nbNext", "Next record", QKeySequence("Ctrl+PgDown")},
            {TzNavigator::Last, "nbLast", "Last record", QKeySequence("Ctrl+End")},
            {TzNavigator::Insert, "nbInsert", "Insert record", QKeySequence("Ins")},
            {TzNavigator::Delete, "nbDelete", "Delete record", QKeySequence("Ctrl+Del")},
            {TzNavigator::Post, "nbPost", "Post edit", QKeySequence("Ctrl+Return")},
            {TzNavigator::Cancel, "nbCancel", "Cancel edit", QKeySequence("Esc")},
            {TzNavigator::Refresh, "nbRefresh", "Refresh data", QKeySequence("F5")},
        };
        // Each row is named by the button's object name, so a failure names the button.
        for (const auto& row : rows) {
            QTest::newRow(row.name) << int(row.button) << row.name << row.hint << row.key;
        }
    }

    // Nine buttons in the navigator's order, each with its hint, and the keys
    // that press them from the database fields.
    void navigatorButtons() {
        // buttons[button] holds only while the enum's value equals the button's place among the
        // navigator's tool buttons, which the comparison with ButtonOf checks for each of the
        // nine.
        QFETCH(int, button);
        QFETCH(QString, name);
        QFETCH(QString, hint);
        QFETCH(QKeySequence, key);
        DatabaseFixture& f = *f_;
        auto* navigator = f.Get<TzNavigator>("tznavigator1");
        const auto buttons = navigator->findChildren<QToolButton*>();
        QCOMPARE(buttons.size(), qsizetype(9));
        QToolButton* own = navigator->ButtonOf(static_cast<TzNavigator::Button>(button));
        QCOMPARE(own, buttons[button]);
        QCOMPARE(own->objectName(), name);
        QCOMPARE(own->toolTip(), hint);
        // A button needs an icon or a text, else it would show empty.
        QVERIFY(!own->icon().isNull() || !own->text().isEmpty());
        QCOMPARE(TzNavigator::KeyOf(static_cast<TzNavigator::Button>(button)), key);
    }

private:
    // Made in init and reset in cleanup, so each test gets a fresh window, table and prompt
    // recorder.
    std::unique_ptr<DatabaseFixture> f_;
};

// QTEST_MAIN makes the application object and runs each private slot as a test, each data function
// feeding its namesake row by row; the .moc include builds the Q_OBJECT class declared in this
// file.
QTEST_MAIN(AddressDatabaseTest)
#include "test_address_database.moc"
