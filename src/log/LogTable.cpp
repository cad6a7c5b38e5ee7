#include "LogTable.h"

#include "ByteOrder.h"
#include "DbfLayout.h"
#include "EngineError.h"
#include "LogFields.h"
#include "PosixFile.h"
#include "SharedTableSetup.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace vell3::log {

using tables::TTzDbf;

namespace {

// Where a table's records end and what follows them (normally the end-of-file
// byte), read under the append lock before one record is appended, so that
// an append that fails half-way can be undone: no part of a record stays.
class TableEnd {
public:
    explicit TableEnd(std::string path) : path_(std::move(path)) {
        tables::PosixFile file;
        unsigned char prolog[tables::layout::kHeaderPrologSize] = {};
        if (!file.Open(path_, tables::PosixFile::Access::ReadOnly) ||
            file.ReadAt(0, prolog, sizeof prolog) != static_cast<int64_t>(sizeof prolog)) {
            return;
        }
        const int64_t size = file.Size();
        const uint64_t header = tables::GetLe16(prolog + tables::layout::kOffsetHeaderLength);
        recordLength_ = tables::GetLe16(prolog + tables::layout::kOffsetRecordLength);
        if (size < 0 || recordLength_ == 0 || static_cast<uint64_t>(size) < header) {
            return;
        }
        size_ = static_cast<uint64_t>(size);
        recordsEnd_ = header + (size_ - header) / recordLength_ * recordLength_;
        tail_.resize(size_ - recordsEnd_);
        known_ = file.ReadAt(recordsEnd_, tail_.data(), tail_.size()) ==
                 static_cast<int64_t>(tail_.size());
    }

    // After the record went in: the end-of-file byte behind it, so that the
    // file has taken all it grows by before the append counts as done.
    void MarkEndAfterOneRecord() const {
        if (!known_) {
            return;
        }
        tables::PosixFile file;
        const char eof = tables::layout::kEndOfFile;
        if (!file.Open(path_, tables::PosixFile::Access::ReadWrite) ||
            !file.WriteAt(recordsEnd_ + recordLength_, &eof, 1)) {
            const int error = errno;
            tables::RaiseEngineError(error == ENOSPC || error == EFBIG || error == EDQUOT
                                         ? 101
                                         : tables::SystemErrorNumber(error),
                                     "File:  " + path_ + " [AppendLogRecord]");
        }
    }

    // The file as it was: cut back to its size, the bytes after the records
    // written again (within the old size, so a full disk takes them).
    void Restore() const noexcept {
        if (!known_) {
            return;
        }
        tables::PosixFile file;
        if (file.Open(path_, tables::PosixFile::Access::ReadWrite) && file.Truncate(size_)) {
            static_cast<void>(file.WriteAt(recordsEnd_, tail_.data(), tail_.size()));
        }
    }

private:
    std::string path_;
    bool known_ = false;
    uint64_t size_ = 0;
    uint64_t recordsEnd_ = 0;
    uint64_t recordLength_ = 0;
    std::string tail_;
};

} // namespace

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
            const TableEnd end(logPath);
            try {
                table.AppendRec();
                end.MarkEndAfterOneRecord();
            } catch (...) {
                // Still under the lock: no other program appended meanwhile.
                end.Restore();
                throw;
            }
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
