#pragma once

#include "FileSystem.h"

#include <cstdint>
#include <string>

namespace vell3::tables {

// One open file descriptor, closed with the object: the engine's files on the
// system. Its locks are open-file-description locks (F_OFD_SETLK), which
// belong to this open file, not to the process, and are honoured over NFS
// and SMB.
class PosixFile final : public TableFile {
public:
    using Access = FileAccess;

    PosixFile() = default;
    ~PosixFile() override;
    PosixFile(PosixFile&& other) noexcept;
    PosixFile& operator=(PosixFile&& other) noexcept;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    // Opens an existing file.
    bool Open(const std::string& path, Access access);
    // Creates the file, replacing one of that name.
    bool Create(const std::string& path);
    // Opens the file for reading and writing, creating it empty when missing.
    bool OpenOrCreate(const std::string& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    bool Writable() const override { return access_ == Access::ReadWrite; }
    int64_t ReadAt(uint64_t offset, void* buffer, size_t size) const override;
    bool WriteAt(uint64_t offset, const void* buffer, size_t size) override;
    int64_t Size() const override;
    bool Truncate(uint64_t size) override;
    bool Sync() override;
    std::optional<FileIdentity> Identity() const override;
    std::optional<FileOwnership> Ownership() const override;
    bool SetOwnership(const FileOwnership& ownership) override;
    bool TryLock(uint64_t offset, uint64_t length, bool exclusive) override;
    bool Unlock(uint64_t offset, uint64_t length) override;

private:
    // Opens with these flags and checks that a regular file was opened.
    bool OpenRegular(const std::string& path, int flags, Access access);

    int fd_ = -1;
    Access access_ = Access::ReadOnly;
};

} // namespace vell3::tables
