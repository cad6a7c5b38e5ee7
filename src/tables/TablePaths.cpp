/*
 * Splits paths on the last '/' alone into folder and name, then tests, strips or replaces the
 * extension after the name's last dot. TableFileName trims blanks and picks the table extension by
 * asking the file system which spelling exists, and FullPath turns a path into its absolute,
 * normalized form.
 */
#include "TablePaths.h"

#include <filesystem>

namespace vell3::tables {

namespace {

// With no '/' in the path this returns 0, so the whole path is the name.
size_t NameStart(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

} // namespace

bool HasExtension(std::string_view path) {
    const std::string_view name = path.substr(NameStart(path));
    return name.find('.') != std::string_view::npos;
}

std::string TableFileName(std::string_view name, const FileSystem& files) {
    std::string trimmed(name);
    while (!trimmed.empty() && trimmed.front() == ' ') {
        trimmed.erase(trimmed.begin());
    }
    while (!trimmed.empty() && trimmed.back() == ' ') {
        trimmed.pop_back();
    }
    if (trimmed.empty() || trimmed.back() == '.' || HasExtension(trimmed)) {
        return trimmed;
    }
    // On a file system that minds letter case, an existing "name.dbf" is
    // the table meant by "name".
    if (!files.Exists(trimmed + ".DBF") && files.Exists(trimmed + ".dbf")) {
        return trimmed + ".dbf";
    }
    return trimmed + ".DBF";
}

std::string ReplaceExtension(const std::string& path, std::string_view extension) {
    const size_t start = NameStart(path);
    const size_t dot = path.find_last_of('.');
    // A dot before the name start belongs to a folder: "a.b/c" with "MDX" gives "a.b/c.MDX".
    std::string stem = (dot == std::string::npos || dot < start) ? path : path.substr(0, dot);
    return stem + "." + std::string(extension);
}

std::string BaseName(const std::string& path) {
    std::string name = path.substr(NameStart(path));
    // Only the last dot goes: "data/x.tar.gz" gives "x.tar".
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return name;
}

std::string FolderOf(const std::string& path) {
    return path.substr(0, NameStart(path));
}

std::string FullPath(const std::string& path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    // On failure the path comes back as given, not made absolute.
    if (error) {
        return path;
    }
    return full.lexically_normal().string();
}

} // namespace vell3::tables
