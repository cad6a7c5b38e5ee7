#pragma once

#include "FileSystem.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vell3::tables {

// The calls a MemoryFileSystem counts and can make fail. Open counts
// OpenOrCreate too; Size, Exists, the identities, ownership and FinalPath are
// neither counted nor failed.
enum class FileOp {
    Open,
    Create,
    Read,
    Write,
    Truncate,
    Sync,
    Lock,
    Unlock,
    Rename,
    Remove,
    SyncFolder
};
inline constexpr size_t kFileOpKinds = 11;

// One injected fault: which call fails and how.
struct FileFault {
    FileOp op = FileOp::Write;
    // The call of op that fails, counted from the moment the fault is
    // injected: 1 is the next one.
    uint64_t nth = 1;
    // The errno the call fails with (not 0). For a read, 0 makes it a short read:
    // it returns `partial` bytes (or fewer at the end of the file) and no
    // error.
    int error = EIO;
    // The bytes a failing write still writes first (the start of its data),
    // or a short read returns.
    size_t partial = 0;
    // Every later call of op fails the same way too (a disk that has gone).
    bool persists = false;
};

// Files in memory for the tests and the fuzzer: the engine runs on them as on
// the system's files, while the test counts the calls, injects faults (a
// short read, the Nth write, rename or fsync failing, a full disk) and looks
// at every byte. Folders are not modelled: any path names a file.
//
// Locks follow the system's open-file-description locks: each opened file
// holds its own, overlapping locks of two opened files exclude each other
// unless both are shared, and closing a file ends its locks. A file that is
// renamed over or removed while open stays readable and writable through the
// opened file, as on the system. Single-threaded; the file system must
// outlive the files opened from it.
//
// What a power cut would leave is kept too: a file's bytes as of its last
// Sync, and a folder's names (a folder is what a path has before its last
// "/") as of its last SyncFolder. DurableImage shows it, so that a test can
// check that every step a crash must survive was brought to the disk first.
class MemoryFileSystem final : public FileSystem {
public:
    MemoryFileSystem() = default;
    ~MemoryFileSystem() override;
    MemoryFileSystem(const MemoryFileSystem&) = delete;
    MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

    std::unique_ptr<TableFile> Open(const std::string& path, FileAccess access) override;
    std::unique_ptr<TableFile> Create(const std::string& path) override;
    std::unique_ptr<TableFile> OpenOrCreate(const std::string& path) override;
    bool Exists(const std::string& path) const override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool RenameNoReplace(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
    uint64_t FreeBytes(const std::string& path) const override;
    std::optional<FileIdentity> IdentityOf(const std::string& path) const override;
    bool SyncFolder(const std::string& path) override;
    // No links in memory: every name is final.
    std::string FinalPath(const std::string& path) const override { return path; }

    // Puts a file in place, on the disk as if synced (replacing one of that
    // name), or reads one back.
    void SetFile(const std::string& path, std::string bytes);
    std::optional<std::string> Contents(const std::string& path) const;
    // The paths of all files, in order.
    std::vector<std::string> Paths() const;
    // Every file with its bytes as they are now (what a killed program
    // leaves), and as a power cut now would leave them.
    std::map<std::string, std::string> Image() const;
    std::map<std::string, std::string> DurableImage() const;

    // How many calls of op have been made so far, failed ones included.
    uint64_t Count(FileOp op) const { return counts_[static_cast<size_t>(op)]; }

    void Inject(const FileFault& fault);
    void ClearFaults() { faults_.clear(); }
    // A disk that holds this many bytes of all files together (nullopt: no
    // limit). A write that would take the files beyond it writes what fits
    // and fails with ENOSPC; FreeBytes tells what is left.
    void SetCapacity(std::optional<uint64_t> bytes) { capacity_ = bytes; }
    // The size no file may grow beyond (EFBIG), as on the system; memory
    // holds every byte where the system keeps a sparse file.
    static constexpr uint64_t kDefaultMaxFileSize = uint64_t{1} << 28;
    void SetMaxFileSize(uint64_t bytes) { maxFileSize_ = bytes; }

    // Sees every counted call before it is carried out, with the path the
    // file was opened by: a test can copy the files there to see what a
    // crash at that call would leave.
    using Observer = std::function<void(FileOp op, const std::string& path)>;
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

private:
    friend class MemoryFile;

    struct LockRange {
        const void* owner;
        uint64_t begin;
        uint64_t end; // one past the last byte
        bool exclusive;
    };
    struct Node {
        std::string bytes;
        std::string synced; // the bytes as of the last Sync
        std::vector<LockRange> locks;
    };
    struct ArmedFault {
        FileFault fault;
        uint64_t call; // the count of op at which it strikes
    };

    // Counts the call, shows it to the observer and returns the fault that
    // strikes it, if any.
    const FileFault* Begin(FileOp op, const std::string& path);
    // Begin for a call that a fault makes fail whole: true, with errno set,
    // when it strikes.
    bool Refused(FileOp op, const std::string& path);
    // The file of that name, made empty when there is none.
    const std::shared_ptr<Node>& NodeFor(const std::string& path);
    uint64_t Used() const;
    // Writes what the disk has room for; returns the bytes written and, when
    // short, sets errno to say why.
    size_t Store(Node& node, uint64_t offset, const char* data, size_t size);

    std::map<std::string, std::shared_ptr<Node>> files_;
    // The names as of the last SyncFolder of their folder.
    std::map<std::string, std::shared_ptr<Node>> syncedNames_;
    std::array<uint64_t, kFileOpKinds> counts_{};
    std::vector<ArmedFault> faults_;
    std::optional<uint64_t> capacity_;
    uint64_t maxFileSize_ = kDefaultMaxFileSize;
    Observer observer_;
};

} // namespace vell3::tables
