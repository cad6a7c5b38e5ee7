// The direct face: the named operations the program calls.

#include "DatasetError.h"
#include "DbfLayout.h"
#include "EngineError.h"
#include "FieldCodec.h"
#include "LockRetry.h"
#include "TTzDbf.h"
#include "Text.h"

namespace vell3::tables {

// Has an effect only from Browse. It keeps the record for DiscardEdit, and an empty table starts
// an insert instead of an edit.
void TTzDbf::BeginDirectEdit() {
    if (state_ == DatasetState::Browse) {
        savedRecord_ = record_;
        SyncCount();
        state_ = file_.Count() == 0 ? DatasetState::Insert : DatasetState::Edit;
    }
}

// Puts back the record saved when editing began; in Browse it changes nothing.
void TTzDbf::DiscardEdit() {
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) {
        record_ = savedRecord_;
        state_ = DatasetState::Browse;
    }
}

// Blanks the buffer and leaves the table editing until AppendRec, Post or DiscardEdit.
void TTzDbf::ClearRecord() {
    RequireOpen("ClearRecord");
    BeginDirectEdit();
    record_.assign(static_cast<size_t>(file_.RecordLength()), ' ');
    for (const auto& field : file_.Fields()) {
        BlankField(record_, field);
    }
}

// Writes record_ as record Count()+1, after a SyncCount picks up appends from other programs. In
// shared mode an append or file lock is required. Returns the new record number, which also
// becomes current.
uint32_t TTzDbf::AppendBuffer(const char* routine) {
    if (Shared() && lockState_ != LockState::Append && lockState_ != LockState::File) {
        RaiseEngineError(errors::kFileAccessDenied,
                         "File must be locked to append: " + fileName_ + " [" + routine + "]");
    }
    SyncCount();
    const uint32_t n = file_.PutDbfRecord(file_.Count() + 1, record_);
    recNo_ = n;
    UpdateIndexFor(n);
    position_ = -1;
    position_ = PositionOfCurrent();
    eof_ = bof_ = false;
    return n;
}

// Appends whatever the buffer holds; called from Browse it appends a copy of the current record.
void TTzDbf::AppendRec() {
    RequireOpen("AppendRec");
    AppendBuffer("APPEND");
    state_ = DatasetState::Browse;
}

void TTzDbf::DeleteRec() {
    RequireOpen("DeleteRec");
    DiscardEdit();
    // In shared mode either a file lock or a record lock on the current record is needed. An
    // out-of-range record number is then skipped silently.
    if (Shared() && lockState_ != LockState::File &&
        !(lockState_ == LockState::Records && lockedRecords_.contains(recNo_))) {
        RaiseEngineError(errors::kRecordNotLocked, fileName_ + " Record not locked [DeleteRec]");
    }
    if (recNo_ >= 1 && recNo_ <= file_.Count()) {
        record_[0] = layout::kDeletedRecord;
        file_.WriteDeletionFlag(recNo_, true);
    }
}

std::string TTzDbf::GetField(std::string_view fieldName) {
    const FieldInfo& field = DatasetField(fieldName);
    const std::string_view raw = RawField(record_, field);
    switch (field.type) {
    case 'L':
        return ParseLogical(raw) ? "T" : "F";
    case 'D': {
        const auto date = DateFromDigits(raw);
        return date ? FormatShortDate(*date) : std::string();
    }
    case 'M':
        return DecodeText(file_.HasMemo() ? file_.Memo().ReadText(ParseMemoBlock(raw), recNo_)
                                          : std::string(),
                          Translates());
    default:
        return DecodeText(raw, Translates());
    }
}

// Starts a direct edit if none is under way. For N and F the whole trimmed text must parse: with
// "12a", used is 2 against a size of 3, which raises. Blank text stores an empty value.
void TTzDbf::SetField(std::string_view fieldName, std::string_view value) {
    const FieldInfo& field = DatasetField(fieldName);
    BeginDirectEdit();
    switch (field.type) {
    case 'D':
        PutRawField(record_, field, DateDigits(ParseShortDate(value)));
        break;
    case 'L':
        PutRawField(record_, field, ParseLogical(value) ? "T" : "F");
        break;
    case 'N':
    case 'F': {
        const std::string text = Trim(value);
        if (text.empty()) {
            PutRawField(record_, field, "");
            break;
        }
        size_t used = 0;
        const auto number = ParseDecimal(text, used);
        if (!number || used != text.size()) {
            throw DatasetError("'" + std::string(value) + "' is not a valid floating point value");
        }
        PutRawField(record_, field, FormatNumber(*number, field.length, field.decimals));
        break;
    }
    case 'M': {
        if (!file_.HasMemo()) {
            RaiseEngineError(errors::kInvalidMemoOperation, file_.Path() + " [SetField]");
        }
        // Each call adds a new memo entry; the field then points at it.
        const uint32_t block = file_.Memo().AddMemo(EncodeText(value, Translates()), true);
        PutRawField(record_, field, FormatMemoBlock(block));
        break;
    }
    default:
        PutRawField(record_, field, EncodeText(value, Translates()));
        break;
    }
}

