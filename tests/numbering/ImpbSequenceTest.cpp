// IMpb numbers handed out once among the programs sharing a settings file and
// the desks sharing a DataFolder: the IMpb serial of barcode mode (counting
// up, never wrapping, shared by Mailer ID) and the 22-digit number of
// pre-printed forms (following each desk's printer).

#include "ImpbNumber.h"
#include "LogTable.h"
#include "MailerSequence.h"
#include "ProfileFile.h"
#include "ProgramsAtOnce.h"
#include "SequenceStep.h"
#include "SettingsFile.h"
#include "SharedSerial.h"
#include "TempFolder.h"
#include "UserError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace vell3 {
namespace {

// A 9-digit Mailer ID, so every IMpb serial in these tests has 7 digits.
constexpr const char* kMailerId = "902358909";

// Each test gets its own temporary folder, so settings files never leak between tests.
class ImpbSequenceTest : public ::testing::Test {
protected:
    test::TempFolder folder;

    std::string File(const std::string& name = "vell3") const { return folder.File(name + ".ini"); }
    // Every file is set to IMpb labels with this Mailer ID and service type 071; the extra values
    // are appended under the same section.
    void Write(const std::string& values, const std::string& name = "vell3") const {
        test::WriteFile(File(name), "[Values]\nLabelFormat=IMpb\nMailerID=" +
                                        std::string(kMailerId) + "\nServiceType=071\n" + values);
    }
    // Each call loads a fresh AppSettings from the file, standing for a separately started program
    // that reads the file once and then keeps its own copy.
    AppSettings Program(const std::string& name = "vell3") const {
        AppSettings s;
        LoadSettings(s, File(name), {});
        return s;
    }
    std::string Saved(const char* key, const std::string& name = "vell3") const {
        return ProfileFile::Read(File(name)).Get("Values", key).value_or("<none>");
    }
};

// Worked order: the script steps from no serial to 0000001, then to 0000002; the window still
// holds no serial but takes 0000002 from the file and hands out 0000003.
TEST_F(ImpbSequenceTest, TheImpbSerialCountsUpAcrossProgramsFromOne) {
    Write("");
    AppSettings window = Program();
    AppSettings script = Program();
    EXPECT_EQ(StepSequence(script, File(), ImpbSerialSequence(), {}), "0000001");
    EXPECT_EQ(StepSequence(script, File(), ImpbSerialSequence(), {}), "0000002");
    // The window is behind: it takes the saved serial.
    EXPECT_EQ(StepSequence(window, File(), ImpbSerialSequence(), {}), "0000003");
    EXPECT_EQ(Saved("IMpbSerial"), "0000003");
    // The legacy serial is not stepped.
    EXPECT_EQ(Saved("SerialNum"), "00000000");
    // In IMpb mode both the mailer and the label sequence step the IMpbSerial field.
    EXPECT_EQ(MailerSequence(window).field, &AppSettings::IMpbSerial);
    EXPECT_EQ(LabelSequence(window).field, &AppSettings::IMpbSerial);

    // The user's choice is honoured, and the others go on from it.
    EXPECT_EQ(StepSequence(window, File(), ImpbSerialSequence(), std::string("0000500")),
              "0000500");
    // The script's copy is behind the chosen 0000500, yet it goes on from the saved value.
    EXPECT_EQ(StepSequence(script, File(), ImpbSerialSequence(), {}), "0000501");
}

// The refusal must leave both the program's copy and the whole file byte for byte as before.
TEST_F(ImpbSequenceTest, AUsedUpSerialIsRefusedAndNothingChanges) {
    Write("IMpbSerial=9999999\n");
    AppSettings program = Program();
    const std::string before = test::ReadFile(File());
    try {
        StepSequence(program, File(), ImpbSerialSequence(), {});
        ADD_FAILURE() << "stepped past the last serial";
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()), ImpbErrorMessage(ImpbError::SerialUsedUp));
    }
    EXPECT_EQ(program.IMpbSerial, "9999999");
    EXPECT_EQ(test::ReadFile(File()), before);

    // A serial another program saved is checked as the program's own is.
    Write("IMpbSerial=0000012345\n");
    // The program's own copy still holds 9999999, so this error can only come from checking the
    // 10-digit value it read from the file.
    try {
        StepSequence(program, File(), ImpbSerialSequence(), {});
        ADD_FAILURE() << "stepped";
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "IMpbSerial=0000012345 in " + File() +
                      " is not an IMpb serial of 7 digits, as the 9-digit MailerID requires.");
    }
    EXPECT_EQ(program.IMpbSerial, "9999999");
}

