// The Print command after its dialogs: the sequence kept before the number
// goes on paper, the log checked before and written after, and every refusal
// leaving exactly what it should.

#include "PrintJob.h"
#include "LockHolder.h"
#include "MailingTestSupport.h"
#include "PrintMessages.h"
#include "SettingsFile.h"

#include <chrono>
#include <filesystem>

namespace vell3::mailing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kGrouped42 = "7112 3456 7890 0000 0423";

class PrintJobTest : public test::MailingTest {
protected:
    PrintContext Context() {
        PrintContext context{.settings = settings_,
                             .settingsFile = SettingsPath(),
                             .logPath = LogPath(),
                             .senderLines = {"Ambervale", "", "", "", ""},
                             .callbacks = {},
                             .baseFont = {},
                             .logLockWait = 300ms};
        context.callbacks.error = [this](const std::string& message) {
            messages_.push_back(message);
        };
        context.callbacks.printed = [this](const std::string& grouped) {
            printed_.push_back(grouped);
            rowsWhenPrinted_ = LoggedField("mailernum").size();
        };
        return context;
    }

    static MailerEntry Entry(const std::string& name = "John Smith") {
        MailerEntry entry;
        entry.recipientLines = {name, "4 Elm Rd"};
        entry.city = "Boston";
        entry.state = "MA";
        entry.zip = "02134-1234";
        entry.postage = "      0.39";
        entry.certFee = "      2.40";
        entry.returnFee = "      1.85";
        entry.total = "      4.64";
        return entry;
    }

    test::ObservedPage page_;
    std::vector<std::string> messages_;
    std::vector<std::string> printed_;
    std::size_t rowsWhenPrinted_ = 99;
};

// SerialNum 00000041: the mailer carries serial 00000042, which the settings
// file holds before the page begins, and the log gets its grouped number.
TEST_F(PrintJobTest, StepsSavesPrintsThenLogs) {
    std::string serialAtBegin;
    bool logAtBegin = false;
    page_.onBegin = [&] {
        serialAtBegin = SavedValue("SerialNum");
        logAtBegin = std::filesystem::exists(LogPath());
    };
    PrintContext context = Context();
    const PrintResult result = RunPrintCommand(context, Entry(), page_);
    EXPECT_EQ(result.outcome, PrintOutcome::Printed);
    EXPECT_EQ(result.groupedNumber, kGrouped42);
    EXPECT_EQ(serialAtBegin, "00000042");
    EXPECT_TRUE(logAtBegin);
    EXPECT_EQ(settings_.SerialNum, "00000042");
    EXPECT_EQ(printed_, std::vector<std::string>{kGrouped42});
    EXPECT_EQ(rowsWhenPrinted_, 0u);
    EXPECT_EQ(LoggedField("mailernum"), std::vector<std::string>{kGrouped42});
    EXPECT_EQ(LoggedField("sentname0"), std::vector<std::string>{"John Smith"});
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(page_.Events(), (std::vector<RecordingPage::Event>{RecordingPage::Event::Begin,
                                                                 RecordingPage::Event::End}));
}

// The Mailer Number dialog sees the number to be used; its Cancel puts the
// sequence back and prints nothing, its OK prints.
TEST_F(PrintJobTest, TheMailerNumberDialogDecides) {
    settings_.ShowMailerBeforePrint = true;
    const std::string fileBefore = tables::test::ReadFileBytes(SettingsPath());
    std::string shown;
    PrintContext context = Context();
    context.callbacks.confirmMailerNumber = [&](AppSettings& settings) {
        shown = settings.SerialNum;
        return false;
    };
    EXPECT_EQ(RunPrintCommand(context, Entry(), page_).outcome, PrintOutcome::Cancelled);
    EXPECT_EQ(shown, "00000042");
    EXPECT_EQ(settings_.SerialNum, "00000041");
    EXPECT_EQ(tables::test::ReadFileBytes(SettingsPath()), fileBefore);
    EXPECT_TRUE(page_.Events().empty());
    EXPECT_TRUE(LoggedField("mailernum").empty());

    // "Do not show this screen again" with OK: printed, and not asked again.
    int asked = 0;
    context.callbacks.confirmMailerNumber = [&](AppSettings& settings) {
        ++asked;
        settings.ShowMailerBeforePrint = false;
        return true;
    };
    EXPECT_EQ(RunPrintCommand(context, Entry(), page_).outcome, PrintOutcome::Printed);
    EXPECT_EQ(RunPrintCommand(context, Entry(), page_).outcome, PrintOutcome::Printed);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(LoggedField("mailernum").size(), 2u);
}

