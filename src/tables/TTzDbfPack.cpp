// Pack: the records not marked deleted, with their memos, copied into a new
// table and memo file that are then switched in for the old ones whole.

#include "ByteOrder.h"
#include "DbfLayout.h"
#include "EngineError.h"
#include "FieldCodec.h"
#include "MemoAppender.h"
#include "TTzDbf.h"
#include "TablePaths.h"
#include "TableSwitch.h"

#include <cerrno>
#include <cstring>
#include <optional>

namespace vell3::tables {

namespace {

[[noreturn]] void RaiseTableWriteError(const std::string& path) {
    const int number = IsDiskFull(errno) ? errors::kDiskWriteError : SystemErrorNumber(errno);
    RaiseEngineError(number, "Error writing " + path + ". [Pack]");
}

} // namespace

void TTzDbf::PackIntoNewFiles(bool& mustClose) {
    const SwitchNames names = SwitchNamesFor(fileName_, files_);
    const bool hasMemo = file_.HasMemo();
    if (hasMemo) {
        const MemoFile& memo = file_.Memo();
        if (files_.FreeBytes(memo.Path()) / 1024 < memo.FileSize() / 1024) {
            RaiseEngineError(errors::kNoSpaceToPackMemo, memo.Path() + " [PackMemofile]");
        }
    }
    // Nothing of a build a crash cut short is used.
    DiscardBuild(files_, names);
    struct DiscardOnFailure {
        FileSystem& files;
        const SwitchNames& names;
        bool keep = false;
        ~DiscardOnFailure() {
            if (!keep) {
                DiscardBuild(files, names);
            }
        }
    } discard{files_, names};

    std::unique_ptr<TableFile> table = files_.Create(names.newTable);
    if (!table) {
        RaiseTableWriteError(names.newTable);
    }
    std::unique_ptr<TableFile> memoFile;
    std::optional<MemoAppender> memos;
    std::string newMemoPath;
    std::string finalMemo;
    if (hasMemo) {
        const MemoFile& memo = file_.Memo();
        newMemoPath = NewMemoPath(names, file_.Version(), files_);
        finalMemo = files_.FinalPath(memo.Path());
        MemoFile::CreateEmpty(newMemoPath, memo.Kind(), memo.BlockSize(), BaseName(fileName_),
                              files_);
        memoFile = files_.Open(newMemoPath, FileAccess::ReadWrite);
        if (!memoFile) {
            RaiseEngineError(SystemErrorNumber(errno), newMemoPath + " [PackMemofile]");
        }
        memos.emplace(*memoFile, newMemoPath, memo.Kind(), memo.BlockSize());
    }

    // One read and one write per record, one write per memo; every memo is
    // read from the old file, so a damaged one stops the pack while the old
    // table is still the table.
    const std::string header = file_.ReadHeaderBytes();
    const auto& fields = file_.Fields();
    const uint64_t recordLength = static_cast<uint64_t>(file_.RecordLength());
    std::string buffer;
    uint32_t kept = 0;
    for (uint32_t n = 1; n <= file_.Count(); ++n) {
        file_.GetDbfRecord(n, buffer);
        if (buffer[0] == layout::kDeletedRecord) {
            continue;
        }
        for (const auto& field : fields) {
            if (!hasMemo || field.type != 'M') {
                continue;
            }
            const uint32_t block = ParseMemoBlock(RawField(buffer, field));
            if (block != 0) {
                const uint32_t copied = memos->Add(file_.Memo().ReadText(block, n));
                PutRawField(buffer, field, FormatMemoBlock(copied));
            }
        }
        if (!table->WriteAt(header.size() + kept * recordLength, buffer.data(), buffer.size())) {
            RaiseTableWriteError(names.newTable);
        }
        ++kept;
    }
    const char endOfFile = layout::kEndOfFile;
    std::array<unsigned char, layout::kHeaderPrologSize> prolog{};
    std::memcpy(prolog.data(), header.data(), prolog.size());
    PutToday(prolog.data() + layout::kOffsetUpdateDate);
    PutLe32(prolog.data() + layout::kOffsetRecordCount, kept);
    std::string newHeader = header;
    std::memcpy(newHeader.data(), prolog.data(), prolog.size());
    if (!table->WriteAt(header.size() + kept * recordLength, &endOfFile, 1) ||
        !table->WriteAt(0, newHeader.data(), newHeader.size())) {
        RaiseTableWriteError(names.newTable);
    }
    if (memos) {
        memos->Finish();
    }
    // The packed files are for whoever could use the old ones.
    if (const auto ownership = file_.File().Ownership()) {
        table->SetOwnership(*ownership);
    }
    if (memoFile) {
        if (const auto ownership = file_.Memo().Ownership()) {
            memoFile->SetOwnership(*ownership);
        }
    }
    // From the first rename on, the journal (not this object) decides what
    // becomes of the new files. The old memo file is closed before a file
    // takes its name, as file systems shared over a network want it; the
    // table itself stays held alone throughout.
    discard.keep = true;
    file_.Memo().Close();
    std::unique_ptr<TableFile> packed;
    try {
        packed = SwitchIn(files_, names, std::move(table), memoFile.get(), newMemoPath, finalMemo,
                          {"Pack", "PackMemofile"});
    } catch (const EngineException&) {
        if (hasMemo && !SwitchPending(files_, fileName_)) {
            // Nothing was switched: the old table goes on with its memo file.
            try {
                file_.ReopenMemo();
            } catch (const EngineException&) {
                mustClose = true;
            }
        }
        throw;
    }
    mustClose = true;
    file_.AdoptSwitched(std::move(packed), kept, prolog);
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
    bool mustClose = false;
    try {
        ReportingOff quiet;
        PackIntoNewFiles(mustClose);
    } catch (const EngineException& error) {
        // Reported once the table is as the failure leaves it: the old table,
        // whole and open as before; or, when the switch had begun, closed,
        // so that nothing goes into the old files before the next open
        // finishes the switch (or the packed files are opened afresh).
        try {
            ReportingOff quiet;
            if (mustClose || SwitchPending(files_, fileName_)) {
                CloseTable();
            } else if (wasShared) {
                Reopen(false);
            }
        } catch (const EngineException&) {
            // The pack's error is the one reported.
        }
        RaiseEngineError(error.Error().number, error.Error().detail);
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
