/*
 * Tests for loading and saving the settings, run against parsed text or real files in temporary
 * folders. `LoadSettings` fills an `AppSettings` with each key's value or its default, and derives
 * the brand and folders from `ProgramFolder`, `LocalDataFolder`, `DataFolder` and a picture check.
 * `SaveSettings` writes the 23 fixed keys in a set order and keeps lines it does not own. The
 * optional IMpb keys and `DataFolder` are written only once they are set or already present. A
 * failed write must leave the old file and no temporary file behind.
 */
#include "SettingsFile.h"
#include "SettingsKeys.h"
#include "TempFolder.h"
#include "UserError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vell3 {
namespace {

// Says no path holds a loadable picture, so the brand never turns to the reseller's and stays at
// its default.
const PictureCheck kNoPicture = [](const std::string&) { return false; };

// Parses the text in memory, so no file is touched. `ProgramFolder` is set before loading because
// the address folder's default is built from it: "/opt/vell3/" gives "/opt/vell3/Addresses".
AppSettings Load(const std::string& content, const std::string& programFolder = "/opt/vell3/") {
    AppSettings settings;
    settings.ProgramFolder = programFolder;
    LoadSettings(settings, ProfileFile::Parse(content), kNoPicture);
    return settings;
}

// Empty text reads like a missing file, so every key takes its default.
TEST(LoadSettings, MissingFileGivesEveryDefault) {
    const AppSettings s = Load("");
    EXPECT_EQ(s.CompanyType, "Ambervale");
    EXPECT_EQ(s.YourLine1, "");
    EXPECT_EQ(s.DefaultPostage, "0.39");
    EXPECT_EQ(s.DefaultCertFee, "2.40");
    EXPECT_EQ(s.DefaultReturn, "1.85");
    EXPECT_EQ(s.DefaultRestricted, "3.50");
    EXPECT_TRUE(s.PrintBarCode);
    EXPECT_EQ(s.CustID, "00-000-0000");
    EXPECT_EQ(s.SerialNum, "00000000");
    EXPECT_TRUE(s.Increment);
    EXPECT_EQ(s.MailerNum, "71000000000000000000");
    EXPECT_EQ(s.PrintExtraLabel, "Yes");
    EXPECT_EQ(s.ExtraLabel, "Addressed To");
    EXPECT_EQ(s.AlignLeftRight, 0);
    EXPECT_EQ(s.AlignTopBottom, 0);
    EXPECT_TRUE(s.BarCodeApp);
    EXPECT_EQ(s.AddressFolder, "/opt/vell3/Addresses");
}

// Worked readings of integers: "0x10" gives 16, "$1F" gives 31, "-12" stays negative, and "abc" or
// a value past the int32 range gives 0. For PrintBarCode, only "0" turns it off, while "yes", "2"
// and an empty value keep the default true. Section and key names match in any letter case.
TEST(LoadSettings, ValueFormsFollowTheReadingRules) {
    const struct {
        const char* content;
        std::int32_t leftRight;
        bool printBarCode;
        bool barCodeApp;
    } cases[] = {
        {"[Print Align]\nLeftRight=0x10\n", 16, true, true},
        {"[Print Align]\nLeftRight=abc\n", 0, true, true},
        {"[Print Align]\nLeftRight=-12\n", -12, true, true},
        {"[Print Align]\nLeftRight=$1F\n", 31, true, true},
        {"[Print Align]\nLeftRight=99999999999\n", 0, true, true},
        {"[Values]\nPrintBarCode=yes\n", 0, true, true},
        {"[Values]\nPrintBarCode=2\n", 0, true, true},
        {"[Values]\nPrintBarCode=0\n", 0, false, true},
        {"[Values]\nPrintBarCode=\n", 0, true, true},
        {"[type]\nbarcodeapp=0\n", 0, true, false},
        {"[TYPE]\nBARCODEAPP=0x0\n", 0, true, false},
    };
    // Each row loads on its own, and the row's text is printed with any failure so the failing
    // form is named.
    for (const auto& c : cases) {
        const AppSettings s = Load(c.content);
        EXPECT_EQ(s.AlignLeftRight, c.leftRight) << c.content;
        EXPECT_EQ(s.PrintBarCode, c.printBarCode) << c.content;
        EXPECT_EQ(s.BarCodeApp, c.barCodeApp) << c.content;
    }
}

// A key present with an empty value reads as empty, unlike a missing key, which takes the default.
TEST(LoadSettings, EmptyTextValueIsEmptyNotTheDefault) {
    EXPECT_EQ(Load("[Values]\nPostage=\n").DefaultPostage, "");
    EXPECT_EQ(Load("[System Path]\nDefault=\n").AddressFolder, "");
}

// From a 3000-character value, only the first 2047 characters are kept.
TEST(LoadSettings, LongValuesAreCutAt2047Characters) {
    const std::string longLine(3000, 'x');
    EXPECT_EQ(Load("[YourAddress]\nLine1=" + longLine + "\n").YourLine1.size(), 2047u);
}

// The byte 0xFC is read as Windows-1252 and comes back as "ü".
TEST(LoadSettings, Windows1252TextIsDecoded) {
    EXPECT_EQ(Load("[YourAddress]\nLine1=M\xFCller\n").YourLine1, "Müller");
}

// The reseller brand needs both Scr_logo.bmp in the program folder and a check that says it loads.
// A check that would pass finds no file, and a file that is present fails `kNoPicture`, so both
// give the default.
TEST(ChooseBranding, ResellerOnlyWhenTheLogoLoads) {
    test::TempFolder folder;
    // Loads from an empty profile, so only the logo decides the brand.
    const auto brand = [&](const PictureCheck& check) {
        AppSettings s;
        s.ProgramFolder = folder.Path();
        LoadSettings(s, ProfileFile{}, check);
        return s.CompanyType;
    };
    const PictureCheck loads = [](const std::string& path) {
        return path.ends_with("/Scr_logo.bmp");
    };
    EXPECT_EQ(brand(loads), "Ambervale"); // no file at all
    test::WriteFile(folder.File("Scr_logo.bmp"), "not a picture");
    EXPECT_EQ(brand(kNoPicture), "Ambervale");
    EXPECT_EQ(brand(loads), "Brisquel");
    // A brand already in the file is kept and the logo is not looked at.
    AppSettings s = Load("[Type]\nCompany=Ambervale\n", folder.Path());
    EXPECT_EQ(s.CompanyType, "Ambervale");
}

// The expected text shows the section order, a blank line between sections, false written as 0, a
// negative alignment written with its sign, and the address folder under the lowercase key
// "default".
TEST(SaveSettings, FirstSaveWritesAll23KeysInOrder) {
    test::TempFolder folder;
    const std::string path = folder.File("vell3.ini");
    AppSettings s = Load("");
    s.AlignLeftRight = -3;
    s.PrintBarCode = false;
    SaveSettings(s, path);
    EXPECT_EQ(test::ReadFile(path), "[Type]\nCompany=Ambervale\nBarCodeApp=1\n\n"
                                    "[YourAddress]\nLine1=\nLine2=\nLine3=\nLine4=\nCity=\n"
                                    "State=\nZip=\n\n"
                                    "[Values]\nPostage=0.39\nCertFee=2.40\nReturn=1.85\n"
                                    "Restricted=3.50\nPrintBarCode=0\nCustID=00-000-0000\n"
                                    "SerialNum=00000000\nIncrement=1\n"
                                    "MailerNum=71000000000000000000\n\n"
                                    "[Printing]\nPrintExtraLabel=Yes\nExtraLabel=Addressed To\n\n"
                                    "[Print Align]\nLeftRight=-3\nTopBottom=0\n\n"
                                    "[System Path]\ndefault=/opt/vell3/Addresses\n");
}

// The lowercase section and key from the file keep their spelling and place, and the new value is
// written in place. The comment line after it and the foreign [Other] section survive.
TEST(SaveSettings, RoundTripsEveryFieldAndKeepsForeignLines) {
    test::TempFolder folder;
    const std::string path = folder.File("vell3.ini");
    test::WriteFile(path, "[values]\nserialnum=00000007\n; keep me\n[Other]\nx=1\n");
    AppSettings s = Load(test::ReadFile(path));
    s.YourLine1 = "Müller & Söhne";
    s.YourZip = "12345-6789";
    s.SerialNum = "00000042";
    // The int32 maximum checks that the upper edge survives a round trip.
    s.AlignTopBottom = 2147483647;
    s.BarCodeApp = false;
    SaveSettings(s, path);

    const std::string written = test::ReadFile(path);
    EXPECT_NE(written.find("serialnum=00000042\n; keep me\n"), std::string::npos) << written;
    EXPECT_NE(written.find("[Other]\nx=1\n"), std::string::npos) << written;

    AppSettings again;
    again.ProgramFolder = s.ProgramFolder;
    LoadSettings(again, path, kNoPicture);
    // Compares the text form of every one of the 23 keys after reloading from disk.
    for (size_t i = 0; i < kSettingKeyCount; ++i) {
        EXPECT_EQ(SettingValueText(again, i), SettingValueText(s, i)) << SettingKeys()[i].key;
    }
}

TEST(SaveSettings, WriteCutShortReportsAndLeavesTheOldFileWhole) {
    test::TempFolder folder;
    const std::string path = folder.File("vell3.ini");
    const std::string before = "[Values]\nSerialNum=00000041\n";
    test::WriteFile(path, before);
    AppSettings s = Load("");
    s.SerialNum = "00000042";

    // A file-size limit below the new file's size fails the write part way,
    // as a full disk would, and holds for root as well.
    ::rlimit saved{};
    // ASSERT stops the test here so it never sets a limit it could not restore.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the test
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::rlimit small = saved;
    // 64 bytes is far less than the full 23-key file, so the write stops part way.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        SaveSettings(s, path);
    } catch (const UserError& error) {
        message = error.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(message, "Unable to write to " + path);
    EXPECT_EQ(test::ReadFile(path), before);
    // The file and the lock file of the programs' turns, nothing else.
    std::vector<std::string> entries;
    // Lists the folder and sorts the names so the check does not depend on directory order.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        entries.push_back(entry.path().filename().string());
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"vell3.ini", "vell3.ini.lck"}))
        << "a temporary file was left behind";
}