// Another program on the same settings file (a vell3-cli script) printed
// meanwhile: the dialog shows the number after the one it saved, and a number
// confirmed as shown is only "the next one": if the script printed again while
// the dialog was open, the mailer gets the number after that.
TEST_F(PrintJobTest, TheNumberFollowsWhatOtherProgramsSaved) {
    settings_.ShowMailerBeforePrint = true;
    const auto scriptSaves = [this](const char* serial) {
        AppSettings script;
        LoadSettings(script, SettingsPath(), {});
        script.SerialNum = serial;
        SaveSettings(script, SettingsPath());
    };
    scriptSaves("00000060");
    std::vector<std::string> shown;
    PrintContext context = Context();
    context.callbacks.confirmMailerNumber = [&](AppSettings& settings) {
        shown.push_back(settings.SerialNum);
        if (shown.size() == 2) {
            scriptSaves("00000070");
        }
        return true;
    };
    EXPECT_EQ(RunPrintCommand(context, Entry(), page_).outcome, PrintOutcome::Printed);
    EXPECT_EQ(RunPrintCommand(context, Entry(), page_).outcome, PrintOutcome::Printed);
    EXPECT_EQ(shown, (std::vector<std::string>{"00000061", "00000062"}));
    EXPECT_EQ(SavedValue("SerialNum"), "00000071");
    EXPECT_EQ(settings_.SerialNum, "00000071");
    EXPECT_EQ(printed_,
              (std::vector<std::string>{"7112 3456 7890 0000 0614", "7112 3456 7890 0000 0713"}));
}

// A number the user typed into the dialog (a serial set on purpose, a new pad
// of pre-printed forms, or the other counting direction) is the user's choice:
// printed as it is, whatever another program saved meanwhile.
TEST_F(PrintJobTest, ANumberChangedInTheDialogIsTheUsersChoice) {
    settings_.ShowMailerBeforePrint = true;
    PrintContext context = Context();
    const auto scriptSaves = [this](const char* key, const char* value) {
        AppSettings script;
        LoadSettings(script, SettingsPath(), {});
        (std::string(key) == "SerialNum" ? script.SerialNum : script.MailerNum) = value;
        SaveSettings(script, SettingsPath());
    };
    context.callbacks.confirmMailerNumber = [&](AppSettings& settings) {
        scriptSaves("SerialNum", "00000070");
        settings.SerialNum = "00000500";
        return true;
    };
    EXPECT_EQ(RunPrintCommand(context, Entry(), page_).outcome, PrintOutcome::Printed);
    EXPECT_EQ(SavedValue("SerialNum"), "00000500");
    EXPECT_EQ(printed_.back(), "7112 3456 7890 0000 5008");

    settings_.PrintBarCode = false;
    settings_.MailerNum = "71123456789000000500";
    SaveSettings(settings_, SettingsPath());
    context.callbacks.confirmMailerNumber = [&](AppSettings& settings) {
        scriptSaves("MailerNum", "71123456789000000900");
        EXPECT_EQ(settings.MailerNum, "71123456789000000515");
        settings.Increment = false; // the pile is the other way round
        return true;
    };
    EXPECT_EQ(RunPrintCommand(context, Entry(), page_).outcome, PrintOutcome::Printed);
    EXPECT_EQ(printed_.back(), "7112 3456 7890 0000 0515");
    context.callbacks.confirmMailerNumber = [](AppSettings&) { return true; };
    EXPECT_EQ(RunPrintCommand(context, Entry(), page_).outcome, PrintOutcome::Printed);
    EXPECT_EQ(printed_.back(), "7112 3456 7890 0000 0508");
    EXPECT_EQ(SavedValue("MailerNum"), "71123456789000000508");
}

