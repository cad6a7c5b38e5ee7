#pragma once

// One settings file in a folder of its own, shared by the programs a test
// starts on it.

#include "AppSettings.h"
#include "ProfileFile.h"
#include "SettingsFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace vell3::test {

class SettingsFileFixture : public ::testing::Test {
protected:
    TempFolder folder;

    std::string File() const { return folder.File("vell3.ini"); }
    void Write(const std::string& values) const {
        WriteFile(File(), "[Values]\nCustID=12-345-6789\n" + values);
    }
    // A program as it started: the settings loaded from the file.
    AppSettings Program() const {
        AppSettings s;
        LoadSettings(s, File(), {});
        return s;
    }
    std::string Saved(const char* key) const {
        return ProfileFile::Read(File()).Get("Values", key).value_or("<none>");
    }
};

} // namespace vell3::test
