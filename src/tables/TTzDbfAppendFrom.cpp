// AppendFrom: all records of another table appended to this one.

#include "DbfDate.h"
#include "EngineError.h"
#include "FieldCodec.h"
#include "TTzDbf.h"
#include "TablePaths.h"
#include "Text.h"
#include "WorkAreas.h"

#include <memory>

namespace vell3::tables {

namespace {

bool SameLayout(const DbfFile& a, const DbfFile& b) {
    if (a.RecordLength() != b.RecordLength() || a.Fields().size() != b.Fields().size()) {
        return false;
    }
    for (size_t i = 0; i < a.Fields().size(); ++i) {
        const FieldInfo& x = a.Fields()[i];
        const FieldInfo& y = b.Fields()[i];
        if (x.name != y.name || x.type != y.type || x.length != y.length ||
            x.decimals != y.decimals || x.offset != y.offset) {
            return false;
        }
    }
    return true;
}

// A field value on its way between two field types.
struct Value {
    std::string text; // code page 437 bytes, no trailing blanks
    std::optional<double> number;
    std::optional<DbfDate> date;
    bool flag = false;
};

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

} // namespace

// Fills record_ with record recNo of sourceFile, laid out for this table. With the same layout the
// raw bytes are copied whole. Memo fields are the exception, because their block numbers point
// into the source's memo file. Otherwise each target field is filled from the source field of the
// same name, converting between types.
void TTzDbf::CopyRecordFrom(TTzDbf& source, DbfFile& sourceFile, uint32_t recNo, bool sameLayout) {
    std::string raw;
    sourceFile.GetDbfRecord(recNo, raw);
    if (sameLayout) {
        // The raw copy includes the first byte, the deletion flag, so a deleted source record is
        // appended as deleted.
        record_ = raw;
        for (const auto& field : file_.Fields()) {
            if (field.type != 'M') {
                continue;
            }
            const uint32_t block = ParseMemoBlock(RawField(raw, field));
            uint32_t copied = 0;
            // A block of 0, or a memo file missing on either side, leaves copied at 0, and the
            // field is written as an empty memo pointer.
            if (block != 0 && sourceFile.HasMemo() && file_.HasMemo()) {
                // Each memo text is appended as a new entry in this table's memo file, so the copy
                // never shares blocks with the source.
                copied = file_.Memo().AddMemo(sourceFile.Memo().ReadText(block, recNo), true);
            }
            PutRawField(record_, field, FormatMemoBlock(copied));
        }
        return;
    }
    // Target fields with no matching source field stay blank after BlankField.
    record_.assign(static_cast<size_t>(file_.RecordLength()), ' ');
    // The deletion flag is carried over on this path too.
    record_[0] = raw.empty() ? ' ' : raw[0];
    for (const auto& field : file_.Fields()) {
        BlankField(record_, field);
        const FieldInfo* from = nullptr;
        // Names match ignoring case; if the source has duplicates, the first one wins.
        for (const auto& candidate : sourceFile.Fields()) {
            if (EqualsNoCase(candidate.name, field.name)) {
                from = &candidate;
                break;
            }
        }
        if (from == nullptr) {
            continue;
        }
        const std::string_view bytes = RawField(raw, *from);
        Value value;
        // Each branch fills only the parts its type supplies. The default branch, for example a
        // 'C' field, tries every part, so character text can feed a numeric, date or logical
        // target.
        switch (from->type) {
        case 'N':
        case 'F':
            value.number = ParseNumberField(bytes);
            value.text = Trim(bytes);
            break;
        case 'D':
            value.date = DateFromDigits(bytes);
            value.text = value.date ? DateDigits(value.date) : std::string();
            break;
        case 'L':
            value.flag = ParseLogical(bytes);
            value.text.assign(1, value.flag ? 'T' : 'F');
            break;
        case 'M': {
            const uint32_t block = ParseMemoBlock(bytes);
            if (block != 0 && sourceFile.HasMemo()) {
                value.text = sourceFile.Memo().ReadText(block, recNo);
            }
            break;
        }
        default:
            value.text = TrimRight(std::string(bytes));
            value.number = ParseNumberField(bytes);
            value.date = DateFromDigits(bytes);
            value.flag = ParseLogical(bytes);
            break;
        }
        // Only the text is converted, and only when the two tables differ in translation: decoded
        // when the source translates, otherwise encoded. Numbers, dates and flags pass through
        // unchanged.
        if (source.Translates() != Translates()) {
            value.text =
                source.Translates() ? DecodeText(value.text, true) : EncodeText(value.text, true);
        }
        switch (field.type) {
        case 'N':
        case 'F':
            // A source value that did not parse as a number leaves the target blank.
            if (value.number) {
                PutRawField(record_, field,
                            FormatNumber(*value.number, field.length, field.decimals));
            }
            break;
        case 'D':
            PutRawField(record_, field, DateDigits(value.date));
            break;
        case 'L':
            // Sources of type N, F, D or M never set flag, so they give 'F'.
            PutRawField(record_, field, value.flag ? "T" : "F");
            break;
        case 'M':
            // Empty text writes nothing, so the pointer stays blank rather than pointing at an
            // empty memo.
            if (file_.HasMemo() && !value.text.empty()) {
                PutRawField(record_, field,
                            FormatMemoBlock(file_.Memo().AddMemo(value.text, true)));
            }
            break;
        default:
            PutRawField(record_, field, value.text);
            break;
        }
    }
}

// Appends every record of the named table, deleted ones included, then goes back to the earlier
// current record. In shared mode AppendBuffer raises unless an append or file lock is already
// held.
void TTzDbf::AppendFrom(std::string_view fileName) {
    RequireOpen("AppendFrom");
    DiscardEdit();
    const std::string path = FullPath(TableFileName(fileName, files_));
    // A table already open in a work area is read through that object rather than opened a second
    // time.
    TTzDbf* source = WorkAreas::FindByPath(path);
    if (source == this) {
        RaiseEngineError(errors::kFileInUse,
                         "Attempting to append file to itself. [AppendFrom(" + path + ")]");
    }
    // A match found through a different files_ object is ignored, and the table is opened
    // separately below.
    if (source != nullptr && &source->files_ != &files_) {
        // A table of that name among other files.
        source = nullptr;
    }
    std::unique_ptr<TTzDbf> opened;
    if (source == nullptr) {
        if (!files_.Exists(path)) {
            RaiseEngineError(errors::kFileNotFound, "[AppendFrom(" + path + ")]");
        }
        // A temporary, read-only table that exists only for this call.
        opened = std::make_unique<TTzDbf>(name_ + ".AppendFrom", files_);
        opened->SetCreateIfNotFound(false);
        opened->SetTableLanguage(language_);
        opened->SetReadOnly(true);
        opened->SetDbfFileName(path);
        opened->Open();
        source = opened.get();
    }
    DbfFile& sourceFile = source->file_;
    // The count is refreshed so records added since the source last synced are copied too.
    source->SyncCount();
    const uint32_t count = sourceFile.Count();
    const bool same = SameLayout(sourceFile, file_);
    const uint32_t before = recNo_;
    for (uint32_t n = 1; n <= count; ++n) {
        CopyRecordFrom(*source, sourceFile, n, same);
        AppendBuffer("APPEND");
    }
    if (opened) {
        opened->Close();
    }
    // Each append leaves record_ holding the last copied record; the state goes back to Browse
    // before moving.
    state_ = DatasetState::Browse;
    SyncCount();
    // If the old record number is still valid, that record becomes current again; with no earlier
    // record (0), the last record does.
    if (before >= 1 && before <= file_.Count()) {
        Go(before);
    } else {
        Last();
    }
}

} // namespace vell3::tables
