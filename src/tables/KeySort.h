#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vell3::tables {

// How the bytes of an index key compare: character keys byte by byte as
// unsigned bytes, number keys (an IEEE double in host byte order) by value.
enum class KeyOrder { Bytes, Number };

// The slots of keys (keyLength bytes each, one after the other) in key
// order; equal keys keep the order of their slots. A radix sort, so that
// sorting ten times the keys takes ten times as long.
std::vector<uint32_t> SortedSlots(std::string_view keys, size_t keyLength, KeyOrder order);

} // namespace vell3::tables
