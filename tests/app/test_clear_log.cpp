// Report > Clear through the main window: the empty log, the question, the
// save into a new or an existing table, and the saves that must not empty the
// log.

#include "MainFixture.h"
#include "PrintTestSupport.h"

#include "ClearLog.h"
#include "DbfDate.h"
#include "LogRecord.h"
#include "LogTable.h"
#include "MailerEntry.h"

#include <QAction>
#include <QDate>
#include <QFile>

using namespace vell3;
using namespace vell3::test;

namespace {

// Each test gets a fresh MainFixture from init, fills the window's report log with rows made here,
// scripts the answers the fixture's prompts will give, and fires the clear action. It then checks
// the order of prompt kinds recorded in prompts.calls and their texts, and the bytes or rows of
// the log and of the chosen target. Row sets every field to the same values except the name and
// mailer number, and dates each row today, which the rdate check in yesToExistingFile relies on.
log::LogRecord Row(const char* name, const char* number) {
    log::LogRecord record;
    record.sentname = {name, "1 Main St", "", ""};
    record.city = "Dayton";
    record.state = "OH";
    record.zip = "45402";
    record.rdate = mailing::Today();
    record.mailernum = number;
    record.postage = "   0.39";
    record.certified = "   2.40";
    record.restricted = " ";
    record.returnFee = "   1.85";
    record.total = "   4.64";
    return record;
}

// Gives an empty array when the file cannot be opened, so a missing file compares equal to empty
// bytes.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes the first sent-to line of each row in table order; a row without that field adds an empty
// string.
QStringList Names(const QJsonArray& rows) {
    QStringList names;
    for (const QJsonValue& row : rows) {
        names.append(row.toObject()["sentname0"].toString());
    }
    return names;
}

} // namespace

class ClearLogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MainFixture> f_;
    // Created before f_ in init and reset after it in cleanup, so it records engine errors over
    // the fixture's whole life.
    std::unique_ptr<EngineErrorRecorder> engine_;

    // Every helper and test works on whatever table file the window reports as its log.
    std::string Log() const { return f_->window->ReportTableFile(); }
    QString LogPath() const { return QString::fromStdString(Log()); }
    // The saved folder is made in init and set as the address folder, so proposed save names and
    // any stray copies land here.
    QString Folder() const { return f_->sandbox.dir.path() + QStringLiteral("/saved"); }
    // An unreadable table stops the whole run through qFatal, not only the current test.
    QJsonArray Rows(const QString& path) {
        bool ok = false;
        QJsonArray rows = ReadTableWithDbfread(path, &ok);
        if (!ok) {
            qFatal("the table does not read");
        }
        return rows;
    }
    // Alice then Bob, in that order; the name checks expect them after any rows the target already
    // had.
    void FillLog() {
        QVERIFY(log::AppendLogRecord(Log(), Row("Alice", "7112 3456 7890 0000 0429")));
        QVERIFY(log::AppendLogRecord(Log(), Row("Bob", "7112 3456 7890 0000 0436")));
    }
    // The checks read the recorded prompts as soon as trigger returns, so the whole clear must
    // finish inside this call.
    void TriggerClear() { f_->window->findChild<QAction*>("ClearReport1")->trigger(); }

