// The dataset face: the states, posting and typed fields the data-aware
// controls work through.

#include "DatasetError.h"
#include "DbfLayout.h"
#include "FieldCodec.h"
#include "TTzDbf.h"
#include "Text.h"
#include "Warnings.h"

namespace vell3::tables {

namespace {

// Memo text is translated only when it looks like text: its first piece
// holds no control byte other than TAB, LF, CR, 0x0F, 0x14 and 0x15.
bool LooksLikeText(std::string_view text, size_t piece) {
    // Only the first piece bytes, the memo block size, are checked. Control bytes after that do
    // not stop translation.
    for (char c : text.substr(0, piece)) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D && u != 0x0F && u != 0x14 &&
            u != 0x15) {
            return false;
        }
    }
    return true;
}

} // namespace

// The record lock taken for a post, delete or restore goes with it, also
// when the write fails.
struct TTzDbf::RecordLockRelease {
    TTzDbf& table;
    uint32_t recNo;
    // Runs on every exit from the scope, exceptions included. ReleaseRecordLock does nothing for a
    // record that is not in lockedRecords_.
    ~RecordLockRelease() { table.ReleaseRecordLock(recNo); }
};

namespace {

[[noreturn]] void WrongType(std::string_view fieldName) {
    throw DatasetError("Invalid type conversion for field '" + std::string(fieldName) + "'");
}

} // namespace

// A closed file always reports Inactive, whatever state_ still holds.
DatasetState TTzDbf::State() const {
    return file_.IsOpen() ? state_ : DatasetState::Inactive;
}

void TTzDbf::RequireEditing() const {
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert) {
        throw DatasetError("Dataset not in edit or insert mode");
    }
}

// Has an effect only from Browse; in Edit or Insert it does nothing. With no current record or an
// empty table it switches to Insert. savedRecord_ is what Cancel and DiscardEdit restore.
void TTzDbf::Edit() {
    RequireChangeable();
    if (state_ == DatasetState::Browse) {
        SyncCount();
        if (recNo_ == 0 || file_.Count() == 0) {
            Insert();
            return;
        }
        savedRecord_ = record_;
        state_ = DatasetState::Edit;
    }
}

// DiscardEdit runs first, so a pending edit is dropped, and savedRecord_ then holds the current
// record for Cancel to restore.
void TTzDbf::Insert() {
    RequireChangeable();
    DiscardEdit();
    savedRecord_ = record_;
    record_.assign(static_cast<size_t>(file_.RecordLength()), ' ');
    for (const auto& field : file_.Fields()) {
        BlankField(record_, field);
    }
    state_ = DatasetState::Insert;
}

// If the lock is refused, a warning is shown and the dataset stays in Edit or Insert with its
// changes. Only a successful write returns it to Browse.
void TTzDbf::Post() {
    RequireDataset();
    if (state_ == DatasetState::Edit) {
        if (!TryRecordLock(recNo_)) {
            ShowWarning("Lock failed [Post]");
            return;
        }
        {
            const RecordLockRelease release{*this, recNo_};
            file_.PutDbfRecord(recNo_, record_);
            UpdateIndexFor(recNo_);
            // Recomputed because the index key of the record may have changed.
            position_ = PositionOfCurrent();
        }
        state_ = DatasetState::Browse;
    } else if (state_ == DatasetState::Insert) {
        // An append lock held from ALock already satisfies AppendBuffer. Otherwise one is held
        // just for this append.
        if (lockState_ == LockState::Append) {
            AppendBuffer("APPEND");
        } else {
            // The lock taken for this post goes with it, also when the
            // append fails.
            const AppendLockHold lock(*this);
            if (!lock.Held()) {
                ShowWarning("Lock failed [Insert]");
                return;
            }
            AppendBuffer("APPEND");
        }
        state_ = DatasetState::Browse;
    }
}

void TTzDbf::Cancel() {
    // Cancelling an insert made with no current record also resets the position to empty. Any
    // other cancel just restores savedRecord_.
    if (state_ == DatasetState::Insert && recNo_ == 0) {
        DiscardEdit();
        SetEmptyPosition();
        return;
    }
    DiscardEdit();
}

// Toggles the record: a deleted record is restored and a live one is deleted. An unposted insert
// is cancelled instead.
void TTzDbf::Delete() {
    RequireChangeable();
    if (state_ == DatasetState::Insert) {
        Cancel();
        return;
    }
    DiscardEdit();
    if (recNo_ == 0) {
        return;
    }
    const bool restore = Deleted();
    if (!TryRecordLock(recNo_)) {
        ShowWarning(restore ? "Lock failed [Restore]" : "Lock failed [Delete]");
        return;
    }
    const RecordLockRelease release{*this, recNo_};
    file_.WriteDeletionFlag(recNo_, !restore);
    // Mirrors the flag just written on disk into the buffer, so no reload is needed.
    record_[0] = restore ? layout::kLiveRecord : layout::kDeletedRecord;
}

// Reloads the current record if it is still in range; otherwise it goes to the first record.
void TTzDbf::Refresh() {
    RequireDataset();
    DiscardEdit();
    SyncCount();
    if (recNo_ >= 1 && recNo_ <= file_.Count()) {
        LoadRecord(recNo_);
    } else {
        First();
    }
}

// 'C' text is decoded with trailing spaces cut, and numbers come back as trimmed raw digits. Other
// types go through GetField, so dates come back in short format and logicals as T or F.
std::string TTzDbf::FieldAsString(std::string_view fieldName) {
    const FieldInfo& field = DatasetField(fieldName);
    const std::string_view raw = RawField(record_, field);
    switch (field.type) {
    case 'C': {
        std::string text = DecodeText(raw, Translates());
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        return text;
    }
    case 'M':
        return FieldAsMemoText(fieldName);
    case 'N':
    case 'F':
        return Trim(raw);
    default:
        return GetField(fieldName);
    }
}

