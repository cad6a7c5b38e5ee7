#pragma once

#include "DbfDate.h"
#include "DbfFile.h"
#include "FieldDef.h"
#include "LockWaits.h"
#include "MdxIndex.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vell3::tables {

// How the text of a table's file is held: in the OEM code page 437 (every
// table of this program), converted to and from UTF-8 on every transfer, or
// taken as it stands.
enum class TableLanguage { CodePage437, Unconverted };
enum class CreateIndexMode { ciNotFound, ciAlways };
enum class LockState { None, Append, Records, File };
enum class DatasetState { Inactive, Browse, Edit, Insert };

// The short-text form of a field value: at most 10 characters, a longer
// value is cut (the form the program uses for dates).
struct ShortString {
    explicit ShortString(std::string_view value);
    std::string text;
};

// The table component: one table file with its memo and index files. It
// offers the direct face of named operations (AppendRec, ALock, GetMField
// ...) and the dataset face of the data-aware controls (states, navigation,
// typed fields, post, cancel, delete and restore). Text is UTF-8 above the
// component and code page 437 in the file (TableLanguage CodePage437). Its files
// are those of the file system it is given (the system's files unless said
// otherwise), which must outlive it.
class TTzDbf {
public:
    explicit TTzDbf(std::string name = "TzDbf", FileSystem& files = PosixFileSystem());
    ~TTzDbf();
    TTzDbf(const TTzDbf&) = delete;
    TTzDbf& operator=(const TTzDbf&) = delete;

    // Published properties.
    const std::string& Name() const { return name_; }
    const std::string& DbfFileName() const { return fileName_; }
    void SetDbfFileName(std::string_view name);
    const std::vector<std::string>& DbfFields() const { return dbfFields_; }
    void SetDbfFields(std::vector<std::string> lines) { dbfFields_ = std::move(lines); }
    bool CreateIfNotFound() const { return createIfNotFound_; }
    void SetCreateIfNotFound(bool on) { createIfNotFound_ = on; }
    bool HideDeletedRecs() const { return hideDeleted_; }
    void SetHideDeletedRecs(bool on) { hideDeleted_ = on; }
    enum TableLanguage TableLanguage() const { return language_; }
    void SetTableLanguage(enum TableLanguage language) { language_ = language; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }
    bool Exclusive() const { return exclusive_; }
    void SetExclusive(bool on);
    CreateIndexMode CreateIndex() const { return createIndex_; }
    void SetCreateIndex(CreateIndexMode mode) { createIndex_ = mode; }
    const std::vector<std::string>& IndexList() const { return indexList_; }
    void SetIndexList(std::vector<std::string> lines) { indexList_ = std::move(lines); }
    bool AutoFixRecCount() const { return autoFixRecCount_; }
    void SetAutoFixRecCount(bool on) { autoFixRecCount_ = on; }
    // How long opening the table waits while another program's hold shuts
    // the open out (kTableOpenWait unless set).
    std::chrono::milliseconds OpenWait() const { return openWait_; }
    void SetOpenWait(std::chrono::milliseconds wait) { openWait_ = wait; }
    bool ShowProgress() const { return showProgress_; }
    void SetShowProgress(bool on) { showProgress_ = on; }
    bool Active() const { return file_.IsOpen(); }
    void SetActive(bool on);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

    // What the open table is made of.
    const std::vector<FieldInfo>& Fields() const { return file_.Fields(); }
    uint8_t Version() const { return file_.Version(); }
    int HeaderLength() const { return file_.HeaderLength(); }
    int RecordLength() const { return file_.RecordLength(); }
    LockState Locks() const { return lockState_; }
    bool HasIndex() const { return index_.IsOpen(); }

