/*
 * Wraps one POSIX file descriptor as a TableFile, and offers the process-wide FileSystem built on
 * the system calls. PosixFiles makes a PosixFile for each Open, Create or OpenOrCreate and hands
 * it back only when opening succeeded, so a caller gets either an open file or nullptr with errno
 * from the failing call. Reads and writes loop over pread and pwrite at explicit offsets, so no
 * file position is shared. Locks are open-file-description locks and end when the descriptor
 * closes.
 */
#include "PosixFile.h"

#include "TablePaths.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

namespace vell3::tables {

PosixFile::~PosixFile() {
    Close();
}

// The moved-from object is left with -1, so its destructor and Close leave alone the descriptor
// now owned here.
PosixFile::PosixFile(PosixFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), access_(other.access_) {}

// Self-move is skipped, since Close would otherwise shut the descriptor that is about to be kept.
PosixFile& PosixFile::operator=(PosixFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        access_ = other.access_;
    }
    return *this;
}

bool PosixFile::OpenRegular(const std::string& path, int flags, Access access) {
    Close();
    // Any descriptor already held was closed first. O_CLOEXEC keeps the descriptor out of programs
    // this one starts, and mode 0666 less the umask applies only when O_CREAT makes the file.
    fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        return false;
    }
    struct stat info {};
    // Anything but a regular file (a folder, a device, a pipe) is closed again and reported as
    // EACCES, so callers see a refusal rather than a file they cannot use as a table.
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        Close();
        errno = EACCES;
        return false;
    }
    access_ = access;
    return true;
}

bool PosixFile::Open(const std::string& path, Access access) {
    return OpenRegular(path, access == Access::ReadWrite ? O_RDWR : O_RDONLY, access);
}

bool PosixFile::Create(const std::string& path) {
    Close();
    // O_TRUNC empties an existing file of that name rather than making a new one.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    access_ = Access::ReadWrite;
    return fd_ >= 0;
}

bool PosixFile::OpenOrCreate(const std::string& path) {
    return OpenRegular(path, O_RDWR | O_CREAT, Access::ReadWrite);
}

void PosixFile::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

// Returns the bytes read, fewer than size only at the end of the file, or -1 with errno. Short
// reads are continued and EINTR is retried: asking for 100 bytes at offset 900 of a 950-byte file
// gives 50.
int64_t PosixFile::ReadAt(uint64_t offset, void* buffer, size_t size) const {
    size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < size) {
        const ssize_t n = ::pread(fd_, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        // pread returning 0 is the end of the file, and the count so far is the result.
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

// Writes all of size or returns false with errno; after a failure, part of the data may already be
// in the file.
bool PosixFile::WriteAt(uint64_t offset, const void* buffer, size_t size) {
    size_t done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < size) {
        const ssize_t n = ::pwrite(fd_, in + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A pwrite that makes no progress is taken as a full disk, so the loop cannot spin
        // forever.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Size comes from fstat on the open descriptor, so a renamed or removed file still reports its own
// length.
int64_t PosixFile::Size() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        return -1;
    }
    return static_cast<int64_t>(info.st_size);
}

bool PosixFile::Truncate(uint64_t size) {
    return ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

bool PosixFile::Sync() {
    return ::fsync(fd_) == 0;
}

// Identity is device plus inode, the pair that tells whether two names or descriptors reach the
// same file.
std::optional<FileIdentity> PosixFile::Identity() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

std::optional<FileOwnership> PosixFile::Ownership() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        return std::nullopt;
    }
    // The mode is masked to the permission and set-ID/sticky bits, and the file-type bits are
    // dropped.
    return FileOwnership{static_cast<uint32_t>(info.st_mode & 07777),
                         static_cast<uint32_t>(info.st_uid), static_cast<uint32_t>(info.st_gid)};
}

bool PosixFile::SetOwnership(const FileOwnership& ownership) {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        return false;
    }
    // Owner and group first: changing them may clear the set-ID bits. A
    // program that may not give the file away (not root, not in the group)
    // leaves them as they are.
    if (info.st_uid != ownership.user || info.st_gid != ownership.group) {
        // When giving the file to another user fails, a second fchown with user -1 tries the group
        // alone. Both failures are ignored, and the result rests on fchmod.
        if (::fchown(fd_, ownership.user, ownership.group) != 0 &&
            ::fchown(fd_, static_cast<uid_t>(-1), ownership.group) != 0) {
            // Neither is ours to give: the file keeps this program's owner.
        }
    }
    // fchmod runs after fchown, so set-ID bits that an owner change may clear are put back.
    return ::fchmod(fd_, static_cast<mode_t>(ownership.mode & 07777)) == 0;
}

