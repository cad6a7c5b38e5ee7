// Desks sharing a DataFolder settle the serial of one customer ID: the shared
// serial is the authority, the desk's own serial counts only when the user
// chose it or the shared log shows it used later, and a lost or damaged serial
// file is refused unless the shared log gives the last serial back.

#include "SharedSerial.h"
#include "LabelNumber.h"
#include "LockWaits.h"
#include "LogTable.h"
#include "MailerSequence.h"
#include "ProfileFile.h"
#include "ProgramsAtOnce.h"
#include "SequenceStep.h"
#include "SettingsFile.h"
#include "TempFolder.h"
#include "UserError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vell3 {
namespace {

constexpr const char* kDigits = "123456789";

TEST(LaterSerial, CountsUpAndWrapsPast99999999) {
    const struct {
        const char* a;
        const char* b;
        const char* later;
    } cases[] = {
        {"00000005", "00000003", "00000005"},
        {"00000003", "00000005", "00000005"},
        {"00000007", "00000007", "00000007"},
        // After 99999999 comes 00000001.
        {"00000001", "99999999", "00000001"},
        {"99999999", "00000001", "00000001"},
        {"00000002", "99999998", "00000002"},
        {"99999990", "00000003", "00000003"},
        // 00000000 (a fresh sequence) stands where 99999999 does.
        {"00000000", "00000001", "00000001"},
        {"00000001", "00000000", "00000001"},
        // Far apart without a wrap between them.
        {"40000000", "00000002", "40000000"},
        // Not a serial: the other one holds.
        {"abc", "00000009", "00000009"},
        {"00000009", "", "00000009"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LaterSerial(c.a, c.b), c.later) << c.a << " " << c.b;
    }
}

TEST(LatestSerial, TheLastUsedOrOneAfterIt) {
    EXPECT_EQ(LatestSerial({"00000003", "00000005", "00000004"}), "00000005");
    EXPECT_EQ(LatestSerial({"99999998", "99999999", "00000001"}), "00000001");
    EXPECT_EQ(LatestSerial({}), "");
}

class SharedSerialTest : public ::testing::Test {
protected:
    test::TempFolder share;
    test::TempFolder desks;
    std::vector<std::string> notices_;

