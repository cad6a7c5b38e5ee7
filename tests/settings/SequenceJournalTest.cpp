// The sequence journal beside the settings file: what it reads back after a
// torn or garbled write, and when its steps stand over the settings file.

#include "SequenceJournal.h"
#include "SettingsFile.h"
#include "TempFolder.h"
#include "UserError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vell3 {
namespace {

class SequenceJournalTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    std::string Ini() const { return folder.File("vell3.ini"); }
    std::string Journal() const { return SettingsJournalFile(Ini()); }

    // Writes `entries` as the journal's next generation, synced.
    void Step(const SequenceJournalEntries& entries) const {
        SequenceJournalWriter writer(Ini());
        writer.Write(ReadSequenceJournal(Ini()), entries);
    }
    static SequenceJournalEntries Serial(std::optional<std::string> base, std::string latest) {
        SequenceJournalEntries entries;
        entries[0] = SequenceJournalEntry{std::move(base), std::move(latest)};
        return entries;
    }
    void Overwrite(std::uint64_t offset, const std::string& bytes) const {
        std::fstream file(Journal(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(offset));
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(SequenceJournalTest, AMissingJournalReadsEmpty) {
    const SequenceJournalState state = ReadSequenceJournal(Ini());
    EXPECT_EQ(state.generation, 0u);
    EXPECT_TRUE(state.Empty());
}

TEST_F(SequenceJournalTest, EveryFieldReadsBackAsWritten) {
    SequenceJournalEntries entries;
    entries[0] = SequenceJournalEntry{"99999999", "00000001"};
    entries[1] = SequenceJournalEntry{"9589071052700123456781", "9589071052700123456774"};
    entries[2] = SequenceJournalEntry{std::nullopt, "0003841"};
    Step(entries);
    EXPECT_EQ(std::filesystem::file_size(Journal()), 4096u + 212u);
    const SequenceJournalState state = ReadSequenceJournal(Ini());
    EXPECT_EQ(state.generation, 1u);
    EXPECT_EQ(state.entries, entries);
    // A value the slot cannot hold is refused, not cut.
    EXPECT_FALSE(FitsJournal({std::nullopt, std::string(31, '1')}));
    EXPECT_TRUE(FitsJournal({std::string(30, '1'), std::string(30, '2')}));
}

TEST_F(SequenceJournalTest, TheNewestGenerationStandsAndTheSlotsAlternate) {
    Step(Serial("00000041", "00000042"));
    Step(Serial("00000041", "00000043"));
    Step(Serial("00000041", "00000044"));
    const SequenceJournalState state = ReadSequenceJournal(Ini());
    EXPECT_EQ(state.generation, 3u);
    EXPECT_EQ(state.entries[0]->latest, "00000044");
    // The file never grows past its two slots.
    EXPECT_EQ(std::filesystem::file_size(Journal()), 4096u + 212u);
}

// What a crash or a bad sector leaves of the newest slot (generation 2, the
// slot at offset 0): the one written before it stands.
struct DamageCase {
    const char* name;
    std::uint64_t offset;
    std::string bytes;
};

class DamagedNewestSlot : public SequenceJournalTest,
                          public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedNewestSlot, ThePreviousSlotStands) {
    Step(Serial("00000041", "00000042"));
    Step(Serial("00000041", "00000043"));
    Overwrite(GetParam().offset, GetParam().bytes);
    const SequenceJournalState state = ReadSequenceJournal(Ini());
    EXPECT_EQ(state.generation, 1u);
    ASSERT_TRUE(state.entries[0].has_value());
    EXPECT_EQ(state.entries[0]->latest, "00000042");
    // The next write goes over the damaged slot, never over the one standing.
    Step(Serial("00000041", "00000044"));
    EXPECT_EQ(ReadSequenceJournal(Ini()).entries[0]->latest, "00000044");
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedNewestSlot,
    ::testing::Values(DamageCase{"LatestDigitChanged", 16 + 4 + 30 + 7, "9"},
                      DamageCase{"TornAfterTheGeneration", 16, std::string(196, '\0')},
                      DamageCase{"MagicGone", 0, "XXXX"}, DamageCase{"CrcChanged", 208, "\x01"},
                      DamageCase{"LengthPastTheField", 16 + 2, "\x7f"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST_F(SequenceJournalTest, AJournalCutShortKeepsItsWholeSlot) {
    Step(Serial("00000041", "00000042"));
    Step(Serial("00000041", "00000043"));
    Step(Serial("00000041", "00000044")); // generation 3, at 4096
    std::filesystem::resize_file(Journal(), 4096 + 100);
    const SequenceJournalState state = ReadSequenceJournal(Ini());
    EXPECT_EQ(state.generation, 2u);
    EXPECT_EQ(state.entries[0]->latest, "00000043");
}

// When a journal step stands over the settings file: only while the file
// still holds the step's base, compared as text (sequences count down and
// wrap, so no number tells which value came later).
struct OverlayCase {
    const char* name;
    const char* ini; // the [Values] lines
    const char* key;
    std::size_t field;
    std::optional<std::string> base;
    std::string latest;
    const char* read; // the value every program reads
};

class OverlayRule : public SequenceJournalTest,
                    public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(OverlayRule, TheJournalStandsOnlyOverItsBase) {
    const OverlayCase& c = GetParam();
    test::WriteFile(Ini(), std::string("[Values]\nCustID=12-345-6789\n") + c.ini);
    SequenceJournalEntries entries;
    entries[c.field] = SequenceJournalEntry{c.base, c.latest};
    Step(entries);
    SequenceJournalState journal;
    const ProfileFile file = ReadSettingsFile(Ini(), &journal);
    EXPECT_EQ(file.Get("Values", c.key).value_or("<none>"), c.read);
    const bool stands = c.read == c.latest;
    EXPECT_EQ(journal.entries[c.field].has_value(), stands);
    AppSettings settings;
    LoadSettings(settings, Ini(), {});
    EXPECT_EQ(settings.*SequenceFields()[c.field], c.read);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverlayRule,
    ::testing::Values(
        OverlayCase{"Standing", "SerialNum=00000041\n", "SerialNum", 0, "00000041", "00000045",
                    "00000045"},
        OverlayCase{"StaleAfterTheFileMoved", "SerialNum=00000045\n", "SerialNum", 0, "00000041",
                    "00000044", "00000045"},
        OverlayCase{"StaleAfterTheUserWentBack", "SerialNum=00000007\n", "SerialNum", 0, "00000041",
                    "00000044", "00000007"},
        OverlayCase{"SerialWrapped", "SerialNum=99999999\n", "SerialNum", 0, "99999999", "00000001",
                    "00000001"},
        OverlayCase{"StaleBeforeAWrap", "SerialNum=00000001\n", "SerialNum", 0, "99999998",
                    "99999999", "00000001"},
        OverlayCase{"CountingDown", "PrintBarCode=0\nIncrement=0\nMailerNum=71123456789000000500\n",
                    "MailerNum", 1, "71123456789000000500", "71123456789000000485",
                    "71123456789000000485"},
        OverlayCase{"StaleCountingDown",
                    "PrintBarCode=0\nIncrement=0\nMailerNum=71123456789000000478\n", "MailerNum", 1,
                    "71123456789000000500", "71123456789000000485", "71123456789000000478"},
        OverlayCase{"KeyNotInTheFileYet", "", "IMpbSerial", 2, std::nullopt, "0000002", "0000002"},
        OverlayCase{"KeyWrittenSince", "IMpbSerial=0000009\n", "IMpbSerial", 2, std::nullopt,
                    "0000002", "0000009"}),
    [](const ::testing::TestParamInfo<OverlayCase>& info) { return info.param.name; });

// A whole write of the settings file takes the journal's steps in and
// empties the journal; a program that set the value itself keeps its own.
TEST_F(SequenceJournalTest, AWholeWriteFoldsTheJournal) {
    test::WriteFile(Ini(), "[Values]\nCustID=12-345-6789\nSerialNum=00000041\n");
    AppSettings other;
    LoadSettings(other, Ini(), {});
    Step(Serial("00000041", "00000044"));
    other.CustID = "98-765-4321";
    SaveSettings(other, Ini());
    EXPECT_EQ(other.SerialNum, "00000044");
    const ProfileFile file = ProfileFile::Read(Ini());
    EXPECT_EQ(file.Get("Values", "SerialNum"), "00000044");
    EXPECT_EQ(file.Get("Values", "CustID"), "98-765-4321");
    EXPECT_TRUE(ReadSequenceJournal(Ini()).Empty());

    Step(Serial("00000044", "00000046"));
    AppSettings chooser;
    LoadSettings(chooser, Ini(), {});
    EXPECT_EQ(chooser.SerialNum, "00000046");
    chooser.SerialNum = "00000100";
    SaveSettings(chooser, Ini());
    EXPECT_EQ(ProfileFile::Read(Ini()).Get("Values", "SerialNum"), "00000100");
    EXPECT_TRUE(ReadSequenceJournal(Ini()).Empty());
}

// A journal that cannot be opened for writing (here a folder stands in its
// place) refuses the step with the settings file's write error; as it holds
// nothing, whole writes of the settings file go on.
TEST_F(SequenceJournalTest, AJournalThatCannotBeWrittenIsAWriteError) {
    test::WriteFile(Ini(), "[Values]\nSerialNum=00000041\n");
    std::filesystem::create_directory(Journal());
    try {
        SequenceJournalWriter writer(Ini());
        ADD_FAILURE() << "a folder was taken for the journal";
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()), SettingsWriteError(Ini()));
    }
    EXPECT_TRUE(ReadSequenceJournal(Ini()).Empty());
    EXPECT_EQ(ReadSettingsFile(Ini()).Get("Values", "SerialNum"), "00000041");
    AppSettings settings;
    LoadSettings(settings, Ini(), {});
    settings.SerialNum = "00000050";
    EXPECT_NO_THROW(SaveSettings(settings, Ini()));
    EXPECT_EQ(ProfileFile::Read(Ini()).Get("Values", "SerialNum"), "00000050");
}

} // namespace
} // namespace vell3
