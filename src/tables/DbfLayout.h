#pragma once

#include <cstddef>
#include <cstdint>

// Byte values and offsets of the dBASE table, memo and lock layout, as the
// published dBASE III+/IV file structure gives them (multi-byte numbers
// little-endian unless said otherwise).
namespace vell3::tables::layout {

// Table file: the version byte (offset 0).
inline constexpr uint8_t kVersionPlain = 0x03; // dBASE III+/IV table without memo
inline constexpr uint8_t kVersionDbase3Memo = 0x83;
inline constexpr uint8_t kVersionDbase4Memo = 0x8B;
inline constexpr uint8_t kVersionDbase7Memo = 0x8C;
inline constexpr uint8_t kVersionDbase2 = 0x02;
inline constexpr uint8_t kVersionDbase4Sql = 0x04;
inline constexpr uint8_t kVersionFoxProMemo = 0xF5;
inline constexpr uint8_t kVersionVisualFoxPro = 0x30;
// The top bit of the version byte: the table has a memo file.
inline constexpr uint8_t kVersionMemoBit = 0x80;

// Table file: the 32-byte prolog of the header.
inline constexpr int kHeaderPrologSize = 32;
inline constexpr int kOffsetVersion = 0;
inline constexpr int kOffsetUpdateDate = 1; // year - 1900, month, day
inline constexpr int kOffsetRecordCount = 4;
inline constexpr int kOffsetHeaderLength = 8;
inline constexpr int kOffsetRecordLength = 10;
// Bytes 16-27 are kept for multi-user dBASE; another program may change them
// while the table is open, so the header rewrite reads them again first.
inline constexpr int kOffsetMultiUser = 16;
inline constexpr int kMultiUserLength = 12;
inline constexpr int kOffsetProductionIndex = 28;

// Table file: field descriptors, one per field after the prolog.
inline constexpr int kDescriptorSize = 32;
inline constexpr int kDescriptorNameWidth = 11; // the name, 0x00-padded
inline constexpr int kDescriptorType = 11;
inline constexpr int kDescriptorLength = 16;
inline constexpr int kDescriptorDecimals = 17;
// dBASE 7 (version 0x8C): a 68-byte prolog and 48-byte descriptors with a
// 32-byte name.
inline constexpr int kDbase7PrologSize = 68;
inline constexpr int kDbase7DescriptorSize = 48;
inline constexpr int kDbase7DescriptorNameWidth = 32;
inline constexpr int kDbase7DescriptorType = 32;
inline constexpr int kDbase7DescriptorLength = 33;
// dBASE II keeps its fields in a header of at least this many bytes.
inline constexpr int kDbase2MinHeader = 521;

inline constexpr int kMaxFields = 255;
inline constexpr int kMaxNameLength = 10;
inline constexpr int kMaxFieldLength = 254;
// The fixed widths of the field types that have one.
inline constexpr int kDateLength = 8;    // YYYYMMDD
inline constexpr int kLogicalLength = 1; // T or F
inline constexpr int kMemoLength = 10;   // the first block, right-aligned
inline constexpr uint32_t kMaxRecordLength = 0xFFFF;

inline constexpr char kHeaderTerminator = 0x0D;
inline constexpr char kEndOfFile = 0x1A;
inline constexpr char kLiveRecord = ' ';
inline constexpr char kDeletedRecord = '*';

// The index semaphore file (.@S@) beside a table: one record whose byte 0
// counts the programs that have the table's index open; bytes 1-4 are what a
// program locks while it changes the count.
inline constexpr size_t kSemaphoreRecordSize = 4;
inline constexpr size_t kSemaphoreOffsetCount = 0;
inline constexpr uint64_t kSemaphoreLockOffset = 1;
inline constexpr uint64_t kSemaphoreLockLength = 4;
inline constexpr int kSemaphoreMaxCount = 255;

// Memo files (.dbt), dBASE IV: block 0 is the header.
inline constexpr uint32_t kMemoBlockSize = 512;
inline constexpr int kMemoOffsetNextFree = 0; // head of the free chain
inline constexpr int kMemoOffsetTableName = 8;
inline constexpr int kMemoTableNameWidth = 8;
inline constexpr int kMemoOffsetMarks = 18; // the bytes 0x02 0x01
inline constexpr uint8_t kMemoMarks[2] = {0x02, 0x01};
inline constexpr int kMemoOffsetBlockSize = 20; // 2 bytes; 0 reads as 512
// A new memo file is only this much of its header block.
inline constexpr int kMemoHeaderWritten = 24;
// A stored memo starts with this 8-byte block header: the signature, then
// the number of text bytes + 8.
inline constexpr uint8_t kMemoBlockSignature[4] = {0xFF, 0xFF, 0x08, 0x00};
inline constexpr int kMemoBlockHeader = 8;
inline constexpr int kMemoBlockOffsetLength = 4;
// A freed run starts with the block of the next free run and its own length
// in blocks.
inline constexpr int kFreeRunOffsetNext = 0;
inline constexpr int kFreeRunOffsetLength = 4;
inline constexpr int kMemoMaxLines = 1024;
inline constexpr size_t kMemoMaxLineLength = 253;
inline constexpr int kFreeChainMaxRuns = 100;
inline constexpr char kSoftReturn = static_cast<char>(0x8D);

// Memo files (.fpt), FoxPro: big-endian, a 512-byte header with the next
// free block at offset 0 and the block size at offset 6; each memo block
// starts with its type and its text length.
inline constexpr uint32_t kFoxProHeaderSize = 512;
inline constexpr int kFoxProOffsetBlockSize = 6;
inline constexpr uint32_t kFoxProTextType = 1;

// Byte-range locks, far beyond the data so that reading is never blocked.
inline constexpr uint64_t kLockRegion = 0x40000000; // on the table file
inline constexpr uint64_t kAppendLockOffset = kLockRegion + 1;
inline constexpr uint64_t kIndexLockOffset = kLockRegion;
// Shared and exclusive opening: a read lock (shared) or write lock
// (exclusive) on one reserved byte just below the documented lock region.
inline constexpr uint64_t kShareModeOffset = kLockRegion - 1;
// The byte of the memo file that orders the writers of a shared memo file.
inline constexpr uint64_t kMemoLockOffset = 10;

} // namespace vell3::tables::layout