// Settings values that would print a wrong number are refused with the field,
// the value and the file, before anything is stepped or printed.
TEST_F(PrintJobTest, SettingsThatCannotNumberAMailerAreRefused) {
    const struct {
        bool barcode;
        const char* custId;
        const char* serial;
        const char* mailerNum;
        std::string message;
    } cases[] = {
        {true, "12-345-6789", "-5", "71000000000000000000",
         "SerialNum=-5 in " + SettingsPath() +
             " is not an identifier serial number of eight digits."},
        {true, "12-345-6789", "123456789", "71000000000000000000",
         "SerialNum=123456789 in " + SettingsPath() +
             " is not an identifier serial number of eight digits."},
        {true, "12-3x5-6789", "00000041", "71000000000000000000",
         "CustID=12-3x5-6789 in " + SettingsPath() +
             " is not a customer ID (DUNS number) of nine digits, as 00-000-0000."},
        {false, "12-345-6789", "00000041", "7112345678900000042",
         "MailerNum=7112345678900000042 in " + SettingsPath() +
             " is not a mailer number of 20 digits."},
    };
    PrintContext context = Context();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        settings_.PrintBarCode = c.barcode;
        settings_.CustID = c.custId;
        settings_.SerialNum = c.serial;
        settings_.MailerNum = c.mailerNum;
        const AppSettings before = settings_;
        const std::string fileBefore = tables::test::ReadFileBytes(SettingsPath());
        messages_.clear();
        const PrintResult result = RunPrintCommand(context, Entry(), page_);
        EXPECT_EQ(result.outcome, PrintOutcome::Refused);
        EXPECT_EQ(result.refusal, PrintRefusal::SettingNotValid);
        EXPECT_EQ(messages_, std::vector<std::string>{c.message});
        EXPECT_EQ(settings_.SerialNum, before.SerialNum);
        EXPECT_EQ(settings_.MailerNum, before.MailerNum);
        EXPECT_EQ(tables::test::ReadFileBytes(SettingsPath()), fileBefore);
        EXPECT_TRUE(page_.Events().empty());
    }
}

TEST_F(PrintJobTest, TheUnsetCustomerIdIsRefusedInBarcodeMode) {
    settings_.CustID = kUnsetCustomerId;
    const std::string fileBefore = tables::test::ReadFileBytes(SettingsPath());
    PrintContext context = Context();
    const PrintResult result = RunPrintCommand(context, Entry(), page_);
    EXPECT_EQ(result.outcome, PrintOutcome::Refused);
    EXPECT_EQ(result.refusal, PrintRefusal::ZeroCustomerId);
    // Told by the caller in its own words, not by the print path.
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(settings_.SerialNum, "00000041");
    EXPECT_EQ(tables::test::ReadFileBytes(SettingsPath()), fileBefore);
    EXPECT_TRUE(page_.Events().empty());

    // Pre-printed mode prints from MailerNum and does not look at it.
    settings_.PrintBarCode = false;
    settings_.MailerNum = "71123456789000000423";
    EXPECT_EQ(RunPrintCommand(context, Entry(), page_).outcome, PrintOutcome::Printed);
    EXPECT_EQ(LoggedField("mailernum"), std::vector<std::string>{"7112 3456 7890 0000 0430"});
}

