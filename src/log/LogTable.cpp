#include "LogTable.h"

#include "LogFields.h"
#include "SharedTableSetup.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace vell3::log {

using tables::TTzDbf;

void MakeLogFolder(const std::string& logPath) {
    const std::filesystem::path folder = std::filesystem::path(logPath).parent_path();
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
}

void ConfigureLogTable(TTzDbf& table, const std::string& logPath) {
    table.Close();
    table.SetDbfFileName(logPath);
    tables::ConfigureSharedTable(table, LogFieldDefinitions());
}

void OpenLogForPrinting(const std::string& logPath) {
    MakeLogFolder(logPath);
    TTzDbf table("TzDbfReport");
    ConfigureLogTable(table, logPath);
    table.Open();
    table.Close();
}

bool AppendLogRecord(const std::string& logPath, const LogRecord& record,
                     std::chrono::milliseconds lockWait) {
    MakeLogFolder(logPath);
    TTzDbf table("TzDbfReport");
    ConfigureLogTable(table, logPath);
    table.Open();
    table.ClearRecord();
    table.SetField("sentname0", record.sentname[0]);
    table.SetField("sentname1", record.sentname[1]);
    table.SetField("sentname2", record.sentname[2]);
    table.SetField("sentname3", record.sentname[3]);
    table.SetField("city", record.city);
    table.SetField("state", record.state);
    table.SetField("zip", record.zip);
    table.SetField("mailernum", record.mailernum);
    table.SetField("postage", record.postage);
    table.SetField("certified", record.certified);
    table.SetField("restricted", record.restricted);
    table.SetField("return", record.returnFee);
    table.SetField("total", record.total);
    table.SetField("comments", record.comments);
    table.SetField("re", record.re);
    // The date goes in as the text the user's locale writes, the way every
    // date reaches this table.
    table.SetField("rdate", tables::ShortString(tables::FormatShortDate(record.rdate)));
    bool appended = false;
    {
        const tables::AppendLockHold lock(table, lockWait);
        if (lock.Held()) {
            // The engine writes the row and the end-of-file byte behind it in
            // one write, and gives a failed append's bytes back.
            table.AppendRec();
            appended = true;
            // The header is brought up to date while the lock is held.
            table.Close();
        }
    }
    if (table.Active()) {
        table.Close();
    }
    return appended;
}

std::string LogWriteFailedMessage(const std::string& groupedNumber, const std::string& reason) {
    // One line break between the reason's lines, as between the message's.
    std::string lines = reason;
    for (auto at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", at)) {
        lines.erase(at + 1, 1);
    }
    return "Mailer " + groupedNumber +
           " was printed but could not be written to the mailing log:\r" + lines +
           "\rPlease write it down.";
}

std::string LogLockRefusedMessage(const std::string& groupedNumber) {
    return "Mailer " + groupedNumber +
           " was printed but could not be written to the mailing log, because another "
           "program holds the log. Please write it down.";
}

} // namespace vell3::log
