// Print Bar Codes after its dialog: one document per label, each serial kept
// before it goes on paper, and the refusals that print nothing.

#include "BarCodeJob.h"
#include "MailingTestSupport.h"
#include "PrintMessages.h"
#include "SettingsFile.h"
#include "UserError.h"

#include <algorithm>
#include <memory>

namespace vell3::mailing {
namespace {

class BarCodeJobTest : public test::MailingTest {
protected:
    // The values the command saved before it stepped the sequence, then what
    // the dialog confirmed.
    void Confirm(const std::string& custId, const std::string& serial) {
        saved_ = SequenceSnapshot::Of(settings_);
        settings_.CustID = custId;
        settings_.SerialNum = serial;
    }

    BarCodeRunResult Run(const std::string& count) {
        JobCallbacks callbacks;
        callbacks.error = [this](const std::string& message) { messages_.push_back(message); };
        callbacks.labelPrinted = [this](const std::string& serial) { serials_.push_back(serial); };
        return RunPrintBarCodes(
            settings_, saved_, count, SettingsPath(),
            [this] {
                auto page = std::make_shared<test::ObservedPage>();
                const std::size_t index = pages_.size();
                page->onBegin = [this, index] {
                    serialsSavedAtBegin_.push_back(SavedValue("SerialNum"));
                    fileSerialsAtBegin_.push_back(FileSerial());
                    if (index == failAt_) {
                        throw UserError("The printer is out of paper.");
                    }
                };
                pages_.push_back(page);
                return page;
            },
            callbacks);
    }

    // SerialNum as the settings file itself holds it, without its journal.
    std::string FileSerial() const {
        return ProfileFile::Read(SettingsPath()).Get("Values", "SerialNum").value_or("<none>");
    }

