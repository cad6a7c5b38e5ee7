// Options > Name && Address Text Files: Import and Export through the menu,
// every question answered through the prompts.

#include "AppTestSupport.h"

#include "AddressTable.h"
#include "FileFilter.h"
#include "TTzDbf.h"
#include "TextFileCommands.h"

#include <QAction>
#include <QProgressDialog>

#include <vector>

using namespace vell3;
using namespace vell3::test;

namespace {

// The scripted prompts, also keeping the folder (with a proposed name) and the
// filter each file dialog was given.
class FilePrompts : public ScriptedPrompts {
public:
    // One file dialog call. For a save dialog, folder holds the full proposed path with its name,
    // not only a directory.
    struct FileCall {
        QString title;
        QString folder;
        QString filter;
    };
    QList<FileCall> fileCalls;

    // Records the call and then returns the next scripted answer, which the base class supplies.
    QString OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                         const QString& filter) override {
        fileCalls.append({title, folder, filter});
        return ScriptedPrompts::OpenFileName(parent, title, folder, filter);
    }
    QString SaveFileName(QWidget* parent, const QString& title, const QString& folder,
                         const QString& filter, ExistingFile existing) override {
        fileCalls.append({title, folder, filter});
        return ScriptedPrompts::SaveFileName(parent, title, folder, filter, existing);
    }
};

// One address row: the memo's lines plus the three fixed fields. The defaulted == compares every
// member, which lets QCOMPARE compare whole lists of rows.
struct Row {
    QStringList lines;
    QString city;
    QString state;
    QString zip;
    bool operator==(const Row&) const = default;
};

// Opens an existing table without creating one and reads records 1 to RecCount in order. A table
// with no records gives an empty list. Fixed fields are trimmed of their padding, so "OH" compares
// as written.
QList<Row> ReadRows(const QString& dbf) {
    tables::TTzDbf table("TzDbfCheck");
    table.SetCreateIfNotFound(false);
    table.SetDbfFileName(dbf.toStdString());
    table.Open();
    QList<Row> rows;
    const uint32_t count = table.RecCount();
    for (uint32_t n = 1; n <= count; ++n) {
        table.Go(n);
        std::vector<std::string> lines;
        table.GetMField("address", lines);
        Row row;
        for (const auto& line : lines) {
            row.lines.append(QString::fromStdString(line));
        }
        row.city = QString::fromStdString(table.GetField("city")).trimmed();
        row.state = QString::fromStdString(table.GetField("state")).trimmed();
        row.zip = QString::fromStdString(table.GetField("zip")).trimmed();
        rows.append(row);
    }
    return rows;
}

// Creates or opens the table with the program's own address field definitions, so import and
// export meet the layout they write themselves. Rows are appended in list order.
void WriteRows(const QString& dbf, const QList<Row>& rows) {
    tables::TTzDbf table("TzDbfSetUp");
    table.SetDbfFields(addresses::AddressDatabaseFieldDefinitions());
    table.SetDbfFileName(dbf.toStdString());
    table.Open();
    for (const Row& row : rows) {
        table.ClearRecord();
        std::vector<std::string> lines;
        for (const QString& line : row.lines) {
            lines.push_back(line.toStdString());
        }
        table.SetMField("address", lines);
        table.SetField("city", row.city.toStdString());
        table.SetField("state", row.state.toStdString());
        table.SetField("zip", row.zip.toStdString());
        table.ALock();
        table.AppendRec();
        table.UnLock();
    }
}

// Writes the bytes exactly as given, so CRLF line ends and quotes reach the import unchanged. A
// file that cannot be opened stops the whole run.
void WriteText(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write %s", qPrintable(path));
    }
    file.write(bytes);
}

// Returns an empty array for a file that cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same title is expected on the open dialog of both Import and Export.
const QString kOpenTitle = QStringLiteral("Read Name and Address from File");
const QString kDatabaseFound = QStringLiteral(
    "A database of the same name has been found in this location.  Would you like to overwrite "
    "this database, or append to this database?");
// Two lines with seven fields each, four address lines and then city, state and zip. The first
// line is quoted, the second is not; both have empty address lines.
const QByteArray kTwoLines = "\"Ann Lee\",\"12 Elm St\",\"\",\"\",\"Dayton\",\"OH\",\"45402\"\r\n"
                             "Bo Chen,,,,Troy,NY,12180\r\n";
