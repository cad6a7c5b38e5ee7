#include "MemoFile.h"

#include "ByteOrder.h"
#include "ByteRangeLock.h"

#include "DbfLayout.h"
#include "EngineError.h"
#include "LockWaits.h"
#include "NewFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

namespace vell3::tables {

namespace {

using namespace layout;
using namespace errors;

constexpr uint32_t kMinBlockSize = 16;
constexpr uint16_t kNoLinkLow = 0xFFFF;
// The first word of a stored memo's block header (FF FF 08 00) read as a link.
constexpr uint32_t kStoredMemoWord = 0x0008FFFF;
constexpr size_t kReadChunk = 4096;
// The bytes read at a memo's block before its length is known.
constexpr size_t kFirstRead = 512;
// A dBASE III memo runs to its end mark; in a damaged file without one the
// scan stops after this much text rather than reading the rest of the file.
constexpr uint64_t kMaxUnmarkedMemo = 1 << 20;

bool HasSignature(const unsigned char* head) {
    return std::memcmp(head, kMemoBlockSignature, sizeof kMemoBlockSignature) == 0;
}

// Writes a new file whole; a write that fails leaves no file behind.
bool& FlushWrites() {
    static bool flush = true;
    return flush;
}

} // namespace

void SetFlushMemoWrites(bool on) {
    FlushWrites() = on;
}

MemoKind MemoKindOf(uint8_t version) {
    if (version == kVersionDbase3Memo) {
        return MemoKind::Dbase3;
    }
    if (version == kVersionFoxProMemo || version == kVersionVisualFoxPro) {
        return MemoKind::FoxPro;
    }
    return MemoKind::Dbase4;
}

std::string MemoExtension(MemoKind kind) {
    return kind == MemoKind::FoxPro ? "FPT" : "DBT";
}

void AppendStoredMemo(MemoKind kind, std::string_view text, std::string& into) {
    if (kind == MemoKind::Dbase3) {
        into.append(text);
        into.append(2, kEndOfFile);
        return;
    }
    const size_t at = into.size();
    into.append(kMemoBlockHeader, '\0');
    auto* head = reinterpret_cast<unsigned char*>(into.data()) + at;
    if (kind == MemoKind::FoxPro) {
        PutBe32(head, kFoxProTextType);
        PutBe32(head + kMemoBlockOffsetLength, static_cast<uint32_t>(text.size()));
    } else {
        std::memcpy(head, kMemoBlockSignature, sizeof kMemoBlockSignature);
        PutLe32(head + kMemoBlockOffsetLength,
                static_cast<uint32_t>(text.size() + kMemoBlockHeader));
    }
    into.append(text);
}

uint32_t MemoHeaderBlocks(MemoKind kind, uint32_t blockSize) {
    return kind == MemoKind::FoxPro ? (kFoxProHeaderSize + blockSize - 1) / blockSize : 1;
}

std::vector<std::string> SplitMemoLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    auto finish = [&]() {
        if (line.size() > kMemoMaxLineLength) {
            line.resize(kMemoMaxLineLength);
        }
        lines.push_back(std::move(line));
        line.clear();
    };
    while (i < text.size() && lines.size() < static_cast<size_t>(kMemoMaxLines)) {
        const char c = text[i];
        if ((c == '\r' || c == kSoftReturn) && i + 1 < text.size() && text[i + 1] == '\n') {
            finish();
            i += 2;
            continue;
        }
        line.push_back(c);
        ++i;
    }
    if (!line.empty() && lines.size() < static_cast<size_t>(kMemoMaxLines)) {
        finish();
    }
    return lines;
}