// The check on "inner" afterwards shows that the failed save removed nothing from the folder in
// the file's place.
TEST(SaveSettings, UnwritableTargetReportsTheError) {
    test::TempFolder folder;
    // A folder where the file should be: no write can replace it.
    std::filesystem::create_directories(folder.File("vell3.ini/inner"));
    AppSettings s = Load("");
    EXPECT_THROW(SaveSettings(s, folder.File("vell3.ini")), UserError);
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("vell3.ini/inner")));
}

// `WritableFolder` adds a trailing slash ("/srv/mail" gives "/srv/mail/"). An empty `DataFolder`
// falls back to the local folder. The address folder defaults to the writable folder plus
// "Addresses" unless Default names one. The saved key keeps its spelling and value.
TEST(DataFolderKey, ReplacesTheWritableFolderOnlyWhenPresentAndKeepsTheFileAsItWas) {
    const struct {
        const char* content;
        std::optional<std::string> dataFolder;
        const char* writable;
        const char* addressFolder;
        const char* savedLine; // nullptr: the saved file holds no DataFolder key
    } cases[] = {
        {"", std::nullopt, "/home/u/.local/share/vell3/", "/home/u/.local/share/vell3/Addresses",
         nullptr},
        {"[System Path]\nDataFolder=/srv/mail\n", "/srv/mail", "/srv/mail/", "/srv/mail/Addresses",
         "DataFolder=/srv/mail\n"},
        {"[system path]\ndatafolder=/srv/mail/\n", "/srv/mail/", "/srv/mail/",
         "/srv/mail/Addresses", "datafolder=/srv/mail/\n"},
        // Present but empty: the user's own folder, and the empty key stays.
        {"[System Path]\nDataFolder=\n", "", "/home/u/.local/share/vell3/",
         "/home/u/.local/share/vell3/Addresses", "DataFolder=\n"},
        // A folder the user chose for the address databases is kept.
        {"[System Path]\nDataFolder=/srv/mail\nDefault=/home/u/db\n", "/srv/mail", "/srv/mail/",
         "/home/u/db", "DataFolder=/srv/mail\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        test::TempFolder folder;
        const std::string path = folder.File("vell3.ini");
        test::WriteFile(path, c.content);
        AppSettings s;
        s.ProgramFolder = "/usr/share/vell3/";
        s.LocalDataFolder = "/home/u/.local/share/vell3/";
        LoadSettings(s, path, kNoPicture);
        EXPECT_EQ(s.DataFolder, c.dataFolder);
        EXPECT_EQ(WritableFolder(s), c.writable);
        EXPECT_EQ(s.AddressFolder, c.addressFolder);

        SaveSettings(s, path);
        const std::string written = test::ReadFile(path);
        // Counts '=' signs as key lines, which works because no value in these rows contains one.
        // `DataFolder` adds one line to the 23.
        const auto keys = std::count(written.begin(), written.end(), '=');
        EXPECT_EQ(keys, c.savedLine != nullptr ? 24 : 23) << written;
        if (c.savedLine != nullptr) {
            EXPECT_NE(written.find(std::string("\n") + c.savedLine), std::string::npos) << written;
        }
        AppSettings again;
        again.LocalDataFolder = s.LocalDataFolder;
        LoadSettings(again, path, kNoPicture);
        EXPECT_EQ(again.DataFolder, s.DataFolder);
    }
}

// The optional keys are written only when changed from unset or already in the file. Once present,
// a key stays even at its default or empty value.
TEST(ImpbKeys, AreReadWithTheirDefaultsAndWrittenOnlyOnceSet) {
    const struct {
        const char* content;
        void (*change)(AppSettings&);
        const char* savedValues; // the [Values] keys after MailerNum, as saved
    } cases[] = {
        // Never used: the 23 keys and nothing more.
        {"", [](AppSettings&) {}, ""},
        {"[Values]\nSerialNum=00000041\n", [](AppSettings& s) { s.SerialNum = "00000042"; }, ""},
        // Set by the user: written after the 23, in their order.
        {"", [](AppSettings& s) { s.LabelFormat = "IMpb"; }, "LabelFormat=IMpb\n"},
        {"",
         [](AppSettings& s) {
             s.MailerID = "902358909";
             s.ServiceType = "071";
             s.IMpbSerial = "0003840";
         },
         "MailerID=902358909\nServiceType=071\nIMpbSerial=0003840\n"},
        // Once in the file, a key stays, also at its default value.
        {"[Values]\nLabelFormat=IMpb\nMailerID=902358909\n",
         [](AppSettings& s) { s.LabelFormat = "Legacy"; },
         "LabelFormat=Legacy\nMailerID=902358909\n"},
        {"[Values]\nServiceType=\n", [](AppSettings&) {}, "ServiceType=\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        test::TempFolder folder;
        const std::string path = folder.File("vell3.ini");
        test::WriteFile(path, c.content);
        AppSettings s;
        s.ProgramFolder = "/opt/vell3/";
        LoadSettings(s, path, kNoPicture);
        c.change(s);
        SaveSettings(s, path);
        const std::string written = test::ReadFile(path);
        // The optional keys' lines, in file order (keys the file held stay
        // where they were; new ones follow the 23).
        std::string optional;
        std::istringstream lines(written);
        for (std::string line; std::getline(lines, line);) {
            for (const OptionalSettingKey& key : OptionalSettingKeys()) {
                if (line.starts_with(std::string(key.key) + "=")) {
                    optional += line + "\n";
                }
            }
        }
        EXPECT_EQ(optional, c.savedValues) << written;
        const auto keys = std::count(written.begin(), written.end(), '=');
        // The total equals 23 plus the optional lines, so no other key was added.
        EXPECT_EQ(keys, 23 + std::count(optional.begin(), optional.end(), '=')) << written;
        // Only when starting from an empty file do the new keys follow MailerNum directly and end
        // [Values] before its blank line.
        if (c.content[0] == '\0') {
            EXPECT_NE(written.find("MailerNum=71000000000000000000\n" + optional + "\n"),
                      std::string::npos)
                << written;
        }

        AppSettings again;
        again.ProgramFolder = s.ProgramFolder;
        LoadSettings(again, path, kNoPicture);
        // Every optional key must read back as it was before saving.
        for (const OptionalSettingKey& key : OptionalSettingKeys()) {
            EXPECT_EQ(again.*key.field, s.*key.field) << key.key;
        }
    }
}

// A missing LabelFormat reads as "Legacy", and a MailerID found under lowercase names is still
// read. IMpb numbers are used only when the value equals "IMpb" in any letter case. "IMpb2", an
// empty value and a lone space do not match.
TEST(ImpbKeys, MissingKeysMeanTheLegacyStandardAndNothingSet) {
    const AppSettings s = Load("[values]\nmailerid=123456\n");
    EXPECT_EQ(s.LabelFormat, "Legacy");
    EXPECT_FALSE(UsesImpbNumbers(s));
    EXPECT_EQ(s.MailerID, "123456");
    EXPECT_EQ(s.ServiceType, "");
    EXPECT_EQ(s.IMpbSerial, "");
    for (const char* value : {"IMpb", "impb", "IMPB"}) {
        EXPECT_TRUE(UsesImpbNumbers(Load(std::string("[Values]\nLabelFormat=") + value + "\n")))
            << value;
    }
    for (const char* value : {"Legacy", "", "IMpb2", " "}) {
        EXPECT_FALSE(UsesImpbNumbers(Load(std::string("[Values]\nLabelFormat=") + value + "\n")))
            << value;
    }
}

// `DataFolder` wins only when it is not empty, then `LocalDataFolder`, then `ProgramFolder`. Each
// result ends in one slash, for example "/mnt/office/vell3" gives "/mnt/office/vell3/".
TEST(WritableFolder, FallsBackFromSharedToLocalToProgramFolder) {
    AppSettings s;
    s.ProgramFolder = "/build/bin/";
    EXPECT_EQ(WritableFolder(s), "/build/bin/");
    s.LocalDataFolder = "/home/u/.local/share/vell3";
    EXPECT_EQ(WritableFolder(s), "/home/u/.local/share/vell3/");
    s.DataFolder = "";
    EXPECT_EQ(WritableFolder(s), "/home/u/.local/share/vell3/");
    s.DataFolder = "/mnt/office/vell3";
    EXPECT_EQ(WritableFolder(s), "/mnt/office/vell3/");
}

} // namespace
} // namespace vell3