// Here Increment=0 makes the pre-printed form numbers count down. 958907110000000000000 - 1 =
// 958907109999999999999, with check 2. The window, behind the script, steps from the saved value:
// …998 with check 5.
TEST_F(ImpbSequenceTest, PrePrintedFormsCountDownAcrossProgramsWithTheirWholeNumber) {
    Write("PrintBarCode=0\nIncrement=0\nMailerNum=9589071100000000000004\n");
    AppSettings window = Program();
    AppSettings script = Program();
    // Without barcodes the mailer sequence is the whole 22-digit MailerNum rather than a serial.
    EXPECT_EQ(MailerSequence(window).field, &AppSettings::MailerNum);
    EXPECT_EQ(StepSequence(script, File(), PrePrintedSequence(), {}), "9589071099999999999992");
    EXPECT_EQ(StepSequence(window, File(), PrePrintedSequence(), {}), "9589071099999999999985");
    EXPECT_EQ(Saved("MailerNum"), "9589071099999999999985");
    // Labels of pre-printed mode still count the IMpb serial.
    EXPECT_EQ(LabelSequence(window).field, &AppSettings::IMpbSerial);
}

// Two programs (two processes) on one settings file at once: no IMpb number
// is handed out twice, in either mode.
class ImpbProcessesTest : public ImpbSequenceTest,
                          public ::testing::WithParamInterface<const char*> {};

// Each process steps the mailer sequence 40 times on the same settings file; 80 numbers in all
// must come back with none repeated.
TEST_P(ImpbProcessesTest, NeverShareANumber) {
    constexpr int kPrograms = 2;
    constexpr int kMailers = 40;
    Write(GetParam());
    const auto numbers = test::ExpectEachOnce(test::NumbersOfProgramsAtOnce(
        kPrograms,
        [&](int) {
            AppSettings program = Program();
            std::vector<std::string> used;
            for (int i = 0; i < kMailers; ++i) {
                used.push_back(StepSequence(program, File(), MailerSequence(program), {}));
            }
            return used;
        },
        folder));
    EXPECT_EQ(numbers.size(), static_cast<size_t>(kPrograms * kMailers));
}

// One suite instance per mode: counting the IMpb serial, and counting a pre-printed form number.
INSTANTIATE_TEST_SUITE_P(Modes, ImpbProcessesTest,
                         ::testing::Values("IMpbSerial=0003840\n",
                                           "PrintBarCode=0\nMailerNum=9589071052700123456781\n"));

// Desks sharing a DataFolder share the IMpb serial of their Mailer ID.
class SharedImpbSerialTest : public ::testing::Test {
protected:
    // share plays the DataFolder that the desks have in common; desks holds each desk's own
    // settings file.
    test::TempFolder share;
    test::TempFolder desks;
    // Messages passed to the notice callback, so tests can check that a recovery was reported or
    // that nothing was.
    std::vector<std::string> notices_;

    std::string DeskFile(const std::string& name = "desk") const {
        return desks.File(name + ".ini");
    }
    // Writes a desk file that points its DataFolder at share, then loads it with fixed program and
    // local folders set beforehand.
    AppSettings Desk(const std::string& serial, const std::string& mailerId = kMailerId,
                     const std::string& name = "desk") const {
        test::WriteFile(DeskFile(name), "[Values]\nCustID=12-345-6789\nSerialNum=00000041\n"
                                        "LabelFormat=IMpb\nMailerID=" +
                                            mailerId + "\nServiceType=071\nIMpbSerial=" + serial +
                                            "\n[System Path]\nDataFolder=" + share.Path() + "\n");
        AppSettings s;
        s.ProgramFolder = "/usr/share/vell3/";
        s.LocalDataFolder = "/nonexistent/local/";
        LoadSettings(s, DeskFile(name), {});
        return s;
    }
    // Steps the desk's IMpb serial and collects any notice into notices_.
    std::string Step(AppSettings& desk, const std::optional<std::string>& chosen = {},
                     const std::string& name = "desk") {
        return StepSequence(desk, DeskFile(name), ImpbSerialSequence(), chosen,
                            [this](const std::string& message) { notices_.push_back(message); });
    }
    // The serial kept for one Mailer ID in the shared file, or nullopt when the file or the key is
    // missing.
    std::optional<std::string> Shared(const char* key = kMailerId) const {
        return ProfileFile::Read(share.File(kSharedImpbSerialFile)).Get("IMpbSerial", key);
    }
    void SetShared(const std::string& content) const {
        test::WriteFile(share.File(kSharedImpbSerialFile), content);
    }
    std::string LogPath() const { return share.File("Reports/report3.dbf"); }
    // Mailers in the shared log with these numbers, as the print path logs
    // them.
    void Logged(const std::vector<std::string>& numbers) const {
        std::filesystem::create_directories(share.File("Reports"));
        for (const std::string& number : numbers) {
            log::LogRecord record;
            record.sentname[0] = "Ann Lee";
            record.mailernum = number;
            record.rdate = {2026, 1, 2};
            ASSERT_TRUE(log::AppendLogRecord(LogPath(), record));
        }
    }
    // The 22-digit number a label of that serial would carry, as stored in the log.
    static std::string Number(const char* serial, const char* mailerId = kMailerId) {
        return BuildImpbNumber(mailerId, "071", serial).Value();
    }
    // The case loop below reuses one fixture, so this removes the shared file, its lock file, the
    // log and the notices collected before each case.
    void Clean() {
        std::filesystem::remove_all(share.File("Reports"));
        std::filesystem::remove(share.File(kSharedImpbSerialFile));
        std::filesystem::remove(share.File(kSharedImpbSerialLockFile));
        notices_.clear();
    }
};

