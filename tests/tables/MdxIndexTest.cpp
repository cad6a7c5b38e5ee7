// The index on its own, on files in memory: keys kept current after a build,
// positions of records, and a failed write of the nodes.

#include "MdxIndex.h"
#include "EngineError.h"
#include "MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

using namespace vell3::tables;

constexpr int kKeyLength = 10;

std::string Key(const std::string& name) {
    std::string key = name;
    key.resize(kKeyLength, ' ');
    return key;
}

// The keys of records 1..n, one after the other.
std::string RecordKeys(const std::vector<std::string>& names) {
    std::string keys;
    for (const auto& name : names) {
        keys += Key(name);
    }
    return keys;
}

std::vector<std::pair<uint32_t, std::string>> InKeyOrder(const MdxIndex& index) {
    std::vector<std::pair<uint32_t, std::string>> order;
    for (size_t p = 0; p < index.Size(); ++p) {
        order.emplace_back(index.RecAt(p), std::string(index.KeyAt(p)));
    }
    return order;
}

TEST(MdxIndexTest, UpdateRightAfterABuildWritesWhatABuildOfTheNewKeysWrites) {
    // Enough names for leaves and interior nodes, many of them equal.
    std::vector<std::string> names;
    for (int i = 0; i < 2000; ++i) {
        names.push_back("n" + std::to_string((i * 7919) % 613));
    }
    MemoryFileSystem files;
    MdxIndex updated(files);
    updated.CreateMdxHeader("a.MDX", "a");
    updated.MakeIndex("name", 'C', kKeyLength, RecordKeys(names));
    // A changed key and an appended record.
    updated.Update(5, Key("n000"));
    updated.Update(2001, Key("n300"));
    names[4] = "n000";
    names.push_back("n300");

    MdxIndex built(files);
    built.CreateMdxHeader("b.MDX", "a");
    built.MakeIndex("name", 'C', kKeyLength, RecordKeys(names));

    EXPECT_EQ(InKeyOrder(updated), InKeyOrder(built));
    EXPECT_EQ(files.Contents("a.MDX"), files.Contents("b.MDX"));
    for (const uint32_t recNo : {1U, 5U, 1500U, 2001U}) {
        const long at = updated.PositionOf(recNo);
        ASSERT_GE(at, 0);
        EXPECT_EQ(updated.RecAt(static_cast<size_t>(at)), recNo);
        EXPECT_EQ(updated.KeyAt(static_cast<size_t>(at)), Key(names[recNo - 1]));
    }
    EXPECT_EQ(updated.PositionOf(2002), -1);
    EXPECT_EQ(updated.PositionOf(0), -1);

    MdxIndex read(files);
    read.Read("a.MDX");
    EXPECT_EQ(InKeyOrder(read), InKeyOrder(built));
}

TEST(MdxIndexTest, AFailedWriteOfTheNodesLeavesNoIndexFile) {
    std::vector<std::string> names;
    for (int i = 0; i < 20000; ++i) {
        names.push_back(std::to_string(i));
    }
    MemoryFileSystem files;
    // The header goes first; the nodes after it, a few at a time.
    files.Inject({FileOp::Write, 3, ENOSPC, 100});
    MdxIndex index(files);
    index.CreateMdxHeader("a.MDX", "a");
    try {
        index.MakeIndex("name", 'C', kKeyLength, RecordKeys(names));
        FAIL() << "the index was made";
    } catch (const EngineException& e) {
        EXPECT_EQ(e.Error().number, SystemErrorNumber(ENOSPC));
    }
    EXPECT_FALSE(files.Exists("a.MDX"));
    EXPECT_FALSE(index.IsOpen());
}

} // namespace