// Empty address lines are expected to be dropped from the memo, so Ann Lee keeps two lines and Bo
// Chen keeps one.
const QList<Row> kTwoRows{{{"Ann Lee", "12 Elm St"}, "Dayton", "OH", "45402"},
                          {{"Bo Chen"}, "Troy", "NY", "12180"}};
// One existing row, used to tell Overwrite from Append in the results.
const QList<Row> kOldRows{{{"Old One"}, "Akron", "OH", "44308"}};

} // namespace

// Builds TF_Main directly with its own settings and scripted prompts, which answer every dialog,
// instead of through a fixture.
class TextFilesTest : public QObject {
    Q_OBJECT

private:
    Sandbox sandbox_;
    std::unique_ptr<FilePrompts> prompts_;
    std::unique_ptr<AppSettings> settings_;
    // The window is given references to *settings_ and *prompts_; cleanup destroys it before both
    // of them.
    std::unique_ptr<TF_Main> window_;

    // Folder has no trailing slash; InFolder adds one between the folder and the name.
    QString Folder() const { return sandbox_.programFolder() + QStringLiteral("Addresses"); }
    QString InFolder(const QString& name) const { return Folder() + QLatin1Char('/') + name; }
    // Fails the test if the action is disabled, rather than triggering it.
    void Trigger(const char* name) {
        QAction* action = Child<QAction>(window_.get(), name);
        QVERIFY(action->isEnabled());
        action->trigger();
    }
    // The commands object is looked up by object name so tests can set its hooks and its progress
    // threshold.
    TextFileCommands* Commands() {
        return Child<TextFileCommands>(window_.get(), "TextFileCommands");
    }

private slots:
    void init() {
        sandbox_.WriteSettings(kQuietSettings);
        prompts_ = std::make_unique<FilePrompts>();
        settings_ = std::make_unique<AppSettings>();
        window_ = std::make_unique<TF_Main>(*settings_, *prompts_, sandbox_.Setup());
        // The window must take its address folder from the sandbox setup.
        QCOMPARE(QString::fromStdString(settings_->AddressFolder), Folder());
        // Emptying the folder, hidden files included, lets each test's file list and byte checks
        // start from nothing.
        for (const QString& name : QDir(Folder()).entryList(QDir::Files | QDir::Hidden)) {
            QFile::remove(InFolder(name));
        }
    }
    void cleanup() {
        // No box or dialog of the test showed under the hourglass.
        const QStringList underHourglass =
            prompts_ ? (*prompts_).ShownUnderHourglass() : QStringList();
        window_.reset();
        prompts_.reset();
        settings_.reset();
        QCOMPARE(underHourglass, QStringList());
    }

    void importIntoANewDatabase() {
        WriteText(InFolder("list.csv"), kTwoLines);
        prompts_->fileAnswers = {InFolder("list.csv"), InFolder("list.dbf")};
        Trigger("MIImport");
        QCOMPARE(prompts_->Kinds(), (QStringList{"OpenFile", "SaveFile", "Information"}));
        QCOMPARE(prompts_->calls.last().text, QStringLiteral("Import Done."));
        QCOMPARE(prompts_->fileCalls[0].title, kOpenTitle);
        QCOMPARE(prompts_->fileCalls[0].folder, Folder());
        QCOMPARE(prompts_->fileCalls[0].filter,
                 QStringLiteral("Import Files(*.txt *.csv);;All Files (*)"));
        QCOMPARE(prompts_->fileCalls[1].title, QStringLiteral("Save As"));
        // The save dialog is offered the opened file's name with .dbf, inside the same folder.
        QCOMPARE(prompts_->fileCalls[1].folder, InFolder("list.dbf"));
        QCOMPARE(prompts_->fileCalls[1].filter, QStringLiteral("DBF Files (*.dbf)"));
        QCOMPARE(ReadRows(InFolder("list.dbf")), kTwoRows);
        // The folder setting stays where it was.
        QCOMPARE(QString::fromStdString(settings_->AddressFolder), Folder());
    }

