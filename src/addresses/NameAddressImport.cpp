#include "NameAddressImport.h"

#include "AddressTable.h"
#include "BatchAppend.h"
#include "DbfFile.h"
#include "MemoFile.h"
#include "NameAddressLine.h"
#include "NameAddressText.h"
#include "TTzDbf.h"
#include "TablePaths.h"
#include "TableSwitch.h"
#include "Text.h"
#include "UserError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace vell3::addresses {

namespace {

// The memo lines of a line's first four fields: the ones that are not blank,
// in order and as read; blank ones leave no gap.
std::vector<std::string> MemoLinesOf(NameAddressLine& fields) {
    std::vector<std::string> lines;
    for (size_t i = kLine1; i <= kLine4; ++i) {
        if (!Trim(fields[i]).empty()) {
            lines.push_back(std::move(fields[i]));
        }
    }
    return lines;
}

// A flush of the memo file after every stored memo costs a disk flush per
// line; an import of thousands of lines would take minutes. For the run the
// engine stores memos without it, and the run flushes the table and its memo
// file once, when it is done.
class MemoFlushDeferred {
public:
    MemoFlushDeferred() { tables::SetFlushMemoWrites(false); }
    // Flushing is the engine's normal way (only throwaway work turns it off).
    ~MemoFlushDeferred() { tables::SetFlushMemoWrites(true); }
    MemoFlushDeferred(const MemoFlushDeferred&) = delete;
    MemoFlushDeferred& operator=(const MemoFlushDeferred&) = delete;
};

void FlushToDisk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A table without a memo file has nothing to flush there.
        if (errno == ENOENT) {
            return;
        }
        throw UserError("Cannot write the file \"" + path + "\": " + std::strerror(errno));
    }
    const int flushed = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (flushed != 0) {
        throw UserError("Cannot write the file \"" + path + "\": " + std::strerror(error));
    }
}

std::string Counted(uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string LockRefusedMessage(const std::string& path, std::chrono::milliseconds wait,
                               uint64_t appended) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait).count();
    return "Another program is holding the database \"" + path +
           "\" and did not let it be appended to within " +
           Counted(static_cast<uint64_t>(seconds), "second", "seconds") + ". " +
           Counted(appended, "record was", "records were") + " appended.";
}

} // namespace

std::string ProposedDatabaseName(const std::string& textFile) {
    const std::string name = std::filesystem::path(textFile).filename().string();
    const size_t dot = name.find('.');
    return (dot == std::string::npos ? std::string() : name.substr(0, dot + 1)) + "dbf";
}

bool DatabaseExists(const std::string& dbfFile) {
    std::error_code error;
    return std::filesystem::is_regular_file(tables::TableFileName(dbfFile), error);
}

NameAddressImport::NameAddressImport(const std::string& textFile) : text_(textFile) {}

ImportResult NameAddressImport::Into(const std::string& dbfFile, ImportTarget target,
                                     const ProgressCallback& progress,
                                     std::chrono::milliseconds lockWait) const {
    // Overwrite: the new database is built beside the old one and switched
    // in whole when the import is done, so that a crash, a full disk or an
    // error leaves the old one as it was. The old one is held alone
    // meanwhile (waiting for other programs as an open does): a program
    // reading it, a Mass Print, keeps it whole to the end and no program
    // writes into files that are about to go.
    std::optional<tables::TableReplacement> replacement;
    if (target == ImportTarget::Overwrite) {
        replacement.emplace(tables::TableFileName(dbfFile), tables::PosixFileSystem(), lockWait);
    }
    tables::TTzDbf table("TzDbfImport");
    if (target != ImportTarget::Append) {
        table.SetDbfFields(ImportedDatabaseFieldDefinitions());
    }
    if (replacement) {
        table.SetExclusive(true);
        table.SetDbfFileName(replacement->NewTablePath());
    } else {
        table.SetDbfFileName(dbfFile);
    }
    table.Open();
    const std::string tablePath = table.DbfFileName();
    const std::string memoPath = tables::MemoFileName(tablePath, table.Version());

    ImportResult result;
    const MemoFlushDeferred deferred;
    {
        // The append lock and the memo lock are held for the whole run;
        // records go to the file in batches, each after its memos.
        tables::BatchAppend batch(table, lockWait);
        if (!batch.Held()) {
            throw UserError(LockRefusedMessage(table.DbfFileName(), lockWait, 0));
        }
        // Looked up at the first line: a file without lines asks nothing of
        // the database's fields.
        const tables::FieldInfo* address = nullptr;
        const tables::FieldInfo* city = nullptr;
        const tables::FieldInfo* state = nullptr;
        const tables::FieldInfo* zip = nullptr;
        TextFileProgress where{0, text_.LineCount()};
        text_.ReadLines([&](const std::string& line) {
            if (address == nullptr) {
                address = &batch.MemoField(kAddressField);
                city = &batch.Field(kCityField);
                state = &batch.Field(kStateField);
                zip = &batch.Field(kZipField);
            }
            NameAddressLine fields = ReadNameAddressLine(line);
            // A fresh buffer for every record, so that nothing of the record
            // the table stands on (its deletion mark, fields the file has
            // beyond the four) is carried into the new one.
            batch.ClearRecord();
            batch.SetMField(*address, MemoLinesOf(fields));
            batch.SetField(*city, fields[kCity]);
            batch.SetField(*state, fields[kState]);
            batch.SetField(*zip, fields[kZip]);
            batch.Append();
            ++where.done;
            if (progress && where.done % kProgressStep == 0 && where.done < where.total) {
                // What the progress counts is in the file.
                batch.Write();
                if (!progress(where)) {
                    result.cancelled = true;
                    return false;
                }
            }
            return true;
        });
        batch.Finish();
        result.appended = batch.Appended();
        // The last line's call; a cancel there cancels nothing.
        if (progress && !result.cancelled && where.done > 0) {
            static_cast<void>(progress(where));
        }
    }
    table.Close();
    if (replacement) {
        // A cancelled overwrite keeps what was imported, as the message says;
        // the switch brings both files to the disk first.
        replacement->Commit();
        return result;
    }
    FlushToDisk(memoPath);
    FlushToDisk(tablePath);
    return result;
}

} // namespace vell3::addresses
