#include "Zip.h"

#include <gtest/gtest.h>

namespace vell3 {
namespace {

TEST(NormalizeZip, TidiesMaskedFieldTexts) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"12345-6789", "12345-6789"},
        {"12345-    ", "12345"},
        {"     -    ", ""},
        {"     -6789", "6789"},
        {"123  -    ", "123  "},
        {"-", ""},
        {"", ""},
        {"62704", "62704"},
        {"  12345  ", "12345"},
        {"12-34-", "12-34-"}, // the first dash is not the last character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeZip(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(ZipRoutingDigits, TheFiveOrNineDigitsOfAZipOrNothing) {
    const struct {
        const char* tidied;
        std::optional<std::string> digits;
    } cases[] = {
        {"62704", "62704"},           {"02134-1234", "021341234"},
        {"021341234", "021341234"},   {"", std::nullopt},
        {"6270", std::nullopt},       {"123  ", std::nullopt}, // a ZIP field left half empty
        {"6789", std::nullopt},                                // only the four of a ZIP+4
        {"02134-123", std::nullopt},  {"021341-234", std::nullopt},
        {"0213412345", std::nullopt}, // ten digits
        {"K1A0B1", std::nullopt},     // not a US ZIP code
        {"12-34-", std::nullopt},     {"1234a", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZipRoutingDigits(c.tidied), c.digits) << '"' << c.tidied << '"';
    }
}

} // namespace
} // namespace vell3