// A number the settings file cannot keep is never printed: a later run would
// hand it out again.
TEST_F(PrintJobTest, ARefusedSettingsWritePrintsNothing) {
    tables::test::WriteFileBytes(PathOf("plain"), "a file");
    PrintContext context = Context();
    context.settingsFile = PathOf("plain/vell3.ini");
    const PrintResult result = RunPrintCommand(context, Entry(), page_);
    EXPECT_EQ(result.outcome, PrintOutcome::Refused);
    EXPECT_EQ(result.refusal, PrintRefusal::SequenceNotSaved);
    EXPECT_EQ(messages_,
              std::vector<std::string>{"Unable to write to " + PathOf("plain/vell3.ini")});
    EXPECT_EQ(settings_.SerialNum, "00000041");
    EXPECT_TRUE(page_.Events().empty());
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

// A sequence that cannot step is refused with the text that says why.
TEST_F(PrintJobTest, ASerialThatIsNoNumberIsRefused) {
    settings_.SerialNum = "12ab";
    PrintContext context = Context();
    const PrintResult result = RunPrintCommand(context, Entry(), page_);
    EXPECT_EQ(result.outcome, PrintOutcome::Refused);
    EXPECT_EQ(result.refusal, PrintRefusal::SequenceNotValid);
    EXPECT_EQ(messages_, std::vector<std::string>{"'12ab' is not a valid integer value"});
    EXPECT_EQ(settings_.SerialNum, "12ab");
    EXPECT_TRUE(page_.Events().empty());
}

// A log that cannot take the row stops the print with the engine's error
// before a form is used.
TEST_F(PrintJobTest, ADamagedLogStopsThePrintBeforeThePage) {
    std::filesystem::create_directories(PathOf("Reports"));
    tables::test::WriteFileBytes(LogPath(), "not a table at all\n");
    PrintContext context = Context();
    const auto error = tables::test::ErrorOf([&] { RunPrintCommand(context, Entry(), page_); });
    EXPECT_EQ(error.number, 210);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_TRUE(page_.Events().empty());
    EXPECT_TRUE(printed_.empty());
    EXPECT_EQ(tables::test::ReadFileBytes(LogPath()), "not a table at all\n");
}

// A printer that fails: the sequence stays stepped, nothing is logged and the
// entry is not marked printed.
TEST_F(PrintJobTest, APrinterFailureLogsNothing) {
    page_.FailBegin("The printer is out of paper.");
    PrintContext context = Context();
    EXPECT_EQ(RunPrintCommand(context, Entry(), page_).outcome, PrintOutcome::Failed);
    EXPECT_EQ(messages_, std::vector<std::string>{"The printer is out of paper."});
    EXPECT_TRUE(printed_.empty());
    EXPECT_EQ(settings_.SerialNum, "00000042");
    EXPECT_EQ(SavedValue("SerialNum"), "00000042");
    EXPECT_TRUE(LoggedField("mailernum").empty());
}

// Another program keeps the log's append lock past the wait: the mailer is
// printed and marked, and the user is told which mailer is missing.
TEST_F(PrintJobTest, ALockedLogIsToldNotDropped) {
    log::OpenLogForPrinting(LogPath());
    log::test::AppendLockHolder holder(LogPath());
    ASSERT_TRUE(holder.Holding());
    PrintContext context = Context();
    const auto start = std::chrono::steady_clock::now();
    const PrintResult result = RunPrintCommand(context, Entry(), page_);
    EXPECT_GE(std::chrono::steady_clock::now() - start, context.logLockWait);
    holder.Release();
    EXPECT_EQ(result.outcome, PrintOutcome::NotLogged);
    EXPECT_EQ(printed_, std::vector<std::string>{kGrouped42});
    EXPECT_EQ(messages_,
              std::vector<std::string>{"Mailer 7112 3456 7890 0000 0423 was printed but could "
                                       "not be written to the mailing log, because another "
                                       "program holds the log. Please write it down."});
    EXPECT_TRUE(LoggedField("mailernum").empty());
}

// A full disk (the file-size limit) when the row goes in: the mailer is out,
// so the user is told its number and that it was not logged, as for a locked
// log; no part of the row stays in the table, and the program goes on (the
// engine's halt is not called).
TEST_F(PrintJobTest, AFullDiskAtTheLogRowIsToldWithTheMailersNumber) {
    PrintContext context = Context();
    for (const char* name : {"Ann", "Bob", "Cy"}) {
        ASSERT_EQ(RunPrintCommand(context, Entry(name), page_).outcome, PrintOutcome::Printed);
    }
    messages_.clear();
    printed_.clear();
    const std::string before = tables::test::ReadFileBytes(LogPath());
    // Room for the settings file, none for another row.
    tables::test::LimitFileSize(static_cast<long long>(before.size()) + 10);
    const PrintResult result = RunPrintCommand(context, Entry("Dee"), page_);
    tables::test::LimitFileSize(-1);
    EXPECT_EQ(result.outcome, PrintOutcome::NotLogged);
    EXPECT_EQ(printed_, std::vector<std::string>{"7112 3456 7890 0000 0454"});
    EXPECT_EQ(SavedValue("SerialNum"), "00000045");
    EXPECT_EQ(messages_,
              std::vector<std::string>{
                  "Mailer 7112 3456 7890 0000 0454 was printed but could not be written to the "
                  "mailing log:\rError # 101 (Disk write error (probable cause: Disk Full).)\r"
                  "File:  " +
                  LogPath() + " [Replace/Append/PutDbfRecord]\rPlease write it down."});
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(tables::test::ReadFileBytes(LogPath()), before);
}

// Mass Print runs the same job once a record, with one context.
TEST_F(PrintJobTest, ARunOfEntriesLogsOneRowEachInOrder) {
    PrintContext context = Context();
    for (const char* name : {"Ann", "Bob", "Cy"}) {
        test::ObservedPage page;
        ASSERT_EQ(RunPrintCommand(context, Entry(name), page).outcome, PrintOutcome::Printed);
    }
    EXPECT_EQ(LoggedField("sentname0"), (std::vector<std::string>{"Ann", "Bob", "Cy"}));
    EXPECT_EQ(SavedValue("SerialNum"), "00000044");
}

// IMpb numbers ----------------------------------------------------------------

class ImpbPrintJobTest : public PrintJobTest {
protected:
    void SetUp() override {
        PrintJobTest::SetUp();
        settings_.MailerID = "902358909";
        settings_.ServiceType = "071";
        settings_.IMpbSerial = "0003839";
        SaveSettings(settings_, SettingsPath());
    }
    void UseImpb() {
        settings_.LabelFormat = kLabelFormatImpb;
        SaveSettings(settings_, SettingsPath());
    }
};

// The label serial is kept before the page begins; the log keeps the 22
// digits whole, while the user is shown them grouped.
TEST_F(ImpbPrintJobTest, BarcodeModeStepsTheImpbSerialAndLogsTheWholeNumber) {
    UseImpb();
    std::string serialAtBegin;
    page_.onBegin = [&] { serialAtBegin = SavedValue("IMpbSerial"); };
    PrintContext context = Context();
    const PrintResult result = RunPrintCommand(context, Entry(), page_);
    EXPECT_EQ(result.outcome, PrintOutcome::Printed);
    EXPECT_EQ(result.groupedNumber, "9207 1902 3589 0900 0384 03");
    EXPECT_EQ(serialAtBegin, "0003840");
    EXPECT_EQ(SavedValue("SerialNum"), "00000041");
    EXPECT_EQ(printed_, std::vector<std::string>{"9207 1902 3589 0900 0384 03"});
    EXPECT_EQ(LoggedField("mailernum"), std::vector<std::string>{"9207190235890900038403"});
}

// Pre-printed IMpb forms: the 22-digit number steps whole, the way Increment says.
TEST_F(ImpbPrintJobTest, PrePrintedModeFollowsTheFormNumbers) {
    settings_.PrintBarCode = false;
    settings_.MailerNum = "9589071052700123456781";
    UseImpb();
    PrintContext context = Context();
    ASSERT_EQ(RunPrintCommand(context, Entry(), page_).outcome, PrintOutcome::Printed);
    settings_.Increment = false;
    ASSERT_EQ(RunPrintCommand(context, Entry(), page_).outcome, PrintOutcome::Printed);
    EXPECT_EQ(LoggedField("mailernum"),
              (std::vector<std::string>{"9589071052700123456798", "9589071052700123456781"}));
    EXPECT_EQ(SavedValue("MailerNum"), "9589071052700123456781");
}

// A recipient the label cannot be routed to is refused before a number is
// used, also when the standard was switched in the dialog.
TEST_F(ImpbPrintJobTest, ARecipientZipTheLabelCannotCarryIsRefusedFirst) {
    for (const bool switchedInDialog : {false, true}) {
        SCOPED_TRACE(switchedInDialog);
        settings_.LabelFormat = switchedInDialog ? kLabelFormatLegacy : kLabelFormatImpb;
        settings_.ShowMailerBeforePrint = switchedInDialog;
        SaveSettings(settings_, SettingsPath());
        const std::string fileBefore = tables::test::ReadFileBytes(SettingsPath());
        PrintContext context = Context();
        context.callbacks.confirmMailerNumber = [](AppSettings& settings) {
            settings.LabelFormat = kLabelFormatImpb;
            return true;
        };
        MailerEntry entry = Entry();
        entry.zip = "0213";
        messages_.clear();
        const PrintResult result = RunPrintCommand(context, entry, page_);
        EXPECT_EQ(result.outcome, PrintOutcome::Refused);
        EXPECT_EQ(result.refusal, PrintRefusal::RecipientZipNotValid);
        EXPECT_EQ(messages_, std::vector<std::string>{ImpbRecipientZipMessage("0213")});
        EXPECT_EQ(settings_.IMpbSerial, "0003839");
        EXPECT_EQ(tables::test::ReadFileBytes(SettingsPath()), fileBefore);
        EXPECT_TRUE(page_.Events().empty());
    }
}

TEST_F(ImpbPrintJobTest, ALabelWithoutMailerIdOrServiceTypeIsRefusedAndTold) {
    for (std::string AppSettings::*unset : {&AppSettings::MailerID, &AppSettings::ServiceType}) {
        settings_.MailerID = "902358909";
        settings_.ServiceType = "071";
        settings_.*unset = "";
        UseImpb();
        const std::string fileBefore = tables::test::ReadFileBytes(SettingsPath());
        PrintContext context = Context();
        messages_.clear();
        const PrintResult result = RunPrintCommand(context, Entry(), page_);
        EXPECT_EQ(result.outcome, PrintOutcome::Refused);
        EXPECT_EQ(result.refusal, PrintRefusal::ImpbNotSetUp);
        EXPECT_EQ(messages_, std::vector<std::string>{kImpbNotSetUpMessage});
        EXPECT_EQ(tables::test::ReadFileBytes(SettingsPath()), fileBefore);
        EXPECT_TRUE(page_.Events().empty());
    }
}

// 80 dots per inch give a narrow bar of 12.5 or 25 mils: refused before a
// number is used, where a legacy label still prints.
TEST_F(ImpbPrintJobTest, APageWithoutADotWidthForTheNarrowBarIsRefusedFirst) {
    UseImpb();
    const std::string fileBefore = tables::test::ReadFileBytes(SettingsPath());
    RecordingPage coarse(80, 80);
    PrintContext context = Context();
    const PrintResult result = RunPrintCommand(context, Entry(), coarse);
    EXPECT_EQ(result.outcome, PrintOutcome::Refused);
    EXPECT_EQ(result.refusal, PrintRefusal::ResolutionNotValid);
    EXPECT_EQ(messages_, std::vector<std::string>{
                             "An IMpb barcode cannot be printed at 80 dots per inch: no whole "
                             "number of dots gives its narrow bar a width of 13 to 21 thousandths "
                             "of an inch."});
    EXPECT_EQ(tables::test::ReadFileBytes(SettingsPath()), fileBefore);
    EXPECT_TRUE(coarse.Events().empty());

    settings_.LabelFormat = kLabelFormatLegacy;
    EXPECT_EQ(RunPrintCommand(context, Entry(), coarse).outcome, PrintOutcome::Printed);
}

// A switch of the standard in the dialog: the other standard's next number is
// printed, unless the user also set that standard's number, which is then the
// user's choice; the legacy serial stays where it was.
TEST_F(ImpbPrintJobTest, AStandardSwitchedInTheDialogPrintsItsNextOrChosenNumber) {
    settings_.ShowMailerBeforePrint = true;
    SaveSettings(settings_, SettingsPath());
    PrintContext context = Context();
    context.callbacks.confirmMailerNumber = [](AppSettings& settings) {
        settings.LabelFormat = kLabelFormatImpb;
        return true;
    };
    ASSERT_EQ(RunPrintCommand(context, Entry(), page_).outcome, PrintOutcome::Printed);
    EXPECT_EQ(printed_.back(), "9207 1902 3589 0900 0384 03");
    context.callbacks.confirmMailerNumber = [](AppSettings& settings) {
        settings.IMpbSerial = "0000500";
        return true;
    };
    ASSERT_EQ(RunPrintCommand(context, Entry(), page_).outcome, PrintOutcome::Printed);
    EXPECT_EQ(SavedValue("IMpbSerial"), "0000500");
    context.callbacks.confirmMailerNumber = [](AppSettings& settings) {
        settings.LabelFormat = kLabelFormatLegacy;
        return true;
    };
    ASSERT_EQ(RunPrintCommand(context, Entry(), page_).outcome, PrintOutcome::Printed);
    EXPECT_EQ(printed_.back(), kGrouped42);
    EXPECT_EQ(SavedValue("SerialNum"), "00000042");
    EXPECT_EQ(SavedValue("IMpbSerial"), "0000500");
    EXPECT_EQ(SavedValue("LabelFormat"), "Legacy");
}

} // namespace
} // namespace vell3::mailing
