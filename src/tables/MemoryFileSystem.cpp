/*
 * Keeps a whole file system in memory, with fault injection and a record of what would survive a
 * crash. Each path maps to a shared node that holds the file's bytes, its last synced bytes and
 * its lock ranges; every MemoryFile opened on a path shares that node, so all handles see the same
 * writes, truncations and locks. Every operation first passes through Begin, which counts calls
 * per operation, tells the observer and may return a fault armed by Inject. Store applies the size
 * cap and the capacity to writes. Sync snapshots a node's bytes and SyncFolder records which names
 * are durable; DurableImage joins the two.
 */
#include "MemoryFileSystem.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vell3::tables {

namespace {

// Ends saturate instead of wrapping: offset 10 with length 5 gives 15, while an offset within 5 of
// UINT64_MAX with length 5 gives UINT64_MAX.
uint64_t RangeEnd(uint64_t offset, uint64_t length) {
    // A length of 0 reaches to any end of the file, as with fcntl.
    return length == 0 || offset > UINT64_MAX - length ? UINT64_MAX : offset + length;
}

// Ranges are half-open, so [0,5) and [5,8) do not overlap.
bool Overlap(uint64_t aBegin, uint64_t aEnd, uint64_t bBegin, uint64_t bEnd) {
    return aBegin < bEnd && bBegin < aEnd;
}

// "a/b/c.dbf" gives "a/b/"; a path without a slash gives the empty string, so all such paths count
// as one folder.
std::string FolderPart(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The device part is always 0 and the rest is the node's address, so the identity follows a node
// through renames and differs between nodes that are alive at the same time.
FileIdentity IdentityOfNode(const void* node) {
    return {0, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(node))};
}

} // namespace

// One opened file: its own locks, its access, the node it reads and writes.
class MemoryFile final : public TableFile {
public:
    using Node = MemoryFileSystem::Node;

    MemoryFile(MemoryFileSystem& files, std::shared_ptr<Node> node, std::string path,
               FileAccess access)
        : files_(files), node_(std::move(node)), path_(std::move(path)), access_(access) {}

