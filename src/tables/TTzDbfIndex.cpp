// IndexOnOne and SetIndexTo: one-tag index files and key order.

#include "EngineError.h"
#include "FieldCodec.h"
#include "IndexSemaphore.h"
#include "NewFile.h"
#include "TTzDbf.h"
#include "TablePaths.h"
#include "Text.h"

#include <algorithm>
#include <cerrno>

namespace vell3::tables {

namespace {

using namespace errors;

constexpr size_t kMaxExpression = 100;

int KeyLengthOf(const FieldInfo& field) {
    switch (field.type) {
    case 'D':
    case 'N':
    case 'F':
        return static_cast<int>(sizeof(double));
    default:
        return field.length;
    }
}

char KeyTypeOf(const FieldInfo& field) {
    switch (field.type) {
    case 'D':
        return 'D';
    case 'N':
    case 'F':
        return 'N';
    case 'L':
        return 'L';
    default:
        return 'C';
    }
}

} // namespace

std::string TTzDbf::IndexPathFor(std::string_view indexFileName) const {
    std::string name = Trim(indexFileName);
    if (name.empty()) {
        return ReplaceExtension(fileName_, "MDX");
    }
    if (!HasExtension(name)) {
        name += ".MDX";
    }
    if (name.find_first_of("/\\:") == std::string::npos) {
        name = FolderOf(fileName_) + name;
    }
    return name;
}

std::string TTzDbf::KeyOfRecord(const std::string& record) const {
    const FieldInfo& field = file_.Fields()[static_cast<size_t>(keyField_)];
    return MdxIndex::KeyOf(field.type, RawField(record, field));
}

void TTzDbf::UpdateIndexFor(uint32_t recNo) {
    if (index_.IsOpen() && keyField_ >= 0) {
        index_.Update(recNo, KeyOfRecord(record_));
    }
}

void TTzDbf::CloseIndex() {
    DropKeyOrderBatch();
    if (!index_.IsOpen() && !semaphoreLoggedIn_) {
        return;
    }
    index_.Clear();
    keyField_ = -1;
    if (semaphoreLoggedIn_) {
        semaphoreLoggedIn_ = false;
        IndexSemaphore::Logout(files_, file_.File(), fileName_);
    }
}

void TTzDbf::SetIndexTo(const std::string& indexFile) {
    RequireOpen("SetIndexTo");
    if (!files_.Exists(indexFile)) {
        RaiseEngineError(kFileNotFound, "SetIndexTo(" + indexFile + ")");
    }
    TakeUpIndex(indexFile, nullptr);
}

void TTzDbf::TakeUpIndex(const std::string& indexFile, MdxIndex* built) {
    CloseIndex();
    if (Shared()) {
        IndexSemaphore::Login(files_, file_.File(), fileName_);
        semaphoreLoggedIn_ = true;
    }
    try {
        if (built != nullptr) {
            index_ = std::move(*built);
        } else {
            index_.Read(indexFile);
        }
        keyField_ = -1;
        const auto& fields = file_.Fields();
        for (size_t i = 0; i < fields.size(); ++i) {
            if (EqualsNoCase(fields[i].name, Trim(index_.Expression()))) {
                keyField_ = static_cast<int>(i);
            }
        }
        if (keyField_ < 0 ||
            KeyLengthOf(fields[static_cast<size_t>(keyField_)]) != index_.KeyLength() ||
            KeyTypeOf(fields[static_cast<size_t>(keyField_)]) != index_.KeyType()) {
            RaiseEngineError(kCorruptedIndex, indexFile + " [SetIndexTo]");
        }
    } catch (...) {
        CloseIndex();
        throw;
    }
    position_ = -1;
}

std::string TTzDbf::KeysOfAllRecords(const FieldInfo& keyField) {
    const auto keyLength = static_cast<size_t>(KeyLengthOf(keyField));
    std::string keys;
    // A damaged header may claim more records than the file holds.
    keys.reserve(std::min(file_.Count(), file_.CountFromSize()) * keyLength);
    // The records are read a piece at a time, not one call each.
    const auto recordLength = static_cast<size_t>(file_.RecordLength());
    const auto perRead =
        static_cast<uint32_t>(std::max<size_t>(1, kScanBytes / std::max<size_t>(1, recordLength)));
    std::string piece;
    const uint32_t count = file_.Count();
    for (uint32_t n = 1; n <= count;) {
        const uint32_t take = std::min(perRead, count - n + 1);
        file_.GetDbfRecords(n, take, piece);
        const std::string_view records(piece);
        for (uint32_t k = 0; k < take; ++k) {
            MdxIndex::AppendKey(keyField.type,
                                RawField(records.substr(k * recordLength, recordLength), keyField),
                                keys);
        }
        n += take;
    }
    return keys;
}

bool TTzDbf::IndexOnOne(std::string_view keyExpression, std::string_view indexFileName) {
    RequireOpen("IndexOnOne");
    DiscardEdit();
    const std::string path = IndexPathFor(indexFileName);
    CloseIndex();
    const std::string key = Trim(keyExpression);
    if (key.size() > kMaxExpression) {
        RaiseEngineError(kInvalidParameter,
                         "Expression length exceeds 100 bytes [" + name_ + ".IndexOnOne]");
    }
    const FieldInfo* field = nullptr;
    for (const auto& candidate : file_.Fields()) {
        if (EqualsNoCase(candidate.name, key)) {
            field = &candidate;
        }
    }
    if (field == nullptr || field->type == 'M') {
        RaiseEngineError(kInvalidParameter,
                         "Field \"" + key + "\" not in \"" + fileName_ + "\" [IndexOnOne]");
    }
    const FieldInfo keyField = *field;

    bool reopened = false;
    if (Shared() && !files_.Remove(path) && (errno == EACCES || errno == EPERM || errno == EBUSY)) {
        // Another program holds the old index: build it alone.
        try {
            ReportingOff quiet;
            Reopen(true);
            reopened = true;
        } catch (const EngineException& error) {
            // Other desks having the table open is what this error tells;
            // any other failure (a disk error) is told as itself.
            if (error.Error().number != kFileSharingViolation) {
                RaiseEngineError(error.Error().number, error.Error().detail);
            }
            reopened = false;
        }
        if (!reopened) {
            RaiseEngineError(kExclusiveUseRequired, fileName_ + " MakeIndex(" + path + ")");
        }
    }
    files_.Remove(path);

    SyncCount();
    const std::string builtPath = NameBeforePlacing(path);
    MdxIndex built(files_);
    try {
        built.CreateMdxHeader(path, BaseName(fileName_), builtPath);
        built.MakeIndex(key, KeyTypeOf(keyField), KeyLengthOf(keyField),
                        KeysOfAllRecords(keyField));
    } catch (...) {
        // A build that fails (a full disk, a damaged table) must not leave
        // the table closed to every other desk.
        if (reopened) {
            try {
                // The build's own error is the one to tell, once.
                ReportingOff quiet;
                ReopenShared("Cannot_Reopen_Database_Sharable MakeIndex(" + path + ")");
            } catch (const EngineException&) {
                // Still open for this program alone, or closed: either way
                // the build's error goes out.
            }
        }
        throw;
    }
    // Taken up as built, before the file takes its place: another program
    // building the same index at that moment (a second desk's report) can
    // neither take it away from under this one nor hand it a half-written
    // file, and the keys are not read back from the file just written.
    try {
        if (reopened) {
            ReopenShared("Cannot_Reopen_Database_Sharable MakeIndex(" + path + ")");
        }
        TakeUpIndex(builtPath, &built);
    } catch (...) {
        files_.Remove(builtPath);
        throw;
    }
    if (!files_.Rename(builtPath, path)) {
        const int number = SystemErrorNumber(errno);
        files_.Remove(builtPath);
        CloseIndex();
        RaiseEngineError(number, path + " [MakeIndex]");
    }
    index_.MovedTo(path);
    First();
    return true;
}

} // namespace vell3::tables
