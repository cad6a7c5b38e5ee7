#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace vell3 {

// The run-time settings: one record for the whole process. The fields from
// CompanyType to AddressFolder are kept in the settings file.
struct AppSettings {
    // The folder of the shipped files (help, pictures, report definitions), with
    // a trailing "/"; not saved.
    std::string ProgramFolder;
    // The user's own writable folder that holds "Reports/" and "Addresses/",
    // with a trailing "/"; empty means ProgramFolder. Not saved.
    std::string LocalDataFolder;
    // The optional key DataFolder of section "System Path": a writable folder
    // that several desks share (it replaces LocalDataFolder). Saved only when
    // the file held it, so a file without it keeps its 23 keys.
    std::optional<std::string> DataFolder;

    std::string CompanyType; // "Ambervale" (the maker) or "Brisquel" (a reseller)
    std::string YourLine1;
    std::string YourLine2;
    std::string YourLine3;
    std::string YourLine4;
    std::string YourCity;
    std::string YourState;
    std::string YourZip;
    std::string DefaultPostage = "0.39";
    std::string DefaultCertFee = "2.40";
    std::string DefaultReturn = "1.85";
    std::string DefaultRestricted = "3.50";
    bool PrintBarCode = true;
    std::string CustID = "00-000-0000";
    std::string SerialNum = "00000000";
    bool Increment = true;
    std::string MailerNum = "71000000000000000000";
    std::string PrintExtraLabel = "Yes";
    std::string ExtraLabel = "Addressed To";
    std::int32_t AlignLeftRight = 0;
    std::int32_t AlignTopBottom = 0;
    bool BarCodeApp = true;
    std::string AddressFolder;

    // Keys of section "Values" beside the 23, kept only once they are set
    // (a file that never used IMpb numbers keeps its 23 keys): the standard
    // of the label numbers and what an IMpb label is built from.
    //
    // "Legacy": the 20-digit number of "71", CustID and SerialNum (MailerNum
    // in pre-printed mode), which USPS no longer accepts; also what an empty
    // or missing key means. "IMpb": USPS's 22-digit tracking number; MailerNum
    // then holds the 22-digit number of the last pre-printed form printed.
    std::string LabelFormat = "Legacy";
    // The USPS Mailer ID (6 or 9 digits) and the 3-digit service type code
    // (STC) of the office's IMpb labels; empty: not set.
    std::string MailerID;
    std::string ServiceType;
    // Barcode mode with IMpb: the serial of the last IMpb label printed (7
    // digits with a 9-digit Mailer ID, 10 with a 6-digit one); empty: none yet.
    std::string IMpbSerial;

    bool ShowMailerBeforePrint = true;  // not saved
    std::int32_t BarCodeLabelCount = 0; // not saved

    // The values of the sequences that number mailers (SerialNum, MailerNum,
    // IMpbSerial),
    // by field name, as this program last read them from the settings file or
    // wrote them there; not saved. A sequence field that still holds what was
    // seen has not been set by the user since, so a value that another program
    // saved meanwhile takes its place; one that differs is the user's choice.
    // A field never seen counts as the user's choice.
    std::map<std::string, std::string, std::less<>> SeenSequenceValues;
};

// The customer ID that means "not set"; the print commands refuse it in
// barcode mode.
inline constexpr const char* kUnsetCustomerId = "00-000-0000";

// The values of LabelFormat.
inline constexpr const char* kLabelFormatLegacy = "Legacy";
inline constexpr const char* kLabelFormatImpb = "IMpb";

// True when the settings number mailers and labels with IMpb numbers
// (LabelFormat "IMpb", in any letter case).
bool UsesImpbNumbers(const AppSettings& settings);

// The folder that holds "Reports/" and "Addresses/", with a trailing "/": the
// shared DataFolder when one is set, else the user's own data folder.
std::string WritableFolder(const AppSettings& settings);

} // namespace vell3