// The rule the cases show: with no shared file the desk's own serial is stepped. Otherwise the
// larger of the shared and own serials is stepped, and a user's choice is taken as given. The
// result is written to the desk's memory, its file and the shared file.
TEST_F(SharedImpbSerialTest, TheSharedSerialSteppedUnlessTheDeskChoseOrIsAhead) {
    const struct {
        const char* name;
        const char* shared; // the file's content; nullptr: none yet
        const char* own;    // the desk's IMpbSerial (its last serial)
        std::optional<std::string> chosen;
        const char* printed;
    } cases[] = {
        {"first use: the desk's own", nullptr, "0000004", {}, "0000005"},
        {"first label ever", nullptr, "", {}, "0000001"},
        {"behind", "[IMpbSerial]\n902358909=0000041\n", "0000004", {}, "0000042"},
        {"no label yet on this desk", "[IMpbSerial]\n902358909=0000041\n", "", {}, "0000042"},
        {"equal", "[IMpbSerial]\n902358909=0000041\n", "0000041", {}, "0000042"},
        // No wrap: a desk whose own serial is larger has printed it; the
        // larger is the later, without asking the log.
        {"ahead", "[IMpbSerial]\n902358909=0000041\n", "0000049", {}, "0000050"},
        {"far ahead", "[IMpbSerial]\n902358909=0000001\n", "9000000", {}, "9000001"},
        {"chosen by the user", "[IMpbSerial]\n902358909=0000041\n", "0000041", "0000007",
         "0000007"},
        {"another Mailer ID's serial",
         "[IMpbSerial]\n912345678=0000900\n",
         "0000004",
         {},
         "0000005"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        if (c.shared != nullptr) {
            SetShared(c.shared);
        }
        AppSettings desk = Desk(c.own);
        EXPECT_EQ(Step(desk, c.chosen), c.printed);
        EXPECT_EQ(desk.IMpbSerial, c.printed);
        EXPECT_EQ(ProfileFile::Read(DeskFile()).Get("Values", "IMpbSerial"), c.printed);
        // Every case leaves the shared file holding exactly the printed serial, with no notice
        // raised.
        EXPECT_EQ(Shared(), c.printed);
        EXPECT_TRUE(notices_.empty());
        // The legacy serial file is not made for IMpb labels.
        EXPECT_FALSE(std::filesystem::exists(share.File(kSharedSerialFile)));
    }
    // The last case stepped 902358909 beside the other Mailer ID's entry, which must survive
    // untouched.
    EXPECT_EQ(Shared("912345678"), "0000900");
}

// The shared 9999999 is larger than the desk's own, so it is the one stepped, and the refusal
// changes neither the desk nor the shared file.
TEST_F(SharedImpbSerialTest, TheLastSharedSerialIsNeverWrapped) {
    SetShared("[IMpbSerial]\n902358909=9999999\n");
    AppSettings desk = Desk("0000004");
    const std::string before = test::ReadFile(DeskFile());
    EXPECT_THROW(Step(desk), UserError);
    EXPECT_EQ(desk.IMpbSerial, "0000004");
    EXPECT_EQ(test::ReadFile(DeskFile()), before);
    EXPECT_EQ(Shared(), "9999999");
}

// A lost or damaged IMpb serial file: refused, or recovered from the IMpb
// numbers of the Mailer ID in the shared log (kept as their 22 digits).
TEST_F(SharedImpbSerialTest, ALostFileIsRecoveredFromTheLogsImpbNumbers) {
    // The other desk steps 0000050 to 0000051, so the shared file has held this Mailer ID before
    // it is emptied.
    AppSettings other = Desk("0000050", kMailerId, "other");
    Step(other, {}, "other");
    SetShared("");
    const std::string path = share.File(kSharedImpbSerialFile);
    AppSettings desk = Desk("0000004");
    // Unlike a missing file, an empty one does not fall back to the desk's own serial: with
    // nothing in the log the step is refused.
    try {
        Step(desk);
        ADD_FAILURE() << "printed";
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The shared IMpb serial file " + path + " is empty, and the mailing log " +
                      LogPath() +
                      " holds no mailer of Mailer ID 902358909 to recover the last IMpb serial "
                      "from. Nothing was printed.\r\rPlease restore the file, or set the next "
                      "IMpb serial in the Mailer Number dialog.");
    }
    EXPECT_EQ(desk.IMpbSerial, "0000004");

    // The largest serial, 0000057, wins although 0000056 is logged after it. A row of another
    // Mailer ID, a 20-digit legacy number and a pre-printed form number are skipped.
    Logged({Number("0000050"), Number("0000057"), Number("0000056"),
            // Another Mailer ID, a legacy row, a pre-printed form: not this one's.
            Number("0000090", "912345678"), "7112 3456 7890 0000 0423", "9589071052700123456781"});
    EXPECT_EQ(Step(desk), "0000058");
    EXPECT_EQ(Shared(), "0000058");
    EXPECT_EQ(notices_,
              std::vector<std::string>{
                  "The shared IMpb serial file " + path +
                  " is empty. The last IMpb serial of Mailer ID 902358909 was recovered from the "
                  "mailing log " +
                  LogPath() +
                  ": 0000057. The next IMpb serial is 0000058, and the file keeps it again. "
                  "Label barcodes printed without a mailer are not in the log: if any were "
                  "printed after it, set the next IMpb serial in the Mailer Number dialog."});
}

