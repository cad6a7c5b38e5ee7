// The Mass Print loop over an address table.

#include "MassPrint.h"
#include "AddressTable.h"
#include "MailingTestSupport.h"
#include "PrintMessages.h"
#include "SettingsFile.h"
#include "TTzDbf.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace vell3::mailing {
namespace {

using namespace std::chrono_literals;

constexpr MailerNumberDialog kAsTheWindowRuns = MailerNumberDialog::SwitchedOnForTheRun;

class MassPrintTest : public test::MailingTest {
protected:
    void SetUp() override {
        MailingTest::SetUp();
        addresses::ConfigureAddressTable(table_);
        table_.SetDbfFileName(PathOf("people.dbf"));
        table_.Open();
        for (const char* name : {"Ann Lee", "Bob Roe", "Cy Poe"}) {
            table_.ClearRecord();
            table_.SetMField("address", {name, "1 Main St"});
            table_.SetField("city", "Dayton");
            table_.SetField("state", "OH");
            table_.SetField("zip", "45402-1234");
            ASSERT_TRUE(table_.ALock());
            table_.AppendRec();
            table_.UnLock();
        }
        table_.First();
        table_.Next();
        table_.Edit();
        table_.Delete(); // printed like the others until packed
    }

    PrintContext Context() {
        PrintContext context{.settings = settings_,
                             .settingsFile = SettingsPath(),
                             .logPath = LogPath(),
                             .senderLines = {"Sender", "", "", "", ""},
                             .callbacks = {},
                             .baseFont = {},
                             .logLockWait = 300ms};
        context.callbacks.error = [this](const std::string& message) {
            messages_.push_back(message);
        };
        context.callbacks.printed = [this](const std::string& grouped) {
            printed_.push_back(grouped);
            // The number on paper is already in the settings file.
            savedWhenPrinted_.push_back(SavedValue("SerialNum"));
        };
        return context;
    }

    MassPrintSteps Steps() {
        MassPrintSteps steps;
        MailerEntry fees;
        fees.re = "Case 9";
        steps.entry = [this, fees] { return EntryOfRecord(table_, fees); };
        steps.position = [this](std::uint32_t recNo, std::uint32_t count) {
            positions_.push_back(std::to_string(recNo) + "/" + std::to_string(count));
        };
        return steps;
    }