    // Dropping this handle's ranges on destruction mirrors closing a descriptor; locks held by
    // other handles on the node stay.
    ~MemoryFile() override {
        std::erase_if(node_->locks, [this](const auto& lock) { return lock.owner == this; });
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool Writable() const override { return access_ == FileAccess::ReadWrite; }

    // A fault with an error fails the read with that errno; a fault without one only caps the
    // count. For example, size 100 with partial 10 reads at most 10 bytes. An offset at or past
    // the end reads 0 bytes.
    int64_t ReadAt(uint64_t offset, void* buffer, size_t size) const override {
        size_t limit = size;
        if (const FileFault* fault = files_.Begin(FileOp::Read, path_)) {
            if (fault->error != 0) {
                errno = fault->error;
                return -1;
            }
            limit = std::min(size, fault->partial);
        }
        const std::string& bytes = node_->bytes;
        if (offset >= bytes.size()) {
            return 0;
        }
        const size_t n = std::min<uint64_t>(limit, bytes.size() - offset);
        std::memcpy(buffer, bytes.data() + offset, n);
        return static_cast<int64_t>(n);
    }

    // Begin runs before the access check, so a write through a read-only handle still counts as a
    // call. Under a fault, the first partial bytes are stored and the call fails with the fault's
    // errno, which gives a torn write. Otherwise it succeeds only if Store took every byte; Store
    // has already set EFBIG or ENOSPC when it did not.
    bool WriteAt(uint64_t offset, const void* buffer, size_t size) override {
        const FileFault* fault = files_.Begin(FileOp::Write, path_);
        if (!Writable()) {
            errno = EBADF;
            return false;
        }
        const auto* data = static_cast<const char*>(buffer);
        if (fault != nullptr) {
            files_.Store(*node_, offset, data, std::min(size, fault->partial));
            errno = fault->error;
            return false;
        }
        return files_.Store(*node_, offset, data, size) == size;
    }

    int64_t Size() const override { return static_cast<int64_t>(node_->bytes.size()); }

    // Growing fills with zeros and is checked against maxFileSize_ only, not against the capacity.
    bool Truncate(uint64_t size) override {
        if (files_.Refused(FileOp::Truncate, path_)) {
            return false;
        }
        if (!Writable()) {
            errno = EINVAL;
            return false;
        }
        if (size > files_.maxFileSize_) {
            errno = EFBIG;
            return false;
        }
        node_->bytes.resize(size, '\0');
        return true;
    }

    // The snapshot only shows in DurableImage for names recorded by SyncFolder or SetFile.
    bool Sync() override {
        if (files_.Refused(FileOp::Sync, path_)) {
            return false;
        }
        node_->synced = node_->bytes;
        return true;
    }

    std::optional<FileIdentity> Identity() const override { return IdentityOfNode(node_.get()); }
    std::optional<FileOwnership> Ownership() const override { return std::nullopt; }
    bool SetOwnership(const FileOwnership&) override { return true; }

    // Only another handle's range can conflict, and only when either lock is exclusive. An
    // exclusive lock needs a writable handle.
    bool TryLock(uint64_t offset, uint64_t length, bool exclusive) override {
        if (files_.Refused(FileOp::Lock, path_)) {
            return false;
        }
        if (exclusive && !Writable()) {
            errno = EBADF;
            return false;
        }
        const uint64_t end = RangeEnd(offset, length);
        for (const auto& lock : node_->locks) {
            if (lock.owner != this && (exclusive || lock.exclusive) &&
                Overlap(lock.begin, lock.end, offset, end)) {
                errno = EAGAIN;
                return false;
            }
        }
        // A new lock replaces this file's own locks where they overlap.
        Release(offset, end);
        node_->locks.push_back({this, offset, end, exclusive});
        return true;
    }

    // A length of 0 releases everything from offset to the end.
    bool Unlock(uint64_t offset, uint64_t length) override {
        if (files_.Refused(FileOp::Unlock, path_)) {
            return false;
        }
        Release(offset, RangeEnd(offset, length));
        return true;
    }

private:
    // Takes [begin, end) out of this file's locks, keeping what lies on
    // either side of it.
    void Release(uint64_t begin, uint64_t end) {
        std::vector<MemoryFileSystem::LockRange> kept;
        for (const auto& lock : node_->locks) {
            if (lock.owner != this || !Overlap(lock.begin, lock.end, begin, end)) {
                kept.push_back(lock);
                continue;
            }
            // Releasing [4,6) from a lock on [0,10) keeps [0,4) here and [6,10) below.
            if (lock.begin < begin) {
                kept.push_back({this, lock.begin, begin, lock.exclusive});
            }
            if (end < lock.end) {
                kept.push_back({this, end, lock.end, lock.exclusive});
            }
        }
        node_->locks = std::move(kept);
    }

    MemoryFileSystem& files_;
    std::shared_ptr<Node> node_;
    std::string path_;
    FileAccess access_;
};

MemoryFileSystem::~MemoryFileSystem() = default;

// Call numbers are per operation and start at 1. An armed fault fires on its own call, or on that
// call and every later one when it persists. The first match in injection order wins.
const FileFault* MemoryFileSystem::Begin(FileOp op, const std::string& path) {
    const uint64_t call = ++counts_[static_cast<size_t>(op)];
    if (observer_) {
        observer_(op, path);
    }
    for (const auto& armed : faults_) {
        if (armed.fault.op == op &&
            (call == armed.call || (armed.fault.persists && call > armed.call))) {
            return &armed.fault;
        }
    }
    return nullptr;
}

// Turns a matching fault into a failure with the fault's errno, for operations that cannot partly
// succeed.
bool MemoryFileSystem::Refused(FileOp op, const std::string& path) {
    const FileFault* fault = Begin(op, path);
    if (fault != nullptr) {
        errno = fault->error;
    }
    return fault != nullptr;
}

void MemoryFileSystem::Inject(const FileFault& fault) {
    // An nth of 0 counts as 1, the next call. For example, after 3 writes an nth of 2 arms write
    // 5.
    faults_.push_back({fault, Count(fault.op) + std::max<uint64_t>(fault.nth, 1)});
}

uint64_t MemoryFileSystem::Used() const {
    uint64_t used = 0;
    for (const auto& [path, node] : files_) {
        used += node->bytes.size();
    }
    return used;
}

// Returns the bytes stored, which can be fewer than asked. For example, with maxFileSize_ 100,
// offset 90 and size 20: wanted is 110, end becomes 100, errno is EFBIG and 10 bytes are stored.
// The capacity only limits growth: the room is the capacity less the bytes of all files, and
// overwrites inside the current size always go through.
size_t MemoryFileSystem::Store(Node& node, uint64_t offset, const char* data, size_t size) {
    std::string& bytes = node.bytes;
    const uint64_t wanted = offset > UINT64_MAX - size ? UINT64_MAX : offset + size;
    uint64_t end = std::min(wanted, maxFileSize_);
    int shortBy = end < wanted ? EFBIG : 0;
    if (capacity_ && end > bytes.size()) {
        const uint64_t used = Used();
        const uint64_t room = *capacity_ > used ? *capacity_ - used : 0;
        if (end > bytes.size() + room) {
            end = bytes.size() + room;
            shortBy = ENOSPC;
        }
    }
    if (shortBy != 0) {
        errno = shortBy;
    }
    // An offset at or beyond the allowed end stores nothing and does not extend the file.
    if (end <= offset) {
        return 0;
    }
    if (end > bytes.size()) {
        bytes.resize(end, '\0');
    }
    const auto n = static_cast<size_t>(end - offset);
    std::memcpy(bytes.data() + offset, data, n);
    return n;
}

std::unique_ptr<TableFile> MemoryFileSystem::Open(const std::string& path, FileAccess access) {
    if (Refused(FileOp::Open, path)) {
        return nullptr;
    }
    const auto found = files_.find(path);
    if (found == files_.end()) {
        errno = ENOENT;
        return nullptr;
    }
    return std::make_unique<MemoryFile>(*this, found->second, path, access);
}

std::unique_ptr<TableFile> MemoryFileSystem::Create(const std::string& path) {
    if (Refused(FileOp::Create, path)) {
        return nullptr;
    }
    // A file of that name is emptied, not replaced: others who have it open
    // see it empty, and their locks stay.
    const std::shared_ptr<Node>& node = NodeFor(path);
    node->bytes.clear();
    return std::make_unique<MemoryFile>(*this, node, path, FileAccess::ReadWrite);
}

// This counts as an Open call when faults are matched.
std::unique_ptr<TableFile> MemoryFileSystem::OpenOrCreate(const std::string& path) {
    if (Refused(FileOp::Open, path)) {
        return nullptr;
    }
    return std::make_unique<MemoryFile>(*this, NodeFor(path), path, FileAccess::ReadWrite);
}

bool MemoryFileSystem::Exists(const std::string& path) const {
    return files_.contains(path);
}

// An existing file at to is replaced. Handles already open on it keep its node, but no name
// reaches it anymore. Renaming a path to itself succeeds and changes nothing.
bool MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
    if (Refused(FileOp::Rename, from)) {
        return false;
    }
    const auto found = files_.find(from);
    if (found == files_.end()) {
        errno = ENOENT;
        return false;
    }
    if (from != to) {
        std::shared_ptr<Node> node = std::move(found->second);
        files_.erase(found);
        files_[to] = std::move(node);
    }
    return true;
}

