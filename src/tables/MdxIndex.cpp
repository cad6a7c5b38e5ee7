#include "MdxIndex.h"

#include "ByteOrder.h"

#include "DbfDate.h"
#include "EngineError.h"
#include "FieldCodec.h"
#include "KeySort.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace vell3::tables {

namespace {

using namespace errors;

// The dBASE IV .MDX layout: 512-byte pages, nodes of one 1024-byte block.
constexpr uint32_t kPage = 512;      // page numbers count 512-byte units
constexpr uint32_t kNodeSize = 1024; // one block of two pages
constexpr uint32_t kNodePages = kNodeSize / kPage;
constexpr uint32_t kFileHeaderSize = 2048; // header block and tag table
constexpr uint32_t kTagHeaderPage = kFileHeaderSize / kPage;
constexpr uint32_t kFirstNodePage = kTagHeaderPage + kNodePages;
constexpr uint8_t kMdxVersion = 2;
constexpr uint8_t kKeyFormat = 0x10;
constexpr int kMaxKeyLength = 100;
// How many entries ahead a walk in key order over what lies in record order
// (the keys, the map of positions) asks the memory for.
constexpr size_t kKeysAhead = 64;
constexpr int kMaxExpression = 220;
constexpr int kMaxDepth = 32;

// The file header.
constexpr int kOffsetVersion = 0;
constexpr int kOffsetCreated = 1; // year - 1900, month, day
constexpr int kOffsetTableName = 4;
constexpr int kTableNameWidth = 16;
constexpr int kOffsetBlockPages = 20;
constexpr int kOffsetBlockSize = 22;
constexpr int kOffsetProductionFlag = 24;
constexpr int kOffsetTagSlots = 25;
constexpr int kOffsetTagEntrySize = 26;
constexpr int kOffsetTagsInUse = 28;
constexpr int kOffsetNextFreePage = 32;
constexpr int kOffsetUpdated = 44;
constexpr uint8_t kTagSlots = 48;
constexpr uint8_t kTagEntrySize = 32;
// An entry of the tag table.
constexpr uint32_t kTagTableOffset = 544;
constexpr int kTagOffsetHeaderPage = 0;
constexpr int kTagOffsetName = 4;
constexpr int kTagOffsetKeyFormat = 15;
constexpr int kTagOffsetThread = 19;
constexpr uint8_t kTagThread = 0x02;
constexpr int kTagOffsetKeyType = 20;
// The tag header.
constexpr int kHeadOffsetRoot = 0;
constexpr int kHeadOffsetFilePages = 4;
constexpr int kHeadOffsetKeyFormat = 8;
constexpr int kHeadOffsetKeyType = 9;
constexpr int kHeadOffsetKeyLength = 12;
constexpr int kHeadOffsetKeysPerNode = 14;
constexpr int kHeadOffsetItemLength = 18;
constexpr int kHeadOffsetExpression = 25;
// A node: the number of keys, then (pointer, key) items; the pointer after
// the last item leads to the last child of an interior node and is 0 in a
// leaf.
constexpr int kNodeHeader = 8;
constexpr int kPointerSize = 4;
// Record numbers up to this beyond twice the keys are mapped to positions.
constexpr size_t kSparseRecords = 65536;
// Nodes written at a time.
constexpr size_t kNodesPerWrite = 64;

// An item's pointer and key, rounded up to whole 4-byte words.
int ItemLength(int keyLength) {
    return (keyLength + kPointerSize + 3) / 4 * 4;
}

// The items that fit a node beside its header and trailing pointer.
uint32_t MaxItems(uint32_t itemLength) {
    return (kNodeSize - kNodeHeader - kPointerSize) / itemLength;
}

int KeysPerNode(int keyLength) {
    return static_cast<int>(MaxItems(static_cast<uint32_t>(ItemLength(keyLength))));
}

int64_t JulianDay(const DbfDate& d) {
    const int a = (14 - d.month) / 12;
    const int64_t y = d.year + 4800 - a;
    const int m = d.month + 12 * a - 3;
    return d.day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

double KeyNumber(std::string_view key) {
    double value = 0;
    if (key.size() == sizeof value) {
        std::memcpy(&value, key.data(), sizeof value);
    }
    return value;
}

[[noreturn]] void Corrupted(const std::string& path) {
    RaiseEngineError(kCorruptedIndex, path + " [SetIndexTo]");
}

} // namespace

std::string MdxIndex::KeyOf(char type, std::string_view fieldBytes) {
    std::string key;
    AppendKey(type, fieldBytes, key);
    return key;
}

void MdxIndex::AppendKey(char type, std::string_view fieldBytes, std::string& keys) {
    if (type == 'C' || type == 'L') {
        keys.append(fieldBytes);
        return;
    }
    double value = 0;
    if (type == 'D') {
        if (const auto date = DateFromDigits(fieldBytes)) {
            value = static_cast<double>(JulianDay(*date));
        }
    } else {
        value = ParseNumberField(fieldBytes).value_or(0);
    }
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    keys.append(bytes, sizeof bytes);
}

bool MdxIndex::Less(std::string_view a, uint32_t recA, std::string_view b, uint32_t recB) const {
    if (keyType_ == 'C' || keyType_ == 'L') {
        const int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
        if (order != 0) {
            return order < 0;
        }
        if (a.size() != b.size()) {
            return a.size() < b.size();
        }
    } else {
        const double x = KeyNumber(a);
        const double y = KeyNumber(b);
        if (x != y) {
            return x < y;
        }
    }
    // Equal keys keep record order.
    return recA < recB;
}

std::string_view MdxIndex::KeyAt(size_t position) const {
    const auto length = static_cast<size_t>(keyLength_);
    const size_t slot = keysInRecordOrder_ ? recNos_[position] - 1 : position;
    return std::string_view(keys_).substr(slot * length, length);
}

void MdxIndex::SortKeys() {
    const auto length = static_cast<size_t>(keyLength_);
    // The slots become the record numbers where they lie: a second array
    // as large would be fresh memory the system has to clear first.
    recNos_ = SortedSlots(keys_, length,
                          keyType_ == 'C' || keyType_ == 'L' ? KeyOrder::Bytes : KeyOrder::Number);
    for (uint32_t& recNo : recNos_) {
        ++recNo;
    }
    // The keys stay where they are: writing the file picks them up in key
    // order, and moving them here would cost a cache miss each for nothing
    // when the index is only written.
    keysInRecordOrder_ = true;
}

void MdxIndex::SettleKeys() {
    if (!keysInRecordOrder_) {
        return;
    }
    // Moves the keys into key order in place, cycle by cycle (a second
    // buffer of keys would double the memory); a slot done points to itself.
    const auto length = static_cast<size_t>(keyLength_);
    std::vector<uint32_t> slots(recNos_.size());
    for (size_t p = 0; p < slots.size(); ++p) {
        slots[p] = recNos_[p] - 1;
    }
    std::string held(length, '\0');
    auto keyAt = [&](size_t slot) { return keys_.data() + slot * length; };
    for (size_t start = 0; start < slots.size(); ++start) {
        if (slots[start] == start) {
            continue;
        }
        std::memcpy(held.data(), keyAt(start), length);
        size_t to = start;
        while (slots[to] != start) {
            const size_t from = slots[to];
            std::memcpy(keyAt(to), keyAt(from), length);
            slots[to] = static_cast<uint32_t>(to);
            to = from;
        }
        std::memcpy(keyAt(to), held.data(), length);
        slots[to] = static_cast<uint32_t>(to);
    }
    keysInRecordOrder_ = false;
}

void MdxIndex::MapPositions() {
    positions_.clear();
    uint32_t highest = 0;
    for (const uint32_t recNo : recNos_) {
        highest = std::max(highest, recNo);
    }
    // Record numbers far beyond the keys come only from a damaged file: the
    // map would be larger than it is worth, and PositionOf searches instead.
    if (highest > 2 * recNos_.size() + kSparseRecords) {
        return;
    }
    positions_.assign(static_cast<size_t>(highest) + 1, 0);
    for (size_t p = 0; p < recNos_.size(); ++p) {
        // Record numbers in key order land all over the map.
        if (p + kKeysAhead < recNos_.size()) {
            __builtin_prefetch(&positions_[recNos_[p + kKeysAhead]], 1);
        }
        uint32_t& position = positions_[recNos_[p]];
        if (position == 0) {
            position = static_cast<uint32_t>(p + 1);
        }
    }
}

void MdxIndex::Clear() {
    open_ = false;
    path_.clear();
    writtenAt_.clear();
    keys_.clear();
    keys_.shrink_to_fit();
    keysInRecordOrder_ = false;
    tableBaseName_.clear();
    created_ = {};
    recNos_.clear();
    recNos_.shrink_to_fit();
    positions_.clear();
    positions_.shrink_to_fit();
}

void MdxIndex::CreateMdxHeader(const std::string& path, const std::string& tableBaseName,
                               const std::string& writtenAt) {
    Clear();
    path_ = path;
    writtenAt_ = writtenAt;
    tableBaseName_ = tableBaseName;
    PutToday(created_.data());
}

void MdxIndex::MakeIndex(const std::string& expression, char keyType, int keyLength,
                         std::string keys) {
    if (keyLength < 1 || keyLength > kMaxKeyLength) {
        RaiseEngineError(kInvalidParameter, "Incorrect key length: Must be 1 to 100. [MakeIndex]");
    }
    expression_ = expression;
    keyType_ = keyType;
    keyLength_ = keyLength;
    keys_ = std::move(keys);
    // Every key is as long as the key length: cut or padded as in the file.
    const auto length = static_cast<size_t>(keyLength);
    keys_.resize((keys_.size() + length - 1) / length * length, '\0');
    SortKeys();
    MapPositions();
    Write();
    open_ = true;
}

void MdxIndex::Write() {
    const int item = ItemLength(keyLength_);
    const auto perNode = static_cast<size_t>(KeysPerNode(keyLength_));
    const size_t count = recNos_.size();
    // The nodes, level by level from the leaves up: each node covers a run
    // of positions and carries up the last key of its run.
    std::vector<size_t> levelNodes{std::max<size_t>(1, (count + perNode - 1) / perNode)};
    while (levelNodes.back() > 1) {
        levelNodes.push_back((levelNodes.back() + perNode) / (perNode + 1));
    }
    size_t totalNodes = 0;
    for (const size_t nodes : levelNodes) {
        totalNodes += nodes;
    }
    const uint32_t nextPage = kFirstNodePage + static_cast<uint32_t>(totalNodes) * kNodePages;
    const uint32_t root = nextPage - kNodePages;

    std::string header(kFileHeaderSize + kNodeSize, '\0');
    auto* h = reinterpret_cast<unsigned char*>(header.data());
    h[kOffsetVersion] = kMdxVersion;
    std::memcpy(h + kOffsetCreated, created_.data(), created_.size());
    std::memcpy(h + kOffsetTableName, tableBaseName_.data(),
                std::min<size_t>(tableBaseName_.size(), kTableNameWidth));
    PutLe16(h + kOffsetBlockPages, kNodePages);
    PutLe16(h + kOffsetBlockSize, kNodeSize);
    h[kOffsetProductionFlag] = 1;
    h[kOffsetTagSlots] = kTagSlots;
    h[kOffsetTagEntrySize] = kTagEntrySize;
    PutLe16(h + kOffsetTagsInUse, 1);
    PutLe32(h + kOffsetNextFreePage, nextPage);
    PutToday(h + kOffsetUpdated);
    unsigned char* tag = h + kTagTableOffset;
    PutLe32(tag + kTagOffsetHeaderPage, kTagHeaderPage);
    std::memcpy(tag + kTagOffsetName, kTagName, std::strlen(kTagName));
    tag[kTagOffsetKeyFormat] = kKeyFormat;
    tag[kTagOffsetThread] = kTagThread;
    tag[kTagOffsetKeyType] = static_cast<unsigned char>(keyType_);
    unsigned char* tagHeader = h + kFileHeaderSize;
    PutLe32(tagHeader + kHeadOffsetRoot, root);
    PutLe32(tagHeader + kHeadOffsetFilePages, nextPage);
    tagHeader[kHeadOffsetKeyFormat] = kKeyFormat;
    tagHeader[kHeadOffsetKeyType] = static_cast<unsigned char>(keyType_);
    PutLe16(tagHeader + kHeadOffsetKeyLength, static_cast<uint32_t>(keyLength_));
    PutLe16(tagHeader + kHeadOffsetKeysPerNode, static_cast<uint32_t>(perNode));
    PutLe16(tagHeader + kHeadOffsetItemLength, static_cast<uint32_t>(item));
    std::memcpy(tagHeader + kHeadOffsetExpression, expression_.data(),
                std::min<size_t>(expression_.size(), kMaxExpression - 1));

    const std::string& target = writtenAt_.empty() ? path_ : writtenAt_;
    std::unique_ptr<TableFile> file = files_->Create(target);
    bool written = file && file->WriteAt(0, header.data(), header.size());

    // The nodes go out a few at a time: the file whole in memory would cost
    // as much again as the keys.
    std::string nodes;
    nodes.reserve(kNodesPerWrite * kNodeSize);
    uint64_t nodesAt = static_cast<uint64_t>(kFirstNodePage) * kPage;
    auto flush = [&]() {
        if (written && !nodes.empty()) {
            written = file->WriteAt(nodesAt, nodes.data(), nodes.size());
            nodesAt += nodes.size();
        }
        nodes.clear();
    };
    auto newNode = [&]() {
        if (nodes.size() == kNodesPerWrite * kNodeSize) {
            flush();
        }
        nodes.append(kNodeSize, '\0');
        return reinterpret_cast<unsigned char*>(nodes.data()) + nodes.size() - kNodeSize;
    };
    // Item k of a node: a pointer (a record in a leaf, a child page above)
    // and the key at a position.
    const auto putItem = [&](unsigned char* node, size_t k, uint32_t pointer, size_t position) {
        unsigned char* at = node + kNodeHeader + k * static_cast<size_t>(item);
        PutLe32(at, pointer);
        const std::string_view key = KeyAt(position);
        std::memcpy(at + kPointerSize, key.data(), key.size());
    };
    // The last position each node of the level below covers.
    std::vector<size_t> lastOf;
    lastOf.reserve(levelNodes.front());
    for (size_t i = 0; written && (i < count || i == 0); i += perNode) {
        const size_t n = std::min(perNode, count - i);
        unsigned char* node = newNode();
        PutLe32(node, static_cast<uint32_t>(n));
        for (size_t k = 0; k < n; ++k) {
            // The keys lie in record order and are taken in key order, so
            // on a large table each is a miss in the cache: asked for a few
            // keys ahead, they arrive while the ones before are copied.
            if (i + k + kKeysAhead < count) {
                __builtin_prefetch(KeyAt(i + k + kKeysAhead).data());
            }
            putItem(node, k, recNos_[i + k], i + k);
        }
        lastOf.push_back(i + n - 1);
        if (count == 0) {
            break;
        }
    }
    // Interior nodes up to a single root: each holds children 0..m-1 as
    // (page, last key) items and child m in the trailing pointer.
    uint32_t firstBelow = kFirstNodePage;
    for (size_t level = 1; written && level < levelNodes.size(); ++level) {
        const uint32_t firstHere =
            firstBelow + static_cast<uint32_t>(levelNodes[level - 1]) * kNodePages;
        std::vector<size_t> upper;
        upper.reserve(levelNodes[level]);
        for (size_t c = 0; c < lastOf.size();) {
            const size_t take = std::min(perNode + 1, lastOf.size() - c);
            const size_t keys = take - 1;
            unsigned char* node = newNode();
            PutLe32(node, static_cast<uint32_t>(keys));
            for (size_t k = 0; k < keys; ++k) {
                putItem(node, k, firstBelow + static_cast<uint32_t>(c + k) * kNodePages,
                        lastOf[c + k]);
            }
            PutLe32(node + kNodeHeader + keys * static_cast<size_t>(item),
                    firstBelow + static_cast<uint32_t>(c + keys) * kNodePages);
            upper.push_back(lastOf[c + keys]);
            c += take;
        }
        lastOf = std::move(upper);
        firstBelow = firstHere;
    }
    flush();
    if (!written) {
        const int number = SystemErrorNumber(errno);
        if (file) {
            // A part of an index is of no use to anyone.
            file.reset();
            files_->Remove(target);
        }
        RaiseEngineError(number, path_ + " [MakeIndex]");
    }
}

void MdxIndex::Read(const std::string& path) {
    Clear();
    const std::unique_ptr<TableFile> opened = files_->Open(path, FileAccess::ReadOnly);
    if (!opened) {
        RaiseEngineError(kFileNotFound, "SetIndexTo(" + path + ")");
    }
    const TableFile& file = *opened;
    const int64_t size = file.Size();
    if (size < static_cast<int64_t>(kFileHeaderSize + kNodeSize)) {
        Corrupted(path);
    }
    std::string header(kFileHeaderSize, '\0');
    if (file.ReadAt(0, header.data(), header.size()) != kFileHeaderSize) {
        Corrupted(path);
    }
    const auto* h = reinterpret_cast<const unsigned char*>(header.data());
    if (h[kOffsetVersion] != kMdxVersion) {
        RaiseEngineError(kIndexVersionMismatch, path + " [SetIndexTo]");
    }
    // Kept for the file's rewrites after an update, which change neither.
    tableBaseName_.assign(header.data() + kOffsetTableName,
                          strnlen(header.data() + kOffsetTableName, kTableNameWidth));
    std::memcpy(created_.data(), h + kOffsetCreated, created_.size());
    const uint32_t pagesPerBlock = GetLe16(h + kOffsetBlockPages);
    const uint32_t blockSize = GetLe16(h + kOffsetBlockSize);
    const uint32_t tags = GetLe16(h + kOffsetTagsInUse);
    if (pagesPerBlock != kNodePages || blockSize != kNodeSize || tags < 1 ||
        tags > h[kOffsetTagSlots] || h[kOffsetTagEntrySize] != kTagEntrySize) {
        Corrupted(path);
    }
    const unsigned char* tag = h + kTagTableOffset;
    const uint32_t tagPage = GetLe32(tag + kTagOffsetHeaderPage);
    const uint64_t tagOffset = static_cast<uint64_t>(tagPage) * kPage;
    if (tagPage < kTagHeaderPage || tagOffset + kNodeSize > static_cast<uint64_t>(size)) {
        Corrupted(path);
    }
    unsigned char tagHeader[kNodeSize];
    if (file.ReadAt(tagOffset, tagHeader, sizeof tagHeader) != kNodeSize) {
        Corrupted(path);
    }
    const uint32_t root = GetLe32(tagHeader + kHeadOffsetRoot);
    const char keyType = static_cast<char>(tagHeader[kHeadOffsetKeyType]);
    const int keyLength = GetLe16(tagHeader + kHeadOffsetKeyLength);
    const int item = GetLe16(tagHeader + kHeadOffsetItemLength);
    if ((keyType != 'C' && keyType != 'D' && keyType != 'N' && keyType != 'L') || keyLength < 1 ||
        keyLength > kMaxKeyLength || item < keyLength + kPointerSize ||
        item > static_cast<int>(kNodeSize - kNodeHeader - kPointerSize)) {
        Corrupted(path);
    }
    if ((keyType == 'D' || keyType == 'N') && keyLength != static_cast<int>(sizeof(double))) {
        Corrupted(path);
    }
    const char* expression = reinterpret_cast<const char*>(tagHeader + kHeadOffsetExpression);
    expression_.assign(expression, strnlen(expression, kMaxExpression - 1));
    keyType_ = keyType;
    keyLength_ = keyLength;
    path_ = path;
    const uint32_t maxKeys = MaxItems(static_cast<uint32_t>(item));
    const uint64_t totalNodes = static_cast<uint64_t>(size) / kNodeSize + 1;
    uint64_t visited = 0;
    // No node holds more keys than fit it: room for the most the file can
    // hold is no more than the file's size, and spares the copies of growing.
    const uint64_t mostKeys = totalNodes * maxKeys;
    keys_.reserve(static_cast<size_t>(mostKeys) * static_cast<size_t>(keyLength));
    recNos_.reserve(static_cast<size_t>(mostKeys));

    // Walks the tree in order; a node visited more often than the file has
    // nodes, a tree deeper than any this layout can hold, or a page outside
    // the file means damage.
    auto walk = [&](auto&& self, uint32_t page, int depth) -> void {
        const uint64_t at = static_cast<uint64_t>(page) * kPage;
        if (depth > kMaxDepth || ++visited > totalNodes || page < kFirstNodePage ||
            at + kNodeSize > static_cast<uint64_t>(size)) {
            Corrupted(path);
        }
        unsigned char node[kNodeSize];
        if (file.ReadAt(at, node, sizeof node) != kNodeSize) {
            Corrupted(path);
        }
        const uint32_t count = GetLe32(node);
        if (count > maxKeys) {
            Corrupted(path);
        }
        const uint32_t trailing = GetLe32(node + kNodeHeader + count * item);
        const bool leaf = trailing == 0;
        for (uint32_t k = 0; k < count; ++k) {
            const unsigned char* entry = node + kNodeHeader + k * item;
            const uint32_t pointer = GetLe32(entry);
            if (leaf) {
                if (pointer == 0) {
                    Corrupted(path);
                }
                keys_.append(reinterpret_cast<const char*>(entry + kPointerSize),
                             static_cast<size_t>(keyLength));
                recNos_.push_back(pointer);
            } else {
                self(self, pointer, depth + 1);
            }
        }
        if (!leaf) {
            self(self, trailing, depth + 1);
        }
    };
    walk(walk, root, 0);
    MapPositions();
    open_ = true;
}

long MdxIndex::PositionOf(uint32_t recNo) const {
    if (!positions_.empty() || recNos_.empty()) {
        return recNo < positions_.size() ? static_cast<long>(positions_[recNo]) - 1 : -1;
    }
    for (size_t i = 0; i < recNos_.size(); ++i) {
        if (recNos_[i] == recNo) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

void MdxIndex::Update(uint32_t recNo, const std::string& key) {
    SettleKeys();
    const auto length = static_cast<size_t>(keyLength_);
    std::string fitted = key;
    fitted.resize(length, '\0');
    const long at = PositionOf(recNo);
    if (at >= 0) {
        const auto position = static_cast<size_t>(at);
        if (KeyAt(position) == fitted) {
            return;
        }
        keys_.erase(position * length, length);
        recNos_.erase(recNos_.begin() + at);
    }
    // The first position whose entry comes after the new one.
    size_t low = 0;
    size_t high = recNos_.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (Less(fitted, recNo, KeyAt(middle), recNos_[middle])) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    keys_.insert(low * length, fitted);
    recNos_.insert(recNos_.begin() + static_cast<long>(low), recNo);
    MapPositions();
    Write();
}

} // namespace vell3::tables
