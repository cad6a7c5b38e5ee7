#pragma once

#include "FileSystem.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vell3::tables {

// A dBASE IV multiple-index file (".mdx") with one tag: 1024-byte nodes after
// a 2048-byte file header (header block and tag table), a tag header block,
// leaf nodes holding (record number, key) items in key order and interior
// nodes above them. C keys hold the field's bytes; D and N keys hold an IEEE
// double (the Julian day for a date), so that dates order by date.
class MdxIndex {
public:
    static constexpr const char* kTagName = "dummy_tag";

    explicit MdxIndex(FileSystem& files = PosixFileSystem()) : files_(&files) {}

    // The key of a record for a field of this type and length.
    static std::string KeyOf(char type, std::string_view fieldBytes);
    // Adds that key to the end of keys, so that a million keys make no
    // million strings.
    static void AppendKey(char type, std::string_view fieldBytes, std::string& keys);

    // Starts a new index file for the table: its 2048-byte header is
    // written with the tags by MakeIndex. `writtenAt`, when given, is where
    // the file is written before it takes its place at `path` (the name its
    // errors give).
    void CreateMdxHeader(const std::string& path, const std::string& tableBaseName,
                         const std::string& writtenAt = {});
    // Adds the tag "dummy_tag" on the expression with the keys of all
    // records, given in record order one after the other, keyLength bytes
    // each (record n's key at (n - 1) * keyLength); sorts them and writes the
    // file. A write that fails leaves no index file.
    void MakeIndex(const std::string& expression, char keyType, int keyLength, std::string keys);

    // SetIndexTo: reads and checks an existing index file. Damage is error
    // 222 (223 for a foreign version); a missing file error 2.
    void Read(const std::string& path);

    // The file now goes by this name (it was built under another, before
    // it took its place); Update writes there.
    void MovedTo(const std::string& path) {
        path_ = path;
        writtenAt_.clear();
    }

    void Clear();
    bool IsOpen() const { return open_; }
    const std::string& Path() const { return path_; }
    const std::string& Expression() const { return expression_; }
    char KeyType() const { return keyType_; }
    int KeyLength() const { return keyLength_; }
    // The number of keys, and the record and key at a position in key order.
    size_t Size() const { return recNos_.size(); }
    uint32_t RecAt(size_t position) const { return recNos_[position]; }
    std::string_view KeyAt(size_t position) const;

    // The position of a record in key order, or -1.
    long PositionOf(uint32_t recNo) const;
    // Keeps the index current after an append or a change of a key: the
    // record's entry moves to its place and the file is rewritten.
    void Update(uint32_t recNo, const std::string& key);

private:
    void Write();
    // Puts the keys, given in record order, into key order.
    void SortKeys();
    // Puts keys left in record order by SortKeys into key order.
    void SettleKeys();
    void MapPositions();
    // Whether key a of record recA comes before key b of record recB.
    bool Less(std::string_view a, uint32_t recA, std::string_view b, uint32_t recB) const;

    FileSystem* files_;
    bool open_ = false;
    std::string path_;
    std::string writtenAt_;
    std::string tableBaseName_;
    // The day the index was built: year - 1900, month, day.
    std::array<unsigned char, 3> created_{};
    std::string expression_;
    char keyType_ = 'C';
    int keyLength_ = 0;
    // The keys, KeyLength bytes each, in one buffer: a string
    // per key costs more than the key itself.
    std::string keys_;
    // Whether keys_ still holds the keys in record order, as sorted: the key
    // at a position is then that of its record.
    bool keysInRecordOrder_ = false;
    // The record at each position.
    std::vector<uint32_t> recNos_;
    // For each record number, its position + 1 (0: none); empty when the
    // record numbers of a damaged file reach far beyond the keys.
    std::vector<uint32_t> positions_;
};

} // namespace vell3::tables
