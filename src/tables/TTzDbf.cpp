/*
 * Implements the table component's opening, closing and reopening, its field lookups and the
 * errors its two faces raise. OpenTable takes a work area, creates a missing file from the field
 * list, opens the file, notes whether field names are unique, opens or builds the indexes and
 * moves to the first record; any failure undoes these steps and rethrows. CloseTable and Reopen
 * pass a held append lock into the file's close.
 */
#include "TTzDbf.h"

#include "DatasetError.h"
#include "DbfLayout.h"
#include "EngineError.h"
#include "FieldCodec.h"
#include "FieldList.h"
#include "TablePaths.h"
#include "Text.h"
#include "Warnings.h"
#include "WorkAreas.h"

namespace vell3::tables {

namespace {

constexpr size_t kShortStringLength = 10;

} // namespace

// Cut by code points, so a multi-byte UTF-8 character is never split: a 12-character value keeps
// its first 10 characters, whatever their byte lengths.
ShortString::ShortString(std::string_view value) {
    std::u32string wide = Utf8ToU32(value);
    if (wide.size() > kShortStringLength) {
        wide.resize(kShortStringLength);
    }
    text = U32ToUtf8(wide);
}

// file_ and index_ are built on the same file system as the component.
TTzDbf::TTzDbf(std::string name, FileSystem& files)
    : name_(std::move(name)), files_(files), file_(files), index_(files) {}

TTzDbf::~TTzDbf() {
    if (Active()) {
        try {
            ReportingOff quiet;
            CloseTable();
        } catch (...) {
            // The destructor must not throw; what could be written was.
        }
    }
}

// The name changes only while the table is closed: an open table is closed, given the name through
// TableFileName and reopened. A failed reopen leaves it closed, and the exception propagates.
void TTzDbf::SetDbfFileName(std::string_view name) {
    const bool wasOpen = Active();
    if (wasOpen) {
        CloseTable();
    }
    fileName_ = TableFileName(name, files_);
    if (wasOpen) {
        OpenTable();
    }
}

void TTzDbf::SetExclusive(bool on) {
    if (on == exclusive_) {
        return;
    }
    const bool wasOpen = Active();
    if (wasOpen) {
        CloseTable();
    }
    exclusive_ = on;
    if (wasOpen) {
        OpenTable();
    }
}

void TTzDbf::SetActive(bool on) {
    if (on == Active()) {
        return;
    }
    if (on) {
        OpenTable();
    } else {
        CloseTable();
    }
}

// A failure here only warns; OpenTable goes on to open the file, and that open reports the file
// that is still missing.
void TTzDbf::CreateFromFieldList() {
    bool created = false;
    if (dbfFields_.empty()) {
        ShowWarning("FieldList.Count is <= 0 trying to create a database");
    } else if (const auto defs = FieldsFromList(dbfFields_, name_); defs && !defs->empty()) {
        ReportingOff quiet;
        try {
            DbfFile::CreateDbf(fileName_, *defs, files_);
            created = true;
        } catch (const EngineException&) {
            created = false;
        }
    }
    if (!created) {
        ShowWarning("Could not create \"" + fileName_ + "\"");
    }
}

void TTzDbf::OpenTable() {
    if (fileName_.empty()) {
        throw DatasetError("Missing DbfFilename property");
    }
    // The work area is taken before any file is touched, and the catch below gives it back on
    // every failure.
    workArea_ = WorkAreas::Take(this);
    try {
        if (createIfNotFound_ && !files_.Exists(fileName_)) {
            CreateFromFieldList();
        }
        file_.OpenDbf(fileName_, OpenMode{exclusive_, readOnly_, autoFixRecCount_, openWait_});
        NoteFieldNames();
        state_ = DatasetState::Browse;
        lockState_ = LockState::None;
        lockedRecords_.clear();
        if (indexList_.empty()) {
            // The prolog byte at kOffsetProductionIndex equal to 1 selects the index named by
            // IndexPathFor with an empty name.
            if (file_.Prolog()[layout::kOffsetProductionIndex] == 1) {
                // A production index made by another dBASE tool; tables this
                // program makes never have one. An index this engine cannot
                // read leaves the table in record order.
                ReportingOff quiet;
                try {
                    SetIndexTo(IndexPathFor(""));
                } catch (const EngineException&) {
                    CloseIndex();
                }
            }
        } else {
            // Pairs of lines: index file, key expression.
            ReportingOff quiet;
            for (size_t i = 0; i + 1 < indexList_.size(); i += 2) {
                const std::string path = IndexPathFor(indexList_[i]);
                // With ciAlways every listed index is rebuilt. Otherwise an index is built from
                // its key expression only when it is missing or fails to open.
                if (createIndex_ == CreateIndexMode::ciAlways || !files_.Exists(path)) {
                    IndexOnOne(indexList_[i + 1], indexList_[i]);
                } else {
                    try {
                        // Any index already open is closed before this one is read.
                        CloseIndex();
                        SetIndexTo(path);
                    } catch (const EngineException&) {
                        IndexOnOne(indexList_[i + 1], indexList_[i]);
                    }
                }
            }
        }
        First();
    } catch (...) {
        CloseIndex();
        if (file_.IsOpen()) {
            ReportingOff quiet;
            try {
                file_.CloseDbf(false);
            } catch (const EngineException&) {
                // The open failed; its error is the one that counts.
            }
        }
        state_ = DatasetState::Inactive;
        WorkAreas::Release(workArea_);
        workArea_ = -1;
        throw;
    }
}

void TTzDbf::CloseTable() {
    if (!file_.IsOpen()) {
        return;
    }
    DiscardEdit();
    state_ = DatasetState::Inactive;
    WorkAreas::Release(workArea_);
    workArea_ = -1;
    // This is read before lockState_ is reset below: whether the append lock is held decides how
    // the file is closed.
    const bool appendLockHeld = lockState_ == LockState::Append && Shared();
    lockState_ = LockState::None;
    lockedRecords_.clear();
    recNo_ = 0;
    position_ = -1;
    eof_ = bof_ = true;
    try {
        // If closing the index throws, the table file is still closed before the exception goes
        // on.
        CloseIndex();
    } catch (...) {
        file_.CloseDbf(appendLockHeld);
        throw;
    }
    // Closing the file ends every lock it holds; the header is rewritten
    // before that, still under the append lock when it is held.
    file_.CloseDbf(appendLockHeld);
}

void TTzDbf::Reopen(bool exclusive) {
    // The held append lock and the former mode are both read before anything changes, for the
    // close and for the fallback.
    const bool appendLockHeld = lockState_ == LockState::Append && Shared();
    const bool wasExclusive = file_.Exclusive();
    lockState_ = LockState::None;
    lockedRecords_.clear();
    try {
        // Closing rewrites the header after appends, and that write can
        // fail too: the table is closed then, and taken back up below.
        file_.CloseDbf(appendLockHeld);
        file_.OpenDbf(fileName_, OpenMode{exclusive, readOnly_, autoFixRecCount_, openWait_});
        NoteFieldNames();
    } catch (const EngineException&) {
        // The table goes back to the mode it had, so that it stays usable
        // after the failed operation; when even that fails it is closed.
        try {
            ReportingOff quiet;
            file_.OpenDbf(fileName_,
                          OpenMode{wasExclusive, readOnly_, autoFixRecCount_, openWait_});
            NoteFieldNames();
            SyncCount();
            // Records may be gone while the table was closed; a current record past the count
            // leaves no record current.
            if (recNo_ > file_.Count()) {
                SetEmptyPosition();
            }
        } catch (const EngineException&) {
            // Reopening in both modes failed, so the component counts as closed and its work area
            // is freed.
            state_ = DatasetState::Inactive;
            WorkAreas::Release(workArea_);
            workArea_ = -1;
        }
        throw;
    }
}

void TTzDbf::ReopenShared(const std::string& failureDetail) {
    try {
        ReportingOff quiet;
        Reopen(false);
    } catch (const EngineException& error) {
        // Only the error number of the reopen's failure is kept, and the caller's detail replaces
        // its text.
        RaiseEngineError(error.Error().number, failureDetail);
    }
}

void TTzDbf::RequireOpen(const char* operation) const {
    if (!file_.IsOpen()) {
        RaiseEngineError(errors::kInvalidOperation,
                         "Database is not open [" + name_ + "." + operation + "]");
    }
}

void TTzDbf::RequireDataset() const {
    if (!file_.IsOpen()) {
        throw DatasetError("Cannot perform this operation on a closed dataset");
    }
}

void TTzDbf::RequireChangeable() const {
    RequireDataset();
    if (readOnly_) {
        throw DatasetError("Cannot modify a read-only dataset");
    }
}

void TTzDbf::FieldNotFound(std::string_view fieldName) const {
    throw DatasetError("Field '" + std::string(fieldName) + "' not found");
}

// Compares every pair of field names without regard to case and stops at the first duplicate.
// namesUnique_ decides whether DatasetField may use its fast path, and nextField_ starts again at
// the first field.
void TTzDbf::NoteFieldNames() {
    const auto& fields = file_.Fields();
    namesUnique_ = true;
    for (size_t i = 0; i < fields.size() && namesUnique_; ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (EqualsNoCase(fields[i].name, fields[j].name)) {
                namesUnique_ = false;
                break;
            }
        }
    }
    nextField_ = 0;
}

