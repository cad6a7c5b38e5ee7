// Pack: records marked deleted removed, the memo file rebuilt.

#include "DbfLayout.h"
#include "EngineError.h"
#include "FieldCodec.h"
#include "TTzDbf.h"
#include "TablePaths.h"

#include <cerrno>

namespace vell3::tables {

void TTzDbf::CompactRecords() {
    const uint32_t count = file_.Count();
    if (count > file_.CountFromSize()) {
        // The file ends before its last record: stopping at that record
        // would leave the records moved so far in the file twice.
        RaiseEngineError(errors::kUnexpectedEndOfFile,
                         "File:  " + file_.Path() + "  [GetDbfRecord]");
    }
    std::string buffer;
    uint32_t kept = 0;
    for (uint32_t n = 1; n <= count; ++n) {
        file_.GetDbfRecord(n, buffer);
        if (buffer[0] == layout::kDeletedRecord) {
            continue;
        }
        ++kept;
        if (kept != n) {
            file_.PutDbfRecord(kept, buffer);
        }
    }
    file_.SetCount(kept);
    file_.TruncateToCount();
    file_.RewriteHeader(true);
}

void TTzDbf::PackMemofile() {
    MemoFile& memo = file_.Memo();
    const std::string path = memo.Path();
    if (files_.FreeBytes(path) / 1024 < memo.FileSize() / 1024) {
        RaiseEngineError(errors::kNoSpaceToPackMemo, path + " [PackMemofile]");
    }
    const std::string temporary = ReplaceExtension(path, "$$$");
    MemoFile::CreateEmpty(temporary, memo.Kind(), memo.BlockSize(), BaseName(fileName_), files_);
    struct RemoveOnFailure {
        FileSystem& files;
        const std::string& path;
        bool keep = false;
        ~RemoveOnFailure() {
            if (!keep) {
                files.Remove(path);
            }
        }
    } cleanup{files_, temporary};

    // Every memo still referenced is copied first, so that a damaged memo
    // stops the pack before any record has been changed.
    MemoFile fresh(files_);
    fresh.Open(temporary, memo.Kind(), true, false);
    struct Moved {
        uint32_t recNo;
        size_t field;
        uint32_t from;
        uint32_t to;
    };
    std::vector<Moved> moved;
    std::string buffer;
    const auto& fields = file_.Fields();
    for (uint32_t n = 1; n <= file_.Count(); ++n) {
        file_.GetDbfRecord(n, buffer);
        for (size_t f = 0; f < fields.size(); ++f) {
            if (fields[f].type != 'M') {
                continue;
            }
            const uint32_t block = ParseMemoBlock(RawField(buffer, fields[f]));
            if (block == 0) {
                continue;
            }
            const uint32_t copied = fresh.AddMemo(memo.ReadText(block, n), true);
            if (copied != block) {
                moved.push_back({n, f, block, copied});
            }
        }
    }
    fresh.Close();

    // Points the record of moved[i] at its memos' blocks in the new file, or
    // back at those in the old one; returns the index of the next record's.
    const auto repoint = [&](size_t i, bool toNew) {
        const uint32_t n = moved[i].recNo;
        file_.GetDbfRecord(n, buffer);
        for (; i < moved.size() && moved[i].recNo == n; ++i) {
            PutRawField(buffer, fields[moved[i].field],
                        FormatMemoBlock(toNew ? moved[i].to : moved[i].from));
        }
        file_.PutDbfRecord(n, buffer);
        return i;
    };
    // Until the new memo file has taken the old one's place, a failure puts
    // the records' old blocks back before it is reported: records pointing
    // into the old file at blocks of the new one would show other memos. (A
    // record not yet repointed is written again as it is.)
    try {
        ReportingOff quiet;
        for (size_t i = 0; i < moved.size();) {
            i = repoint(i, true);
        }
        memo.Close();
        if (!files_.Rename(temporary, path)) {
            RaiseEngineError(SystemErrorNumber(errno), path + " [PackMemofile]");
        }
    } catch (const EngineException& error) {
        try {
            ReportingOff quiet;
            for (size_t i = 0; i < moved.size();) {
                i = repoint(i, false);
            }
            if (!memo.IsOpen()) {
                file_.ReopenMemo();
            }
        } catch (const EngineException&) {
            // The first error is the one reported.
        }
        RaiseEngineError(error.Error().number, error.Error().detail);
    }
    cleanup.keep = true;
    file_.ReopenMemo();
}

bool TTzDbf::Pack() {
    RequireOpen("Pack");
    DiscardEdit();
    state_ = DatasetState::Browse;
    SyncCount();
    if (file_.Count() == 0) {
        First();
        return true;
    }
    const bool wasShared = Shared();
    const bool hadIndex = index_.IsOpen();
    const std::string indexPath = index_.Path();
    const std::string indexKey = index_.Expression();
    CloseIndex();
    if (wasShared) {
        Reopen(true);
    }
    CompactRecords();
    if (file_.HasMemo()) {
        PackMemofile();
    }
    if (wasShared) {
        ReopenShared("Cannot re-open database sharable. " + fileName_ + " [Pack]");
    }
    if (hadIndex) {
        // Record numbers have changed: the index is built afresh.
        IndexOnOne(indexKey, indexPath);
    }
    First();
    return true;
}

} // namespace vell3::tables