private slots:
    void init() {
        engine_ = std::make_unique<EngineErrorRecorder>();
        f_ = std::make_unique<MainFixture>();
        QDir().mkpath(f_->sandbox.dir.path() + QStringLiteral("/saved"));
        QVERIFY(f_->Start());
        // The address folder is set only after Start has succeeded.
        f_->settings.AddressFolder = Folder().toStdString();
    }

    void cleanup() {
        // No box or dialog of the test showed under the hourglass.
        const QStringList underHourglass = f_ ? f_->prompts.ShownUnderHourglass() : QStringList();
        f_.reset();
        engine_.reset();
        QCOMPARE(underHourglass, QStringList());
    }

    void emptyLog_data() {
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("no log file yet") << false;
        QTest::newRow("log without rows") << true;
    }

    // Both a missing file and a file without rows give one error box and no save question.
    void emptyLog() {
        QFETCH(bool, fileExists);
        if (fileExists) {
            // Makes the log file exist with no rows in it.
            log::OpenLogForPrinting(Log());
        }
        TriggerClear();
        QCOMPARE(f_->prompts.Kinds(), QStringList{"Error"});
        QCOMPARE(f_->prompts.calls[0].text, QStringLiteral("Report is already empty."));
    }

    // Yes and a new file: the proposed name is today's short date without "/"
    // in the address folder; the file is an exact copy; the log is emptied.
    void yesToNewFile() {
        FillLog();
        // Taken after filling, then compared with the target to show the copy is byte for byte the
        // log.
        const QByteArray before = FileBytes(LogPath());
        const QString target = Folder() + QStringLiteral("/copy.dbf");
        // One answer per three-way question; fileAnswers is the path the save prompt returns.
        f_->prompts.confirmThreeAnswers = {Prompts::Answer::Yes};
        f_->prompts.fileAnswers = {target};
        TriggerClear();
        QCOMPARE(f_->prompts.Kinds(), (QStringList{"Confirm", "SaveFile"}));
        QCOMPARE(f_->prompts.calls[0].text,
                 QStringLiteral("Do you wish to save the data in the report?"));
        QString proposed = QString::fromStdString(tables::FormatShortDate(mailing::Today()));
        // The proposed text of the SaveFile call is a path; stripping the slashes keeps the date a
        // plain file name, and the next checks require exactly one slash between folder and name.
        proposed.remove('/');
        QCOMPARE(f_->prompts.calls[1].text, Folder() + "/" + proposed + ".dbf");
        QVERIFY(!f_->prompts.calls[1].text.contains(QStringLiteral("//")));
        QCOMPARE(FileBytes(target), before);
        QCOMPARE(Names(Rows(target)), (QStringList{"Alice", "Bob"}));
        QVERIFY(Rows(LogPath()).isEmpty());
    }

    // Saving into a table that already has Carol appends the log rows after hers instead of
    // replacing the file.
    void yesToExistingFile() {
        const QString target = Folder() + QStringLiteral("/earlier.dbf");
        QVERIFY(
            log::AppendLogRecord(target.toStdString(), Row("Carol", "7112 3456 7890 0000 0412")));
        FillLog();
        f_->prompts.confirmThreeAnswers = {Prompts::Answer::Yes};
        f_->prompts.fileAnswers = {target};
        TriggerClear();
        QCOMPARE(f_->prompts.Kinds(), (QStringList{"Confirm", "SaveFile"}));
        const QJsonArray rows = Rows(target);
        QCOMPARE(Names(rows), (QStringList{"Carol", "Alice", "Bob"}));
        QCOMPARE(rows[2].toObject()["mailernum"].toString(),
                 QStringLiteral("7112 3456 7890 0000 0436"));
        // Bob's date reads back as today in ISO form because Row stamps each record with today.
        QCOMPARE(rows[2].toObject()["rdate"].toString(),
                 QDate::currentDate().toString(Qt::ISODate));
        QVERIFY(Rows(LogPath()).isEmpty());
    }

    // The same in the real save dialog: choosing the existing copy brings no
    // "replace it?" question of the dialog's own, as nothing is replaced.
    void existingFileChosenInTheRealDialog() {
        const QString target = Folder() + QStringLiteral("/earlier.dbf");
        QVERIFY(
            log::AppendLogRecord(target.toStdString(), Row("Carol", "7112 3456 7890 0000 0412")));
        FillLog();
        f_->prompts.confirmThreeAnswers = {Prompts::Answer::Yes};
        // Real dialogs run instead of scripted answers; the driver expects one SaveFileDialog and
        // picks earlier.dbf in it.
        f_->prompts.realFileDialogs = true;
        ModalDriver driver;
        FileDialogChoice choice;
        driver.Expect("SaveFileDialog", [&](QDialog* dialog) {
            choice.Choose(dialog, QStringLiteral("earlier.dbf"));
        });
        TriggerClear();
        QVERIFY(driver.Done());
        QCOMPARE(driver.Seen(), QStringList{"SaveFileDialog"});
        // No overwrite question from the dialog, and the SaveFile call records that the command
        // decides what happens to an existing file.
        QCOMPARE(choice.questions, QStringList());
        QVERIFY(f_->prompts.calls[1].commandDecides);
        QCOMPARE(Names(Rows(target)), (QStringList{"Carol", "Alice", "Bob"}));
        QVERIFY(Rows(LogPath()).isEmpty());
    }

    // No empties the log without saving, Cancel leaves it untouched, and Yes with no scripted file
    // answer leaves the save cancelled yet still empties the log.
    void noAndCancelAndCancelledSave_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("no") << int(Prompts::Answer::No) << true;
        QTest::newRow("cancel") << int(Prompts::Answer::Cancel) << false;
        QTest::newRow("yes, save dialog cancelled") << int(Prompts::Answer::Yes) << true;
    }

    void noAndCancelAndCancelledSave() {
        QFETCH(int, answer);
        QFETCH(bool, emptied);
        FillLog();
        const QByteArray before = FileBytes(LogPath());
        f_->prompts.confirmThreeAnswers = {Prompts::Answer(answer)};
        TriggerClear();
        const bool yes = Prompts::Answer(answer) == Prompts::Answer::Yes;
        QCOMPARE(f_->prompts.Kinds(),
                 (yes ? QStringList{"Confirm", "SaveFile"} : QStringList{"Confirm"}));
        if (emptied) {
            QVERIFY(Rows(LogPath()).isEmpty());
        } else {
            QCOMPARE(FileBytes(LogPath()), before);
        }
        // In every case no file is written into the saved folder.
        QVERIFY(QDir(Folder()).entryList(QDir::Files).isEmpty());
    }

    // The log itself as the target, or a save that cannot be written: an
    // error box with the reason, the log as it was, the program running on.
    void failedSaveKeepsTheLog_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("itself");
        // The empty target stands for the log path, known only after init, and is replaced at run
        // time.
        QTest::newRow("the log itself") << QString() << true;
        QTest::newRow("a folder that does not exist") << "/nonexistent/folder/copy.dbf" << false;
        QTest::newRow("a file that is no table") << "notatable" << false;
    }

    void failedSaveKeepsTheLog() {
        QFETCH(QString, target);
        QFETCH(bool, itself);
        FillLog();
        const QByteArray before = FileBytes(LogPath());
        if (itself) {
            target = LogPath();
        } else if (target == "notatable") {
            // A file with the table extension but plain text content, so opening it as a table
            // fails.
            target = Folder() + QStringLiteral("/notes.dbf");
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("plain words, no table header here");
        }
        f_->prompts.confirmThreeAnswers = {Prompts::Answer::Yes};
        f_->prompts.fileAnswers = {target};
        TriggerClear();
        QCOMPARE(FileBytes(LogPath()), before);
        // A failed save must not show a Halted prompt.
        QVERIFY(!f_->prompts.Kinds().contains("Halted"));
        if (itself) {
            QCOMPARE(f_->prompts.Kinds(), (QStringList{"Confirm", "SaveFile", "Error"}));
            QCOMPARE(
                f_->prompts.calls[2].text,
                QString::fromStdString(log::LogSavedIntoItselfMessage(Log())).replace('\r', '\n'));
            QVERIFY(f_->prompts.calls[2].text.contains(LogPath()));
            QVERIFY(engine_->errors.empty());
        } else {
            // A target that cannot take the rows is a failed save, not an engine halt.
            QVERIFY(engine_->errors.empty());
            QCOMPARE(f_->prompts.Kinds(), (QStringList{"Confirm", "SaveFile", "Error"}));
            QVERIFY(f_->prompts.calls[2].text.contains(target));
        }
        // The window is still shown and the log still holds both rows after the error.
        QVERIFY(f_->window->isVisible());
        QCOMPARE(Rows(LogPath()).size(), 2);
    }
};

// Creates the application and runs each private slot with its data rows; the moc include is needed
// because the Q_OBJECT class lives in this file.
QTEST_MAIN(ClearLogTest)
#include "test_clear_log.moc"