// With fields NAME, CITY and ZIP, looking up NAME sets nextField_ to 1, so a following lookup of
// CITY matches at once without a scan.
const FieldInfo& TTzDbf::DatasetField(std::string_view fieldName) const {
    RequireDataset();
    const auto& fields = file_.Fields();
    // Fields are mostly asked for in their order: the one after the last
    // found is tried first (where no two fields share a name, so that the
    // first of that name is the one found).
    if (namesUnique_ && nextField_ < fields.size() &&
        EqualsNoCase(fields[nextField_].name, fieldName)) {
        return fields[nextField_++];
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        if (EqualsNoCase(fields[i].name, fieldName)) {
            nextField_ = i + 1;
            return fields[i];
        }
    }
    FieldNotFound(fieldName);
}

const FieldInfo& TTzDbf::MemoField(std::string_view fieldName, const char* operation) const {
    // The name asked for is cut to the longest field name and its trailing spaces are dropped, so
    // a padded name still matches.
    std::string name(fieldName.substr(0, layout::kMaxNameLength));
    while (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    for (const auto& field : file_.Fields()) {
        if (!EqualsNoCase(field.name, name)) {
            continue;
        }
        // A wrong type is reported before a missing memo file, each with its own error number.
        if (field.type != 'M') {
            RaiseEngineError(errors::kInvalidParameter,
                             "\"" + std::string(operation) + "()\" expects field \"" + name +
                                 "\" to be of type:\r\n\"memo\".\"" + name + "\" actually is: \"" +
                                 FieldTypeInWords(field) + "\"");
        }
        if (!file_.HasMemo()) {
            RaiseEngineError(errors::kInvalidMemoOperation, file_.Path() + " [" + operation + "]");
        }
        return field;
    }
    RaiseEngineError(errors::kInvalidParameter,
                     "Field \"" + name + "\" not in \"" + fileName_ + "\" [" + operation + "]");
}

} // namespace vell3::tables
