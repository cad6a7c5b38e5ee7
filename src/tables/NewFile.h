#pragma once

#include "FileSystem.h"

#include <cstddef>
#include <string>

namespace vell3::tables {

// Writes `size` bytes as a new file at `path`, replacing one of that name; on
// failure no file is left there and errno says why.
bool WriteNewFile(FileSystem& files, const std::string& path, const void* bytes, size_t size);

// A name beside `path` that no other program or call makes: where a new file
// is written whole before it takes its name.
std::string NameBeforePlacing(const std::string& path);

} // namespace vell3::tables
