/*
 * Implements the name-and-address text file commands. Import picks a text file, runs beforeImport,
 * picks or confirms a target database, runs the import and then always runs afterImport. Export
 * picks a database and a text file, then writes the file. Both runs show a cancellable progress
 * window only for large inputs, with an hourglass while they work. Every failure ends as one error
 * message. Export ends right there; import first lets afterImport run, and its first error is the
 * one shown.
 */
#include "TextFileCommands.h"

#include "AppHelpers.h"
#include "Branding.h"
#include "EngineError.h"
#include "FileFilter.h"
#include "MainMenu.h"
#include "NameAddressExport.h"
#include "NameAddressImport.h"
#include "Prompts.h"
#include "U_Main.h"
#include "WaitCursor.h"

#include <QFileInfo>
#include <QProgressDialog>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <exception>

namespace vell3 {

namespace {

using addresses::ImportTarget;

constexpr const char* kOpenTitle = "Read Name and Address from File";
// The save dialog's title is the system's own.
constexpr const char* kSaveTitle = "Save As";
// Filters are written as description|patterns pairs and go through QtFileFilter before any dialog
// sees them.
constexpr const char* kImportFilter = "Import Files(*.txt;*.csv)|*.txt;*.csv|All Files|*.*";
constexpr const char* kDatabaseFilter = "DBF Files (*.dbf)|*.dbf";
constexpr const char* kExportOpenFilter = "dbf Files(*.dbf)|*.dbf|All Files|*.*";
// The export writes a text file: its save dialog offers text files.
constexpr const char* kExportSaveFilter =
    "Name and Address Text Files(*.txt;*.csv)|*.txt;*.csv|All Files|*.*";
constexpr const char* kTextExtension = "txt";
constexpr const char* kDatabaseExtension = "dbf";
constexpr const char* kDatabaseFoundMessage =
    "A database of the same name has been found in this location.  Would you like to "
    "overwrite this database, or append to this database?";
// AskThreeWay answers by the position of the button in the list given to it, counted from 1:
// Overwrite is 1, Append 2, Cancel 3.
constexpr int kOverwrite = 1;
constexpr int kCancel = 3;
constexpr const char* kImportError = "Error on import: ";
constexpr const char* kExportError = "Error on export: ";

// Chooses singular or plural from the count. For example, 1 gives "1 record was" and 3 gives "3
// records were".
QString Counted(uint64_t n, const char* one, const char* many) {
    return QString::number(n) + QLatin1Char(' ') + QString::fromLatin1(n == 1 ? one : many);
}

// The open dialog's default extension: a typed name without one that does
// not exist as typed is the file with the extension, when that exists.
QString CompletedOpenName(const QString& path, const QString& extension) {
    const QString completed = WithDefaultExtension(path, extension);
    // The typed name wins whenever it exists as typed. The completed name is used only when the
    // typed one is missing and the completed one is present.
    return !QFileInfo::exists(path) && QFileInfo::exists(completed) ? completed : path;
}

// An overwrite needs the database alone: while another program has it open
// the run stops before anything changed, and that is the import's error, not
// a fault of the program. Every other engine error is reported as always.
addresses::ImportResult RunImport(const addresses::NameAddressImport& import,
                                  const std::string& database, ImportTarget target,
                                  const addresses::ProgressCallback& progress) {
    tables::EngineError refused;
    try {
        // Engine reporting is off only within this try block.
        const tables::ReportingOff quiet;
        return import.Into(database, target, progress);
    } catch (const tables::EngineException& error) {
        // A sharing violation is rethrown unchanged while reporting is still off, so it reaches
        // the caller as an ordinary exception.
        if (error.Error().number == tables::errors::kFileSharingViolation) {
            throw;
        }
        refused = error.Error();
    }
    // Any other engine error is kept and raised again here, after the ReportingOff guard has been
    // destroyed, so it goes through the engine's usual reporting.
    tables::RaiseEngineError(refused.number, refused.detail);
}

} // namespace

// The window is the QObject parent, so the commands object is deleted along with it.
TextFileCommands::TextFileCommands(AppSettings& settings, Prompts& prompts, QWidget* window)
    : QObject(window), settings_(settings), prompts_(prompts), window_(window) {
    setObjectName(QStringLiteral("TextFileCommands"));
}

QString TextFileCommands::StartingFolder() const {
    return Q(settings_.AddressFolder);
}

QString TextFileCommands::ChooseFileToRead(const char* filter) {
    return prompts_.OpenFileName(window_, QString::fromLatin1(kOpenTitle), StartingFolder(),
                                 QtFileFilter(QString::fromLatin1(filter)));
}

QString TextFileCommands::ChooseFileToWrite(const std::string& proposedName, const char* filter,
                                            Prompts::ExistingFile existing) {
    // The proposed name is placed in AddressFolder to form the dialog's starting path.
    return prompts_.SaveFileName(window_, QString::fromLatin1(kSaveTitle),
                                 StartingFolder() + QLatin1Char('/') + Q(proposedName),
                                 QtFileFilter(QString::fromLatin1(filter)), existing);
}

addresses::ProgressCallback
TextFileCommands::ProgressWindow(const QString& label, uint64_t total,
                                 std::unique_ptr<QProgressDialog>& window) {
    // With the default of 5000, a file of 5000 lines runs without a window, and one of 5001 lines
    // gets one. An empty callback also tells the caller to show the hourglass at once.
    if (total <= progressWindowFrom) {
        return {};
    }
    // QProgressDialog counts in int, so the maximum and every value set on it are clamped to
    // INT_MAX.
    window = std::make_unique<QProgressDialog>(label, QStringLiteral("Cancel"), 0,
                                               static_cast<int>(std::min<uint64_t>(total, INT_MAX)),
                                               window_);
    window->setObjectName(QStringLiteral("TextFileProgress"));
    window->setWindowTitle(QString::fromLatin1(kApplicationTitle));
    window->setWindowModality(Qt::WindowModal);
    // Auto close and reset are off, so reaching the maximum neither hides the window nor clears
    // wasCanceled. The caller destroys the window itself.
    window->setAutoClose(false);
    window->setAutoReset(false);
    window->setMinimumDuration(0);
    window->setValue(0);
    window->show();
    // The callback holds a plain pointer while the caller's unique_ptr owns the window. The
    // callback must not be used once that pointer has been reset.
    QProgressDialog* shown = window.get();
    return [shown](const addresses::TextFileProgress& where) {
        // A modal progress window handles its events (Cancel) as it is set.
        shown->setValue(static_cast<int>(std::min<uint64_t>(where.done, INT_MAX)));
        // Returns true to let the run go on and false once Cancel has been pressed.
        return !shown->wasCanceled();
    };
}

void TextFileCommands::ImportNameAddressFile() {
    const QString chosenText = ChooseFileToRead(kImportFilter);
    if (chosenText.isEmpty()) {
        return;
    }
    QString error;
    try {
        if (beforeImport) {
            // Runs before the database is chosen. Because of that, afterImport below runs even
            // when the user then cancels the save dialog or the three-way question.
            beforeImport();
        }
        const QString textFile = CompletedOpenName(chosenText, QString::fromLatin1(kTextExtension));
        const addresses::NameAddressImport import(S(textFile));
        const QString chosenDatabase =
            // An existing database gets the program's own question:
            // overwrite, append or cancel.
            ChooseFileToWrite(addresses::ProposedDatabaseName(S(textFile)), kDatabaseFilter,
                              Prompts::ExistingFile::CommandDecides);
        ImportTarget target = ImportTarget::Create;
        const std::string database =
            S(WithDefaultExtension(chosenDatabase, QString::fromLatin1(kDatabaseExtension)));
        // An empty choice means the save dialog was cancelled. Nothing is imported and no message
        // is shown.
        bool go = !chosenDatabase.isEmpty();
        if (go && addresses::DatabaseExists(database)) {
            const int answer =
                prompts_.AskThreeWay(window_, QString::fromLatin1(kApplicationTitle),
                                     QString::fromLatin1(kDatabaseFoundMessage),
                                     {QStringLiteral("&Overwrite"), QStringLiteral("&Append"),
                                      QStringLiteral("&Cancel")});
            go = answer != kCancel;
            // With Cancel, go is already false, so the target set here goes unused. Answer 2
            // leaves go true and gives Append.
            target = answer == kOverwrite ? ImportTarget::Overwrite : ImportTarget::Append;
        }
        if (go) {
            std::unique_ptr<QProgressDialog> progressWindow;
            const auto progress =
                ProgressWindow(QStringLiteral("Importing ") + QFileInfo(textFile).fileName(),
                               import.LineCount(), progressWindow);
            addresses::ImportResult result;
            {
                // The hourglass while a run without a progress window works.
                const WaitCursor hourglass(progress ? WaitCursor::From::Later
                                                    : WaitCursor::From::Now);
                result = RunImport(import, database, target, progress);
            }
            // Closes the progress window before the result message appears over it.
            progressWindow.reset();
            prompts_.Information(window_,
                                 result.cancelled
                                     ? QStringLiteral("Import cancelled. ") +
                                           Counted(result.appended, "record was", "records were") +
                                           QStringLiteral(" appended.")
                                     : QStringLiteral("Import Done."));
        }
    } catch (const std::exception& e) {
        // Any failure here skips the rest of the try block. The error waits until afterImport has
        // had its turn.
        error = QString::fromLatin1(kImportError) + QString::fromUtf8(e.what());
    }
    if (afterImport) {
        try {
            afterImport();
        } catch (const std::exception& e) {
            // The first error wins: a failure in afterImport is reported only if the import itself
            // succeeded.
            if (error.isEmpty()) {
                error = QString::fromLatin1(kImportError) + QString::fromUtf8(e.what());
            }
        }
    }
    if (!error.isEmpty()) {
        prompts_.Error(window_, error);
    }
}

void TextFileCommands::ExportNameAddressFile() {
    const QString chosenDatabase = ChooseFileToRead(kExportOpenFilter);
    if (chosenDatabase.isEmpty()) {
        return;
    }
    try {
        addresses::NameAddressExport run(S(chosenDatabase));
        // The export writes over an existing text file: the dialog asks.
        const QString chosenText =
            ChooseFileToWrite(addresses::ProposedTextFileName(S(chosenDatabase)), kExportSaveFilter,
                              Prompts::ExistingFile::DialogAsks);
        if (chosenText.isEmpty()) {
            // No text file chosen: the export ends quietly, with no message.
            return;
        }
        const QString textFile =
            WithDefaultExtension(chosenText, QString::fromLatin1(kTextExtension));
        std::unique_ptr<QProgressDialog> progressWindow;
        const auto progress =
            ProgressWindow(QStringLiteral("Exporting ") + QFileInfo(chosenDatabase).fileName(),
                           run.RecordCount(), progressWindow);
        addresses::ExportResult result;
        {
            const WaitCursor hourglass(progress ? WaitCursor::From::Later : WaitCursor::From::Now);
            result = run.WriteTo(S(textFile), progress);
        }
        // As in the import, the progress window goes before the message.
        progressWindow.reset();
        prompts_.Information(window_, result.cancelled
                                          ? QStringLiteral("Export cancelled. No file was written.")
                                          : QStringLiteral("Export Done."));
    } catch (const std::exception& e) {
        prompts_.Error(window_, QString::fromLatin1(kExportError) + QString::fromUtf8(e.what()));
    }
}

TextFileCommands* ConnectTextFileCommands(TF_Main& main) {
    // The returned pointer is not owned by the caller. The main window, as parent, deletes the
    // object.
    auto* commands = new TextFileCommands(main.Settings(), main.UserPrompts(), &main);
    WireMenuAction(&main, "MIImport", [commands] { commands->ImportNameAddressFile(); });
    WireMenuAction(&main, "MIExport", [commands] { commands->ExportNameAddressFile(); });
    return commands;
}

} // namespace vell3
