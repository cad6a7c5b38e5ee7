#include "DbfFile.h"

#include "ByteOrder.h"
#include "ByteRangeLock.h"

#include "EngineError.h"
#include "LockWaits.h"
#include "NewFile.h"
#include "TablePaths.h"
#include "TableSwitch.h"
#include "Warnings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace vell3::tables {

namespace {

using namespace layout;
using namespace errors;

bool IsKnownVersion(uint8_t v) {
    return v == kVersionDbase2 || v == kVersionPlain || v == kVersionDbase4Sql ||
           v == kVersionDbase3Memo || v == kVersionDbase4Memo || v == kVersionDbase7Memo ||
           v == kVersionFoxProMemo;
}

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

std::string FileNameOnly(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The extension written in the case of the table's own extension, so that
// "addr.dbf" gets "addr.dbt" and "ADDR.DBF" gets "ADDR.DBT".
std::string CompanionName(const std::string& tablePath, std::string ext) {
    const size_t dot = tablePath.find_last_of('.');
    const size_t slash = tablePath.find_last_of('/');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (hasExt && dot + 1 < tablePath.size() && tablePath[dot + 1] >= 'a' &&
        tablePath[dot + 1] <= 'z') {
        for (char& c : ext) {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return ReplaceExtension(tablePath, ext);
}

} // namespace

std::string MemoFileName(const std::string& tablePath, uint8_t version, const FileSystem& files) {
    const std::string ext = MemoExtension(MemoKindOf(version));
    std::string name = CompanionName(tablePath, ext);
    if (!files.Exists(name)) {
        // Files made elsewhere may spell the extension the other way.
        std::string other = ext;
        if (name.substr(name.size() - 3) == ext) {
            for (char& c : other) {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        const std::string alternative = ReplaceExtension(tablePath, other);
        if (files.Exists(alternative)) {
            return alternative;
        }
    }
    return name;
}

DbfFile::DbfFile(FileSystem& files) : files_(&files), memo_(files) {}

DbfFile::~DbfFile() {
    // A table left open by an exception path is closed without surprises.
    CloseFiles();
}

void DbfFile::CloseFiles() {
    memo_.Close();
    file_.reset();
    aheadCount_ = 0;
    lastRead_ = 0;
}

void DbfFile::CreateDbf(const std::string& path, const std::vector<FieldDef>& defs,
                        FileSystem& files) {
    const std::string routineDetail = "Invalid dBASE field definition [CreateDBF]";
    if (defs.empty() || defs.size() > static_cast<size_t>(kMaxFields)) {
        RaiseEngineError(kInvalidFieldType, routineDetail);
    }
    bool hasMemo = false;
    for (const auto& def : defs) {
        const char type = UpperAscii(def.type);
        hasMemo = hasMemo || type == 'M' || type == 'B' || type == 'G' || type == 'P';
    }
    const size_t headerLength = kHeaderPrologSize + kDescriptorSize * defs.size() + 1;
    std::string header(headerLength, '\0');
    uint32_t recordLength = 1;
    for (size_t i = 0; i < defs.size(); ++i) {
        const FieldDef& def = defs[i];
        const char type = UpperAscii(def.type);
        std::string name = def.name;
        while (!name.empty() && static_cast<unsigned char>(name.front()) < 0x21) {
            name.erase(name.begin());
        }
        while (!name.empty() && static_cast<unsigned char>(name.back()) < 0x21) {
            name.pop_back();
        }
        name = name.substr(0, kMaxNameLength);
        for (char& c : name) {
            c = UpperAscii(c);
        }
        if (name.empty()) {
            RaiseEngineError(kInvalidFieldType, routineDetail);
        }
        int length = def.length;
        int decimals = def.decimals;
        switch (type) {
        case 'D':
            length = kDateLength;
            break;
        case 'L':
            length = kLogicalLength;
            break;
        case 'B':
        case 'G':
        case 'P':
            if (!hasMemo) {
                RaiseEngineError(kInvalidFieldType, routineDetail);
            }
            [[fallthrough]];
        case 'M':
            length = kMemoLength;
            break;
        case 'C':
        case 'F':
        case 'N':
            if (length <= 0 || length > kMaxFieldLength) {
                RaiseEngineError(kInvalidFieldType, routineDetail);
            }
            break;
        default:
            RaiseEngineError(kInvalidFieldType, routineDetail);
        }
        if (type != 'N' && type != 'F') {
            decimals = 0;
        }
        if (decimals < 0 || decimals > 255) {
            RaiseEngineError(kInvalidFieldType, routineDetail);
        }
        auto* d = reinterpret_cast<unsigned char*>(header.data()) + kHeaderPrologSize +
                  kDescriptorSize * i;
        std::memcpy(d, name.data(), name.size());
        d[kDescriptorType] = static_cast<unsigned char>(type);
        d[kDescriptorLength] = static_cast<unsigned char>(length);
        d[kDescriptorDecimals] = static_cast<unsigned char>(decimals);
        recordLength += static_cast<uint32_t>(length);
    }
    if (recordLength > kMaxRecordLength) {
        RaiseEngineError(kInvalidFieldType, routineDetail);
    }
    auto* h = reinterpret_cast<unsigned char*>(header.data());
    h[kOffsetVersion] = hasMemo ? kVersionDbase4Memo : kVersionPlain;
    header.back() = kHeaderTerminator;
    PutLe16(h + kOffsetHeaderLength, static_cast<uint32_t>(headerLength));
    PutLe16(h + kOffsetRecordLength, recordLength);
    PutToday(h + kOffsetUpdateDate);
    header.push_back(kEndOfFile);
    // Both files are written whole under names of their own and then given
    // their names, never over a file of that name: programs that find the
    // table missing at the same moment (desks logging their first mailer)
    // all make it, one of them places it, and none sees it half written or
    // empties the table another has begun to fill.
    const std::string newTable = NameBeforePlacing(path);
    if (!WriteNewFile(files, newTable, header.data(), header.size())) {
        RaiseEngineError(SystemErrorNumber(errno), "Error writing " + path + ". [CreateDbf]");
    }
    if (hasMemo) {
        const std::string memoPath = CompanionName(path, "DBT");
        const std::string newMemo = NameBeforePlacing(memoPath);
        const std::string memoHeader = MemoFile::NewMemofileHeader(BaseName(path));
        if (!WriteNewFile(files, newMemo, memoHeader.data(), memoHeader.size())) {
            const int number = SystemErrorNumber(errno);
            files.Remove(newTable);
            RaiseEngineError(number, "Cannot create memo file " + memoPath + " [CreateDbf()]");
        }
        // A memo file already there belongs to a table another program is
        // placing, or outlived its table: either way it stays, and the new
        // table appends after whatever it holds.
        if (!files.RenameNoReplace(newMemo, memoPath)) {
            const int error = errno;
            files.Remove(newMemo);
            if (error != EEXIST) {
                files.Remove(newTable);
                RaiseEngineError(SystemErrorNumber(error),
                                 "Cannot create memo file " + memoPath + " [CreateDbf()]");
            }
        }
    }
    if (!files.RenameNoReplace(newTable, path)) {
        const int error = errno;
        files.Remove(newTable);
        // Another program placed the table first: it is the one to open.
        if (error != EEXIST) {
            RaiseEngineError(SystemErrorNumber(error), "Error writing " + path + ". [CreateDbf]");
        }
    }
}

void DbfFile::Fail(int number, const std::string& detail) {
    CloseFiles();
    RaiseEngineError(number, detail);
}

void DbfFile::OpenDbf(const std::string& path, const OpenMode& mode) {
    CloseFiles();
    path_ = path;
    mode_ = mode;
    changed_ = false;
    appended_ = false;
    fields_.clear();
    file_ =
        AcquireTable(*files_, path, mode.readOnly ? FileAccess::ReadOnly : FileAccess::ReadWrite,
                     mode.exclusive && !mode.readOnly, mode.wait);
    ReadHeader();
    if (Version() & kVersionMemoBit) {
        const std::string memoPath = MemoFileName(path, Version(), *files_);
        if (!files_->Exists(memoPath)) {
            Fail(kFileNotFound, "Memo file not found: " + memoPath + " [USE]");
        }
        try {
            memo_.Open(memoPath, MemoKindOf(Version()), !mode.readOnly, !mode.exclusive);
        } catch (...) {
            file_.reset();
            throw;
        }
    }
}

void DbfFile::ReadHeader() {
    const std::string name = path_;
    const int64_t size = file_->Size();
    const int64_t got = file_->ReadAt(0, prolog_.data(), prolog_.size());
    if (got < 0 || size < 0) {
        Fail(kDiskReadError, "Error reading " + name + " [Use/OpenDbf]");
    }
    if (got < kHeaderPrologSize) {
        Fail(kNotDbaseFile,
             name + " is not a dBASE database. (Prolog is less than 32 bytes) [USE/OpenDBF]");
    }
    const uint8_t version = prolog_[kOffsetVersion];
    if (!IsKnownVersion(version)) {
        Fail(kNotDbaseFile,
             name + " is not a dBASE database.(Invalid version byte)+ [USE/OpenDBF]");
    }
    headerLength_ = GetLe16(prolog_.data() + kOffsetHeaderLength);
    recordLength_ = GetLe16(prolog_.data() + kOffsetRecordLength);
    const bool dbase7 = version == kVersionDbase7Memo;
    const int prologSize = dbase7 ? kDbase7PrologSize : kHeaderPrologSize;
    const int descriptorSize = dbase7 ? kDbase7DescriptorSize : kDescriptorSize;
    if (version == kVersionDbase2 && headerLength_ < kDbase2MinHeader) {
        Fail(kNotDbaseFile,
             name + " is not a dBASE database.(Header is less than 521 bytes) [Use/OpenDBF]");
    }
    const int fieldCount =
        headerLength_ > prologSize ? (headerLength_ - prologSize) / descriptorSize : 0;
    if (fieldCount <= 0 || fieldCount > kMaxFields) {
        Fail(kNotDbaseFile,
             FileNameOnly(name) +
                 " is not a dBASE database. (Number of fields is out of range) [Use/OpenDbf]");
    }
    if (headerLength_ > size) {
        Fail(kNotDbaseFile,
             name + " is not a dBASE database. (Header length exceeds the file) [Use/OpenDbf]");
    }
    if (recordLength_ == 0) {
        Fail(kNotDbaseFile, name + " is not a dBASE database. (Record length is 0) [Use/OpenDbf]");
    }
    std::string header(static_cast<size_t>(headerLength_), '\0');
    if (file_->ReadAt(0, header.data(), header.size()) != headerLength_) {
        Fail(kDiskReadError, "Error reading " + name + " [Use/OpenDbf]");
    }
    // Where a descriptor keeps the name, the type and the length (the
    // decimals follow the length).
    const int nameWidth = dbase7 ? kDbase7DescriptorNameWidth : kDescriptorNameWidth;
    const int typeAt = dbase7 ? kDbase7DescriptorType : kDescriptorType;
    const int lengthAt = dbase7 ? kDbase7DescriptorLength : kDescriptorLength;
    int offset = 1;
    for (int i = 0; i < fieldCount; ++i) {
        const auto* d = reinterpret_cast<const unsigned char*>(header.data()) + prologSize +
                        static_cast<ptrdiff_t>(descriptorSize) * i;
        if (d[0] == static_cast<unsigned char>(kHeaderTerminator)) {
            if (i == 0) {
                // The engine's number for a header without fields.
                Fail(kCorruptedIndex, name + " has no field descriptors [Use/OpenDbf]");
            }
            break;
        }
        FieldInfo field;
        for (int k = 0; k < nameWidth && d[k] != 0; ++k) {
            field.name.push_back(UpperAscii(static_cast<char>(d[k])));
        }
        char type = UpperAscii(static_cast<char>(d[typeAt]));
        if (type == 'B' || type == 'G' || type == 'P') {
            type = 'M';
        }
        if (type != 'C' && type != 'D' && type != 'F' && type != 'L' && type != 'M' &&
            type != 'N') {
            Fail(kInvalidFieldType, "Field: " + field.name + " [" +
                                        std::string(1, static_cast<char>(d[typeAt])) + "] in " +
                                        name + " is not a valid field type");
        }
        field.type = type;
        field.length = d[lengthAt];
        field.decimals = d[lengthAt + 1];
        if (type != 'N' && type != 'F') {
            field.decimals = 0;
        }
        field.offset = offset;
        offset += field.length;
        if (offset > recordLength_) {
            Fail(kNotDbaseFile, name +
                                    " is not a dBASE database. (Fields exceed the record length) "
                                    "[Use/OpenDbf]");
        }
        fields_.push_back(field);
    }
    if (!mode_.readOnly && offset != recordLength_) {
        // Records of another length than the header's would be written
        // over the bytes of their neighbours.
        Fail(kNotDbaseFile, name + " is not a dBASE database. (Record length does not match the "
                                   "fields) [Use/OpenDbf]");
    }
    count_ = GetLe32(prolog_.data() + kOffsetRecordCount);
    const uint32_t held = CountFromSize();
    if (mode_.autoFixRecCount) {
        count_ = held;
    } else if (count_ > held) {
        // The file ends before the records its header counts: it was cut
        // short. Written to, the table would get a record far beyond its
        // end, or one in the middle of the missing ones.
        const std::string shortBy = "the header counts " + std::to_string(count_) +
                                    " records, the file holds " + std::to_string(held);
        if (!mode_.readOnly) {
            Fail(kNotDbaseFile, name + " is not a dBASE database. (" + shortBy + ") [Use/OpenDbf]");
        }
        ShowWarning(name + " is cut short: " + shortBy + ". Only these " + std::to_string(held) +
                    " are read. [Use/OpenDbf]");
        count_ = held;
    } else if (mode_.exclusive) {
        // The header's count is brought up to date only when a shared program
        // closes the table; one that ended without closing leaves it short of
        // the records it appended. Those records are counted, so that an
        // append cannot overwrite them nor a close or pack cut them off.
        count_ = held;
    }
}

uint32_t DbfFile::CountFromSize() const {
    const int64_t size = file_->Size();
    if (size <= headerLength_ || recordLength_ <= 0) {
        return 0;
    }
    return static_cast<uint32_t>(
        std::min<int64_t>((size - headerLength_) / recordLength_, UINT32_MAX));
}

void DbfFile::GetDbfRecord(uint32_t n, std::string& buffer) const {
    if (n < 1 || n > count_) {
        RaiseEngineError(kBeyondRange, "Invalid record number = " + std::to_string(n) + " (" +
                                           path_ + ")  [GetDbfRecord]");
    }
    const auto length = static_cast<size_t>(recordLength_);
    // A read-only table read record after record is read ahead, a piece of
    // records at a time; any other read goes to the file.
    const bool sequential = mode_.readOnly && n == lastRead_ + 1;
    lastRead_ = n;
    if (sequential && n >= aheadFirst_ && n - aheadFirst_ < aheadCount_) {
        buffer.assign(ahead_, static_cast<size_t>(n - aheadFirst_) * length, length);
        return;
    }
    aheadCount_ = 0;
    if (sequential) {
        const uint32_t records = std::min<uint32_t>(
            count_ - n + 1, static_cast<uint32_t>(std::max<size_t>(kReadAheadBytes / length, 1)));
        ahead_.resize(static_cast<size_t>(records) * length);
        const int64_t got = file_->ReadAt(RecordOffset(n), ahead_.data(), ahead_.size());
        if (got < 0) {
            RaiseEngineError(kDiskReadError, "File:  " + path_ + "  [GetDbfRecord]");
        }
        if (got < static_cast<int64_t>(length)) {
            RaiseEngineError(kUnexpectedEndOfFile, "File:  " + path_ + "  [GetDbfRecord]");
        }
        aheadFirst_ = n;
        aheadCount_ = static_cast<uint32_t>(static_cast<size_t>(got) / length);
        buffer.assign(ahead_, 0, length);
        return;
    }
    // Read aside: a failed read leaves the caller's buffer (often the
    // current record, which a post writes back) as it was.
    // (The buffer read into is kept between reads, so a run of reads makes
    // no allocation.)
    std::string& record = readBuffer_;
    record.resize(static_cast<size_t>(recordLength_));
    const int64_t got = file_->ReadAt(RecordOffset(n), record.data(), record.size());
    if (got < 0) {
        RaiseEngineError(kDiskReadError, "File:  " + path_ + "  [GetDbfRecord]");
    }
    if (got != recordLength_) {
        RaiseEngineError(kUnexpectedEndOfFile, "File:  " + path_ + "  [GetDbfRecord]");
    }
    buffer.swap(record);
}

void DbfFile::GetDbfRecords(uint32_t first, uint32_t count, std::string& buffer) const {
    if (count == 0) {
        buffer.clear();
        return;
    }
    if (first < 1 || first > count_ || count > count_ - first + 1) {
        const uint32_t bad = first < 1 || first > count_ ? first : count_ + 1;
        RaiseEngineError(kBeyondRange, "Invalid record number = " + std::to_string(bad) + " (" +
                                           path_ + ")  [GetDbfRecord]");
    }
    const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(recordLength_);
    buffer.resize(bytes);
    const int64_t got = file_->ReadAt(RecordOffset(first), buffer.data(), bytes);
    if (got < 0) {
        RaiseEngineError(kDiskReadError, "File:  " + path_ + "  [GetDbfRecord]");
    }
    if (got != static_cast<int64_t>(bytes)) {
        RaiseEngineError(kUnexpectedEndOfFile, "File:  " + path_ + "  [GetDbfRecord]");
    }
}

uint32_t DbfFile::PutDbfRecord(uint32_t n, const std::string& buffer) {
    const bool append = n > count_;
    if (append) {
        n = count_ + 1;
    }
    bool written = buffer.size() == static_cast<size_t>(recordLength_);
    if (written && append) {
        // The record and the end-of-file byte behind it in one write: the
        // file is whole after every append, not only after the close, for
        // the programs and dBASE tools that read it meanwhile.
        appendBuffer_.assign(buffer);
        appendBuffer_.push_back(kEndOfFile);
        written = file_->WriteAt(RecordOffset(n), appendBuffer_.data(), appendBuffer_.size());
    } else if (written) {
        written = file_->WriteAt(RecordOffset(n), buffer.data(), buffer.size());
    }
    if (!written) {
        const int number = IsDiskFull(errno) ? kDiskWriteError : SystemErrorNumber(errno);
        if (append) {
            UndoAppend(n);
        }
        RaiseEngineError(number, "File:  " + path_ + " [Replace/Append/PutDbfRecord]");
    }
    if (append) {
        count_ = n;
        appended_ = true;
    }
    changed_ = true;
    return n;
}

uint32_t DbfFile::AppendRecords(std::string& records) {
    const auto length = static_cast<size_t>(recordLength_);
    const uint32_t n = count_ + 1;
    if (records.empty() || length == 0 || records.size() % length != 0 ||
        records.size() / length > UINT32_MAX - count_) {
        RaiseEngineError(kBeyondRange, "File:  " + path_ + " [Replace/Append/PutDbfRecord]");
    }
    records.push_back(kEndOfFile);
    const bool written = file_->WriteAt(RecordOffset(n), records.data(), records.size());
    const int error = errno;
    records.pop_back();
    if (!written) {
        const int number = IsDiskFull(error) ? kDiskWriteError : SystemErrorNumber(error);
        UndoAppend(n);
        RaiseEngineError(number, "File:  " + path_ + " [Replace/Append/PutDbfRecord]");
    }
    count_ += static_cast<uint32_t>(records.size() / length);
    appended_ = true;
    changed_ = true;
    return n;
}

void DbfFile::UndoAppend(uint32_t n) {
    // The table is appended to only by the holder of the append lock (or
    // used exclusively), so nothing of another program's lies beyond the
    // failed record. Cutting the file just past the end-of-file byte frees
    // what a full disk took; shrinking always succeeds, whereas a write at
    // the old end may not (a file-size limit there), so the byte is written
    // again only when the failed record reached it.
    const uint64_t at = RecordOffset(n);
    if (file_->Truncate(at + 1)) {
        char byte = 0;
        if (file_->ReadAt(at, &byte, 1) != 1 || byte != kEndOfFile) {
            const char eof = kEndOfFile;
            file_->WriteAt(at, &eof, 1);
        }
    }
}

void DbfFile::WriteDeletionFlag(uint32_t n, bool deleted) {
    const char flag = deleted ? kDeletedRecord : kLiveRecord;
    if (!file_->WriteAt(RecordOffset(n), &flag, 1)) {
        RaiseEngineError(SystemErrorNumber(errno), "File:  " + path_ + " [DeleteRec/RecallRec]");
    }
    changed_ = true;
}

void DbfFile::RewriteHeader(bool appendLockHeld) {
    if (!file_->Writable()) {
        return;
    }
    // The count and the end-of-file byte are written under the append lock,
    // so no other program appends meanwhile.
    std::optional<ByteRangeLock> lock;
    if (!mode_.exclusive && !appendLockHeld) {
        lock.emplace(*file_, kAppendLockOffset, 1, true, kCloseAppendLockWait);
    }
    if (lock && !lock->Held()) {
        // The holder appends and rewrites the count from the file's size
        // when it closes; writing ours now could hide its records.
        changed_ = false;
        appended_ = false;
        return;
    }

    if (!mode_.exclusive) {
        count_ = CountFromSize();
    }
    std::array<unsigned char, kHeaderPrologSize> bytes = prolog_;
    std::array<unsigned char, kHeaderPrologSize> current{};
    if (file_->ReadAt(0, current.data(), current.size()) == kHeaderPrologSize) {
        std::memcpy(bytes.data() + kOffsetMultiUser, current.data() + kOffsetMultiUser,
                    kMultiUserLength);
    }
    PutToday(bytes.data() + kOffsetUpdateDate);
    PutLe32(bytes.data() + kOffsetRecordCount, count_);
    if (!file_->WriteAt(0, bytes.data(), bytes.size())) {
        RaiseEngineError(SystemErrorNumber(errno), "Error writing " + path_ + ". [CloseDbf]");
    }
    prolog_ = bytes;
    if (appended_ || !mode_.exclusive) {
        // Every append wrote the end-of-file byte behind its record; a table
        // whose file ends right after its records (made elsewhere, or by
        // another program's append cut short) gets it here.
        const uint64_t at = RecordsEnd(count_);
        const int64_t size = file_->Size();
        if (size == static_cast<int64_t>(at)) {
            const char eof = kEndOfFile;
            if (!file_->WriteAt(at, &eof, 1)) {
                RaiseEngineError(SystemErrorNumber(errno),
                                 "Error writing " + path_ + ". [CloseDbf]");
            }
        }
    }
    changed_ = false;
    appended_ = false;
}

void DbfFile::TruncateToCount() {
    const uint64_t at = RecordsEnd(count_);
    const char eof = kEndOfFile;
    if (!file_->Truncate(at) || !file_->WriteAt(at, &eof, 1)) {
        RaiseEngineError(SystemErrorNumber(errno), "Error writing " + path_ + ". [Pack]");
    }
    changed_ = true;
}

void DbfFile::CloseDbf(bool appendLockHeld) {
    if (!file_) {
        return;
    }
    memo_.Close();
    if (changed_ || appended_) {
        try {
            RewriteHeader(appendLockHeld);
        } catch (...) {
            file_.reset();
            throw;
        }
    }
    file_.reset();
}

std::string DbfFile::ReadHeaderBytes() const {
    std::string header(static_cast<size_t>(headerLength_), '\0');
    if (file_->ReadAt(0, header.data(), header.size()) != headerLength_) {
        RaiseEngineError(kDiskReadError, "Error reading " + path_ + " [Pack]");
    }
    return header;
}

void DbfFile::AdoptSwitched(std::unique_ptr<TableFile> file, uint32_t count,
                            const std::array<unsigned char, kHeaderPrologSize>& prolog) {
    memo_.Close();
    file_ = std::move(file);
    aheadCount_ = 0;
    lastRead_ = 0;
    count_ = count;
    prolog_ = prolog;
    changed_ = false;
    appended_ = false;
    if (Version() & kVersionMemoBit) {
        ReopenMemo();
    }
}

void DbfFile::ReopenMemo() {
    const std::string memoPath = MemoFileName(path_, Version(), *files_);
    memo_.Open(memoPath, MemoKindOf(Version()), !mode_.readOnly, !mode_.exclusive);
}

} // namespace vell3::tables
