#include "KeySort.h"

#include <array>
#include <cstring>

namespace vell3::tables {

namespace {

// A key's next eight bytes as one number, kept beside its slot so that most
// steps of the sort read no key; twelve bytes, not sixteen, as the sort
// holds two arrays of them.
struct Item {
    uint32_t high;
    uint32_t low;
    uint32_t slot;

    uint64_t Chunk() const { return static_cast<uint64_t>(high) << 32 | low; }
};

constexpr size_t kChunk = 8;
// Runs this short are sorted by insertion: a radix pass costs its counts.
constexpr size_t kSmallRun = 32;
// How many items ahead the chunk loop asks the memory for their keys.
constexpr size_t kItemsAhead = 16;

class Sorter {
public:
    Sorter(std::string_view keys, size_t keyLength, KeyOrder order)
        : keys_(reinterpret_cast<const unsigned char*>(keys.data())), length_(keyLength),
          order_(order) {}

    void Sort(Item* items, Item* scratch, size_t n, size_t depth) const {
        if (n < 2) {
            return;
        }
        if (order_ == KeyOrder::Bytes && n <= kSmallRun) {
            InsertionSort(items, n, depth);
            return;
        }
        for (size_t i = 0; i < n; ++i) {
            // Past the first pass the slots come in no order, and on a large
            // table each key is a miss in the cache: asked for a few items
            // ahead, it arrives while the ones before are read.
            if (i + kItemsAhead < n) {
                __builtin_prefetch(Key(items[i + kItemsAhead].slot) + depth);
            }
            const uint64_t chunk = ChunkOf(items[i].slot, depth);
            items[i].high = static_cast<uint32_t>(chunk >> 32);
            items[i].low = static_cast<uint32_t>(chunk);
        }
        RadixByChunk(items, scratch, n);
        if (order_ == KeyOrder::Number || depth + kChunk >= length_) {
            return;
        }
        // Keys alike in these eight bytes are told apart by the next ones.
        size_t run = 0;
        for (size_t i = 1; i <= n; ++i) {
            if (i == n || items[i].Chunk() != items[run].Chunk()) {
                Sort(items + run, scratch + run, i - run, depth + kChunk);
                run = i;
            }
        }
    }

private:
    const unsigned char* Key(uint32_t slot) const {
        return keys_ + static_cast<size_t>(slot) * length_;
    }

    // Eight key bytes from depth on, the first the most significant, so that
    // the numbers order as the bytes do; past the key's end zeros.
    uint64_t ChunkOf(uint32_t slot, size_t depth) const {
        const unsigned char* key = Key(slot);
        if (order_ == KeyOrder::Number) {
            double value = 0;
            std::memcpy(&value, key, sizeof value);
            if (value == 0) {
                value = 0; // -0 and +0 are one value
            }
            uint64_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            // Negative numbers order backwards and before the positive ones.
            return (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
        }
        uint64_t chunk = 0;
        for (size_t b = 0; b < kChunk; ++b) {
            chunk <<= 8;
            if (depth + b < length_) {
                chunk |= key[depth + b];
            }
        }
        return chunk;
    }

    void InsertionSort(Item* items, size_t n, size_t depth) const {
        const size_t rest = length_ - depth;
        for (size_t i = 1; i < n; ++i) {
            const Item item = items[i];
            const unsigned char* key = Key(item.slot) + depth;
            size_t j = i;
            while (j > 0 && std::memcmp(key, Key(items[j - 1].slot) + depth, rest) < 0) {
                items[j] = items[j - 1];
                --j;
            }
            items[j] = item;
        }
    }

    // A stable least-significant-byte-first sort on the chunks; a byte that
    // is the same in every item costs no pass.
    static void RadixByChunk(Item* items, Item* scratch, size_t n) {
        std::array<std::array<uint32_t, 256>, kChunk> counts{};
        for (size_t i = 0; i < n; ++i) {
            const uint64_t chunk = items[i].Chunk();
            for (size_t b = 0; b < kChunk; ++b) {
                ++counts[b][(chunk >> (8 * b)) & 0xff];
            }
        }
        Item* from = items;
        Item* to = scratch;
        for (size_t b = 0; b < kChunk; ++b) {
            auto& count = counts[b];
            if (count[(from[0].Chunk() >> (8 * b)) & 0xff] == n) {
                continue;
            }
            uint32_t next = 0;
            for (uint32_t& c : count) {
                const uint32_t here = c;
                c = next;
                next += here;
            }
            for (size_t i = 0; i < n; ++i) {
                to[count[(from[i].Chunk() >> (8 * b)) & 0xff]++] = from[i];
            }
            std::swap(from, to);
        }
        if (from != items) {
            std::memcpy(items, from, n * sizeof(Item));
        }
    }

    const unsigned char* keys_;
    size_t length_;
    KeyOrder order_;
};

} // namespace

std::vector<uint32_t> SortedSlots(std::string_view keys, size_t keyLength, KeyOrder order) {
    const size_t n = keyLength == 0 ? 0 : keys.size() / keyLength;
    std::vector<Item> items(n);
    for (size_t i = 0; i < n; ++i) {
        items[i].slot = static_cast<uint32_t>(i);
    }
    {
        std::vector<Item> scratch(n);
        Sorter(keys, keyLength, order).Sort(items.data(), scratch.data(), n, 0);
    }
    std::vector<uint32_t> slots(n);
    for (size_t i = 0; i < n; ++i) {
        slots[i] = items[i].slot;
    }
    return slots;
}

} // namespace vell3::tables
