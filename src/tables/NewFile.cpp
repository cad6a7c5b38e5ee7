/*
 * Writes a whole file through a given file system, removing it again when the write fails, and
 * builds names beside a path from the process id and a per-process counter.
 */
#include "NewFile.h"

#include <atomic>
#include <cerrno>
#include <memory>
#include <unistd.h>

namespace vell3::tables {

bool WriteNewFile(FileSystem& files, const std::string& path, const void* bytes, size_t size) {
    std::unique_ptr<TableFile> file = files.Create(path);
    if (!file) {
        return false;
    }
    if (!file->WriteAt(0, bytes, size)) {
        // errno is kept because closing and removing may overwrite it.
        const int error = errno;
        file.reset();
        files.Remove(path);
        errno = error;
        return false;
    }
    return true;
}

std::string NameBeforePlacing(const std::string& path) {
    static std::atomic<unsigned> made{0};
    return path + ".~" + std::to_string(::getpid()) + "-" + std::to_string(++made);
}

} // namespace vell3::tables