void TTzDbf::SetField(std::string_view fieldName, const ShortString& value) {
    SetField(fieldName, std::string_view(value.text));
}

void TTzDbf::GetMField(std::string_view fieldName, std::vector<std::string>& lines) {
    RequireOpen("GetMField");
    // There is no HasMemo check here before the memo file is read, unlike in RawMemoLines.
    const FieldInfo& field = MemoField(fieldName, "GetMField");
    lines.clear();
    const uint32_t block = ParseMemoBlock(RawField(record_, field));
    if (block == 0) {
        return;
    }
    for (auto& line : file_.Memo().GetMemo(block, recNo_)) {
        lines.push_back(DecodeText(line, Translates()));
    }
}

// Gives the memo lines undecoded; errors name the routine GetMField.
void TTzDbf::RawMemoLines(const FieldInfo& field, std::vector<std::string>& lines) {
    RequireOpen("GetMField");
    const uint32_t block = ParseMemoBlock(RawField(record_, field));
    if (block == 0 || !file_.HasMemo()) {
        lines.clear();
        return;
    }
    lines = file_.Memo().GetMemo(block, recNo_);
}

void TTzDbf::SetMField(std::string_view fieldName, const std::vector<std::string>& lines) {
    RequireOpen("SetMField");
    const FieldInfo& field = MemoField(fieldName, "SetMField");
    BeginDirectEdit();
    std::vector<std::string> encoded;
    encoded.reserve(lines.size());
    for (const auto& line : lines) {
        encoded.push_back(EncodeText(line, Translates()));
    }
    // Each line is encoded on its own, then the lines are joined into one memo text.
    const uint32_t block = file_.Memo().AddMemo(MemoTextOfLines(encoded), true);
    PutRawField(record_, field, FormatMemoBlock(block));
}

// Returns true if the append lock is already held, and false if a record or file lock is held.
// Without sharing, no OS lock is taken and only the state changes.
bool TTzDbf::ALock() {
    RequireOpen("ALock");
    if (lockState_ == LockState::Append) {
        return true;
    }
    if (lockState_ != LockState::None) {
        return false;
    }
    if (!Shared() || file_.File().TryLock(layout::kAppendLockOffset, 1, true)) {
        // The count as it stands once no other program can append.
        SyncCount();
        lockState_ = LockState::Append;
        return true;
    }
    return false;
}

// Retries ALock, pausing kLockRetryPause between tries, until it succeeds or wait runs out.
bool TTzDbf::ALockWithin(std::chrono::milliseconds wait) {
    RequireOpen("ALock");
    return RetryFor(wait, kLockRetryPause, [this] { return ALock(); });
}

// OS locks are released for an append lock or held record locks. Any other lock state is simply
// reset to None.
void TTzDbf::UnLock() {
    RequireOpen("UnLock");
    if (Shared()) {
        if (lockState_ == LockState::Append) {
            file_.File().Unlock(layout::kAppendLockOffset, 1);
        } else if (lockState_ == LockState::Records) {
            for (uint32_t rec : lockedRecords_) {
                file_.File().Unlock(RecordLockOffset(rec), RecordLockLength());
            }
        }
    }
    lockedRecords_.clear();
    lockState_ = LockState::None;
}

uint64_t TTzDbf::RecordLockOffset(uint32_t recNo) const {
    // The record's own bytes, moved up into the lock region.
    return layout::kLockRegion + file_.RecordOffset(recNo);
}

// Each record lock covers as many bytes as one record, starting at its offset in the lock region.
uint64_t TTzDbf::RecordLockLength() const {
    return static_cast<uint64_t>(file_.RecordLength());
}

// Asking again for a record already held succeeds without another OS lock. Several records can be
// held at once, but none while an append or file lock is held.
bool TTzDbf::TryRecordLock(uint32_t recNo) {
    if (lockState_ == LockState::Records && lockedRecords_.contains(recNo)) {
        return true;
    }
    if (lockState_ != LockState::None && lockState_ != LockState::Records) {
        return false;
    }
    if (Shared() && !file_.File().TryLock(RecordLockOffset(recNo), RecordLockLength(), true)) {
        return false;
    }
    lockedRecords_.insert(recNo);
    lockState_ = LockState::Records;
    return true;
}

void TTzDbf::ReleaseRecordLock(uint32_t recNo) {
    if (!lockedRecords_.contains(recNo)) {
        return;
    }
    if (Shared()) {
        file_.File().Unlock(RecordLockOffset(recNo), RecordLockLength());
    }
    lockedRecords_.erase(recNo);
    // Releasing the last held record returns the table to LockState::None.
    if (lockedRecords_.empty()) {
        lockState_ = LockState::None;
    }
}

} // namespace vell3::tables