    void aNameTypedWithoutExtensionGetsTheDialogsOne() {
        WriteText(InFolder("list.txt"), kTwoLines);
        // Answers given without an extension: "list" opens list.txt, and "people" is saved as
        // people.dbf.
        prompts_->fileAnswers = {InFolder("list"), InFolder("people")};
        Trigger("MIImport");
        QCOMPARE(prompts_->calls.last().text, QStringLiteral("Import Done."));
        QCOMPARE(ReadRows(InFolder("people.dbf")), kTwoRows);
    }

    void existingDatabase_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<QStringList>("kinds");
        const QStringList asked{"OpenFile", "SaveFile", "AskThreeWay"};
        // Answer 1 overwrites, so only the new rows remain; 2 appends them after the old row; 3
        // cancels, and no "Import Done." message follows.
        QTest::newRow("Overwrite") << 1 << kTwoRows << (asked + QStringList{"Information"});
        QTest::newRow("Append") << 2 << (kOldRows + kTwoRows)
                                << (asked + QStringList{"Information"});
        QTest::newRow("Cancel") << 3 << kOldRows << asked;
    }
    void existingDatabase() {
        QFETCH(int, answer);
        QFETCH(QList<Row>, rows);
        QFETCH(QStringList, kinds);
        WriteRows(InFolder("list.dbf"), kOldRows);
        const QByteArray before = ReadBytes(InFolder("list.dbf"));
        WriteText(InFolder("list.csv"), kTwoLines);
        prompts_->fileAnswers = {InFolder("list.csv"), InFolder("list.dbf")};
        prompts_->threeWayAnswers = {answer};
        Trigger("MIImport");
        QCOMPARE(prompts_->Kinds(), kinds);
        // The third prompt is the question about the existing database.
        const auto& ask = prompts_->calls[2];
        QCOMPARE(ask.title, QStringLiteral("Vell3 Certified Mail"));
        QCOMPARE(ask.text, kDatabaseFound);
        QCOMPARE(ask.captions, (QStringList{"&Overwrite", "&Append", "&Cancel"}));
        QCOMPARE(ReadRows(InFolder("list.dbf")), rows);
        if (answer == 3) {
            // On Cancel the file must be byte for byte what it was, not just hold the same rows.
            QCOMPARE(ReadBytes(InFolder("list.dbf")), before);
        } else {
            QCOMPARE(prompts_->calls.last().text, QStringLiteral("Import Done."));
        }
    }

    // In the real dialogs: choosing the existing database brings the
    // program's own question only, never the save dialog's "replace it?";
    // Export's save dialog, which writes over the file, keeps its question.
    void existingDatabaseChosenInTheRealDialogs() {
        WriteRows(InFolder("list.dbf"), kOldRows);
        WriteText(InFolder("list.csv"), kTwoLines);
        prompts_->realFileDialogs = true;
        prompts_->threeWayAnswers = {2};
        ModalDriver driver;
        // Picks the named file in the real dialog and collects any question that dialog asks for
        // itself.
        FileDialogChoice choice;
        driver.Expect("OpenFileDialog",
                      [&](QDialog* dialog) { choice.Choose(dialog, QStringLiteral("list.csv")); });
        driver.Expect("SaveFileDialog",
                      [&](QDialog* dialog) { choice.Choose(dialog, QStringLiteral("list.dbf")); });
        Trigger("MIImport");
        QVERIFY(driver.Done());
        QCOMPARE(choice.questions, QStringList());
        QCOMPARE(prompts_->Kinds(),
                 (QStringList{"OpenFile", "SaveFile", "AskThreeWay", "Information"}));
        // The save call during Import is flagged as one where the command, not the dialog, decides
        // about an existing file.
        QVERIFY(prompts_->calls[1].commandDecides);
        QCOMPARE(ReadRows(InFolder("list.dbf")), kOldRows + kTwoRows);

        WriteText(InFolder("list.txt"), "old\r\n");
        driver.Expect("OpenFileDialog",
                      [&](QDialog* dialog) { choice.Choose(dialog, QStringLiteral("list.dbf")); });
        driver.Expect("SaveFileDialog",
                      [&](QDialog* dialog) { choice.Choose(dialog, QStringLiteral("list.txt")); });
        Trigger("MIExport");
        QVERIFY(driver.Done());
        QCOMPARE(choice.questions.size(), 1);
        QVERIFY2(choice.questions[0].contains(QStringLiteral("already exists")),
                 qPrintable(choice.questions[0]));
        // For Export the flag is off, so the save dialog asks its own question.
        QVERIFY(!prompts_->calls.last().commandDecides);
        // Answered No: the export was cancelled and the file stays.
        QCOMPARE(ReadBytes(InFolder("list.txt")), QByteArray("old\r\n"));
    }

    void anUnreadableFileIsAnErrorBeforeAnyQuestion() {
        // gone.csv is never written, so the read fails right after the open dialog, before the
        // save dialog is shown.
        prompts_->fileAnswers = {InFolder("gone.csv"), InFolder("gone.dbf")};
        Trigger("MIImport");
        QCOMPARE(prompts_->Kinds(), (QStringList{"OpenFile", "Error"}));
        QCOMPARE(prompts_->calls.last().text,
                 QStringLiteral("Error on import: Cannot read the file \"") + InFolder("gone.csv") +
                     QStringLiteral("\": No such file or directory"));
        // A failed read creates no database.
        QVERIFY(!QFile::exists(InFolder("gone.dbf")));
    }

    void cancelledDialogsChangeNothing() {
        WriteText(InFolder("list.csv"), kTwoLines);
        // An empty answer stands for a cancelled dialog: Import stops at its save dialog and
        // Export at its open dialog.
        prompts_->fileAnswers = {InFolder("list.csv"), QString()};
        Trigger("MIImport");
        prompts_->fileAnswers = {QString()};
        Trigger("MIExport");
        QCOMPARE(prompts_->Kinds(), (QStringList{"OpenFile", "SaveFile", "OpenFile"}));
        // list.csv is the only file left, so neither cancelled command wrote anything.
        QCOMPARE(QDir(Folder()).entryList(QDir::Files), QStringList{"list.csv"});
    }

    // Every row that picks a file runs both hooks, whether the import then completes, is cancelled
    // at save, or fails to read. Only a cancelled open dialog runs neither.
    void databaseModeHooksFrameTheImport_data() {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("hooked");
        QTest::newRow("done") << QStringList{"list.csv", "list.dbf"} << true;
        QTest::newRow("save dialog cancelled") << QStringList{"list.csv", ""} << true;
        QTest::newRow("unreadable file") << QStringList{"gone.csv"} << true;
        QTest::newRow("open dialog cancelled") << QStringList{""} << false;
    }
    void databaseModeHooksFrameTheImport() {
        QFETCH(QStringList, answers);
        QFETCH(bool, hooked);
        WriteText(InFolder("list.csv"), kTwoLines);
        for (const QString& answer : answers) {
            // Empty answers stay empty, which the prompts treat as a cancel.
            prompts_->fileAnswers.push_back(answer.isEmpty() ? QString() : InFolder(answer));
        }
        QStringList events;
        // Each hook records the prompts shown so far, which places the hook among the dialogs and
        // messages.
        Commands()->beforeImport = [&] { events << "before:" + prompts_->Kinds().join(','); };
        Commands()->afterImport = [&] { events << "after:" + prompts_->Kinds().join(','); };
        Trigger("MIImport");
        if (!hooked) {
            QVERIFY(events.isEmpty());
            return;
        }
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0], QStringLiteral("before:OpenFile"));
        // The table comes back after the message of a done import, before an error's.
        QVERIFY2(!events[1].endsWith("Error"), qPrintable(events[1]));
        // Only a completed import shows its message before the after hook.
        if (answers.size() == 2 && !answers[1].isEmpty()) {
            QVERIFY(events[1].endsWith("Information"));
        }
    }

    void aLongImportShowsProgressAndCanBeCancelled() {
        QByteArray text;
        for (int i = 0; i < 3000; ++i) {
            text += "Name " + QByteArray::number(i) + ",,,,City,ST,12345\r\n";
        }
        WriteText(InFolder("long.csv"), text);
        // Lowering the threshold to 1000 lines makes a 3000-line import show the progress window.
        Commands()->progressWindowFrom = 1000;
        prompts_->fileAnswers = {InFolder("long.csv"), InFolder("long.dbf")};
        int shown = 0;
        QTimer poll;
        poll.setInterval(0);
        // The zero-interval timer fires whenever the import gives the event loop a turn. Once the
        // bar reaches 256 of 3000, one step per line, it cancels.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* progress = window_->findChild<QProgressDialog*>("TextFileProgress");
            if (progress != nullptr && progress->isVisible() && progress->value() >= 256) {
                ++shown;
                QCOMPARE(progress->maximum(), 3000);
                progress->cancel();
            }
        });
        poll.start();
        Trigger("MIImport");
        poll.stop();
        QVERIFY(shown >= 1);
        const QString message = prompts_->calls.last().text;
        QVERIFY2(message.startsWith("Import cancelled. ") &&
                     message.endsWith(" records were appended."),
                 qPrintable(message));
        // The count is the third space-separated word: "Import cancelled. 1234 records were
        // appended." gives 1234.
        const int appended = message.section(' ', 2, 2).toInt();
        QVERIFY(appended > 0 && appended < 3000);
        QCOMPARE(ReadRows(InFolder("long.dbf")).size(), appended);
        // The progress dialog must be gone from the window's children once the import ends.
        QVERIFY(window_->findChild<QProgressDialog*>("TextFileProgress") == nullptr);
    }

    void exportOfADatabase() {
        // The third row's name holds a quote and a comma, and its other fields are empty.
        WriteRows(InFolder("people.dbf"), kTwoRows + QList<Row>{{{"5\" pipe, Inc"}, "", "", ""}});
        prompts_->fileAnswers = {InFolder("people.dbf"), InFolder("people.txt")};
        Trigger("MIExport");
        QCOMPARE(prompts_->Kinds(), (QStringList{"OpenFile", "SaveFile", "Information"}));
        QCOMPARE(prompts_->calls.last().text, QStringLiteral("Export Done."));
        QCOMPARE(prompts_->fileCalls[0].title, kOpenTitle);
        QCOMPARE(prompts_->fileCalls[0].filter, QStringLiteral("dbf Files(*.dbf);;All Files (*)"));
        QCOMPARE(prompts_->fileCalls[1].folder, InFolder("people.txt"));
        // Every field is quoted, and empty address lines are written as "". The embedded quote is
        // doubled, so 5" pipe, Inc becomes "5"" pipe, Inc", and its comma stays inside the quotes.
        QCOMPARE(ReadBytes(InFolder("people.txt")),
                 QByteArray("\"Ann Lee\",\"12 Elm St\",\"\",\"\",\"Dayton\",\"OH\",\"45402\"\r\n"
                            "\"Bo Chen\",\"\",\"\",\"\",\"Troy\",\"NY\",\"12180\"\r\n"
                            "\"5\"\" pipe, Inc\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"));
    }

    void exportOfAMissingDatabaseCreatesNothing() {
        prompts_->fileAnswers = {InFolder("nothere.dbf"), InFolder("nothere.txt")};
        Trigger("MIExport");
        QCOMPARE(prompts_->Kinds(), (QStringList{"OpenFile", "Error"}));
        QCOMPARE(prompts_->calls.last().text, QStringLiteral("Error on export: The database \"") +
                                                  InFolder("nothere.dbf") +
                                                  QStringLiteral("\" does not exist."));
        // The hidden files are listed too, so no side file of the table is left behind either.
        QCOMPARE(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Converts Windows "description|patterns" pairs to Qt's form. Row one: the description already
    // lists its patterns, which keep their text with ";" turned to a space, and "All Files|*.*"
    // becomes "All Files (*)". Row three: the patterns are appended in parentheses.
    void windowsFiltersInQtsForm_data() {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("qt");
        QTest::newRow("patterns in the description")
            << "Import Files(*.txt;*.csv)|*.txt;*.csv|All Files|*.*"
            << "Import Files(*.txt *.csv);;All Files (*)";
        QTest::newRow("one filter") << "DBF Files (*.dbf)|*.dbf"
                                    << "DBF Files (*.dbf)";
        QTest::newRow("description without patterns") << "Text|*.txt"
                                                      << "Text (*.txt)";
    }
    void windowsFiltersInQtsForm() {
        QFETCH(QString, windows);
        QFETCH(QString, qt);
        QCOMPARE(QtFileFilter(windows), qt);
    }
};

// Creates the application and runs each private slot; the .moc include serves the Q_OBJECT class
// in this file.
QTEST_MAIN(TextFilesTest)
#include "test_text_files.moc"
