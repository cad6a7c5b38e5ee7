// The radix sort of index keys against a plain stable comparison sort.

#include "KeySort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <ostream>
#include <random>
#include <string>

namespace {

using namespace vell3::tables;

std::string NumberKey(double value) {
    std::string key(sizeof value, '\0');
    std::memcpy(key.data(), &value, sizeof value);
    return key;
}

// The order a comparison sort gives: keys by bytes or by value, equal keys
// in slot order.
std::vector<uint32_t> ExpectedSlots(const std::string& keys, size_t length, KeyOrder order) {
    std::vector<uint32_t> slots(keys.size() / length);
    std::iota(slots.begin(), slots.end(), 0U);
    const auto less = [&](uint32_t a, uint32_t b) {
        const char* x = keys.data() + a * length;
        const char* y = keys.data() + b * length;
        if (order == KeyOrder::Number) {
            double u = 0;
            double v = 0;
            std::memcpy(&u, x, sizeof u);
            std::memcpy(&v, y, sizeof v);
            return u < v;
        }
        return std::memcmp(x, y, length) < 0;
    };
    std::stable_sort(slots.begin(), slots.end(), less);
    return slots;
}

struct SortCase {
    const char* name;
    size_t length;
    KeyOrder order;
    // The keys, length bytes each, one after the other.
    std::function<std::string(std::mt19937&)> keys;
};

void PrintTo(const SortCase& c, std::ostream* out) {
    *out << c.name;
}

std::string Padded(std::string text, size_t length) {
    text.resize(length, ' ');
    return text;
}

const SortCase kCases[] = {
    {"NoKeys", 10, KeyOrder::Bytes, [](std::mt19937&) { return std::string(); }},
    {"OneKey", 10, KeyOrder::Bytes, [](std::mt19937&) { return Padded("Smith", 10); }},
    // Names alike in their first ten bytes: the sort must look past the
    // first eight.
    {"SharedPrefix", 30, KeyOrder::Bytes,
     [](std::mt19937& random) {
         std::string keys;
         for (int i = 0; i < 5000; ++i) {
             keys += Padded("Recipient " + std::to_string(random() % 100000), 30);
         }
         return keys;
     }},
    // Long runs of equal keys at every depth keep their record order.
    {"ManyEqual", 20, KeyOrder::Bytes,
     [](std::mt19937& random) {
         const char* names[] = {"Alexander Hamilton  ", "Alexander Hamilton Z",
                                "Alexander Hamiltom  ", "Alexander           ",
                                "                    "};
         std::string keys;
         for (int i = 0; i < 3000; ++i) {
             keys += names[random() % 5];
         }
         return keys;
     }},
    // Bytes above 127 order after ASCII, as unsigned bytes; a length that
    // leaves one byte past the first eight.
    {"HighBytes", 9, KeyOrder::Bytes,
     [](std::mt19937& random) {
         std::string keys;
         for (int i = 0; i < 4000 * 9; ++i) {
             const unsigned values[] = {0x00, 0x20, 0x41, 0x7f, 0x80, 0xc4, 0xff};
             keys += static_cast<char>(values[random() % 7]);
         }
         return keys;
     }},
    // Keys by the tens of thousands, as a large address database holds:
    // a shared prefix, many equal keys and bytes above 127 in the rest.
    {"TensOfThousands", 12, KeyOrder::Bytes,
     [](std::mt19937& random) {
         std::string keys;
         for (int i = 0; i < 90000; ++i) {
             keys += "Rec";
             for (int b = 0; b < 9; ++b) {
                 const unsigned values[] = {0x20, 0x41, 0x42, 0x7f, 0x80, 0xff};
                 keys += static_cast<char>(values[random() % (b < 3 ? 6 : 2)]);
             }
         }
         return keys;
     }},
    {"ManyNumbers", 8, KeyOrder::Number,
     [](std::mt19937& random) {
         std::uniform_int_distribution<int> cents(-500000, 500000);
         std::string keys;
         for (int i = 0; i < 70000; ++i) {
             keys += NumberKey(cents(random) / 100.0);
         }
         return keys;
     }},
    {"OneByte", 1, KeyOrder::Bytes,
     [](std::mt19937& random) {
         std::string keys;
         for (int i = 0; i < 2000; ++i) {
             keys += static_cast<char>(random() % 256);
         }
         return keys;
     }},
    // Numbers by value: negatives, both zeros as one value, infinities,
    // the smallest magnitudes, and repeats.
    {"Numbers", 8, KeyOrder::Number,
     [](std::mt19937& random) {
         const double fixed[] = {0.0,
                                 -0.0,
                                 -1.5,
                                 1.5,
                                 2453736.0,
                                 -99999.99,
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::denorm_min(),
                                 -std::numeric_limits<double>::denorm_min(),
                                 std::numeric_limits<double>::max(),
                                 std::numeric_limits<double>::lowest()};
         std::uniform_real_distribution<double> any(-1e6, 1e6);
         std::string keys;
         for (int i = 0; i < 6000; ++i) {
             keys += NumberKey(i % 2 == 0 ? fixed[random() % 12] : any(random));
         }
         return keys;
     }},
};

class KeySortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(KeySortTest, OrdersAsAComparisonSortKeepingEqualKeysInSlotOrder) {
    const SortCase& c = GetParam();
    std::mt19937 random(18);
    const std::string keys = c.keys(random);
    ASSERT_EQ(keys.size() % c.length, 0U);
    EXPECT_EQ(SortedSlots(keys, c.length, c.order), ExpectedSlots(keys, c.length, c.order));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeySortTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
