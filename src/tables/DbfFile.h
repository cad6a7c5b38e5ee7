#pragma once

#include "DbfLayout.h"
#include "FieldDef.h"
#include "FileSystem.h"
#include "LockWaits.h"
#include "MemoFile.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vell3::tables {

// How a table file is opened.
struct OpenMode {
    bool exclusive = false;
    bool readOnly = false;
    bool autoFixRecCount = false;
    // How long the open waits while other programs' holds shut it out.
    std::chrono::milliseconds wait = kTableOpenWait;
};

// The file layer: one open dBASE table file with its memo file. Records move
// between the file and a raw record buffer (code page 437 bytes as on disk)
// with one positioned read or write each. The files are those of the file
// system it is given.
class DbfFile {
public:
    explicit DbfFile(FileSystem& files = PosixFileSystem());
    ~DbfFile();
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    // Writes a new, empty table (and its memo file when a field is M, B, G or
    // P) unless a table of that name exists by then (another program made
    // it: that one stands). When a write fails, neither file is left behind.
    static void CreateDbf(const std::string& path, const std::vector<FieldDef>& defs,
                          FileSystem& files = PosixFileSystem());

    // Opens and validates the table and opens its memo file. On failure the
    // error is raised and nothing stays open. A table opened for writing must
    // be whole: its record length that of its fields, and all the records its
    // header counts in the file. One opened read-only that is cut short is
    // read as far as it goes, after a warning.
    void OpenDbf(const std::string& path, const OpenMode& mode);
    // Brings the header up to date when the table was changed, writes the
    // end-of-file byte after appends and closes the files. appendLockHeld
    // tells whether the caller holds the append lock already.
    void CloseDbf(bool appendLockHeld);
    bool IsOpen() const { return file_ != nullptr; }
    FileSystem& Files() const { return *files_; }

    const std::string& Path() const { return path_; }
    uint8_t Version() const { return prolog_[layout::kOffsetVersion]; }
    // The version byte that decides the memo format.
    uint8_t GetMemoType() const { return Version(); }
    int HeaderLength() const { return headerLength_; }
    int RecordLength() const { return recordLength_; }
    const std::vector<FieldInfo>& Fields() const { return fields_; }
    bool HasMemo() const { return memo_.IsOpen(); }
    MemoFile& Memo() { return memo_; }
    const MemoFile& Memo() const { return memo_; }
    bool Exclusive() const { return mode_.exclusive; }
    bool ReadOnly() const { return mode_.readOnly; }
    TableFile& File() { return *file_; }
    const std::array<unsigned char, layout::kHeaderPrologSize>& Prolog() const { return prolog_; }
    // Where the first `records` records end in the file, and where record n
    // (1-based) starts.
    uint64_t RecordsEnd(uint32_t records) const {
        return static_cast<uint64_t>(headerLength_) +
               static_cast<uint64_t>(records) * recordLength_;
    }
    uint64_t RecordOffset(uint32_t n) const { return RecordsEnd(n - 1); }

    uint32_t Count() const { return count_; }
    void SetCount(uint32_t count) { count_ = count; }
    // (file size - header length) / record length: records other programs
    // appended are counted.
    uint32_t CountFromSize() const;

    // GetDbfRecord: record n (1 .. count) into buffer. A read-only table
    // read in record order is read a piece of records at a time.
    void GetDbfRecord(uint32_t n, std::string& buffer) const;
    // Records first .. first + count - 1 (all within the count) one after
    // the other into buffer, in one read: a scan of every record makes no
    // call per record. The errors are GetDbfRecord's.
    void GetDbfRecords(uint32_t first, uint32_t count, std::string& buffer) const;
    // PutDbfRecord: writes buffer as record n; n beyond the count appends at
    // count + 1, with the end-of-file byte behind it in the same write.
    // Returns the number written. A failed append leaves the file as it
    // was: no part of the record, the end-of-file byte in place.
    uint32_t PutDbfRecord(uint32_t n, const std::string& buffer);
    // Appends whole records (a multiple of the record length) at count + 1
    // with the end-of-file byte behind them, in one write; returns the number
    // of the first. A failed append leaves the file as PutDbfRecord's does.
    // records gets the end-of-file byte for the write and loses it again.
    uint32_t AppendRecords(std::string& records);
    // DeleteRec/RecallRec: writes only the deletion flag of record n.
    void WriteDeletionFlag(uint32_t n, bool deleted);

    // The header rewrite: today's date and the record count; the end-of-file
    // byte where the file ends right after its records.
    void RewriteHeader(bool appendLockHeld);
    // After a pack: the file ends after count records.
    void TruncateToCount();
    void MarkChanged() { changed_ = true; }
    bool Changed() const { return changed_ || appended_; }

    // Replaces the memo file with a freshly opened one (after PackMemofile).
    void ReopenMemo();

    // The header as it is in the file now (header length bytes).
    std::string ReadHeaderBytes() const;
    // After a pack switched a new table in: that table's file (held alone),
    // its record count and prolog; its memo file is opened by name.
    void AdoptSwitched(std::unique_ptr<TableFile> file, uint32_t count,
                       const std::array<unsigned char, layout::kHeaderPrologSize>& prolog);

private:
    void ReadHeader();
    void CloseFiles();
    [[noreturn]] void Fail(int number, const std::string& detail);
    // Takes a failed append's bytes out of the file again.
    void UndoAppend(uint32_t n);

    FileSystem* files_;
    std::unique_ptr<TableFile> file_;
    MemoFile memo_;
    std::string path_;
    OpenMode mode_;
    std::array<unsigned char, layout::kHeaderPrologSize> prolog_{};
    int headerLength_ = 0;
    int recordLength_ = 0;
    std::vector<FieldInfo> fields_;
    uint32_t count_ = 0;
    // An appended record with the end-of-file byte, kept between appends.
    std::string appendBuffer_;
    // A record read aside, kept between reads.
    mutable std::string readBuffer_;
    // The records read ahead (read-only tables read in order), and the last
    // record asked for.
    static constexpr size_t kReadAheadBytes = 32 * 1024;
    mutable std::string ahead_;
    mutable uint32_t aheadFirst_ = 0;
    mutable uint32_t aheadCount_ = 0;
    mutable uint32_t lastRead_ = 0;
    bool changed_ = false;
    bool appended_ = false;
};

// The memo file that belongs to a table of this version.
std::string MemoFileName(const std::string& tablePath, uint8_t version,
                         const FileSystem& files = PosixFileSystem());

} // namespace vell3::tables