std::string MemoFile::NewMemofileHeader(const std::string& tableBaseName) {
    std::string header(kMemoHeaderWritten, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(header.data());
    PutLe32(bytes + kMemoOffsetNextFree, 1);
    const size_t nameLength = std::min<size_t>(tableBaseName.size(), kMemoTableNameWidth);
    std::memcpy(bytes + kMemoOffsetTableName, tableBaseName.data(), nameLength);
    std::memcpy(bytes + kMemoOffsetMarks, kMemoMarks, sizeof kMemoMarks);
    PutLe16(bytes + kMemoOffsetBlockSize, kMemoBlockSize);
    return header;
}

void MemoFile::CreateMemofile(const std::string& path, const std::string& tableBaseName,
                              FileSystem& files) {
    const std::string header = NewMemofileHeader(tableBaseName);
    if (!WriteNewFile(files, path, header.data(), header.size())) {
        RaiseEngineError(SystemErrorNumber(errno),
                         "Cannot create memo file " + path + " [CreateDbf()]");
    }
}

void MemoFile::CreateEmpty(const std::string& path, MemoKind kind, uint32_t blockSize,
                           const std::string& tableBaseName, FileSystem& files) {
    if (kind == MemoKind::Dbase4) {
        CreateMemofile(path, tableBaseName, files);
        if (blockSize != kMemoBlockSize) {
            std::unique_ptr<TableFile> file = files.Open(path, FileAccess::ReadWrite);
            unsigned char size[2];
            PutLe16(size, blockSize);
            if (!file || !file->WriteAt(kMemoOffsetBlockSize, size, sizeof size)) {
                RaiseEngineError(SystemErrorNumber(errno), path + " [PackMemofile]");
            }
        }
        return;
    }
    // dBASE III and FoxPro: a 512-byte header block holding the next free
    // block (and, for FoxPro, the block size, both big-endian).
    std::string header(kind == MemoKind::FoxPro ? kFoxProHeaderSize : kMemoBlockSize, '\0');
    auto* h = reinterpret_cast<unsigned char*>(header.data());
    if (kind == MemoKind::FoxPro) {
        PutBe32(h + kMemoOffsetNextFree, (kFoxProHeaderSize + blockSize - 1) / blockSize);
        h[kFoxProOffsetBlockSize] = static_cast<unsigned char>(blockSize >> 8);
        h[kFoxProOffsetBlockSize + 1] = static_cast<unsigned char>(blockSize & 0xFF);
    } else {
        PutLe32(h + kMemoOffsetNextFree, 1);
    }
    if (!WriteNewFile(files, path, header.data(), header.size())) {
        RaiseEngineError(SystemErrorNumber(errno), path + " [PackMemofile]");
    }
}

void MemoFile::Open(const std::string& path, MemoKind kind, bool writable, bool shared) {
    Close();
    file_ = files_->Open(path, writable ? FileAccess::ReadWrite : FileAccess::ReadOnly);
    if (!file_) {
        const int number = SystemErrorNumber(errno);
        RaiseEngineError(number, "Memo file not found: " + path + " [USE]");
    }
    path_ = path;
    kind_ = kind;
    shared_ = shared;
    std::array<unsigned char, kMemoHeaderWritten> header{};
    const int64_t got = file_->ReadAt(0, header.data(), header.size());
    blockSize_ = kMemoBlockSize;
    if (kind == MemoKind::FoxPro) {
        if (got < kFoxProOffsetBlockSize + 2) {
            file_.reset();
            RaiseEngineError(kNotDbaseFile,
                             path + " is not a memo file. (Header is too short) [USE]");
        }
        blockSize_ = (static_cast<uint32_t>(header[kFoxProOffsetBlockSize]) << 8) |
                     header[kFoxProOffsetBlockSize + 1];
    } else if (kind == MemoKind::Dbase4 && got >= kMemoOffsetBlockSize + 2) {
        blockSize_ = GetLe16(header.data() + kMemoOffsetBlockSize);
        if (blockSize_ == 0) {
            blockSize_ = kMemoBlockSize;
        }
    } else if (got < kMemoOffsetNextFree + static_cast<int64_t>(sizeof(uint32_t))) {
        file_.reset();
        RaiseEngineError(kNotDbaseFile, path + " is not a memo file. (Header is too short) [USE]");
    }
    if (blockSize_ < kMinBlockSize) {
        file_.reset();
        RaiseEngineError(kNotDbaseFile, path + " is not a memo file. (Invalid block size) [USE]");
    }
}

void MemoFile::Close() {
    EndRun();
    file_.reset();
}

uint64_t MemoFile::FileSize() const {
    const int64_t size = file_->Size();
    return size < 0 ? 0 : static_cast<uint64_t>(size);
}

uint32_t MemoFile::BlocksInFile() const {
    return static_cast<uint32_t>(
        std::min<uint64_t>((FileSize() + blockSize_ - 1) / blockSize_, UINT32_MAX));
}

std::string MemoFile::ReadText(uint32_t block, uint32_t recNo) const {
    if (block == 0) {
        return {};
    }
    const auto where = [&] { return path_ + " Record # " + std::to_string(recNo) + " [GetMemo]"; };
    const uint64_t start = static_cast<uint64_t>(block) * blockSize_;
    // One read at the memo's block: it usually holds the block header and the
    // whole text, so the file need not be asked for its size. Reading nothing
    // there means the block lies at or beyond the end of the file.
    std::array<char, kFirstRead> first{};
    const int64_t got = file_->ReadAt(start, first.data(), first.size());
    if (got < 0) {
        RaiseEngineError(kDiskReadError, where());
    }
    if (got == 0) {
        RaiseEngineError(kInvalidMemoAddress, where());
    }
    const auto* head = reinterpret_cast<const unsigned char*>(first.data());
    const bool wholeHead = got >= kMemoBlockHeader;
    uint64_t textStart = start;
    uint64_t textLength = 0;
    bool toEndMark = false;
    if (kind_ == MemoKind::FoxPro) {
        if (!wholeHead) {
            RaiseEngineError(kUnexpectedEndOfFile, where());
        }
        textStart = start + kMemoBlockHeader;
        textLength = GetBe32(head + kMemoBlockOffsetLength);
    } else if (kind_ == MemoKind::Dbase4 && wholeHead && HasSignature(head)) {
        const uint32_t stored = GetLe32(head + kMemoBlockOffsetLength);
        if (stored < static_cast<uint32_t>(kMemoBlockHeader)) {
            RaiseEngineError(kInvalidMemoAddress, where());
        }
        textStart = start + kMemoBlockHeader;
        textLength = stored - kMemoBlockHeader;
    } else {
        toEndMark = true;
    }
    if (!toEndMark && kMemoBlockHeader + textLength <= static_cast<uint64_t>(got)) {
        return std::string(first.data() + kMemoBlockHeader, textLength);
    }
    const uint64_t size = FileSize();
    if (!toEndMark) {
        if (textLength > size - std::min(size, textStart)) {
            RaiseEngineError(kUnexpectedEndOfFile, where());
        }
        std::string text(textLength, '\0');
        if (file_->ReadAt(textStart, text.data(), text.size()) !=
            static_cast<int64_t>(textLength)) {
            RaiseEngineError(kUnexpectedEndOfFile, where());
        }
        return text;
    }
    // dBASE III: the text runs to the first 0x1A (or the end of the file).
    std::string text;
    uint64_t at = textStart;
    char chunk[kReadChunk];
    while (at < size && text.size() < kMaxUnmarkedMemo) {
        const int64_t n = file_->ReadAt(at, chunk, sizeof chunk);
        if (n <= 0) {
            break;
        }
        const char* end = static_cast<const char*>(std::memchr(chunk, kEndOfFile, n));
        if (end != nullptr) {
            text.append(chunk, static_cast<size_t>(end - chunk));
            break;
        }
        text.append(chunk, static_cast<size_t>(n));
        at += static_cast<uint64_t>(n);
    }
    return text;
}

std::vector<std::string> MemoFile::GetMemo(uint32_t block, uint32_t recNo) const {
    return SplitMemoLines(ReadText(block, recNo));
}

uint32_t MemoFile::AddMemo(std::string_view text, bool resetFreeChain) {
    return Store(text, 0, resetFreeChain, false, "AddMemo");
}

uint32_t MemoFile::EditMemo(std::string_view text, uint32_t oldBlock, bool keepOldRun) {
    return Store(text, oldBlock, false, keepOldRun, "EditMemo/CloseMemo");
}

void MemoFile::WriteFailed(const char* routine) const {
    const int number = IsDiskFull(errno) ? kDiskFull : kDeviceWriteFault;
    RaiseEngineError(number, path_ + " [" + routine + "]");
}

uint32_t MemoFile::ReadWord(uint64_t offset, const char* routine) const {
    unsigned char bytes[4] = {};
    if (file_->ReadAt(offset, bytes, sizeof bytes) != static_cast<int64_t>(sizeof bytes)) {
        RaiseEngineError(kUnexpectedEndOfFile, path_ + " [" + routine + "]");
    }
    return kind_ == MemoKind::FoxPro ? GetBe32(bytes) : GetLe32(bytes);
}

void MemoFile::WriteWord(uint64_t offset, uint32_t value, const char* routine) {
    unsigned char bytes[4];
    if (kind_ == MemoKind::FoxPro) {
        PutBe32(bytes, value);
    } else {
        PutLe32(bytes, value);
    }
    if (!file_->WriteAt(offset, bytes, sizeof bytes)) {
        WriteFailed(routine);
    }
}

uint64_t MemoFile::PadToBlock(const char* routine) {
    const uint64_t size = FileSize();
    const uint64_t whole = (size + blockSize_ - 1) / blockSize_ * blockSize_;
    if (whole > size) {
        const std::string zeros(whole - size, '\0');
        if (!file_->WriteAt(size, zeros.data(), zeros.size())) {
            WriteFailed(routine);
        }
    }
    return whole;
}

uint32_t MemoFile::Store(std::string_view text, uint32_t oldBlock, bool resetFreeChain,
                         bool keepOldRun, const char* routine) {
    if (text.empty()) {
        return 0;
    }
    if (!file_->Writable()) {
        errno = EACCES;
        RaiseEngineError(kFileAccessDenied, path_ + " [" + routine + "]");
    }
    if (files_->FreeBytes(path_) < text.size() + 2 * static_cast<uint64_t>(blockSize_)) {
        RaiseEngineError(kDiskFull, path_ + " [" + routine + "]");
    }
    // The memo file's lock byte orders the writers of a shared memo file.
    std::optional<ByteRangeLock> lock;
    if (shared_) {
        lock.emplace(*file_, kMemoLockOffset, 1, true, kMemoLockWait);
        if (!lock->Held()) {
            RaiseEngineError(kCannotLockMemo, path_ + " [" + routine + "]");
        }
    }
    uint32_t block = 0;
    if (kind_ == MemoKind::Dbase4) {
        block = StoreDbase4(text, oldBlock, resetFreeChain, keepOldRun, routine);
    } else {
        block = StoreAppended(text, routine);
    }
    // A flush that fails means the memo may not be on the disk: it is not
    // handed to a record.
    if (FlushWrites() && !file_->Sync()) {
        WriteFailed(routine);
    }
    if (lock && !lock->Release()) {
        RaiseEngineError(kCannotUnlockMemo, path_ + " [" + routine + "]");
    }
    return block;
}

uint32_t MemoFile::RunLength(uint32_t block) const {
    if (block == 0) {
        return 0;
    }
    unsigned char head[kMemoBlockHeader] = {};
    if (file_->ReadAt(static_cast<uint64_t>(block) * blockSize_, head, sizeof head) !=
            kMemoBlockHeader ||
        !HasSignature(head)) {
        return 0;
    }
    // The blocks the memo really covers. (Counting stored / size + 1 would
    // claim one block too many for a memo of a whole number of blocks, and
    // an edit in place could then overwrite the memo stored after it.)
    const uint64_t stored = GetLe32(head + kMemoBlockOffsetLength);
    const uint64_t run = (stored + blockSize_ - 1) / blockSize_;
    // A length word that reaches beyond the file, or over the start of a
    // memo stored after this one, is damaged: the run is not reused, so
    // that no other memo's blocks are written over or freed.
    if (run == 0 || run > BlocksInFile() - block) {
        return 0;
    }
    if (StoredMemoWithin(static_cast<uint64_t>(block) + 1, block + run)) {
        return 0;
    }
    return static_cast<uint32_t>(run);
}

bool MemoFile::StoredMemoWithin(uint64_t from, uint64_t to) const {
    for (uint64_t b = from; b < to; ++b) {
        unsigned char head[sizeof kMemoBlockSignature] = {};
        if (file_->ReadAt(b * blockSize_, head, sizeof head) == static_cast<int64_t>(sizeof head) &&
            HasSignature(head)) {
            return true;
        }
    }
    return false;
}

void MemoFile::FreeRun(uint32_t block, uint32_t length, const char* routine) {
    // Insert the run into the free chain in ascending block order.
    const uint32_t blocks = BlocksInFile();
    uint64_t linkAt = kMemoOffsetNextFree;
    uint32_t next = ReadWord(kMemoOffsetNextFree, routine);
    for (int visited = 0; visited < kFreeChainMaxRuns && next < blocks && next < block &&
                          (next & 0xFFFF) != kNoLinkLow && next != 0;
         ++visited) {
        linkAt = static_cast<uint64_t>(next) * blockSize_ + kFreeRunOffsetNext;
        next = ReadWord(linkAt, routine);
    }
    if (next == block) {
        // Already on the chain (a damaged file): linking it again would make
        // the chain loop into itself.
        return;
    }
    const uint64_t at = static_cast<uint64_t>(block) * blockSize_;
    WriteWord(at + kFreeRunOffsetNext, next, routine);
    WriteWord(at + kFreeRunOffsetLength, length, routine);
    WriteWord(linkAt, block, routine);
}

uint32_t MemoFile::StoreDbase4(std::string_view text, uint32_t oldBlock, bool resetFreeChain,
                               bool keepOldRun, const char* routine) {
    const uint64_t stored = text.size() + kMemoBlockHeader;
    if (stored > UINT32_MAX) {
        RaiseEngineError(kMemoWriteError, path_ + " [" + routine + "]");
    }
    const auto k = static_cast<uint32_t>(stored / blockSize_ + 1);
    // The file's size is known from here on: the memo lock (or exclusive
    // use) keeps other writers out, so it is not asked of the system again.
    uint64_t size = PadToBlock(routine);
    uint32_t blocks = static_cast<uint32_t>(std::min<uint64_t>(size / blockSize_, UINT32_MAX));
    uint32_t target = 0;
    // The head of the free chain as this store last wrote it, if it did.
    std::optional<uint32_t> headWritten;
    const uint32_t oldRun = oldBlock < blocks ? RunLength(oldBlock) : 0;
    if (oldRun >= k) {
        target = oldBlock;
        if (oldRun > k) {
            FreeRun(oldBlock + k, oldRun - k, routine);
        }
    } else {
        if (oldRun > 0 && !keepOldRun) {
            FreeRun(oldBlock, oldRun, routine);
        }
        uint64_t linkAt = kMemoOffsetNextFree;
        uint32_t current = ReadWord(kMemoOffsetNextFree, routine);
        int visited = 0;
        while (visited < kFreeChainMaxRuns && current < blocks && current != 0 &&
               (current & 0xFFFF) != kNoLinkLow) {
            const uint64_t at = static_cast<uint64_t>(current) * blockSize_;
            const uint32_t next = ReadWord(at + kFreeRunOffsetNext, routine);
            const uint32_t length = ReadWord(at + kFreeRunOffsetLength, routine);
            if (next == kStoredMemoWord || next == current) {
                // A chain that leads to a stored memo, or into itself, is
                // damaged: the walk ends here and the memo goes at the end.
                break;
            }
            if (length >= k && length <= blocks - current) {
                // The blocks written (and, when the run is split, the block
                // that takes its tail's header) must not hold a stored memo:
                // a run that does is damaged, and the walk ends.
                const uint64_t end = static_cast<uint64_t>(current) + k + (length > k ? 1 : 0);
                if (StoredMemoWithin(static_cast<uint64_t>(current) + 1, end)) {
                    break;
                }
                if (length > k) {
                    const uint64_t tail = static_cast<uint64_t>(current + k) * blockSize_;
                    WriteWord(tail + kFreeRunOffsetNext, next, routine);
                    WriteWord(tail + kFreeRunOffsetLength, length - k, routine);
                    WriteWord(linkAt, current + k, routine);
                } else {
                    WriteWord(linkAt, next, routine);
                }
                target = current;
                break;
            }
            linkAt = at + kFreeRunOffsetNext;
            current = next;
            ++visited;
        }
        if (target == 0) {
            target = std::max<uint32_t>(blocks, 1);
            WriteWord(linkAt, target + k, routine);
            if (linkAt == kMemoOffsetNextFree) {
                headWritten = target + k;
            }
        }
    }
    std::string bytes;
    AppendStoredMemo(MemoKind::Dbase4, text, bytes);
    const uint64_t at = static_cast<uint64_t>(target) * blockSize_;
    if (!file_->WriteAt(at, bytes.data(), bytes.size())) {
        WriteFailed(routine);
    }
    if (resetFreeChain) {
        // Words written into the chain's runs lie within the file, so only
        // the memo itself can have made it longer.
        size = std::max<uint64_t>(size, at + bytes.size());
        const auto end = static_cast<uint32_t>(
            std::min<uint64_t>((size + blockSize_ - 1) / blockSize_, UINT32_MAX));
        if (headWritten != end) {
            WriteWord(kMemoOffsetNextFree, end, routine);
        }
    }
    return target;
}

uint32_t MemoFile::StoreAppended(std::string_view text, const char* routine) {
    // dBASE III and FoxPro memo files grow at the end; the header holds the
    // next free block.
    PadToBlock(routine);
    // The new memo goes at the end of the file, whatever the header's next
    // free block says: a damaged header must not send a write far beyond the
    // end (or back over stored memos).
    const uint32_t target = std::max(BlocksInFile(), MemoHeaderBlocks(kind_, blockSize_));
    std::string bytes;
    AppendStoredMemo(kind_, text, bytes);
    const uint64_t used = (bytes.size() + blockSize_ - 1) / blockSize_;
    bytes.resize(used * blockSize_, '\0');
    if (!file_->WriteAt(static_cast<uint64_t>(target) * blockSize_, bytes.data(), bytes.size())) {
        WriteFailed(routine);
    }
    WriteWord(kMemoOffsetNextFree, static_cast<uint32_t>(target + used), routine);
    return target;
}

void MemoFile::BeginRun() {
    EndRun();
    if (!file_->Writable()) {
        errno = EACCES;
        RaiseEngineError(kFileAccessDenied, path_ + " [AddMemo]");
    }
    if (shared_) {
        runLock_ = std::make_unique<ByteRangeLock>(*file_, kMemoLockOffset, 1, true, kMemoLockWait);
        if (!runLock_->Held()) {
            runLock_.reset();
            RaiseEngineError(kCannotLockMemo, path_ + " [AddMemo]");
        }
    }
    runAt_ = FileSize();
    run_.clear();
    inRun_ = true;
}

uint32_t MemoFile::AddToRun(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const uint64_t end = runAt_ + run_.size();
    const uint64_t block = std::max<uint64_t>((end + blockSize_ - 1) / blockSize_,
                                              MemoHeaderBlocks(kind_, blockSize_));
    if (block > UINT32_MAX || text.size() + kMemoBlockHeader > UINT32_MAX) {
        RaiseEngineError(kMemoWriteError, path_ + " [AddMemo]");
    }
    run_.append(block * blockSize_ - end, '\0');
    AppendStoredMemo(kind_, text, run_);
    // The padding to the memo's last block goes with it.
    run_.append((blockSize_ - (runAt_ + run_.size()) % blockSize_) % blockSize_, '\0');
    return static_cast<uint32_t>(block);
}

void MemoFile::WriteRun() {
    if (run_.empty()) {
        return;
    }
    if (files_->FreeBytes(path_) < run_.size() + 2 * static_cast<uint64_t>(blockSize_)) {
        RaiseEngineError(kDiskFull, path_ + " [AddMemo]");
    }
    if (!file_->WriteAt(runAt_, run_.data(), run_.size())) {
        // Nothing of the run stays: the file goes back to its size before.
        const int error = errno;
        static_cast<void>(file_->Truncate(runAt_));
        errno = error;
        WriteFailed("AddMemo");
    }
    const uint64_t end = runAt_ + run_.size();
    WriteWord(kMemoOffsetNextFree,
              static_cast<uint32_t>(std::min<uint64_t>(end / blockSize_, UINT32_MAX)), "AddMemo");
    // A flush that fails means the memos may not be on the disk: they are
    // not handed to records.
    if (FlushWrites() && !file_->Sync()) {
        WriteFailed("AddMemo");
    }
    runAt_ = end;
    run_.clear();
}

void MemoFile::EndRun() noexcept {
    runLock_.reset();
    run_.clear();
    inRun_ = false;
}

} // namespace vell3::tables