// Unlike SetField, which starts a direct edit itself, this requires Edit or Insert to be under way
// already.
void TTzDbf::SetFieldAsString(std::string_view fieldName, std::string_view value) {
    const FieldInfo& field = DatasetField(fieldName);
    RequireEditing();
    if (field.type == 'M') {
        SetFieldAsMemoText(fieldName, value);
        return;
    }
    SetField(fieldName, value);
}

std::optional<DbfDate> TTzDbf::FieldAsDate(std::string_view fieldName) {
    const FieldInfo& field = DatasetField(fieldName);
    if (field.type != 'D') {
        WrongType(fieldName);
    }
    return DateFromDigits(RawField(record_, field));
}

void TTzDbf::SetFieldAsDate(std::string_view fieldName, const std::optional<DbfDate>& value) {
    const FieldInfo& field = DatasetField(fieldName);
    if (field.type != 'D') {
        WrongType(fieldName);
    }
    RequireEditing();
    PutRawField(record_, field, DateDigits(value));
}

std::optional<double> TTzDbf::FieldAsNumber(std::string_view fieldName) {
    const FieldInfo& field = DatasetField(fieldName);
    if (field.type != 'N' && field.type != 'F') {
        WrongType(fieldName);
    }
    return ParseNumberField(RawField(record_, field));
}

void TTzDbf::SetFieldAsNumber(std::string_view fieldName, std::optional<double> value) {
    const FieldInfo& field = DatasetField(fieldName);
    if (field.type != 'N' && field.type != 'F') {
        WrongType(fieldName);
    }
    RequireEditing();
    // An empty optional writes an empty value into the field.
    PutRawField(record_, field, value ? FormatNumber(*value, field.length, field.decimals) : "");
}

bool TTzDbf::FieldAsBoolean(std::string_view fieldName) {
    const FieldInfo& field = DatasetField(fieldName);
    if (field.type != 'L') {
        WrongType(fieldName);
    }
    return ParseLogical(RawField(record_, field));
}

void TTzDbf::SetFieldAsBoolean(std::string_view fieldName, bool value) {
    const FieldInfo& field = DatasetField(fieldName);
    if (field.type != 'L') {
        WrongType(fieldName);
    }
    RequireEditing();
    PutRawField(record_, field, value ? "T" : "F");
}

// Block 0, or no memo file, gives empty text. Text is decoded only when the table translates and
// the first block looks like text, so binary memos come back unchanged.
std::string TTzDbf::MemoTextForDataset(uint32_t block) {
    if (block == 0 || !file_.HasMemo()) {
        return {};
    }
    std::string text = file_.Memo().ReadText(block, recNo_);
    if (Translates() && LooksLikeText(text, file_.Memo().BlockSize())) {
        return DecodeText(text, true);
    }
    return text;
}

std::string TTzDbf::FieldAsMemoText(std::string_view fieldName) {
    const FieldInfo& field = DatasetField(fieldName);
    if (field.type != 'M') {
        WrongType(fieldName);
    }
    return MemoTextForDataset(ParseMemoBlock(RawField(record_, field)));
}

// The text is encoded under the same LooksLikeText test that MemoTextForDataset uses for decoding,
// so binary data goes in as given.
void TTzDbf::SetFieldAsMemoText(std::string_view fieldName, std::string_view text) {
    const FieldInfo& field = DatasetField(fieldName);
    if (field.type != 'M') {
        WrongType(fieldName);
    }
    RequireEditing();
    if (!file_.HasMemo()) {
        throw DatasetError("Field '" + std::string(fieldName) + "' has no memo file");
    }
    const std::string bytes = Translates() && LooksLikeText(text, file_.Memo().BlockSize())
                                  ? EncodeText(text, true)
                                  : std::string(text);
    uint32_t oldBlock = ParseMemoBlock(RawField(record_, field));
    bool keepOldRun = false;
    if (state_ == DatasetState::Edit && recNo_ >= 1 && oldBlock != 0) {
        // Until the post, the record on disk points at its old memo: a
        // cancel or a refused post must find it intact, so its run is not
        // freed when the new text moves elsewhere. When another program has
        // changed the record's memo meanwhile, the old block may already
        // belong to another record and is not touched at all.
        const uint32_t savedBlock = ParseMemoBlock(RawField(savedRecord_, field));
        uint32_t diskBlock = savedBlock;
        if (Shared()) {
            std::string onDisk;
            file_.GetDbfRecord(recNo_, onDisk);
            diskBlock = ParseMemoBlock(RawField(onDisk, field));
        }
        // Example: saved, disk and old block all 5 means keepOldRun, so run 5 survives for a
        // cancel. A second set in the same edit finds old block 9, which matches neither, so run 9
        // is handled normally. If another program moved the record to 12 while old and saved are
        // 5, oldBlock becomes 0 and run 5 is left alone.
        if (oldBlock == diskBlock) {
            keepOldRun = true;
        } else if (oldBlock == savedBlock) {
            oldBlock = 0;
        }
    }
    const uint32_t block = file_.Memo().EditMemo(bytes, oldBlock, keepOldRun);
    PutRawField(record_, field, FormatMemoBlock(block));
}

// Returns the undecoded field bytes as stored in the buffer.
std::string TTzDbf::RawFieldBytes(std::string_view fieldName) {
    return std::string(RawField(record_, DatasetField(fieldName)));
}

} // namespace vell3::tables
