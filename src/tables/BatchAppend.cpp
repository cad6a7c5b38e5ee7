/*
 * Appends many records to a TTzDbf under one append lock, reaching into the table's file, record
 * and position members. The constructor takes the lock, starts the memo run and builds a blank
 * record. SetField and SetMField fill record_, and Append copies it into the records_ buffer.
 * Write flushes the memo run before the records, appends them, updates the index and sets the
 * table on the last record. Finish writes what is left and ends the run.
 */
#include "BatchAppend.h"

#include "EngineError.h"
#include "FieldCodec.h"
#include "Text.h"

namespace vell3::tables {

BatchAppend::BatchAppend(TTzDbf& table, std::chrono::milliseconds wait) : table_(table) {
    table_.RequireOpen("APPEND");
    // Without the lock, held_ stays false and blank_ stays empty, so Append raises an error and
    // memo fields are refused.
    if (!table_.ALockWithin(wait)) {
        return;
    }
    held_ = true;
    DbfFile& file = table_.file_;
    if (file.HasMemo()) {
        file.Memo().BeginRun();
    }
    // The blank record is built once from each field's blank form; ClearRecord copies it instead
    // of rebuilding it.
    blank_.assign(static_cast<size_t>(file.RecordLength()), ' ');
    for (const auto& field : file.Fields()) {
        BlankField(blank_, field);
    }
    record_ = blank_;
}

BatchAppend::~BatchAppend() {
    if (held_ && table_.Active() && table_.file_.HasMemo()) {
        table_.file_.Memo().EndRun();
    }
}

const FieldInfo& BatchAppend::Field(std::string_view name) const {
    for (const auto& field : table_.file_.Fields()) {
        if (EqualsNoCase(field.name, name)) {
            return field;
        }
    }
    // A name not found goes to the table's FieldNotFound.
    table_.FieldNotFound(name);
}

const FieldInfo& BatchAppend::MemoField(std::string_view name) const {
    return table_.MemoField(name, "SetMField");
}

void BatchAppend::ClearRecord() {
    record_ = blank_;
}

void BatchAppend::SetField(const FieldInfo& field, std::string_view value) {
    if (field.type == 'M') {
        // Through the run, as every memo of the run is stored.
        DbfFile& file = table_.file_;
        // A memo needs the run started in the constructor, which exists only when the lock was
        // had.
        if (!file.HasMemo() || !held_) {
            RaiseEngineError(errors::kInvalidMemoOperation, file.Path() + " [SetField]");
        }
        PutRawField(record_, field,
                    FormatMemoBlock(file.Memo().AddToRun(EncodeText(value, table_.Translates()))));
        return;
    }
    if (field.type != 'C') {
        // The other kinds are rare in an appended record; the table's own
        // conversion stores them, on its current record.
        std::swap(table_.record_, record_);
        try {
            table_.SetField(field.name, value);
        } catch (...) {
            std::swap(table_.record_, record_);
            throw;
        }
        std::swap(table_.record_, record_);
        return;
    }
    PutRawField(record_, field, EncodeText(value, table_.Translates()));
}

void BatchAppend::SetMField(const FieldInfo& field, const std::vector<std::string>& lines) {
    DbfFile& file = table_.file_;
    if (field.type != 'M' || !file.HasMemo() || !held_) {
        RaiseEngineError(errors::kInvalidMemoOperation, file.Path() + " [SetMField]");
    }
    // encoded_ is a member so its buffers are reused from one call to the next.
    encoded_.clear();
    for (const auto& line : lines) {
        encoded_.push_back(EncodeText(line, table_.Translates()));
    }
    PutRawField(record_, field, FormatMemoBlock(file.Memo().AddToRun(MemoTextOfLines(encoded_))));
}

void BatchAppend::Append() {
    if (!held_) {
        RaiseEngineError(errors::kFileAccessDenied,
                         "File must be locked to append: " + table_.DbfFileName() + " [APPEND]");
    }
    records_ += record_;
    if (++queued_ >= kBatchRecords) {
        Write();
    }
}

void BatchAppend::Write() {
    if (queued_ == 0) {
        return;
    }
    DbfFile& file = table_.file_;
    // The memos are on the disk before a record points at them.
    if (file.HasMemo()) {
        file.Memo().WriteRun();
    }
    const uint32_t first = file.AppendRecords(records_);
    const auto length = static_cast<size_t>(file.RecordLength());
    const uint32_t count = queued_;
    // The table's index (when one is open) takes each record's key.
    for (uint32_t i = 0; i < count; ++i) {
        // With an index, each record is loaded and keyed. Without one, only the last is loaded, so
        // the table's record ends as the last appended record either way.
        if (table_.HasIndex() || i + 1 == count) {
            table_.record_.assign(records_, static_cast<size_t>(i) * length, length);
            table_.UpdateIndexFor(first + i);
        }
    }
    records_.clear();
    queued_ = 0;
    appended_ += count;
    // For example, with first 101 and count 3 the table stands on record 103.
    table_.recNo_ = first + count - 1;
    table_.position_ = -1;
    table_.position_ = table_.PositionOfCurrent();
    table_.eof_ = table_.bof_ = false;
    table_.state_ = DatasetState::Browse;
}

void BatchAppend::Finish() {
    Write();
    if (held_ && table_.file_.HasMemo()) {
        table_.file_.Memo().EndRun();
    }
}

} // namespace vell3::tables
