// The cheap step of a run that makes one document per mailer: each number is
// kept in the settings file's sequence journal, which every program reads,
// and the settings file is written whole once when the run ends.

#include "MailerSequence.h"
#include "ProfileFile.h"
#include "ProgramsAtOnce.h"
#include "SequenceJournalRun.h"
#include "SequenceStep.h"
#include "SettingsFile.h"
#include "SettingsFileFixture.h"
#include "TempFolder.h"
#include "UserError.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vell3 {
namespace {

class SequenceJournalStepTest : public test::SettingsFileFixture {
protected:
    // The value as every program reads it (the journal laid over the file).
    std::string Read(const char* key) const {
        return ReadSettingsFile(File()).Get("Values", key).value_or("<none>");
    }
};

struct JournalStepCase {
    const char* name;
    const char* values;
    const char* key;
    std::optional<std::string> chosenFirst;
    std::vector<std::string> numbers; // three steps
};

class JournalStepCases : public SequenceJournalStepTest,
                         public ::testing::WithParamInterface<JournalStepCase> {};

TEST_P(JournalStepCases, EachStepReadByAllAndTheFileWrittenAtTheEnd) {
    const JournalStepCase& c = GetParam();
    Write(c.values);
    const std::string before = Saved(c.key);
    AppSettings run = Program();
    const StoredSequence& sequence = MailerSequence(run);
    {
        SequenceJournalRun journal(run, File());
        for (std::size_t i = 0; i < c.numbers.size(); ++i) {
            EXPECT_EQ(journal.Step(sequence, i == 0 ? c.chosenFirst : std::nullopt), c.numbers[i]);
            EXPECT_EQ(run.*sequence.field, c.numbers[i]);
            EXPECT_EQ(Read(c.key), c.numbers[i]);
            EXPECT_EQ(Saved(c.key), before); // the file itself is not rewritten
            AppSettings starting = Program();
            EXPECT_EQ(starting.*sequence.field, c.numbers[i]);
        }
    }
    EXPECT_EQ(Saved(c.key), c.numbers.back());
    EXPECT_TRUE(ReadSequenceJournal(File()).Empty());
    // The next program goes on from the last number.
    AppSettings next = Program();
    EXPECT_EQ(StepSequence(next, File(), MailerSequence(next), {}),
              sequence.next(next, c.numbers.back()));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, JournalStepCases,
    ::testing::Values(
        JournalStepCase{"Serial",
                        "SerialNum=00000041\n",
                        "SerialNum",
                        {},
                        {"00000042", "00000043", "00000044"}},
        JournalStepCase{"SerialWrapping",
                        "SerialNum=99999998\n",
                        "SerialNum",
                        {},
                        {"99999999", "00000001", "00000002"}},
        JournalStepCase{"ChosenFirst",
                        "SerialNum=00000041\n",
                        "SerialNum",
                        "00000007",
                        {"00000007", "00000008", "00000009"}},
        JournalStepCase{"PrePrintedCountingDown",
                        "PrintBarCode=0\nIncrement=0\nMailerNum=71123456789000000500\n",
                        "MailerNum",
                        {},
                        {"71123456789000000492", "71123456789000000485", "71123456789000000478"}}),
    [](const ::testing::TestParamInfo<JournalStepCase>& info) { return info.param.name; });

// A value that cannot step is refused as StepSequence refuses it: the fields
// as they were, the journal untouched.
TEST_F(SequenceJournalStepTest, ARefusedStepLeavesFieldsAndJournal) {
    Write("SerialNum=00000041\nMailerNum=71123456789000000500\n");
    AppSettings run = Program();
    SequenceJournalRun journal(run, File());
    EXPECT_EQ(journal.Step(SerialSequence(), {}), "00000042");
    AppSettings other = Program();
    other.SerialNum = "12ab";
    SaveSettings(other, File());
    run.MailerNum = "71123456789000000999";
    EXPECT_THROW(journal.Step(SerialSequence(), {}), UserError);
    EXPECT_EQ(run.SerialNum, "00000042");
    EXPECT_EQ(run.MailerNum, "71123456789000000999");
    EXPECT_TRUE(ReadSequenceJournal(File()).Empty());
    EXPECT_EQ(Read("SerialNum"), "12ab");
}

// A whole write by another program between two journal steps takes the
// journal's steps in; the run's next step goes on from the file's value.
TEST_F(SequenceJournalStepTest, StepsOfOtherProgramsInBetween) {
    Write("SerialNum=00000041\n");
    AppSettings run = Program();
    AppSettings script = Program();
    AppSettings window = Program();
    SequenceJournalRun journal(run, File());
    EXPECT_EQ(journal.Step(SerialSequence(), {}), "00000042");
    EXPECT_EQ(journal.Step(SerialSequence(), {}), "00000043");
    EXPECT_EQ(StepSequence(script, File(), SerialSequence(), {}), "00000044");
    EXPECT_EQ(Saved("SerialNum"), "00000044");
    EXPECT_EQ(journal.Step(SerialSequence(), {}), "00000045");
    SaveSettings(window, File());
    EXPECT_EQ(window.SerialNum, "00000045");
    EXPECT_EQ(Saved("SerialNum"), "00000045");
    EXPECT_EQ(journal.Step(SerialSequence(), {}), "00000046");
    journal.Fold();
    EXPECT_EQ(Saved("SerialNum"), "00000046");
}

// Desks sharing a DataFolder settle every serial with the shared serial
// file, as StepSequence does: the step writes the settings file whole.
TEST_F(SequenceJournalStepTest, ASharedSerialIsSteppedTheWholeWay) {
    std::filesystem::create_directories(folder.File("share/Reports"));
    Write("SerialNum=00000041\n[System Path]\nDataFolder=" + folder.File("share/") + "\n");
    AppSettings desk = Program();
    SequenceJournalRun journal(desk, File());
    EXPECT_EQ(journal.Step(SerialSequence(), {}), "00000042");
    EXPECT_EQ(Saved("SerialNum"), "00000042");
    EXPECT_TRUE(ReadSequenceJournal(File()).Empty());
}

// Runs stepping through the journal, programs stepping the whole way and
// programs saving their settings whole, all at once on one file: no number is
// handed out twice, and once every run has ended the file itself holds the
// last number.
TEST_F(SequenceJournalStepTest, JournalRunsAndWholeStepsAtOnceNeverShareANumber) {
    Write("SerialNum=00000000\n");
    constexpr int kPrograms = 4;
    constexpr int kRuns = 6;
    constexpr int kSteps = 5;
    const auto numbers = test::NumbersOfProgramsAtOnce(
        kPrograms,
        [&](int p) {
            AppSettings program = Program();
            std::vector<std::string> used;
            for (int run = 0; run < kRuns; ++run) {
                if (p >= 2) {
                    SequenceJournalRun journal(program, File());
                    for (int i = 0; i < kSteps; ++i) {
                        used.push_back(journal.Step(SerialSequence(), {}));
                    }
                    continue;
                }
                for (int i = 0; i < kSteps; ++i) {
                    used.push_back(StepSequence(program, File(), SerialSequence(), {}));
                    if (p == 1) {
                        program.CustID = run % 2 == 0 ? "12-345-6789" : "98-765-4321";
                        SaveSettings(program, File());
                    }
                }
            }
            return used;
        },
        folder);
    const std::set<std::string> once = test::ExpectEachOnce(numbers);
    constexpr int kTotal = kPrograms * kRuns * kSteps;
    ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kTotal));
    EXPECT_EQ(*once.begin(), "00000001");
    EXPECT_EQ(*once.rbegin(), "00000120");
    EXPECT_EQ(Saved("SerialNum"), "00000120");
    EXPECT_TRUE(ReadSequenceJournal(File()).Empty());
}

} // namespace
} // namespace vell3