    // Navigation in the current order (physical, or key order while an
    // index is open).
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    uint32_t RecNo() const { return recNo_; }
    uint32_t RecCount();
    bool Deleted() const;
    // Moves to a record by its physical number.
    void Go(uint32_t recNo);
    // Makes each record of the current order current in turn, as a move
    // would, but in record order: one pass through the file a piece at a
    // time, where key order reads every record on its own (for work that
    // does not depend on the order, such as totals). Records hidden as
    // deleted are passed over. Returns the numbers of the records visited,
    // in the current order; afterwards no record is current.
    std::vector<uint32_t> VisitInRecordOrder(const std::function<void()>& visit);
    // While on, a move forward in key order reads the records of the next
    // positions together, a batch at a time, rather than each as it is
    // reached: for a reader that only reads (a report), to which a record
    // read a moment early is as good as one read on arrival. A record is
    // taken from the batch only while its position still holds it (this
    // table's own appends and key changes move the positions); every other
    // move and the index's closing drop the batch.
    void SetReadAheadInKeyOrder(bool on);

    // The direct face.
    void AppendRec();
    void AppendFrom(std::string_view fileName);
    void DeleteRec();
    bool Pack();
    void ClearRecord();
    std::string GetField(std::string_view fieldName);
    void SetField(std::string_view fieldName, std::string_view value);
    void SetField(std::string_view fieldName, const ShortString& value);
    void GetMField(std::string_view fieldName, std::vector<std::string>& lines);
    void SetMField(std::string_view fieldName, const std::vector<std::string>& lines);
    bool ALock();
    // The append lock, tried again for up to `wait` while another program
    // holds it.
    bool ALockWithin(std::chrono::milliseconds wait);
    void UnLock();
    bool IndexOnOne(std::string_view keyExpression, std::string_view indexFileName);
    void SetIndexTo(const std::string& indexFile);

    // The dataset face.
    DatasetState State() const;
    void Edit();
    void Insert();
    void Post();
    void Cancel();
    void Delete();
    void Refresh();
    std::string FieldAsString(std::string_view fieldName);
    void SetFieldAsString(std::string_view fieldName, std::string_view value);
    std::optional<DbfDate> FieldAsDate(std::string_view fieldName);
    void SetFieldAsDate(std::string_view fieldName, const std::optional<DbfDate>& value);
    std::optional<double> FieldAsNumber(std::string_view fieldName);
    void SetFieldAsNumber(std::string_view fieldName, std::optional<double> value);
    bool FieldAsBoolean(std::string_view fieldName);
    void SetFieldAsBoolean(std::string_view fieldName, bool value);
    std::string FieldAsMemoText(std::string_view fieldName);
    void SetFieldAsMemoText(std::string_view fieldName, std::string_view text);

    // The raw bytes of a field of the current record (for tools that show
    // the file as it is), and the full memo text of a memo field.
    std::string RawFieldBytes(std::string_view fieldName);
    // For readers that look their fields up once: the current record as in
    // the file, and a memo field's lines in the file's bytes (GetMField's
    // lines before their conversion).
    const std::string& RecordBytes() const { return record_; }
    void RawMemoLines(const FieldInfo& field, std::vector<std::string>& lines);

private:
    friend class BatchAppend;

    void OpenTable();
    void CloseTable();
    void CreateFromFieldList();
    void Reopen(bool exclusive);
    // Back to shared use after an operation that needed the table alone;
    // when that fails, the reopen's error number with this detail.
    void ReopenShared(const std::string& failureDetail);
    // The direct face's check (error 1103) and the dataset face's (its own
    // exceptions; the second also refuses a read-only table).
    void RequireOpen(const char* operation) const;
    void RequireDataset() const;
    void RequireChangeable() const;
    [[noreturn]] void FieldNotFound(std::string_view fieldName) const;
    const FieldInfo& DatasetField(std::string_view fieldName) const;
    void NoteFieldNames();
    const FieldInfo& MemoField(std::string_view fieldName, const char* operation) const;
    bool Translates() const { return language_ == TableLanguage::CodePage437; }
    bool Shared() const { return !file_.Exclusive(); }