    tables::TTzDbf table_{"TzDbfAddress"};
    test::ObservedPage page_;
    std::vector<std::string> messages_;
    std::vector<std::string> printed_;
    std::vector<std::string> savedWhenPrinted_;
    std::vector<std::string> positions_;
};

TEST_F(MassPrintTest, EveryRecordPrintedLoggedAndSavedInTurn) {
    PrintContext context = Context();
    int asked = 0;
    context.callbacks.confirmMailerNumber = [&](AppSettings& settings) {
        // The first dialog ticks "Do not show this screen again".
        ++asked;
        settings.ShowMailerBeforePrint = false;
        return true;
    };
    const MassPrintResult result = RunMassPrint(table_, context, page_, Steps(), kAsTheWindowRuns);
    EXPECT_EQ(result.end, MassPrintEnd::Finished);
    EXPECT_EQ(result.printed, 3u);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(printed_,
              (std::vector<std::string>{"7112 3456 7890 0000 0423", "7112 3456 7890 0000 0430",
                                        "7112 3456 7890 0000 0447"}));
    EXPECT_EQ(savedWhenPrinted_, (std::vector<std::string>{"00000042", "00000043", "00000044"}));
    EXPECT_EQ(LoggedField("mailernum"), printed_);
    EXPECT_EQ(LoggedField("sentname0"), (std::vector<std::string>{"Ann Lee", "Bob Roe", "Cy Poe"}));
    EXPECT_EQ(LoggedField("re"), (std::vector<std::string>(3, "Case 9")));
    EXPECT_EQ(LoggedField("zip"), (std::vector<std::string>(3, "45402-1234")));
    EXPECT_EQ(positions_, (std::vector<std::string>{"1/3", "2/3", "3/3", "3/3"}));
    EXPECT_TRUE(messages_.empty());
}

// Into one PDF: the mailers are logged (and told as printed) only once the
// file is written, so the log never holds a mailer whose page does not exist.
TEST_F(MassPrintTest, IntoOnePdfTheRowsWaitForTheFile) {
    PrintContext context = Context();
    context.settings.ShowMailerBeforePrint = false;
    const std::string pdf = PathOf("run.pdf");
    std::vector<bool> fileWhenPrinted;
    context.callbacks.printed = [&](const std::string& grouped) {
        printed_.push_back(grouped);
        fileWhenPrinted.push_back(std::filesystem::exists(pdf));
    };
    MassPrintSteps steps = Steps();
    std::vector<std::size_t> rowsWhileDrawn;
    steps.position = [&](std::uint32_t, std::uint32_t) {
        rowsWhileDrawn.push_back(LoggedField("mailernum").size());
    };
    const MassPrintResult result = RunMassPrintToPdf(table_, context, QString::fromStdString(pdf),
                                                     72, steps, MailerNumberDialog::AsSettingsSay);
    EXPECT_EQ(result.end, MassPrintEnd::Finished);
    EXPECT_EQ(result.printed, 3u);
    EXPECT_EQ(rowsWhileDrawn, (std::vector<std::size_t>(4, 0)));
    EXPECT_EQ(fileWhenPrinted, (std::vector<bool>(3, true)));
    EXPECT_EQ(LoggedField("mailernum"), printed_);
    EXPECT_EQ(printed_.size(), 3u);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(context.heldRows, nullptr);
}

// A full disk when the one PDF file is written at the end: no page exists, so
// no row is logged, and the user is told which numbers were lost (they stay
// used: the settings file keeps the last).
TEST_F(MassPrintTest, IntoOnePdfAFileNotWrittenLogsNothing) {
    PrintContext context = Context();
    context.settings.ShowMailerBeforePrint = false;
    const std::string pdf = PathOf("run.pdf");
    // Room for the settings file, not for the PDF.
    tables::test::LimitFileSize(4000);
    const MassPrintResult result =
        RunMassPrintToPdf(table_, context, QString::fromStdString(pdf), 72, Steps(),
                          MailerNumberDialog::AsSettingsSay);
    tables::test::LimitFileSize(-1);
    EXPECT_EQ(result.end, MassPrintEnd::Failed);
    EXPECT_EQ(result.printed, 0u);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_TRUE(LoggedField("mailernum").empty());
    EXPECT_TRUE(printed_.empty());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].starts_with("Unable to write to " + pdf + ": ")) << messages_[0];
    EXPECT_TRUE(messages_[0].ends_with(
        "\r\rThe 3 mailers 7112 3456 7890 0000 0423 to 7112 3456 7890 0000 0447 were neither "
        "printed nor logged; their numbers are not used again."))
        << messages_[0];
    EXPECT_EQ(SavedValue("SerialNum"), "00000044");
}

// Into one PDF the run's numbers are kept in the settings file in one step
// before the first page (no page exists until the file is written), and the
// numbers not printed are handed back at the end. A number the user chooses
// in the dialog is kept on its own, as Print keeps it.
struct ReservedRunCase {
    const char* name;
    int cancelBefore;         // the mailer whose keepGoing says no (0: none)
    const char* chosenSecond; // the number typed for the second mailer ("" none)
    std::vector<std::string> savedBeforeEachMailer;
    std::vector<std::string> logged;
    const char* savedAtTheEnd;
};

class MassPrintReservation : public MassPrintTest,
                             public ::testing::WithParamInterface<ReservedRunCase> {};