bool MemoryFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
    // Either way each call counts exactly one Rename. Here that is the Begin inside Refused;
    // otherwise it is the one inside Rename.
    if (files_.contains(to)) {
        if (Refused(FileOp::Rename, from)) {
            return false;
        }
        errno = EEXIST;
        return false;
    }
    return Rename(from, to);
}

// Handles still open keep the node through their shared pointer and go on reading and writing it.
bool MemoryFileSystem::Remove(const std::string& path) {
    if (Refused(FileOp::Remove, path)) {
        return false;
    }
    if (files_.erase(path) == 0) {
        errno = ENOENT;
        return false;
    }
    return true;
}

// The path is ignored: there is one capacity for all files, and without one the space is
// unbounded.
uint64_t MemoryFileSystem::FreeBytes(const std::string&) const {
    if (!capacity_) {
        return UINT64_MAX;
    }
    const uint64_t used = Used();
    return *capacity_ > used ? *capacity_ - used : 0;
}

std::optional<FileIdentity> MemoryFileSystem::IdentityOf(const std::string& path) const {
    const auto found = files_.find(path);
    if (found == files_.end()) {
        return std::nullopt;
    }
    return IdentityOfNode(found->second.get());
}

// Replaces the durable names of exactly this folder, not its subfolders, with the names it has
// now, so removed or renamed names drop out. Contents stay whatever each node's last Sync left.
bool MemoryFileSystem::SyncFolder(const std::string& path) {
    const std::string folder = FolderPart(path);
    if (Refused(FileOp::SyncFolder, folder)) {
        return false;
    }
    std::erase_if(syncedNames_,
                  [&](const auto& entry) { return FolderPart(entry.first) == folder; });
    for (const auto& [name, node] : files_) {
        if (FolderPart(name) == folder) {
            syncedNames_[name] = node;
        }
    }
    return true;
}

// Seeds a file that counts as fully durable, both its bytes and its name.
void MemoryFileSystem::SetFile(const std::string& path, std::string bytes) {
    const std::shared_ptr<Node>& node = NodeFor(path);
    node->bytes = std::move(bytes);
    node->synced = node->bytes;
    syncedNames_[path] = node;
}

const std::shared_ptr<MemoryFileSystem::Node>& MemoryFileSystem::NodeFor(const std::string& path) {
    std::shared_ptr<Node>& node = files_[path];
    if (!node) {
        node = std::make_shared<Node>();
    }
    return node;
}

std::optional<std::string> MemoryFileSystem::Contents(const std::string& path) const {
    const auto found = files_.find(path);
    if (found == files_.end()) {
        return std::nullopt;
    }
    return found->second->bytes;
}

std::map<std::string, std::string> MemoryFileSystem::Image() const {
    std::map<std::string, std::string> image;
    for (const auto& [path, node] : files_) {
        image[path] = node->bytes;
    }
    return image;
}

// Names come from the last folder sync and bytes from each node's last Sync. A file renamed after
// its folder was synced therefore still appears here under its old name.
std::map<std::string, std::string> MemoryFileSystem::DurableImage() const {
    std::map<std::string, std::string> image;
    for (const auto& [path, node] : syncedNames_) {
        image[path] = node->synced;
    }
    return image;
}

std::vector<std::string> MemoryFileSystem::Paths() const {
    std::vector<std::string> paths;
    for (const auto& [path, node] : files_) {
        paths.push_back(path);
    }
    return paths;
}

} // namespace vell3::tables