    SequenceSnapshot saved_;
    std::vector<std::shared_ptr<test::ObservedPage>> pages_;
    std::vector<std::string> messages_;
    std::vector<std::string> serials_;
    std::vector<std::string> serialsSavedAtBegin_;
    std::vector<std::string> fileSerialsAtBegin_;
    std::size_t failAt_ = 1000;
};

TEST_F(BarCodeJobTest, LabelsRunAcrossTheLastSerialEachInItsOwnDocument) {
    Confirm("12-345-6789", "99999998");
    const BarCodeRunResult result = Run("3");
    EXPECT_EQ(result.printed, 3);
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(serials_, (std::vector<std::string>{"99999998", "99999999", "00000001"}));
    EXPECT_EQ(serialsSavedAtBegin_, serials_);
    ASSERT_EQ(pages_.size(), 3u);
    for (const auto& page : pages_) {
        EXPECT_EQ(page->Events(), (std::vector<RecordingPage::Event>{RecordingPage::Event::Begin,
                                                                     RecordingPage::Event::End}));
        EXPECT_EQ(page->Bitmaps().size(), 2u);
    }
    EXPECT_EQ(settings_.SerialNum, "00000001");
    EXPECT_EQ(SavedValue("SerialNum"), "00000001");
    EXPECT_TRUE(messages_.empty());
}

// A run that stops early leaves SerialNum at the last serial that may have
// gone on paper, so a later mailer never repeats one.
TEST_F(BarCodeJobTest, AnEarlyStopLeavesTheLastSerialUsed) {
    Confirm("12-345-6789", "00000100");
    failAt_ = 2;
    const BarCodeRunResult result = Run("5");
    EXPECT_EQ(result.printed, 2);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(messages_, std::vector<std::string>{"The printer is out of paper."});
    EXPECT_EQ(serials_, (std::vector<std::string>{"00000100", "00000101"}));
    EXPECT_EQ(pages_.size(), 3u);
    EXPECT_EQ(settings_.SerialNum, "00000102");
    EXPECT_EQ(SavedValue("SerialNum"), "00000102");
}

// Several labels are several documents: each serial is kept by the sequence
// journal before its label goes out and the settings file itself is written
// whole once, when the run ends (also after an early stop); a single label
// is kept by a whole write before it goes out.
TEST_F(BarCodeJobTest, SeveralLabelsJournalledAndTheFileWrittenOnceAtTheEnd) {
    Confirm("12-345-6789", "00000100");
    failAt_ = 2;
    EXPECT_EQ(Run("5").printed, 2);
    EXPECT_EQ(serialsSavedAtBegin_, (std::vector<std::string>{"00000100", "00000101", "00000102"}));
    EXPECT_EQ(fileSerialsAtBegin_, std::vector<std::string>(3, "00000041"));
    EXPECT_EQ(FileSerial(), "00000102");
    EXPECT_TRUE(ReadSequenceJournal(SettingsPath()).Empty());

    Confirm("12-345-6789", "00000200");
    failAt_ = 1000;
    fileSerialsAtBegin_.clear();
    EXPECT_EQ(Run("1").printed, 1);
    EXPECT_EQ(fileSerialsAtBegin_, std::vector<std::string>{"00000200"});
    EXPECT_TRUE(ReadSequenceJournal(SettingsPath()).Empty());
}

// The first serial as the command offered it (SerialNum stepped) is only "the
// next one": a script that printed meanwhile is followed. One the user typed
// is printed as typed.
TEST_F(BarCodeJobTest, AnOfferedFirstSerialFollowsWhatOtherProgramsSaved) {
    Confirm("12-345-6789", "00000042");
    AppSettings script;
    LoadSettings(script, SettingsPath(), {});
    script.SerialNum = "00000060";
    SaveSettings(script, SettingsPath());
    EXPECT_EQ(Run("2").printed, 2);
    EXPECT_EQ(serials_, (std::vector<std::string>{"00000061", "00000062"}));

    Confirm("12-345-6789", "00000300");
    EXPECT_EQ(Run("1").printed, 1);
    EXPECT_EQ(serials_.back(), "00000300");
    EXPECT_EQ(SavedValue("SerialNum"), "00000300");
    EXPECT_TRUE(messages_.empty());
}

// A serial or customer ID that cannot number a label is refused with the
// field, the value and the file.
TEST_F(BarCodeJobTest, ACustomerIdThatIsNoCustomerIdIsRefused) {
    Confirm("12-345-678x", "00000042");
    EXPECT_EQ(Run("1").printed, 0);
    EXPECT_TRUE(pages_.empty());
    EXPECT_EQ(messages_,
              std::vector<std::string>{
                  "CustID=12-345-678x in " + SettingsPath() +
                  " is not a customer ID (DUNS number) of nine digits, as 00-000-0000."});
    EXPECT_EQ(SavedValue("SerialNum"), "00000041");
}

TEST_F(BarCodeJobTest, ASerialTheSettingsFileRefusesIsNotPrinted) {
    Confirm("12-345-6789", "00000100");
    tables::test::WriteFileBytes(PathOf("plain"), "a file");
    JobCallbacks callbacks;
    callbacks.error = [this](const std::string& message) { messages_.push_back(message); };
    int pages = 0;
    const BarCodeRunResult result = RunPrintBarCodes(
        settings_, saved_, "2", PathOf("plain/vell3.ini"),
        [&pages] {
            ++pages;
            return std::make_shared<test::ObservedPage>();
        },
        callbacks);
    EXPECT_EQ(result.printed, 0);
    EXPECT_EQ(pages, 0);
    EXPECT_EQ(messages_,
              std::vector<std::string>{"Unable to write to " + PathOf("plain/vell3.ini")});
    EXPECT_EQ(settings_.SerialNum, "00000041");
}

// Not a whole number: told with the conversion's text, nothing printed, and
// the values from before the command put back.
class LabelCountTextTest : public BarCodeJobTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(LabelCountTextTest, IsRefusedAndTheSavedValuesPutBack) {
    Confirm("98-765-4321", "00000500");
    const BarCodeRunResult result = Run(GetParam());
    EXPECT_EQ(result.printed, 0);
    EXPECT_TRUE(pages_.empty());
    // Appended piece by piece: GCC 12 at -O3 takes "literal" + std::string&&
    // for an overlapping copy (-Wrestrict).
    std::string message(1, '\'');
    message.append(GetParam()).append("' is not a valid integer value");
    EXPECT_EQ(messages_, std::vector<std::string>{message});
    EXPECT_EQ(settings_.SerialNum, "00000041");
    EXPECT_EQ(settings_.CustID, "12-345-6789");
    EXPECT_EQ(SavedValue("SerialNum"), "00000041");
}

INSTANTIATE_TEST_SUITE_P(Texts, LabelCountTextTest, ::testing::Values("", "-", "+", ".", "x"));

// The labels always carry barcodes from the customer ID, so the unset one is
// refused in either mode; the confirmed values stay.
class UnsetCustomerIdTest : public BarCodeJobTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnsetCustomerIdTest, IsRefusedInEitherMode) {
    settings_.PrintBarCode = GetParam();
    Confirm(kUnsetCustomerId, "00000500");
    const BarCodeRunResult result = Run("2");
    EXPECT_EQ(result.printed, 0);
    EXPECT_TRUE(pages_.empty());
    EXPECT_EQ(messages_, std::vector<std::string>{kZeroCustomerIdBarCodesMessage});
    EXPECT_EQ(settings_.SerialNum, "00000500");
}

INSTANTIATE_TEST_SUITE_P(Modes, UnsetCustomerIdTest, ::testing::Bool());

TEST_F(BarCodeJobTest, ACountOfZeroPrintsNothing) {
    Confirm("12-345-6789", "00000100");
    EXPECT_EQ(Run("0").printed, 0);
    EXPECT_TRUE(pages_.empty());
    EXPECT_TRUE(messages_.empty());
}

// IMpb labels: the Mailer ID's serial, saved as IMpbSerial before each label
// goes on paper; the legacy serial is left alone.
class ImpbBarCodeJobTest : public BarCodeJobTest {
protected:
    void SetUp() override {
        BarCodeJobTest::SetUp();
        settings_.LabelFormat = kLabelFormatImpb;
        settings_.MailerID = "902358909";
        settings_.ServiceType = "071";
        settings_.IMpbSerial = "0003839";
        SaveSettings(settings_, SettingsPath());
    }
    void ConfirmImpb(const std::string& serial) {
        saved_ = SequenceSnapshot::Of(settings_);
        settings_.IMpbSerial = serial;
    }
};

TEST_F(ImpbBarCodeJobTest, LabelsCarryTheImpbNumbersEachSavedFirst) {
    ConfirmImpb("0003840");
    std::vector<std::string> savedAtBegin;
    JobCallbacks callbacks;
    callbacks.error = [this](const std::string& message) { messages_.push_back(message); };
    callbacks.labelPrinted = [this](const std::string& serial) { serials_.push_back(serial); };
    const BarCodeRunResult result = RunPrintBarCodes(
        settings_, saved_, "2", SettingsPath(),
        [&] {
            auto page = std::make_shared<test::ObservedPage>();
            page->onBegin = [&] { savedAtBegin.push_back(SavedValue("IMpbSerial")); };
            pages_.push_back(page);
            return page;
        },
        callbacks);
    EXPECT_EQ(result.printed, 2);
    EXPECT_EQ(serials_, (std::vector<std::string>{"0003840", "0003841"}));
    EXPECT_EQ(savedAtBegin, serials_);
    const char* grouped[] = {"9207 1902 3589 0900 0384 03", "9207 1902 3589 0900 0384 10"};
    ASSERT_EQ(pages_.size(), 2u);
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        EXPECT_EQ(pages_[i]->Symbols().size(), 2u);
        const auto texts = pages_[i]->Texts();
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const RecordingPage::Item& t) {
            return t.text == grouped[i];
        })) << grouped[i];
    }
    EXPECT_EQ(SavedValue("IMpbSerial"), "0003841");
    EXPECT_EQ(SavedValue("SerialNum"), "00000041");
    EXPECT_TRUE(messages_.empty());
}

TEST_F(ImpbBarCodeJobTest, RefusalsPrintNothing) {
    const struct {
        const char* mailerId;
        const char* serviceType;
        const char* serial; // the serial before the command, offered stepped or as it is
        std::string message;
    } cases[] = {
        {"", "071", "0003839", kImpbNotSetUpMessage},
        {"902358909", "", "0003839", kImpbNotSetUpMessage},
        // The last serial: the command can offer only the serial as it is,
        // which is never printed again.
        {"902358909", "071", "9999999",
         "The IMpb serials of this Mailer ID are used up: the next label would repeat a number "
         "already printed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        settings_.MailerID = c.mailerId;
        settings_.ServiceType = c.serviceType;
        settings_.IMpbSerial = c.serial;
        SaveSettings(settings_, SettingsPath());
        ConfirmImpb(c.serial);
        messages_.clear();
        pages_.clear();
        EXPECT_EQ(Run("2").printed, 0);
        EXPECT_TRUE(pages_.empty());
        EXPECT_EQ(messages_, std::vector<std::string>{c.message});
        EXPECT_EQ(SavedValue("IMpbSerial"), c.serial);
    }
}

} // namespace
} // namespace vell3::mailing
