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
    // The blocks before the first memo: the header block, or as many as a
    // FoxPro file's 512-byte header takes.
    const uint64_t headerBlocks =
        kind_ == MemoKind::FoxPro ? (kFoxProHeaderSize + blockSize_ - 1) / blockSize_ : 1;
    const uint64_t start =
        std::max((size_ + blockSize_ - 1) / blockSize_, headerBlocks) * blockSize_;
    std::string bytes(start - size_, '\0');
    if (kind_ == MemoKind::Dbase4) {
        const uint64_t stored = text.size() + kMemoBlockHeader;
        if (stored > UINT32_MAX) {
            RaiseEngineError(kMemoWriteError, path_ + " [PackMemofile]");
        }
        const size_t at = bytes.size();
        bytes.append(kMemoBlockHeader, '\0');
        auto* head = reinterpret_cast<unsigned char*>(bytes.data()) + at;
        std::memcpy(head, kMemoBlockSignature, sizeof kMemoBlockSignature);
        PutLe32(head + kMemoBlockOffsetLength, static_cast<uint32_t>(stored));
        bytes.append(text);
    } else {
        if (kind_ == MemoKind::FoxPro) {
            const size_t at = bytes.size();
            bytes.append(kMemoBlockHeader, '\0');
            auto* head = reinterpret_cast<unsigned char*>(bytes.data()) + at;
            PutBe32(head, kFoxProTextType);
            PutBe32(head + kMemoBlockOffsetLength, static_cast<uint32_t>(text.size()));
            bytes.append(text);
        } else {
            bytes.append(text);
            bytes.append(2, kEndOfFile);
        }
        // These kinds fill their last block.
        const uint64_t end = size_ + bytes.size();
        bytes.resize(bytes.size() + ((blockSize_ - end % blockSize_) % blockSize_), '\0');
    }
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
