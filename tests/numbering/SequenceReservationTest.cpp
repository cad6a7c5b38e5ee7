// A run into one document reserves its numbers in one durable step: the file
// says the last number reserved before any page exists, the numbers not
// printed go back at the end unless another program stepped meanwhile, and a
// run killed part-way leaves them skipped, never used twice.

#include "SequenceReservation.h"
#include "MailerSequence.h"
#include "ProfileFile.h"
#include "ProgramsAtOnce.h"
#include "SettingsFile.h"
#include "SettingsFileFixture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace vell3 {
namespace {

using SequenceReservationTest = test::SettingsFileFixture;

struct ReservationCase {
    const char* name;
    const char* values;
    const char* key;
    std::vector<std::string> taken; // the first two of the five reserved
    const char* savedWhileRunning;  // the last one reserved
    const char* savedAfterGiveBack; // the last one taken
};

class ReservationCases : public SequenceReservationTest,
                         public ::testing::WithParamInterface<ReservationCase> {};

TEST_P(ReservationCases, OneDurableStepAndTheRestHandedBack) {
    const ReservationCase& c = GetParam();
    Write(c.values);
    AppSettings program = Program();
    const StoredSequence& sequence = MailerSequence(program);
    {
        SequenceReservation reservation(File());
        reservation.Expect(5);
        for (const std::string& expected : c.taken) {
            EXPECT_EQ(reservation.Take(program, sequence), expected);
            EXPECT_EQ(program.*sequence.field, expected);
        }
        EXPECT_EQ(Saved(c.key), c.savedWhileRunning);
    }
    EXPECT_EQ(Saved(c.key), c.savedAfterGiveBack);
    EXPECT_EQ(program.*sequence.field, c.savedAfterGiveBack);
    // The next program goes on from the last number taken.
    AppSettings next = Program();
    EXPECT_EQ(StepSequence(next, File(), MailerSequence(next), {}),
              sequence.next(next, c.taken.back()));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ReservationCases,
    ::testing::Values(ReservationCase{"Serial",
                                      "SerialNum=00000041\n",
                                      "SerialNum",
                                      {"00000042", "00000043"},
                                      "00000046",
                                      "00000043"},
                      ReservationCase{
                          "PrePrintedCountingDown",
                          "PrintBarCode=0\nIncrement=0\nMailerNum=71123456789000000500\n",
                          "MailerNum",
                          // counters 49 and 48, each with its check digit
                          {"71123456789000000492", "71123456789000000485"},
                          "71123456789000000454",
                          "71123456789000000485"}),
    [](const ::testing::TestParamInfo<ReservationCase>& info) { return info.param.name; });

// Another program stepped while the run held its numbers: the numbers
// reserved are not handed back (the other program's step is after them), and
// the run's program takes the file's value.
TEST_F(SequenceReservationTest, AnotherProgramsStepKeepsTheRestSkipped) {
    Write("SerialNum=00000041\n");
    AppSettings run = Program();
    AppSettings script = Program();
    {
        SequenceReservation reservation(File());
        reservation.Expect(5);
        EXPECT_EQ(reservation.Take(run, SerialSequence()), "00000042");
        EXPECT_EQ(StepSequence(script, File(), SerialSequence(), {}), "00000047");
        EXPECT_EQ(reservation.Take(run, SerialSequence()), "00000043");
    }
    EXPECT_EQ(Saved("SerialNum"), "00000047");
    EXPECT_EQ(run.SerialNum, "00000047");
}

// A run killed with numbers in hand: the file still says the last one
// reserved, so no later program prints one of them.
TEST_F(SequenceReservationTest, ARunKilledLeavesItsNumbersSkipped) {
    Write("SerialNum=00000041\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AppSettings run = Program();
        SequenceReservation reservation(File());
        reservation.Expect(10);
        reservation.Take(run, SerialSequence());
        reservation.Take(run, SerialSequence());
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    AppSettings next = Program();
    EXPECT_EQ(StepSequence(next, File(), SerialSequence(), {}), "00000052");
}

// Desks sharing a DataFolder settle every serial one at a time: no
// reservation, the file untouched, the caller steps as usual.
TEST_F(SequenceReservationTest, ASharedSerialIsNotReserved) {
    Write("SerialNum=00000041\n[System Path]\nDataFolder=" + folder.File("share/") + "\n");
    AppSettings desk = Program();
    ASSERT_TRUE(desk.DataFolder.has_value());
    SequenceReservation reservation(File());
    reservation.Expect(5);
    EXPECT_FALSE(reservation.Take(desk, SerialSequence()).has_value());
    EXPECT_EQ(Saved("SerialNum"), "00000041");
}

// Runs that reserve and hand back, and a script stepping one number at a
// time, all at once on one file: no number is handed out twice.
TEST_F(SequenceReservationTest, RunsAndSingleStepsAtOnceNeverShareANumber) {
    Write("SerialNum=00000000\n");
    const auto numbers = test::NumbersOfProgramsAtOnce(
        3,
        [&](int p) {
            AppSettings program = Program();
            std::vector<std::string> used;
            for (int run = 0; run < 10; ++run) {
                if (p == 0) {
                    used.push_back(StepSequence(program, File(), SerialSequence(), {}));
                    continue;
                }
                SequenceReservation reservation(File());
                reservation.Expect(8);
                for (int i = 0; i < 4 + p; ++i) {
                    used.push_back(reservation.Take(program, SerialSequence()).value());
                }
            }
            return used;
        },
        folder);
    test::ExpectEachOnce(numbers);
    EXPECT_EQ(numbers.size(), 10u + 10u * 5u + 10u * 6u);
}

} // namespace
} // namespace vell3
