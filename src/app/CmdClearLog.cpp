/*
 * Runs the Clear Log command: it asks whether to keep a copy of the log, proposes a name for that
 * copy and lets log::ClearLog do the clearing. The question and the save dialog reach ClearLog as
 * a callback, so they appear only when ClearLog calls it.
 */
#include "CmdClearLog.h"

#include "BoxText.h"
#include "EngineError.h"
#include "MailerEntry.h"
#include "Prompts.h"
#include "UserError.h"

#include <QDir>

namespace vell3 {

namespace {

constexpr const char* kSaveDialogTitle = "Save As";
constexpr const char* kSaveDialogFilter = "dBASE tables (*.dbf);;All files (*)";

} // namespace

QString ProposedLogCopyName(const QString& folder) {
    // The proposed name is the folder joined with the name that ProposedSaveFileName builds from
    // today's date.
    return QDir(folder).filePath(
        QString::fromStdString(log::ProposedSaveFileName(mailing::Today())));
}

log::ClearLogResult RunClearLogCommand(Prompts& prompts, QWidget* parent,
                                       const std::string& logPath, const QString& saveFolder) {
    // Yes saves a copy to a chosen file, No discards the log, and Cancel stops. The save dialog
    // appears only after Yes.
    const auto choose = [&]() {
        log::ClearLogChoice choice;
        switch (prompts.ConfirmYesNoCancel(parent, QString::fromLatin1(log::kSaveLogQuestion))) {
        case Prompts::Answer::Cancel:
            choice.kind = log::ClearLogChoice::Kind::Cancel;
            break;
        case Prompts::Answer::No:
            choice.kind = log::ClearLogChoice::Kind::Discard;
            break;
        case Prompts::Answer::Yes:
            choice.kind = log::ClearLogChoice::Kind::Save;
            choice.target = prompts
                                .SaveFileName(parent, QString::fromLatin1(kSaveDialogTitle),
                                              ProposedLogCopyName(saveFolder),
                                              QString::fromLatin1(kSaveDialogFilter),
                                              // An existing copy is appended to.
                                              Prompts::ExistingFile::CommandDecides)
                                .toStdString();
            break;
        }
        return choice;
    };
    try {
        const log::ClearLogResult result = log::ClearLog(logPath, choose);
        // An empty log is still a result, but the user is told in an error box.
        if (result == log::ClearLogResult::AlreadyEmpty) {
            prompts.Error(parent, QString::fromLatin1(log::kLogAlreadyEmptyMessage));
        }
        return result;
    } catch (const tables::EngineException&) {
        // Already reported by the engine's hook, which ends the program.
    } catch (const UserError& error) {
        prompts.Error(parent, BoxText(error.what()));
    }
    // Any failure ends here and is reported to the caller as Cancelled.
    return log::ClearLogResult::Cancelled;
}

} // namespace vell3
