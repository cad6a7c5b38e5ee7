/*
 * Drives the settings subcommand, which prints every setting as Key=value in a fixed order, read
 * from the INI file in the config folder or from the file given with --settings. The tests cover
 * the defaults when no file exists, the company type chosen by the logo picture, tolerant reading
 * of hand-written files, label standard keys shown only when present, --set for those keys with
 * all-or-nothing validation, and --save writing a full file or merging into an existing one
 * without losing foreign lines. Fields turns the output into a map so a test can check single
 * keys.
 */
#include "CliRunner.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vell3::test {
namespace {

// The output with no file except its last line; AddressFolder follows and depends on the program
// folder, so each test appends it.
const char* const kDefaultsWithoutFolder = "CompanyType=Ambervale\n"
                                           "YourLine1=\nYourLine2=\nYourLine3=\nYourLine4=\n"
                                           "YourCity=\nYourState=\nYourZip=\n"
                                           "DefaultPostage=0.39\nDefaultCertFee=2.40\n"
                                           "DefaultReturn=1.85\nDefaultRestricted=3.50\n"
                                           "PrintBarCode=1\nCustID=00-000-0000\n"
                                           "SerialNum=00000000\nIncrement=1\n"
                                           "MailerNum=71000000000000000000\n"
                                           "PrintExtraLabel=Yes\nExtraLabel=Addressed To\n"
                                           "AlignLeftRight=0\nAlignTopBottom=0\nBarCodeApp=1\n";

// Splits the output at each newline and each line at its first '='; a key seen twice keeps its
// last value. The output is expected to end in a newline.
std::map<std::string, std::string> Fields(const std::string& output) {
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start < output.size()) {
        const size_t end = output.find('\n', start);
        const std::string line = output.substr(start, end - start);
        const size_t equals = line.find('=');
        fields[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    return fields;
}

// A 1 x 1 pixel 24-bit Windows bitmap.
std::string TinyBitmap() {
    const unsigned char bytes[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0,   54,  0,   0, 0,  40,
                                   0,   0,   0,  1, 0, 0, 0, 1, 0, 0,   0,   1,   0, 24, 0,
                                   0,   0,   0,  0, 4, 0, 0, 0, 0, 0,   0,   0,   0, 0,  0,
                                   0,   0,   0,  0, 0, 0, 0, 0, 0, 255, 255, 255, 0};
    // Building from the array with an explicit length keeps the zero bytes that a C string would
    // cut short.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The output must be exactly the defaults in table order, with no label standard keys after
// AddressFolder.
TEST(SettingsCommand, NoFileGivesEveryDefaultInTableOrder) {
    TempFolder config;
    TempFolder program;
    const CliResult result =
        RunCli({"--program-folder", program.Path(), "settings"}, config.Path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, std::string(kDefaultsWithoutFolder) + "AddressFolder=" + program.Path() +
                              "Addresses\n");
}

TEST(SettingsCommand, BrandingFollowsTheLogoPicture) {
    struct Case {
        const char* logo; // nullptr: no file
        const char* company;
    };
    const std::string bitmap = TinyBitmap();
    // Three logos: no file, a file that is not a picture, and a real bitmap; only the last changes
    // the company type.
    const Case cases[] = {
        {nullptr, "Ambervale"}, {"not a picture", "Ambervale"}, {bitmap.c_str(), "Brisquel"}};
    for (const Case& c : cases) {
        TempFolder config;
        TempFolder program;
        if (c.logo != nullptr) {
            // The pointer comparison picks the bitmap case, written from the std::string so its
            // zero bytes survive; the text case is written from its C string.
            WriteFile(program.File("Scr_logo.bmp"), c.logo == bitmap.c_str() ? bitmap : c.logo);
        }
        const CliResult result =
            RunCli({"--program-folder", program.Path(), "settings"}, config.Path());
        EXPECT_EQ(Fields(result.out)["CompanyType"], c.company);
    }
}

TEST(SettingsCommand, ReadsHandWrittenFileInAnyLetterCase) {
    TempFolder config;
    // Section and key names in mixed case, CRLF line endings and a ';' comment line.
    WriteFile(config.File("vell3.ini"), "; written by hand\r\n"
                                        "[TYPE]\r\nbarcodeapp=0\r\ncompany=Brisquel\r\n"
                                        "[values]\r\npostage=\r\nPRINTBARCODE=2\r\n"
                                        "increment=yes\r\nserialnum=00000041\r\n"
                                        "[print ALIGN]\r\nleftright=0x10\r\ntopbottom=abc\r\n"
                                        "[system path]\r\nDEFAULT=/srv/addresses\r\n");
    const CliResult result = RunCli({"settings"}, config.Path());
    ASSERT_EQ(result.status, 0) << result.err;
    auto fields = Fields(result.out);
    // The 22 table keys plus AddressFolder; a file without label standard keys adds none.
    EXPECT_EQ(fields.size(), 23u);
    EXPECT_EQ(fields["BarCodeApp"], "0");
    EXPECT_EQ(fields["CompanyType"], "Brisquel");
    // An empty value in the file stays empty instead of falling back, while CertFee, absent, keeps
    // its default.
    EXPECT_EQ(fields["DefaultPostage"], "");
    EXPECT_EQ(fields["DefaultCertFee"], "2.40");
    // The file's PRINTBARCODE=2 is shown as 1, as is increment=yes at the next check.
    EXPECT_EQ(fields["PrintBarCode"], "1");
    EXPECT_EQ(fields["Increment"], "1");
    EXPECT_EQ(fields["SerialNum"], "00000041");
    // 0x10 is read as hexadecimal, giving 16, and abc, no number at all, gives 0.
    EXPECT_EQ(fields["AlignLeftRight"], "16");
    EXPECT_EQ(fields["AlignTopBottom"], "0");
    // The DEFAULT key of [system path] becomes AddressFolder.
    EXPECT_EQ(fields["AddressFolder"], "/srv/addresses");
}

TEST(SettingsCommand, ShowsTheLabelStandardKeysOnlyOnceTheFileHoldsThem) {
    struct Case {
        const char* values;
        const char* shown; // the lines after the 23 keys of every file
    };
    // SerialNum alone shows no extra keys; the four IMpb keys come out in this order with their
    // canonical names, and a lower-case key is shown in canonical case.
    const Case cases[] = {
        {"SerialNum=00000041\r\n", ""},
        {"LabelFormat=IMpb\r\nMailerID=902358909\r\nServiceType=071\r\nIMpbSerial=0003840\r\n",
         "LabelFormat=IMpb\nMailerID=902358909\nServiceType=071\nIMpbSerial=0003840\n"},
        // Only the keys the file holds; one written back to legacy stays shown.
        {"labelformat=Legacy\r\n", "LabelFormat=Legacy\n"},
    };
    for (const Case& c : cases) {
        TempFolder config;
        WriteFile(config.File("vell3.ini"),
                  std::string("[Values]\r\n") + c.values + "[System Path]\r\nDefault=/srv/a\r\n");
        const CliResult result = RunCli({"settings"}, config.Path());
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string tail = std::string("AddressFolder=/srv/a\n") + c.shown;
        // BarCodeApp=1 is the last table key before AddressFolder; 13 is that line's length with
        // its newline, so the rest of the output must be AddressFolder and the shown keys only.
        const std::size_t at = result.out.find("BarCodeApp=1\n");
        ASSERT_NE(at, std::string::npos) << result.out;
        EXPECT_EQ(result.out.substr(at + 13), tail) << c.values;
    }
}

// --set changes the label standard's keys (and MailerNum) and writes them,
// as the Mailer Number dialog's choice is kept; a form number is taken as
// typed or scanned.
TEST(SettingsCommand, SetWritesTheLabelStandardsKeys) {
    TempFolder config;
    WriteFile(config.File("vell3.ini"), "[Values]\r\nPrintBarCode=0\r\n");
    // The scanned MailerNum, with 420 and ZIP 62704 in front, must be kept as its 22 tracking
    // digits, and labelformat=impb comes back as IMpb.
    const CliResult result =
        RunCli({"settings", "--set", "labelformat=impb", "--set",
                "MailerNum=420627049207190235890900038403", "--set", "MailerID=123456", "--set",
                "ServiceType=071", "--set", "IMpbSerial=0000012345"},
               config.Path());
    ASSERT_EQ(result.status, 0) << result.err;
    auto fields = Fields(result.out);
    EXPECT_EQ(fields["LabelFormat"], "IMpb");
    EXPECT_EQ(fields["MailerNum"], "9207190235890900038403");
    EXPECT_EQ(fields["MailerID"], "123456");
    EXPECT_EQ(fields["ServiceType"], "071");
    EXPECT_EQ(fields["IMpbSerial"], "0000012345");
    // Read back from the file.
    EXPECT_EQ(Fields(RunCli({"settings"}, config.Path()).out), fields);
}

TEST(SettingsCommand, SetRefusesValuesThatBuildNoNumberAndWritesNothing) {
    struct Case {
        std::vector<std::string> sets;
        std::string message; // what standard error begins with
    };
    // Cross-key failures begin "Key=value in " and their remainder is not pinned. MailerID
    // 902358909 with a 10-digit serial breaks the serial-length rule, and LabelFormat=IMpb alone
    // leaves the default legacy MailerNum, from which no IMpb number can be built.
    const Case cases[] = {
        {{"LabelFormat=Modern"}, "LabelFormat=Modern: the label standard is Legacy or IMpb.\n"},
        {{"MailerID=12345"}, "MailerID=12345 in "},
        {{"MailerID=902358909", "IMpbSerial=0000012345"}, "IMpbSerial=0000012345 in "},
        {{"ServiceType=71"}, "ServiceType=71 in "},
        {{"LabelFormat=IMpb", "MailerNum=9589 0710 5270 0123 4567 82"},
         "MailerNum=9589 0710 5270 0123 4567 82: The check digit of the form number is wrong: "
         "compare the number with the form.\n"},
        {{"MailerNum=123"}, "MailerNum=123: a legacy mailer number has 20 digits.\n"},
        // Pre-printed mode: the standard switched without the pad's number.
        {{"LabelFormat=IMpb"}, "MailerNum=71000000000000000000 in "},
    };
    for (const Case& c : cases) {
        TempFolder config;
        // An existing file, so the refusal can be checked as leaving it byte for byte unchanged.
        const std::string before = "[Values]\r\nPrintBarCode=0\r\n";
        WriteFile(config.File("vell3.ini"), before);
        std::vector<std::string> args{"settings"};
        for (const std::string& set : c.sets) {
            args.insert(args.end(), {"--set", set});
        }
        const CliResult result = RunCli(args, config.Path());
        EXPECT_EQ(result.status, 1) << c.message;
        // Compares only a prefix of standard error, as long as the expected message.
        EXPECT_EQ(result.err.substr(0, c.message.size()), c.message);
        EXPECT_EQ(result.out, "");
        // A refused --set writes nothing, not even the valid keys given with it.
        EXPECT_EQ(ReadFile(config.File("vell3.ini")), before) << c.message;
    }
}

TEST(SettingsCommand, SetOfAnotherKeyOrWithoutValueIsAUsageError) {
    TempFolder config;
    // CustID is not among the keys --set may change, and a --set without '=' or without any
    // argument is malformed; all three exit 2.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"settings", "--set", "CustID=12-345-6789"},
          std::vector<std::string>{"settings", "--set", "MailerID"},
          std::vector<std::string>{"settings", "--set"}}) {
        const CliResult result = RunCli(args, config.Path());
        EXPECT_EQ(result.status, 2) << args.back();
        // No vell3.ini existed beforehand, and a usage error must not create one.
        EXPECT_FALSE(std::filesystem::exists(config.File("vell3.ini")));
    }
}

TEST(SettingsCommand, FirstSaveWritesAllKeysInTheirSectionsAndCase) {
    TempFolder config;
    const CliResult result =
        RunCli({"--program-folder", "/opt/vell3/", "settings", "--save"}, config.Path());
    ASSERT_EQ(result.status, 0) << result.err;
    // The file uses the stored key names, not the shown ones (Postage for DefaultPostage), groups
    // them into six sections separated by blank lines, writes the address key as lower-case
    // default, and leaves out the label standard keys a fresh file lacks.
    EXPECT_EQ(ReadFile(config.File("vell3.ini")),
              "[Type]\nCompany=Ambervale\nBarCodeApp=1\n\n"
              "[YourAddress]\nLine1=\nLine2=\nLine3=\nLine4=\nCity=\nState=\nZip=\n\n"
              "[Values]\nPostage=0.39\nCertFee=2.40\nReturn=1.85\nRestricted=3.50\n"
              "PrintBarCode=1\nCustID=00-000-0000\nSerialNum=00000000\nIncrement=1\n"
              "MailerNum=71000000000000000000\n\n"
              "[Printing]\nPrintExtraLabel=Yes\nExtraLabel=Addressed To\n\n"
              "[Print Align]\nLeftRight=0\nTopBottom=0\n\n"
              "[System Path]\ndefault=/opt/vell3/Addresses\n");
}

TEST(SettingsCommand, SaveKeepsForeignLinesAndTheWrittenCase) {
    TempFolder config;
    const std::string path = config.File("elsewhere.ini");
    // A lower-case section and key, a foreign key, a comment and a foreign section, all to be
    // kept.
    WriteFile(path, "[values]\nserialnum=00000041\nOther=kept\n; note\n[Mine]\nx=1\n");
    const CliResult result = RunCli({"--settings", path, "settings", "--save"}, config.Path());
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string saved = ReadFile(path);
    EXPECT_NE(saved.find("[values]\nserialnum=00000041\nOther=kept\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("; note\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Mine]\nx=1\n"), std::string::npos) << saved;
    // serialnum must be updated in place under its written case; a canonical SerialNum line would
    // be a duplicate. The search is case-sensitive, so the lower-case line does not match.
    EXPECT_EQ(saved.find("SerialNum="), std::string::npos) << "key written twice:\n" << saved;
    // Reading the saved file again gives the same fields.
    const CliResult again = RunCli({"--settings", path, "settings"}, config.Path());
    // The saved file reads back to the same output as the save printed.
    EXPECT_EQ(again.out, result.out);
}

TEST(SettingsCommand, UnwritableFileIsReportedWithExitStatusOne) {
    TempFolder config;
    WriteFile(config.File("plain-file"), "not a folder");
    // The settings path sits under a plain file, so its folder cannot exist or be made.
    const CliResult result =
        RunCli({"--settings", config.File("plain-file") + "/vell3.ini", "settings", "--save"},
               config.Path());
    EXPECT_EQ(result.status, 1);
    // The whole error is one line naming the path, with status 1, not a usage status.
    EXPECT_EQ(result.err, "Unable to write to " + config.File("plain-file") + "/vell3.ini\n");
}

TEST(SettingsCommand, UnknownOptionIsAUsageError) {
    TempFolder config;
    // An unknown option of the subcommand exits 2, like an unknown global one.
    EXPECT_EQ(RunCli({"settings", "--bogus"}, config.Path()).status, 2);
}

} // namespace
} // namespace vell3::test
