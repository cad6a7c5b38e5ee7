/*
 * Prepares each mailing test's folder with a settings file holding a known customer ID and serial,
 * then reads back what every program would see: a key's value with the sequence journal laid over
 * the file, and one trimmed field from each log row.
 */
#include "MailingTestSupport.h"

#include "LogTable.h"
#include "SettingsFile.h"
#include "Text.h"

#include <filesystem>
#include <regex>

namespace vell3::mailing::test {

void MailingTest::SetUp() {
    TableTest::SetUp();
    settings_.ProgramFolder = dir_ + "/";
    settings_.CustID = "12-345-6789";
    settings_.SerialNum = "00000041";
    settings_.ShowMailerBeforePrint = false;
    // Written to disk so every test starts from SerialNum 00000041, the value the tests compare
    // against.
    SaveSettings(settings_, SettingsPath());
}

std::string MailingTest::SavedValue(const std::string& key) const {
    // As every program reads the file: with its sequence journal laid over it.
    const std::string text = ReadSettingsFile(SettingsPath()).Serialize();
    std::smatch match;
    // Anchored at the text's start or after a newline, so a longer key ending in the same name is
    // not matched.
    const std::regex line("(^|\n)" + key + "=([^\r\n]*)");
    return std::regex_search(text, match, line) ? match[2].str() : std::string("<none>");
}

std::vector<std::string> MailingTest::LoggedField(const std::string& field) const {
    std::vector<std::string> values;
    // No log file yet means no rows were logged.
    if (!std::filesystem::exists(LogPath())) {
        return values;
    }
    tables::TTzDbf table("Reader");
    log::ConfigureLogTable(table, LogPath());
    table.Open();
    for (table.First(); !table.Eof(); table.Next()) {
        values.push_back(Trim(table.GetField(field)));
    }
    table.Close();
    return values;
}

} // namespace vell3::mailing::test