TEST_P(MassPrintReservation, NumbersKeptOnceAndTheRestHandedBack) {
    const ReservedRunCase& c = GetParam();
    PrintContext context = Context();
    context.callbacks.printed = [this](const std::string& grouped) { printed_.push_back(grouped); };
    int asked = 0;
    context.callbacks.confirmMailerNumber = [&](AppSettings& settings) {
        if (++asked == 2 && *c.chosenSecond != '\0') {
            settings.SerialNum = c.chosenSecond;
        }
        return true;
    };
    MassPrintSteps steps = Steps();
    std::vector<std::string> savedBefore;
    steps.keepGoing = [&](std::uint32_t mailer, std::uint32_t) {
        savedBefore.push_back(SavedValue("SerialNum"));
        return static_cast<int>(mailer) != c.cancelBefore;
    };
    RunMassPrintToPdf(table_, context, QString::fromStdString(PathOf("run.pdf")), 72, steps,
                      kAsTheWindowRuns);
    EXPECT_EQ(savedBefore, c.savedBeforeEachMailer);
    EXPECT_EQ(LoggedField("mailernum"), c.logged);
    EXPECT_EQ(SavedValue("SerialNum"), c.savedAtTheEnd);
    EXPECT_EQ(context.settings.SerialNum, c.savedAtTheEnd);
    EXPECT_EQ(context.reservation, nullptr);
    EXPECT_TRUE(messages_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, MassPrintReservation,
    ::testing::Values(ReservedRunCase{"Whole",
                                      0,
                                      "",
                                      {"00000041", "00000044", "00000044"},
                                      {"7112 3456 7890 0000 0423", "7112 3456 7890 0000 0430",
                                       "7112 3456 7890 0000 0447"},
                                      "00000044"},
                      ReservedRunCase{"CancelledAfterOne",
                                      2,
                                      "",
                                      {"00000041", "00000044"},
                                      {"7112 3456 7890 0000 0423"},
                                      "00000042"},
                      ReservedRunCase{"NumberChosenForTheSecond",
                                      0,
                                      "00000100",
                                      {"00000041", "00000044", "00000100"},
                                      {"7112 3456 7890 0000 0423", "7112 3456 7890 0000 1000",
                                       "7112 3456 7890 0000 1017"},
                                      "00000101"}),
    [](const ::testing::TestParamInfo<ReservedRunCase>& info) { return info.param.name; });

// The dialog is shown at least before the first mailer of every run, and
// before each further one until "Do not show" is ticked.
TEST_F(MassPrintTest, DialogCancelledBeforeTheSecondMailer) {
    PrintContext context = Context();
    int asked = 0;
    context.callbacks.confirmMailerNumber = [&](AppSettings&) { return ++asked == 1; };
    const MassPrintResult result = RunMassPrint(table_, context, page_, Steps(), kAsTheWindowRuns);
    EXPECT_EQ(result.end, MassPrintEnd::Stopped);
    EXPECT_EQ(result.printed, 1u);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(settings_.SerialNum, "00000042");
    EXPECT_EQ(SavedValue("SerialNum"), "00000042");
    EXPECT_EQ(LoggedField("mailernum").size(), 1u);
    EXPECT_EQ(table_.RecNo(), 2u);
}

TEST_F(MassPrintTest, CancelBetweenMailersUsesNoFurtherNumber) {
    PrintContext context = Context();
    MassPrintSteps steps = Steps();
    steps.keepGoing = [](std::uint32_t mailer, std::uint32_t total) {
        EXPECT_EQ(total, 3u);
        return mailer < 3;
    };
    const MassPrintResult result = RunMassPrint(table_, context, page_, steps, kAsTheWindowRuns);
    EXPECT_EQ(result.end, MassPrintEnd::Cancelled);
    EXPECT_EQ(result.printed, 2u);
    EXPECT_EQ(settings_.SerialNum, "00000043");
    EXPECT_EQ(LoggedField("mailernum").size(), 2u);
}

TEST_F(MassPrintTest, AllZeroCustomerIdStopsInTheRunsOwnWords) {
    settings_.CustID = kUnsetCustomerId;
    PrintContext context = Context();
    const MassPrintResult result = RunMassPrint(table_, context, page_, Steps(), kAsTheWindowRuns);
    EXPECT_EQ(result.end, MassPrintEnd::Stopped);
    EXPECT_EQ(result.printed, 0u);
    EXPECT_EQ(messages_, std::vector<std::string>{kMassPrintZeroCustomerIdMessage});
    EXPECT_EQ(std::string(kMassPrintZeroCustomerIdMessage),
              "You can not print a Mailer with \"00-000-0000\" as a Customer ID. (DUNS No.)\r\n"
              "Please enter in a Customer ID (DUNS No.), and try again.");
    EXPECT_EQ(settings_.SerialNum, "00000041");
    EXPECT_TRUE(page_.Events().empty());
    // The context's own wording is back for the Print command.
    context.callbacks.error(kZeroCustomerIdMessage);
    EXPECT_EQ(messages_.back(), kZeroCustomerIdMessage);
}

// A printer failing on the second mailer ends the run there; its number
// stays used and the first mailer stays logged.
TEST_F(MassPrintTest, PrinterFailureEndsTheRunAtThatRecord) {
    PrintContext context = Context();
    int begun = 0;
    page_.onBegin = [&] {
        if (++begun == 2) {
            page_.FailBegin("The printer is out of paper.");
        }
    };
    const MassPrintResult result = RunMassPrint(table_, context, page_, Steps(), kAsTheWindowRuns);
    EXPECT_EQ(result.end, MassPrintEnd::Failed);
    EXPECT_EQ(result.printed, 1u);
    EXPECT_EQ(settings_.SerialNum, "00000043");
    EXPECT_EQ(LoggedField("mailernum").size(), 1u);
    EXPECT_EQ(messages_, std::vector<std::string>{"The printer is out of paper."});
}

// One print job per mailer: each number is kept by the sequence journal
// before its page goes out, so the settings file itself is written whole only
// once, when the run ends, whichever way it ends.
struct PerMailerRunCase {
    const char* name;
    int cancelBefore; // the mailer whose keepGoing says no (0: none)
    int failOn;       // the page whose printer fails (0: none)
    std::vector<std::string> savedAtEachPage;
    const char* savedAtTheEnd;
};

class MassPrintPerMailer : public MassPrintTest,
                           public ::testing::WithParamInterface<PerMailerRunCase> {};

TEST_P(MassPrintPerMailer, EachNumberJournalledAndTheFileWrittenOnceAtTheEnd) {
    const PerMailerRunCase& c = GetParam();
    PrintContext context = Context();
    MassPrintSteps steps = Steps();
    steps.keepGoing = [&](std::uint32_t mailer, std::uint32_t) {
        return static_cast<int>(mailer) != c.cancelBefore;
    };
    std::vector<std::string> savedAtPage;
    std::vector<std::string> fileAtPage;
    int begun = 0;
    page_.onBegin = [&] {
        savedAtPage.push_back(SavedValue("SerialNum"));
        fileAtPage.push_back(ProfileFile::Read(SettingsPath()).Get("Values", "SerialNum").value());
        if (++begun == c.failOn) {
            page_.FailBegin("The printer is out of paper.");
        }
    };
    RunMassPrint(table_, context, page_, steps, kAsTheWindowRuns);
    EXPECT_EQ(savedAtPage, c.savedAtEachPage);
    EXPECT_EQ(fileAtPage, std::vector<std::string>(c.savedAtEachPage.size(), "00000041"));
    EXPECT_EQ(ProfileFile::Read(SettingsPath()).Get("Values", "SerialNum"), c.savedAtTheEnd);
    EXPECT_TRUE(ReadSequenceJournal(SettingsPath()).Empty());
    EXPECT_EQ(settings_.SerialNum, c.savedAtTheEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, MassPrintPerMailer,
    ::testing::Values(
        PerMailerRunCase{"Finished", 0, 0, {"00000042", "00000043", "00000044"}, "00000044"},
        PerMailerRunCase{"Cancelled", 3, 0, {"00000042", "00000043"}, "00000043"},
        PerMailerRunCase{"PrinterFailed", 0, 2, {"00000042", "00000043"}, "00000043"}),
    [](const ::testing::TestParamInfo<PerMailerRunCase>& info) { return info.param.name; });

// Whether a run switches the Mailer Number dialog on is the caller's choice,
// stated in the call; the window and vell3-cli switch it on.
TEST_F(MassPrintTest, TheDialogIsSwitchedOnOnlyWhenTheCallerSaysSo) {
    const struct {
        MailerNumberDialog dialog;
        bool shownBefore;
        int asked;
        bool shownAfter;
    } cases[] = {
        {MailerNumberDialog::AsSettingsSay, false, 0, false},
        {MailerNumberDialog::AsSettingsSay, true, 3, true},
        {MailerNumberDialog::SwitchedOnForTheRun, false, 3, true},
        {MailerNumberDialog::SwitchedOnForTheRun, true, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.dialog)) + " " +
                     std::to_string(c.shownBefore));
        settings_.ShowMailerBeforePrint = c.shownBefore;
        PrintContext context = Context();
        int asked = 0;
        context.callbacks.confirmMailerNumber = [&](AppSettings&) {
            ++asked;
            return true;
        };
        const MassPrintResult result = RunMassPrint(table_, context, page_, Steps(), c.dialog);
        EXPECT_EQ(result.end, MassPrintEnd::Finished);
        EXPECT_EQ(result.printed, 3u);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(settings_.ShowMailerBeforePrint, c.shownAfter);
    }
}

TEST_F(MassPrintTest, QuestionCountsEveryRecord) {
    EXPECT_EQ(MassPrintQuestion(table_.RecCount()),
              "You are about to print 3 labels.\n\rWould you like to continue?");
}

TEST_F(MassPrintTest, EntryOfARecordTakesItsMemoLinesAndFields) {
    table_.Last();
    table_.Edit();
    table_.SetFieldAsMemoText("address", "One\r\nTwo\r\n\r\nFour\r\nFive");
    table_.Post();
    MailerEntry fees;
    fees.postage = "      0.39";
    const MailerEntry entry = EntryOfRecord(table_, fees);
    EXPECT_EQ(entry.recipientLines, (std::vector<std::string>{"One", "Two", "", "Four"}));
    EXPECT_EQ(entry.city, "Dayton");
    EXPECT_EQ(entry.state, "OH");
    EXPECT_EQ(entry.zip, "45402-1234");
    EXPECT_EQ(entry.postage, "      0.39");
}

} // namespace
} // namespace vell3::mailing
