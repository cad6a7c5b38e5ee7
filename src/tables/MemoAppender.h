#pragma once

#include "MemoFile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vell3::tables {

// The memo file a pack builds: the memos written one after another at its
// end, one write each, as stores into a file without free runs place them
// (the first at block 1, or after a FoxPro file's header); the header's next
// free block is written once, by Finish. The file holds only its header when
// the appender starts.
class MemoAppender {
public:
    MemoAppender(TableFile& file, std::string path, MemoKind kind, uint32_t blockSize);

    // Stores the text and returns its first block (0 for an empty text).
    uint32_t Add(std::string_view text);
    void Finish();

private:
    [[noreturn]] void WriteFailed() const;

    TableFile& file_;
    std::string path_;
    MemoKind kind_;
    uint32_t blockSize_;
    uint64_t size_ = 0;
    bool stored_ = false;
};

} // namespace vell3::tables
