#include "TableSwitch.h"

#include "DbfFile.h"
#include "DbfLayout.h"
#include "EngineError.h"
#include "LockRetry.h"

#include <cerrno>
#include <optional>
#include <string_view>

namespace vell3::tables {

namespace {

using namespace layout;
using namespace errors;

// The journal: its first line, then the memo file the new one replaces
// (empty for a table without one), then its last line. A journal cut short by
// a crash while it was written lacks the last line, and its switch never
// began: renames start only once the journal is on the disk.
constexpr std::string_view kJournalFirstLine = "vell3 table switch\n";
constexpr std::string_view kJournalMemoKey = "memo=";
constexpr std::string_view kJournalLastLine = "end\n";

// More than a journal with the longest path is never read.
constexpr size_t kJournalReadLimit = 8192;

// The memo kinds a new table may have, by a version byte of each.
constexpr uint8_t kMemoVersions[] = {kVersionDbase4Memo, kVersionFoxProMemo};

[[noreturn]] void RaiseWriteError(const std::string& path, const char* routine) {
    const int number = IsDiskFull(errno) ? kDiskWriteError : SystemErrorNumber(errno);
    RaiseEngineError(number, "Error writing " + path + ". [" + routine + "]");
}

[[noreturn]] void RaiseMemoWriteError(const std::string& path, const char* routine) {
    const int number = IsDiskFull(errno) ? kDiskFull : kDeviceWriteFault;
    RaiseEngineError(number, path + " [" + routine + "]");
}

// A switch that a crash left cannot be finished: the table does not open.
[[noreturn]] void RaiseOpenFailure(const std::string& table) {
    RaiseEngineError(SystemErrorNumber(errno), "Failure to open " + table + " [USE/OpenDbf]");
}

// Whether the name still stands for the file opened by it. A file whose
// identity cannot be told is taken for it; a name that stands for no file
// any more is not (the next open says why).
bool SameFile(const FileSystem& files, const TableFile& file, const std::string& path) {
    const auto opened = file.Identity();
    const auto named = files.IdentityOf(path);
    return !opened || (named && *opened == *named);
}

std::string JournalText(const std::string& finalMemo) {
    return std::string(kJournalFirstLine) + std::string(kJournalMemoKey) + finalMemo + "\n" +
           std::string(kJournalLastLine);
}

// The memo file a whole journal names (empty for none); nullopt when the
// journal is not whole.
std::optional<std::string> ReadJournal(FileSystem& files, const std::string& journal) {
    const std::unique_ptr<TableFile> file = files.Open(journal, FileAccess::ReadOnly);
    if (!file) {
        return std::nullopt;
    }
    std::string text(kJournalReadLimit, '\0');
    const int64_t got = file->ReadAt(0, text.data(), text.size());
    if (got < 0) {
        return std::nullopt;
    }
    text.resize(static_cast<size_t>(got));
    std::string_view rest = text;
    if (!rest.starts_with(kJournalFirstLine)) {
        return std::nullopt;
    }
    rest.remove_prefix(kJournalFirstLine.size());
    if (!rest.starts_with(kJournalMemoKey)) {
        return std::nullopt;
    }
    rest.remove_prefix(kJournalMemoKey.size());
    const size_t end = rest.find('\n');
    if (end == std::string_view::npos || rest.substr(end + 1) != kJournalLastLine) {
        return std::nullopt;
    }
    return std::string(rest.substr(0, end));
}

void WriteJournal(FileSystem& files, const std::string& journal, const std::string& finalMemo,
                  const char* routine) {
    const std::string text = JournalText(finalMemo);
    const std::unique_ptr<TableFile> file = files.Create(journal);
    if (!file || !file->WriteAt(0, text.data(), text.size()) || !file->Sync()) {
        RaiseWriteError(journal, routine);
    }
}

uint8_t VersionOf(TableFile& table, const std::string& path) {
    uint8_t version = 0;
    if (table.ReadAt(kOffsetVersion, &version, 1) != 1) {
        RaiseEngineError(kUnexpectedEndOfFile, "File:  " + path + "  [USE/OpenDbf]");
    }
    return version;
}

} // namespace

SwitchNames SwitchNamesFor(const std::string& tablePath, const FileSystem& files) {
    SwitchNames names;
    names.table = files.FinalPath(tablePath);
    names.newTable = names.table + ".$$$";
    names.journal = names.table + ".journal";
    return names;
}

std::string NewMemoPath(const SwitchNames& names, uint8_t version, const FileSystem& files) {
    return MemoFileName(names.newTable, version, files);
}

std::string FinalMemoPath(const SwitchNames& names, uint8_t version, const FileSystem& files) {
    return files.FinalPath(MemoFileName(names.table, version, files));
}

std::unique_ptr<TableFile> SwitchIn(FileSystem& files, const SwitchNames& names,
                                    std::unique_ptr<TableFile> newTable, TableFile* newMemo,
                                    const std::string& newMemoPath, const std::string& finalMemo,
                                    const SwitchRoutines& routines) {
    bool journalBegun = false;
    bool renamed = false;
    try {
        // One flush per file, all before the journal: what the journal
        // promises is on the disk before it is.
        if (!newTable->Sync()) {
            RaiseWriteError(names.newTable, routines.table);
        }
        if (newMemo != nullptr && !newMemo->Sync()) {
            RaiseMemoWriteError(newMemoPath, routines.memo);
        }
        // Held alone before it takes the table's name, so that no program
        // reads it before the journal is gone.
        if (!newTable->TryLock(kShareModeOffset, 1, true)) {
            RaiseEngineError(kFileSharingViolation,
                             "Failure to open " + names.newTable + " [USE/OpenDbf]");
        }
        journalBegun = true;
        WriteJournal(files, names.journal, newMemo != nullptr ? finalMemo : std::string(),
                     routines.table);
        if (!files.SyncFolder(names.table)) {
            RaiseWriteError(names.journal, routines.table);
        }
        // The memo file first, the table last: the table's rename is the
        // moment the new table becomes the table.
        if (newMemo != nullptr) {
            if (!files.Rename(newMemoPath, finalMemo)) {
                RaiseEngineError(SystemErrorNumber(errno),
                                 finalMemo + " [" + std::string(routines.memo) + "]");
            }
            renamed = true;
        }
        if (!files.Rename(names.newTable, names.table)) {
            RaiseEngineError(SystemErrorNumber(errno),
                             names.table + " [" + std::string(routines.table) + "]");
        }
        renamed = true;
        if (!files.SyncFolder(names.table)) {
            RaiseWriteError(names.table, routines.table);
        }
    } catch (const EngineException&) {
        if (!renamed) {
            // Nothing of the old table has gone: the journal goes first, so
            // that a crash meanwhile does not switch in half-removed files.
            if (journalBegun) {
                files.Remove(names.journal);
            }
            DiscardBuild(files, names);
        }
        throw;
    }
    // Done. Should the journal stay, the next open finds nothing left to
    // switch and takes it away.
    if (files.Remove(names.journal)) {
        files.SyncFolder(names.table);
    }
    return newTable;
}

bool SwitchPending(const FileSystem& files, const std::string& tablePath) {
    return files.Exists(SwitchNamesFor(tablePath, files).journal);
}

void FinishSwitch(FileSystem& files, const std::string& tablePath) {
    const SwitchNames names = SwitchNamesFor(tablePath, files);
    std::unique_ptr<TableFile> newTable;
    if (const auto finalMemo = ReadJournal(files, names.journal)) {
        if (files.Exists(names.newTable)) {
            newTable = files.Open(names.newTable, FileAccess::ReadWrite);
            if (!newTable) {
                RaiseOpenFailure(names.table);
            }
            const uint8_t version = VersionOf(*newTable, names.newTable);
            if ((version & kVersionMemoBit) != 0 && !finalMemo->empty()) {
                // The memo file the switch began to replace, as it wrote it down.
                const std::string newMemo = NewMemoPath(names, version, files);
                if (files.Exists(newMemo) && !files.Rename(newMemo, *finalMemo)) {
                    RaiseOpenFailure(names.table);
                }
            }
            // As the switch that began it would have: held alone once named.
            newTable->TryLock(kShareModeOffset, 1, true);
            if (!files.Rename(names.newTable, names.table) || !files.SyncFolder(names.table)) {
                RaiseOpenFailure(names.table);
            }
        }
    } else {
        DiscardBuild(files, names);
    }
    if ((!files.Remove(names.journal) && errno != ENOENT) || !files.SyncFolder(names.table)) {
        RaiseOpenFailure(names.table);
    }
}

void DiscardBuild(FileSystem& files, const SwitchNames& names) {
    for (const uint8_t version : kMemoVersions) {
        const std::string memo = NewMemoPath(names, version, files);
        if (files.Exists(memo)) {
            files.Remove(memo);
        }
    }
    if (files.Exists(names.newTable)) {
        files.Remove(names.newTable);
    }
}

std::unique_ptr<TableFile> AcquireTable(FileSystem& files, const std::string& path,
                                        FileAccess access, bool exclusive,
                                        std::chrono::milliseconds wait) {
    const std::string failure = "Failure to open " + path + " [USE/OpenDbf]";
    std::unique_ptr<TableFile> held;
    enum class Step { Held, Wait, Again };
    const auto attempt = [&]() -> Step {
        std::unique_ptr<TableFile> file = files.Open(path, access);
        if (!file) {
            RaiseEngineError(SystemErrorNumber(errno), failure);
        }
        // Shared and exclusive opening exclude each other through the
        // share-mode byte: a shared open reads it, an exclusive open writes it.
        if (!file->TryLock(kShareModeOffset, 1, exclusive)) {
            return Step::Wait;
        }
        // A switch may have put another file under the name between the
        // open and the lock: that one is the table.
        if (!SameFile(files, *file, path)) {
            return Step::Again;
        }
        if (!SwitchPending(files, path)) {
            // A build holds the table alone from start to end, so new files
            // found now were left by one that a crash cut short before it
            // wrote its journal: they go (as far as this program may).
            const SwitchNames names = SwitchNamesFor(path, files);
            if (files.Exists(names.newTable)) {
                DiscardBuild(files, names);
            }
            held = std::move(file);
            return Step::Held;
        }
        // The switch that left the journal ended before it was done. It is
        // finished by a program holding the table alone, before anything is
        // read.
        if (!exclusive) {
            file = files.Open(path, FileAccess::ReadWrite);
            if (!file) {
                RaiseEngineError(SystemErrorNumber(errno),
                                 "Failure to finish the interrupted replacement of " + path +
                                     " [USE/OpenDbf]");
            }
            if (!file->TryLock(kShareModeOffset, 1, true)) {
                return Step::Wait;
            }
            if (!SameFile(files, *file, path) || !SwitchPending(files, path)) {
                return Step::Again;
            }
        }
        FinishSwitch(files, path);
        return Step::Again;
    };
    // A name that changes under the open, or a switch just finished, is
    // tried again at once, a few times; waiting is for other programs' holds.
    constexpr int kTriesAtOnce = 4;
    RetryFor(wait, kLockRetryPause, [&] {
        for (int i = 0; i < kTriesAtOnce; ++i) {
            const Step step = attempt();
            if (step != Step::Again) {
                return step == Step::Held;
            }
        }
        return false;
    });
    if (!held) {
        RaiseEngineError(kFileSharingViolation, failure);
    }
    return held;
}

TableReplacement::TableReplacement(const std::string& tablePath, FileSystem& files,
                                   std::chrono::milliseconds wait)
    : files_(files), names_(SwitchNamesFor(tablePath, files)) {
    if (files_.Exists(names_.table)) {
        held_ = AcquireTable(files_, names_.table, FileAccess::ReadWrite, true, wait);
    }
    // A build that a crash cut short left these behind.
    DiscardBuild(files_, names_);
}

TableReplacement::~TableReplacement() {
    // A switch that failed after its first rename is finished by the next
    // open: its new files stay.
    if (!done_ && !SwitchPending(files_, names_.table)) {
        DiscardBuild(files_, names_);
    }
}

void TableReplacement::Commit() {
    std::unique_ptr<TableFile> newTable = files_.Open(names_.newTable, FileAccess::ReadWrite);
    if (!newTable) {
        RaiseEngineError(SystemErrorNumber(errno),
                         "Failure to open " + names_.newTable + " [USE/OpenDbf]");
    }
    const uint8_t version = VersionOf(*newTable, names_.newTable);
    std::unique_ptr<TableFile> newMemo;
    std::string newMemoPath;
    std::string finalMemo;
    if ((version & kVersionMemoBit) != 0) {
        newMemoPath = NewMemoPath(names_, version, files_);
        finalMemo = FinalMemoPath(names_, version, files_);
        newMemo = files_.Open(newMemoPath, FileAccess::ReadWrite);
        if (!newMemo) {
            RaiseEngineError(SystemErrorNumber(errno),
                             "Memo file not found: " + newMemoPath + " [USE]");
        }
    }
    // The new files are for whoever could use the old ones.
    if (held_) {
        if (const auto ownership = held_->Ownership()) {
            newTable->SetOwnership(*ownership);
        }
        if (newMemo) {
            const std::unique_ptr<TableFile> oldMemo = files_.Open(finalMemo, FileAccess::ReadOnly);
            if (const auto ownership = (oldMemo ? *oldMemo : *held_).Ownership()) {
                newMemo->SetOwnership(*ownership);
            }
        }
    }
    SwitchIn(files_, names_, std::move(newTable), newMemo.get(), newMemoPath, finalMemo,
             {"Overwrite", "Overwrite"});
    done_ = true;
    held_.reset();
}

} // namespace vell3::tables