    std::string DeskFile(const std::string& name = "desk") const {
        return desks.File(name + ".ini");
    }
    // A desk's settings as it loaded them from its own settings file.
    AppSettings Desk(const std::string& serial, const std::string& customerId = "12-345-6789",
                     const std::string& name = "desk") const {
        test::WriteFile(DeskFile(name), "[Values]\nCustID=" + customerId + "\nSerialNum=" + serial +
                                            "\n[System Path]\nDataFolder=" + share.Path() + "\n");
        AppSettings s;
        s.ProgramFolder = "/usr/share/vell3/";
        s.LocalDataFolder = "/nonexistent/local/";
        LoadSettings(s, DeskFile(name), {});
        return s;
    }
    std::string Step(AppSettings& desk, const std::optional<std::string>& chosen = {},
                     const std::string& name = "desk") {
        return StepSequence(desk, DeskFile(name), SerialSequence(), chosen,
                            [this](const std::string& message) { notices_.push_back(message); });
    }
    std::string DeskSaved(const std::string& name = "desk") const {
        return ProfileFile::Read(DeskFile(name)).Get("Values", "SerialNum").value_or("<none>");
    }
    std::optional<std::string> Shared(const char* key = kDigits) const {
        return ProfileFile::Read(share.File(kSharedSerialFile)).Get("LastSerial", key);
    }
    void SetShared(const std::string& content) const {
        test::WriteFile(share.File(kSharedSerialFile), content);
    }
    std::string LogPath() const { return share.File("Reports/report3.dbf"); }
    // Mailers of the customer ID in the shared log, in this order.
    void Logged(const std::vector<std::string>& serials, const char* digits = kDigits) const {
        std::filesystem::create_directories(share.File("Reports"));
        for (const std::string& serial : serials) {
            log::LogRecord record;
            record.sentname[0] = "Ann Lee";
            record.mailernum = GroupLabelNumber(BuildLabelNumber(digits, serial));
            record.rdate = {2026, 1, 2};
            ASSERT_TRUE(log::AppendLogRecord(LogPath(), record));
        }
    }
    void Clean() {
        std::filesystem::remove_all(share.File("Reports"));
        std::filesystem::remove(share.File(kSharedSerialFile));
        std::filesystem::remove(share.File(kSharedSerialLockFile));
        notices_.clear();
    }
};

// Once a shared serial exists it is the authority.
TEST_F(SharedSerialTest, TheSharedSerialSteppedUnlessTheDeskChoseOrUsedItsOwnLater) {
    const struct {
        const char* name;
        const char* shared; // the file's content; nullptr: none yet
        const char* own;    // the desk's SerialNum (its last serial)
        std::vector<std::string> logged;
        std::optional<std::string> chosen;
        const char* printed;
    } cases[] = {
        {"first use: the desk's own", nullptr, "00000004", {}, {}, "00000005"},
        {"behind", "[LastSerial]\n123456789=00000041\n", "00000004", {}, {}, "00000042"},
        {"equal", "[LastSerial]\n123456789=00000041\n", "00000041", {}, {}, "00000042"},
        {"ahead but not used",
         "[LastSerial]\n123456789=00000041\n",
         "00000049",
         {},
         {},
         "00000042"},
        {"a new desk far behind",
         "[LastSerial]\n123456789=50000001\n",
         "00000000",
         {},
         {},
         "50000002"},
        {"ahead and used after the shared one",
         "[LastSerial]\n123456789=00000041\n",
         "00000049",
         {"00000040", "00000041", "00000048", "00000049"},
         {},
         "00000050"},
        {"used, but before the shared one",
         "[LastSerial]\n123456789=00000041\n",
         "00000049",
         {"00000049", "00000041"},
         {},
         "00000042"},
        {"chosen by the user",
         "[LastSerial]\n123456789=00000041\n",
         "00000041",
         {},
         "00000070",
         "00000070"},
        {"wraps", "[LastSerial]\n123456789=99999999\n", "99999990", {}, {}, "00000001"},
        {"typed with dashes by an earlier version",
         "[LastSerial]\n12-345-6789=00000041\n",
         "00000004",
         {},
         {},
         "00000042"},
        {"typed both ways: the later",
         "[LastSerial]\n12-345-6789=00000041\n123456789=00000043\n",
         "00000004",
         {},
         {},
         "00000044"},
        {"another customer ID's serial",
         "[LastSerial]\n987654321=00000900\n",
         "00000004",
         {},
         {},
         "00000005"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        if (c.shared != nullptr) {
            SetShared(c.shared);
        }
        Logged(c.logged);
        AppSettings desk = Desk(c.own);
        EXPECT_EQ(Step(desk, c.chosen), c.printed);
        EXPECT_EQ(desk.SerialNum, c.printed);
        EXPECT_EQ(DeskSaved(), c.printed);
        EXPECT_EQ(Shared(), c.printed);
        EXPECT_TRUE(notices_.empty());
    }
    // The key written in the typed form stays up to date for earlier versions,
    // and other customer IDs' entries stay.
    EXPECT_EQ(Shared("12-345-6789"), std::nullopt);
    EXPECT_EQ(Shared("987654321"), "00000900");
    Clean();
    SetShared("[LastSerial]\n12-345-6789=00000041\n");
    AppSettings desk = Desk("00000004");
    Step(desk);
    EXPECT_EQ(Shared("12-345-6789"), "00000042");
    EXPECT_EQ(Shared(), "00000042");
}

// "123456789" and "12-345-6789" are one customer ID: desks that typed it
// either way share one sequence.
TEST_F(SharedSerialTest, OneCustomerIdHowEverItIsTyped) {
    AppSettings dashed = Desk("00000000", "12-345-6789", "dashed");
    AppSettings plain = Desk("00000000", "123456789", "plain");
    std::set<std::string> used;
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(used.insert(Step(dashed, {}, "dashed")).second);
        EXPECT_TRUE(used.insert(Step(plain, {}, "plain")).second);
    }
    EXPECT_EQ(*used.begin(), "00000001");
    EXPECT_EQ(*used.rbegin(), "00000010");
    EXPECT_EQ(Shared(), "00000010");
}

// A serial file that is damaged, emptied or deleted: refused and named, unless
// the shared log gives the customer ID's last serial back.
TEST_F(SharedSerialTest, ALostOrDamagedSerialFileIsRefusedOrRecoveredFromTheLog) {
    const struct {
        const char* name;
        std::function<void()> damage;
        const char* why;
    } cases[] = {
        {"emptied", [this] { SetShared(""); }, "is empty"},
        {"blanks only", [this] { SetShared("\n  \n"); }, "is empty"},
        {"binary", [this] { SetShared(std::string("[Last\0\0\0", 8)); }, "is damaged"},
        {"no section", [this] { SetShared("[LastSer"); }, "is damaged"},
        {"a damaged entry", [this] { SetShared("[LastSerial]\n123456789=12x\n"); }, "is damaged"},
        {"deleted", [this] { std::filesystem::remove(share.File(kSharedSerialFile)); },
         "was deleted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        // Kept once, then other desks printed: the desk lags behind.
        AppSettings other = Desk("00000050", "12-345-6789", "other");
        Step(other, {}, "other");
        c.damage();
        const std::string path = share.File(kSharedSerialFile);
        AppSettings desk = Desk("00000004");
        const std::string before = test::ReadFile(DeskFile());
        try {
            Step(desk);
            ADD_FAILURE() << "printed";
        } catch (const UserError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "The shared serial file " + path + " " + c.why + ", and the mailing log " +
                          LogPath() +
                          " holds no mailer of customer ID 123456789 to recover the last serial "
                          "from. Nothing was printed.\r\rPlease restore the file, or set the next "
                          "serial in the Mailer Number dialog.");
        }
        EXPECT_EQ(desk.SerialNum, "00000004");
        EXPECT_EQ(test::ReadFile(DeskFile()), before);

        // The log holds the customer ID's mailers: the latest is recovered.
        Logged({"00000050", "00000057", "00000056"});
        Logged({"00000900"}, "987654321");
        EXPECT_EQ(Step(desk), "00000058");
        EXPECT_EQ(Shared(), "00000058");
        EXPECT_EQ(notices_, std::vector<std::string>{
                                "The shared serial file " + path + " " + c.why +
                                ". The last serial of customer ID 123456789 was recovered from "
                                "the mailing log " +
                                LogPath() +
                                ": 00000057. The next serial is 00000058, and the file keeps it "
                                "again. Label barcodes printed without a mailer are not in the "
                                "log: if any were printed after it, set the next serial in the "
                                "Mailer Number dialog."});
        // Whole again: the next step needs no log.
        notices_.clear();
        EXPECT_EQ(Step(desk), "00000059");
        EXPECT_TRUE(notices_.empty());
    }
}

// A customer ID the serial file never kept starts from the desk's own serial,
// or, when the shared log holds its mailers, from the latest of them (told).
TEST_F(SharedSerialTest, ACustomerIdNotKeptYet) {
    SetShared("[LastSerial]\n987654321=00000900\n");
    AppSettings desk = Desk("00000004");
    EXPECT_EQ(Step(desk), "00000005");
    EXPECT_TRUE(notices_.empty());

    Clean();
    Logged({"00000030", "00000031"});
    desk = Desk("00000004");
    EXPECT_EQ(Step(desk), "00000032");
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_TRUE(notices_[0].starts_with("The shared serial file " + share.File(kSharedSerialFile) +
                                        " holds no serial of customer ID 123456789. The last "
                                        "serial of customer ID 123456789 was recovered"))
        << notices_[0];
}

// The user's choice in a dialog needs no recovery: it is kept as the shared
// serial, also in place of a damaged file.
TEST_F(SharedSerialTest, TheUsersChoiceRewritesADamagedFile) {
    std::string damaged = "[LastSerial]\n987654321=00000900\n123456789=1x";
    damaged += std::string(2, '\0') + "\n";
    SetShared(damaged);
    AppSettings desk = Desk("00000004");
    EXPECT_EQ(Step(desk, std::string("00000300")), "00000300");
    EXPECT_EQ(Shared(), "00000300");
    // What could still be read of the file stays.
    EXPECT_EQ(Shared("987654321"), "00000900");
    EXPECT_EQ(Step(desk), "00000301");
}

// A serial the user set in the Options menu's dialog and did not print with
// yet reaches the shared serial when the window closes (the save of the whole
// settings), so every desk goes on from it; an unchanged serial leaves the
// shared one alone.
TEST_F(SharedSerialTest, TheUsersChoiceSavedAtCloseIsSharedToo) {
    SetShared("[LastSerial]\n123456789=00000041\n");
    AppSettings desk = Desk("00000004");
    SaveSettingsAndChoice(desk, DeskFile());
    EXPECT_EQ(Shared(), "00000041");
    EXPECT_EQ(DeskSaved(), "00000004");

    desk.SerialNum = "00000499"; // the dialog confirmed 00000500 as the next one
    SaveSettingsAndChoice(desk, DeskFile());
    EXPECT_EQ(Shared(), "00000499");
    EXPECT_EQ(DeskSaved(), "00000499");
    AppSettings other = Desk("00000041", "12-345-6789", "other");
    EXPECT_EQ(Step(other, {}, "other"), "00000500");

    // The shared folder out of reach: the settings are saved all the same.
    desk.SerialNum = "00000700";
    std::filesystem::create_directories(share.File("gone"));
    desk.DataFolder = share.File("gone/missing/");
    EXPECT_THROW(SaveSettingsAndChoice(desk, DeskFile()), UserError);
    EXPECT_EQ(DeskSaved(), "00000700");
}

TEST_F(SharedSerialTest, WithoutSharedFolderOrInPrePrintedModeOnlyTheSettingsAreSaved) {
    SetShared("[LastSerial]\n123456789=00000041\n");
    AppSettings own = Desk("00000004");
    own.DataFolder.reset();
    EXPECT_EQ(Step(own), "00000005");
    AppSettings emptyKey = Desk("00000004");
    emptyKey.DataFolder = "";
    EXPECT_EQ(Step(emptyKey), "00000005");
    AppSettings prePrinted = Desk("00000004");
    prePrinted.PrintBarCode = false;
    prePrinted.MailerNum = "71123456789000000418";
    EXPECT_EQ(StepSequence(prePrinted, DeskFile(), PrePrintedSequence(), {}),
              "71123456789000000423");
    EXPECT_EQ(prePrinted.SerialNum, "00000004");
    EXPECT_EQ(Shared(), "00000041");
}

TEST_F(SharedSerialTest, SharedFileThatCannotBeWrittenStopsBeforeTheSettings) {
    // A folder where the file should be: no write can replace it.
    std::filesystem::create_directories(share.File(std::string(kSharedSerialFile) + "/inner"));
    AppSettings desk = Desk("00000005");
    const std::string before = test::ReadFile(DeskFile());
    try {
        Step(desk, std::string("00000006"));
        ADD_FAILURE() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + share.File(kSharedSerialFile));
    }
    EXPECT_EQ(test::ReadFile(DeskFile()), before);
    EXPECT_EQ(desk.SerialNum, "00000005");
}