// This call does not block: F_OFD_SETLK returns false at once when another open file holds a
// conflicting range. As with fcntl, length 0 reaches to the end of the file and beyond.
bool PosixFile::TryLock(uint64_t offset, uint64_t length, bool exclusive) {
    struct flock lock {};
    lock.l_type = static_cast<short>(exclusive ? F_WRLCK : F_RDLCK);
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = static_cast<off_t>(length);
    return ::fcntl(fd_, F_OFD_SETLK, &lock) == 0;
}

bool PosixFile::Unlock(uint64_t offset, uint64_t length) {
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = static_cast<off_t>(length);
    return ::fcntl(fd_, F_OFD_SETLK, &lock) == 0;
}

namespace {

// Holds no state, so the single static instance below serves every caller.
class PosixFiles final : public FileSystem {
public:
    std::unique_ptr<TableFile> Open(const std::string& path, FileAccess access) override {
        auto file = std::make_unique<PosixFile>();
        return file->Open(path, access) ? std::move(file) : nullptr;
    }
    std::unique_ptr<TableFile> Create(const std::string& path) override {
        auto file = std::make_unique<PosixFile>();
        return file->Create(path) ? std::move(file) : nullptr;
    }
    std::unique_ptr<TableFile> OpenOrCreate(const std::string& path) override {
        auto file = std::make_unique<PosixFile>();
        return file->OpenOrCreate(path) ? std::move(file) : nullptr;
    }
    bool Exists(const std::string& path) const override {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0;
    }
    bool Rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    bool RenameNoReplace(const std::string& from, const std::string& to) override {
        // Tries the kernel's atomic no-replace rename first; on an existing target it fails with
        // EEXIST.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            return true;
        }
        // EINVAL and ENOSYS mean the kernel or file system lacks the flag, and any other error is
        // final.
        if (errno != EINVAL && errno != ENOSYS) {
            return false;
        }
        // A file system without the no-replace rename (some network shares):
        // a second name made by link() fails as well when the name is taken.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return true;
        }
        if (errno == EEXIST) {
            return false;
        }
        // Nor links (FAT, some SMB mounts): the name is claimed by a file
        // made only when missing, and then replaced. Another program may find
        // the claim empty for that moment, but no file is ever replaced that
        // another program made.
        const int claim = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (claim < 0) {
            return false;
        }
        ::close(claim);
        // If the rename fails, the empty claim is removed so the name is free again, and rename's
        // errno is kept.
        if (::rename(from.c_str(), to.c_str()) != 0) {
            const int error = errno;
            ::unlink(to.c_str());
            errno = error;
            return false;
        }
        return true;
    }
    bool Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0; }
    // Gives the space available to an unprivileged process (f_bavail blocks times f_frsize), or
    // UINT64_MAX when statvfs fails.
    uint64_t FreeBytes(const std::string& path) const override {
        struct statvfs info {};
        if (::statvfs(path.c_str(), &info) != 0) {
            return UINT64_MAX;
        }
        return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
    }
    std::optional<FileIdentity> IdentityOf(const std::string& path) const override {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            return std::nullopt;
        }
        return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    }
    // fsyncs the folder holding path, so a create, rename or remove in it survives a power cut. A
    // path with no folder part uses the current folder.
    bool SyncFolder(const std::string& path) override {
        const std::string folder = FolderOf(path);
        const int fd =
            ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        const bool synced = ::fsync(fd) == 0;
        // errno from fsync is kept across close, which may set its own.
        const int error = errno;
        ::close(fd);
        errno = error;
        return synced;
    }
    // Follows symbolic links one at a time, giving the name the system would finally open. A
    // relative target is joined to the folder of the link that holds it, and an absolute one
    // replaces the path.
    std::string FinalPath(const std::string& path) const override {
        // As the system follows links when it opens a name, at most 40 deep.
        constexpr int kMaxLinks = 40;
        std::string current = path;
        for (int i = 0; i < kMaxLinks; ++i) {
            struct stat info {};
            // A name that is not a link, or cannot be examined, is final.
            if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
                return current;
            }
            std::error_code error;
            const std::string target = std::filesystem::read_symlink(current, error).string();
            if (error || target.empty()) {
                return current;
            }
            current = target.starts_with('/') ? target : FolderOf(current) + target;
        }
        // After 40 links the last name reached is returned, even if it is still a link.
        return current;
    }
};

} // namespace

// One instance serves the whole process and is made on first use.
FileSystem& PosixFileSystem() {
    static PosixFiles files;
    return files;
}

bool FileExists(const std::string& path) {
    return PosixFileSystem().Exists(path);
}

} // namespace vell3::tables
