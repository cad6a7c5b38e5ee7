// Programs sharing one settings file (the window and vell3-cli scripts on one
// desk) step the sequence as one step each: a program whose value is behind
// takes the saved one, no save writes a value behind the saved one, and the
// user's own choice is honoured.

#include "SequenceStep.h"
#include "MailerSequence.h"
#include "ProfileFile.h"
#include "ProgramsAtOnce.h"
#include "SettingsFile.h"
#include "SettingsFileFixture.h"
#include "TempFolder.h"
#include "UserError.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace vell3 {
namespace {

using SequenceStepTest = test::SettingsFileFixture;

TEST_F(SequenceStepTest, AProgramBehindTakesTheSavedValue) {
    Write("SerialNum=00000041\n");
    AppSettings window = Program();
    AppSettings script = Program();
    for (const char* expected : {"00000042", "00000043", "00000044"}) {
        EXPECT_EQ(StepSequence(script, File(), SerialSequence(), {}), expected);
    }
    EXPECT_EQ(window.SerialNum, "00000041");
    EXPECT_EQ(StepSequence(window, File(), SerialSequence(), {}), "00000045");
    EXPECT_EQ(window.SerialNum, "00000045");
    EXPECT_EQ(StepSequence(script, File(), SerialSequence(), {}), "00000046");
    EXPECT_EQ(Saved("SerialNum"), "00000046");
}

// Pre-printed mode follows the forms in the printer, counting as Increment
// says; the programs share the pile.
TEST_F(SequenceStepTest, PrePrintedNumbersCountDownAcrossPrograms) {
    Write("PrintBarCode=0\nIncrement=0\nMailerNum=71123456789000000500\n");
    AppSettings window = Program();
    AppSettings script = Program();
    EXPECT_EQ(StepSequence(script, File(), PrePrintedSequence(), {}), "71123456789000000492");
    EXPECT_EQ(StepSequence(window, File(), PrePrintedSequence(), {}), "71123456789000000485");
    EXPECT_EQ(Saved("MailerNum"), "71123456789000000485");
}

// Whole saves (the window's at close, `settings --save`) never write a
// sequence value behind the saved one: the program takes the saved value.
TEST_F(SequenceStepTest, AWholeSaveKeepsTheOtherProgramsSteps) {
    Write("SerialNum=00000041\nMailerNum=71123456789000000500\n");
    AppSettings window = Program();
    AppSettings script = Program();
    StepSequence(script, File(), SerialSequence(), {});
    script.PrintBarCode = false;
    StepSequence(script, File(), PrePrintedSequence(), {});
    window.YourLine1 = "Changed at close";
    SaveSettings(window, File());
    EXPECT_EQ(Saved("SerialNum"), "00000042");
    EXPECT_EQ(Saved("MailerNum"), "71123456789000000515");
    EXPECT_EQ(window.SerialNum, "00000042");
    EXPECT_EQ(window.MailerNum, "71123456789000000515");
    EXPECT_EQ(ProfileFile::Read(File()).Get("YourAddress", "Line1"), "Changed at close");
}

// A value the user set (the Mailer Number dialog: a new pad of forms, a serial
// set on purpose) is the user's word: saved and stepped from as it is, also
// when another program saved a later one before.
TEST_F(SequenceStepTest, TheUsersChoiceIsHonoured) {
    Write("SerialNum=00000041\n");
    AppSettings window = Program();
    AppSettings script = Program();
    StepSequence(script, File(), SerialSequence(), {}); // 00000042
    window.SerialNum = "00000009";                      // set in the dialog
    SaveSettings(window, File());
    EXPECT_EQ(Saved("SerialNum"), "00000009");
    // The script follows the file from then on.
    EXPECT_EQ(StepSequence(script, File(), SerialSequence(), {}), "00000010");

    // Chosen for one mailer (the dialog before a print).
    EXPECT_EQ(StepSequence(window, File(), SerialSequence(), std::string("00000300")), "00000300");
    EXPECT_EQ(StepSequence(script, File(), SerialSequence(), {}), "00000301");

    // Set earlier and not yet saved: the next step goes on from it.
    window.SerialNum = "00000700";
    EXPECT_EQ(StepSequence(window, File(), SerialSequence(), {}), "00000701");
}

// A failed step leaves the program's values and the file as they were.
TEST_F(SequenceStepTest, ARefusedStepChangesNothing) {
    Write("SerialNum=00000041\n");
    AppSettings script = Program();
    AppSettings other = Program();
    StepSequence(other, File(), SerialSequence(), {});
    test::WriteFile(folder.File("plain"), "a file");
    const std::string elsewhere = folder.File("plain/vell3.ini");
    try {
        StepSequence(script, elsewhere, SerialSequence(), {});
        ADD_FAILURE() << "stepped";
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + elsewhere);
    }
    EXPECT_EQ(script.SerialNum, "00000041");
    EXPECT_FALSE(SequenceSetByUser(script, &AppSettings::SerialNum));

    // A value another program saved is checked as the program's own is.
    Write("SerialNum=-5\n");
    try {
        StepSequence(script, File(), SerialSequence(), {});
        ADD_FAILURE() << "stepped";
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()), "SerialNum=-5 in " + File() +
                                                 " is not an identifier serial number of "
                                                 "eight digits.");
    }
    EXPECT_EQ(script.SerialNum, "00000041");
    EXPECT_EQ(Saved("SerialNum"), "-5");
}

// Two programs (two processes) on one settings file step at once: no number
// is handed out twice.
TEST_F(SequenceStepTest, TwoProcessesOnOneFileNeverShareANumber) {
    constexpr int kPrograms = 2;
    constexpr int kMailers = 50;
    Write("SerialNum=00000000\n");
    const auto numbers = test::ExpectEachOnce(test::NumbersOfProgramsAtOnce(
        kPrograms,
        [&](int) {
            AppSettings program = Program();
            std::vector<std::string> used;
            for (int i = 0; i < kMailers; ++i) {
                used.push_back(StepSequence(program, File(), SerialSequence(), {}));
            }
            return used;
        },
        folder));
    EXPECT_EQ(numbers.size(), static_cast<size_t>(kPrograms * kMailers));
    EXPECT_EQ(Saved("SerialNum"), "00000100");
}

} // namespace
} // namespace vell3