TEST_F(SharedSerialTest, LockFileThatCannotBeOpenedStopsBeforeEverything) {
    // A folder where the lock file should be: it can be neither opened nor made.
    std::filesystem::create_directories(share.File(kSharedSerialLockFile));
    SetShared("[LastSerial]\n123456789=00000041\n");
    AppSettings desk = Desk("00000005");
    const std::string before = test::ReadFile(DeskFile());
    const auto start = std::chrono::steady_clock::now();
    try {
        Step(desk);
        ADD_FAILURE() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to open " + share.File(kSharedSerialLockFile));
    }
    // Not a lock another desk holds: no waiting for it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, tables::kSharedSerialLockWait / 10);
    EXPECT_EQ(test::ReadFile(DeskFile()), before);
    EXPECT_EQ(desk.SerialNum, "00000005");
    EXPECT_EQ(Shared(), "00000041");
}

TEST_F(SharedSerialTest, WaitsWhileAnotherDeskHoldsTheLock) {
    const int fd = ::open(share.File(kSharedSerialLockFile).c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_len = 1;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);

    std::atomic<bool> saved = false;
    AppSettings desk = Desk("00000005");
    std::thread other([&] {
        Step(desk);
        saved = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(saved) << "saved while another desk held the lock";
    EXPECT_EQ(DeskSaved(), "00000005");
    ::close(fd);
    other.join();
    EXPECT_TRUE(saved);
    EXPECT_EQ(DeskSaved(), "00000006");
}

// Two desks (two processes, each with settings of its own) step and keep the
// same customer ID's sequence at once: no serial is handed out twice.
TEST_F(SharedSerialTest, TwoProcessesAtOnceNeverShareASerial) {
    constexpr int kDesks = 2;
    constexpr int kMailers = 50;
    for (int d = 0; d < kDesks; ++d) {
        Desk("00000000", "12-345-6789", "desk" + std::to_string(d));
    }
    const auto serials = test::ExpectEachOnce(test::NumbersOfProgramsAtOnce(
        kDesks,
        [&](int d) {
            const std::string name = "desk" + std::to_string(d);
            AppSettings desk;
            LoadSettings(desk, DeskFile(name), {});
            std::vector<std::string> used;
            for (int i = 0; i < kMailers; ++i) {
                used.push_back(StepSequence(desk, DeskFile(name), SerialSequence(), {}));
            }
            return used;
        },
        share));
    EXPECT_EQ(serials.size(), static_cast<size_t>(kDesks * kMailers));
    EXPECT_EQ(Shared(), *serials.rbegin());
}

} // namespace
} // namespace vell3