    // Current record and order.
    void SyncCount();
    void LoadRecord(uint32_t recNo);
    void SetEmptyPosition();
    // The current record from the key-order batch when it holds this
    // position, else from the file.
    void LoadRecordAt(long position, uint32_t recNo, bool mayReadAhead);
    void FillKeyOrderBatch(long position);
    void DropKeyOrderBatch() { aheadFirst_ = -1; }
    // The bytes of records read at a time by a pass through the whole file.
    static constexpr size_t kScanBytes = 64 * 1024;
    uint32_t OrderSize() const;
    uint32_t RecAt(uint32_t position) const;
    long PositionOfCurrent() const;
    void MoveFrom(long position, int step, bool mayReadAhead = false);

    // Editing.
    void BeginDirectEdit();
    void RequireEditing() const;
    void DiscardEdit();
    uint32_t AppendBuffer(const char* routine);
    void UpdateIndexFor(uint32_t recNo);
    uint64_t RecordLockOffset(uint32_t recNo) const;
    uint64_t RecordLockLength() const;
    bool TryRecordLock(uint32_t recNo);
    void ReleaseRecordLock(uint32_t recNo);
    struct RecordLockRelease;
    void CopyRecordFrom(TTzDbf& source, DbfFile& sourceFile, uint32_t recNo, bool sameLayout);
    std::string MemoTextForDataset(uint32_t block);

    // Index.
    void CloseIndex();
    // Takes up the index just built when `built` is given, else reads
    // indexFile; either way checks it against the table's fields.
    void TakeUpIndex(const std::string& indexFile, MdxIndex* built);
    // The key of every record in record order, one after the other.
    std::string KeysOfAllRecords(const FieldInfo& keyField);
    std::string KeyOfRecord(const std::string& record) const;
    std::string IndexPathFor(std::string_view indexFileName) const;

    // Packing: the packed table and memo file built under new names, then
    // switched in. mustClose tells whether a failure leaves the open table
    // unfit to go on with (its files switched, or its memo file lost).
    void PackIntoNewFiles(bool& mustClose);

    std::string name_;
    FileSystem& files_;
    std::string fileName_;
    std::vector<std::string> dbfFields_;
    bool createIfNotFound_ = true;
    bool hideDeleted_ = false;
    enum TableLanguage language_ = TableLanguage::CodePage437;
    bool readOnly_ = false;
    bool exclusive_ = false;
    CreateIndexMode createIndex_ = CreateIndexMode::ciNotFound;
    std::vector<std::string> indexList_;
    bool autoFixRecCount_ = false;
    bool showProgress_ = true;
    std::chrono::milliseconds openWait_ = kTableOpenWait;

    DbfFile file_;
    int workArea_ = -1;
    std::string record_;      // the current record as on disk
    std::string savedRecord_; // the record before an edit began, for Cancel
    std::string keepRecord_;  // the record a move stands on until it finds one
    bool namesUnique_ = false;
    mutable size_t nextField_ = 0; // the field after the one last looked up
    uint32_t recNo_ = 0;
    long position_ = -1; // in the current order
    bool eof_ = true;
    bool bof_ = true;
    DatasetState state_ = DatasetState::Inactive;
    LockState lockState_ = LockState::None;
    std::set<uint32_t> lockedRecords_;
    MdxIndex index_;
    bool readAheadInKeyOrder_ = false;
    long aheadFirst_ = -1;              // the first position of the key-order batch; -1: none
    std::vector<uint32_t> aheadRecNos_; // the batch's record numbers, 0 where not read
    std::string ahead_;                 // the batch's records, one after another
    int keyField_ = -1;
    bool semaphoreLoggedIn_ = false;
};

// The append lock of an open table held for the life of the object, so an
// append that fails part-way still lets the other programs in.
class AppendLockHold {
public:
    explicit AppendLockHold(TTzDbf& table,
                            std::chrono::milliseconds wait = std::chrono::milliseconds::zero())
        : table_(table), held_(table.ALockWithin(wait)) {}
    ~AppendLockHold() {
        if (held_ && table_.Active() && table_.Locks() == LockState::Append) {
            table_.UnLock();
        }
    }
    AppendLockHold(const AppendLockHold&) = delete;
    AppendLockHold& operator=(const AppendLockHold&) = delete;

    bool Held() const { return held_; }

private:
    TTzDbf& table_;
    bool held_;
};

} // namespace vell3::tables
