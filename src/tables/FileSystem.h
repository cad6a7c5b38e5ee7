#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The engine's way to its files: every table, memo, index and semaphore file
// is opened, read, written, locked, renamed and removed through these two
// interfaces, so that the same engine runs on the system's files
// (PosixFileSystem) and on files in memory with faults injected
// (MemoryFileSystem), as shapelib's DBFOpenLL takes its file hooks.
namespace vell3::tables {

enum class FileAccess { ReadOnly, ReadWrite };

// Which file an open file or a name stands for (device and inode on the
// system): a name that another file has been renamed over stands for
// another file than the one opened by it before.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Who may use a file: its permission bits, owner and group. A file built to
// replace another takes them over, so that a table switched in stays open to
// every desk that could use the old one.
struct FileOwnership {
    uint32_t mode = 0;
    uint32_t user = 0;
    uint32_t group = 0;
};

// One open file. Reads and writes are positioned; a call that fails says so
// through its result and leaves errno set, so that the caller can turn it
// into the engine error its routine names.
class TableFile {
public:
    virtual ~TableFile() = default;

    virtual bool Writable() const = 0;
    // Reads up to size bytes; returns how many were read (fewer only at the
    // end of the file), or -1 on failure.
    virtual int64_t ReadAt(uint64_t offset, void* buffer, size_t size) const = 0;
    // Writes all bytes or fails (having written some of them, maybe).
    virtual bool WriteAt(uint64_t offset, const void* buffer, size_t size) = 0;
    // The current size, or -1 on failure.
    virtual int64_t Size() const = 0;
    virtual bool Truncate(uint64_t size) = 0;
    // Brings what was written to the disk.
    virtual bool Sync() = 0;
    // The file this is (nullopt when the system cannot tell).
    virtual std::optional<FileIdentity> Identity() const = 0;
    // Its permissions, owner and group (nullopt where files have none), and
    // setting them: the permissions always, owner and group as far as this
    // program may.
    virtual std::optional<FileOwnership> Ownership() const = 0;
    virtual bool SetOwnership(const FileOwnership& ownership) = 0;

    // Byte-range locks of this open file (not of the process): two opens of
    // one file exclude each other like two programs do, and closing the file
    // ends its locks. Shared locks need read access, exclusive ones write
    // access. One attempt, no waiting.
    virtual bool TryLock(uint64_t offset, uint64_t length, bool exclusive) = 0;
    virtual bool Unlock(uint64_t offset, uint64_t length) = 0;
};

// The folder side: opening and creating files, and the renames and removals
// of the pack and the index build. Failures leave errno set.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Opens an existing regular file; nullptr when it cannot.
    virtual std::unique_ptr<TableFile> Open(const std::string& path, FileAccess access) = 0;
    // Creates the file for reading and writing, replacing one of that name.
    virtual std::unique_ptr<TableFile> Create(const std::string& path) = 0;
    // Opens the file for reading and writing, creating it empty when missing.
    virtual std::unique_ptr<TableFile> OpenOrCreate(const std::string& path) = 0;
    virtual bool Exists(const std::string& path) const = 0;
    // Replaces `to` by `from` in one step.
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    // Gives `from` the name `to` in one step only when no file has that name
    // (false with errno EEXIST when one has): of several programs making the
    // same new file at once, one places it and the others see it whole.
    virtual bool RenameNoReplace(const std::string& from, const std::string& to) = 0;
    virtual bool Remove(const std::string& path) = 0;
    // The bytes free on the disk that holds path; UINT64_MAX when unknown.
    virtual uint64_t FreeBytes(const std::string& path) const = 0;
    // The file a name stands for now (nullopt when there is none).
    virtual std::optional<FileIdentity> IdentityOf(const std::string& path) const = 0;
    // Brings the names in the folder of path (files created, renamed or
    // removed there) to the disk, as Sync brings a file's bytes.
    virtual bool SyncFolder(const std::string& path) = 0;
    // The name a file is found under once symbolic links are followed (the
    // name itself when it is no link or leads nowhere): a file renamed into
    // place goes there, not over the link.
    virtual std::string FinalPath(const std::string& path) const = 0;
};

// The system's files: the default of every table.
FileSystem& PosixFileSystem();

// Whether a file of that name exists among the system's files.
bool FileExists(const std::string& path);

} // namespace vell3::tables
