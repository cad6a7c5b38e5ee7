/*
 * Appends memos to the end of a memo file during a pack. Each Add pads from the tracked size to
 * the next block boundary, never below the header blocks, writes the memo's stored form in one
 * write and returns its first block. Finish writes the header's next free block once, and only
 * after a store. The size is read once, in the constructor, and then kept in memory.
 */
#include "MemoAppender.h"

#include "ByteOrder.h"
#include "DbfLayout.h"
#include "EngineError.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace vell3::tables {

using namespace layout;
using namespace errors;

MemoAppender::MemoAppender(TableFile& file, std::string path, MemoKind kind, uint32_t blockSize)
    : file_(file), path_(std::move(path)), kind_(kind), blockSize_(blockSize) {
    const int64_t size = file_.Size();
    // A size below zero is taken as an empty file.
    size_ = size < 0 ? 0 : static_cast<uint64_t>(size);
}

void MemoAppender::WriteFailed() const {
    const int number = IsDiskFull(errno) ? kDiskFull : kDeviceWriteFault;
    RaiseEngineError(number, path_ + " [PackMemofile]");
}

uint32_t MemoAppender::Add(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    // With blockSize 512 and size 600: (600 + 511) / 512 = 2, so start is 1024 and 424 zero bytes
    // come first.
    const uint64_t start = std::max<uint64_t>((size_ + blockSize_ - 1) / blockSize_,
                                              MemoHeaderBlocks(kind_, blockSize_)) *
                           blockSize_;
    std::string bytes(start - size_, '\0');
    if (kind_ == MemoKind::Dbase4 && text.size() + kMemoBlockHeader > UINT32_MAX) {
        RaiseEngineError(kMemoWriteError, path_ + " [PackMemofile]");
    }
    AppendStoredMemo(kind_, text, bytes);
    if (kind_ != MemoKind::Dbase4) {
        // These kinds fill their last block.
        const uint64_t end = size_ + bytes.size();
        bytes.resize(bytes.size() + ((blockSize_ - end % blockSize_) % blockSize_), '\0');
    }
    // The returned block must fit in 32 bits.
    if (start / blockSize_ > UINT32_MAX || !file_.WriteAt(size_, bytes.data(), bytes.size())) {
        WriteFailed();
    }
    size_ += bytes.size();
    stored_ = true;
    return static_cast<uint32_t>(start / blockSize_);
}

void MemoAppender::Finish() {
    if (!stored_) {
        return;
    }
    // Rounds up, so a dBASE IV memo's partly filled last block counts as used.
    const uint64_t blocks = (size_ + blockSize_ - 1) / blockSize_;
    unsigned char word[4];
    if (kind_ == MemoKind::FoxPro) {
        PutBe32(word, static_cast<uint32_t>(std::min<uint64_t>(blocks, UINT32_MAX)));
    } else {
        PutLe32(word, static_cast<uint32_t>(std::min<uint64_t>(blocks, UINT32_MAX)));
    }
    if (!file_.WriteAt(kMemoOffsetNextFree, word, sizeof word)) {
        WriteFailed();
    }
}

} // namespace vell3::tables
