#pragma once

#include "FileSystem.h"
#include "LockWaits.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

// A table replaced whole: a new table file (and memo file) is built beside
// the old one under other names, brought to the disk, and switched in by
// renames that a small journal file records, so that a crash at any moment
// leaves a table that the next open finishes switching (or finds never
// switched): all of the old table, or all of the new one, never the records
// of one with the memos of the other. Pack and the import's Overwrite work
// this way.
//
// Whoever switches holds the table alone (its share-mode byte locked for
// writing) from before the journal is written until it is gone, on the old
// file and on the new one before it takes the old one's name. A program that
// holds the file a table's name stands for, in any mode, therefore knows
// that no switch is under way: a journal it finds is one a crash left, and
// it finishes that switch (holding the table alone) before it reads.
namespace vell3::tables {

// The names beside a table (links followed to the table's own file).
struct SwitchNames {
    std::string table;    // the table file itself
    std::string newTable; // "<table>.$$$": the new table while it is built
    std::string journal;  // "<table>.journal": there while a switch is under way
};
SwitchNames SwitchNamesFor(const std::string& tablePath, const FileSystem& files);

// The new table's memo file (named after the new table as the engine names
// every memo file), and the memo file it replaces, for a table of this
// version.
std::string NewMemoPath(const SwitchNames& names, uint8_t version, const FileSystem& files);
std::string FinalMemoPath(const SwitchNames& names, uint8_t version, const FileSystem& files);

// What the switch's errors name: the routine of the table part and of the
// memo part ("Pack" and "PackMemofile" for a pack).
struct SwitchRoutines {
    const char* table;
    const char* memo;
};

// Brings the new table (and memo file, when newMemo is given) to the disk
// and switches them in for the old ones. The caller holds the old table alone
// and has built the new files under the names above (newMemoPath, renamed to
// finalMemo); their owner and permissions are the caller's to set. Returns the new table file,
// opened for writing and held alone, so that no other program comes in before the caller lets go. A
// failure before the first rename takes the new files and the journal away and leaves the old table
// as it was; a later one leaves the journal, and the next open of the table finishes the switch.
// Either way the error is raised.
std::unique_ptr<TableFile> SwitchIn(FileSystem& files, const SwitchNames& names,
                                    std::unique_ptr<TableFile> newTable, TableFile* newMemo,
                                    const std::string& newMemoPath, const std::string& finalMemo,
                                    const SwitchRoutines& routines);

// Whether a switch of the table was left under way (its journal is there).
bool SwitchPending(const FileSystem& files, const std::string& tablePath);

// Finishes a switch that a crash left under way (or takes away a new table
// whose journal was not yet whole). The caller holds the table alone.
void FinishSwitch(FileSystem& files, const std::string& tablePath);

// Takes away what an unfinished build left under the new names.
void DiscardBuild(FileSystem& files, const SwitchNames& names);

// Opens a table file and locks its share-mode byte (for writing when
// exclusive), trying again for up to `wait` while another program's hold
// shuts this one out, and finishing a switch a crash left first. Raises
// "Failure to open <path> [USE/OpenDbf]" with the system's error number, or
// 32 ("File sharing violation") when the wait ran out.
std::unique_ptr<TableFile> AcquireTable(FileSystem& files, const std::string& path,
                                        FileAccess access, bool exclusive,
                                        std::chrono::milliseconds wait);

// A table replaced whole by a new one built for it (the import's Overwrite):
// made, it holds the old table alone (waiting for other programs as an open
// does); the new table is built, with its memo file, under NewTablePath() and
// closed; Commit switches it in. Destroyed without a commit, it takes the new
// files away and the old table stays as it was. A table that does not exist
// yet is simply made by the commit.
class TableReplacement {
public:
    explicit TableReplacement(const std::string& tablePath, FileSystem& files = PosixFileSystem(),
                              std::chrono::milliseconds wait = kTableOpenWait);
    ~TableReplacement();
    TableReplacement(const TableReplacement&) = delete;
    TableReplacement& operator=(const TableReplacement&) = delete;

    const std::string& NewTablePath() const { return names_.newTable; }
    void Commit();

private:
    FileSystem& files_;
    SwitchNames names_;
    std::unique_ptr<TableFile> held_;
    bool done_ = false;
};

} // namespace vell3::tables