// This fixture has no shared file at all, yet the log's 0000012345 outranks the desk's own
// 0000000001 and is stepped to 0000012346, with a notice.
TEST_F(SharedImpbSerialTest, TheLogOfASixDigitMailerIdGivesItsTenDigitSerials) {
    Logged({Number("0000012345", "123456"), Number("0000012344", "123456")});
    AppSettings desk = Desk("0000000001", "123456");
    EXPECT_EQ(Step(desk), "0000012346");
    ASSERT_EQ(notices_.size(), 1U);
    EXPECT_TRUE(notices_[0].starts_with("The shared IMpb serial file " +
                                        share.File(kSharedImpbSerialFile) +
                                        " holds no IMpb serial of Mailer ID 123456. The last "
                                        "IMpb serial of Mailer ID 123456 was recovered"))
        << notices_[0];
}

// Saving a desk whose own serial 0000004 is below the shared 0000041 leaves 0000041. Saving the
// user's 0000499 writes it, and another desk then continues at 0000500.
TEST_F(SharedImpbSerialTest, TheUsersChoiceSavedAtCloseIsSharedToo) {
    SetShared("[IMpbSerial]\n902358909=0000041\n");
    AppSettings desk = Desk("0000004");
    SaveSettingsAndChoice(desk, DeskFile());
    EXPECT_EQ(Shared(), "0000041");

    desk.IMpbSerial = "0000499";
    SaveSettingsAndChoice(desk, DeskFile());
    EXPECT_EQ(Shared(), "0000499");
    AppSettings other = Desk("0000041", kMailerId, "other");
    EXPECT_EQ(Step(other, {}, "other"), "0000500");
}

// The desk files are written first with no serial; each process then loads its own desk file and
// steps 40 times against the shared file.
TEST_F(SharedImpbSerialTest, TwoProcessesAtOnceNeverShareASerial) {
    constexpr int kDesks = 2;
    constexpr int kLabels = 40;
    for (int d = 0; d < kDesks; ++d) {
        Desk("", kMailerId, "desk" + std::to_string(d));
    }
    const auto serials = test::ExpectEachOnce(test::NumbersOfProgramsAtOnce(
        kDesks,
        [&](int d) {
            const std::string name = "desk" + std::to_string(d);
            AppSettings desk;
            LoadSettings(desk, DeskFile(name), {});
            std::vector<std::string> used;
            for (int i = 0; i < kLabels; ++i) {
                used.push_back(StepSequence(desk, DeskFile(name), ImpbSerialSequence(), {}));
            }
            return used;
        },
        share));
    EXPECT_EQ(serials.size(), static_cast<size_t>(kDesks * kLabels));
    // The serials are strings of equal width, so their order is numeric: the first must be 0000001
    // and the shared file must end on the highest.
    EXPECT_EQ(*serials.begin(), "0000001");
    EXPECT_EQ(Shared(), *serials.rbegin());
}

} // namespace
} // namespace vell3
