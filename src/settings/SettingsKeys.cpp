/*
 * Defines the two key tables as function-local statics, built on the first call and returned by
 * reference. Row order is load and store order: LoadSettings reads row 0 (CompanyType) alone
 * before branding and DataFolder, then loops from row 1. So CompanyType must stay first, and
 * AddressFolder relies on DataFolder being read earlier for its computed default.
 */
#include "SettingsKeys.h"

namespace vell3 {

const std::array<SettingKey, kSettingKeyCount>& SettingKeys() {
    using S = AppSettings;
    // Columns are read section, read key, save section, save key, field name, member, default. The
    // rows for BarCodeApp and AddressFolder save under "type" and "default", differing from their
    // read names only in case. The SerialNum and MailerNum rows must keep std::string members,
    // because KeyOf finds sequence fields only through the variant's string alternative.
    static const std::array<SettingKey, kSettingKeyCount> keys = {{
        {"Type", "Company", "Type", "Company", "CompanyType", &S::CompanyType, nullptr},
        {"YourAddress", "Line1", "YourAddress", "Line1", "YourLine1", &S::YourLine1, ""},
        {"YourAddress", "Line2", "YourAddress", "Line2", "YourLine2", &S::YourLine2, ""},
        {"YourAddress", "Line3", "YourAddress", "Line3", "YourLine3", &S::YourLine3, ""},
        {"YourAddress", "Line4", "YourAddress", "Line4", "YourLine4", &S::YourLine4, ""},
        {"YourAddress", "City", "YourAddress", "City", "YourCity", &S::YourCity, ""},
        {"YourAddress", "State", "YourAddress", "State", "YourState", &S::YourState, ""},
        {"YourAddress", "Zip", "YourAddress", "Zip", "YourZip", &S::YourZip, ""},
        {"Values", "Postage", "Values", "Postage", "DefaultPostage", &S::DefaultPostage, "0.39"},
        {"Values", "CertFee", "Values", "CertFee", "DefaultCertFee", &S::DefaultCertFee, "2.40"},
        {"Values", "Return", "Values", "Return", "DefaultReturn", &S::DefaultReturn, "1.85"},
        {"Values", "Restricted", "Values", "Restricted", "DefaultRestricted", &S::DefaultRestricted,
         "3.50"},
        {"Values", "PrintBarCode", "Values", "PrintBarCode", "PrintBarCode", &S::PrintBarCode, "1"},
        {"Values", "CustID", "Values", "CustID", "CustID", &S::CustID, "00-000-0000"},
        {"Values", "SerialNum", "Values", "SerialNum", "SerialNum", &S::SerialNum, "00000000"},
        {"Values", "Increment", "Values", "Increment", "Increment", &S::Increment, "1"},
        {"Values", "MailerNum", "Values", "MailerNum", "MailerNum", &S::MailerNum,
         "71000000000000000000"},
        {"Printing", "PrintExtraLabel", "Printing", "PrintExtraLabel", "PrintExtraLabel",
         &S::PrintExtraLabel, "Yes"},
        {"Printing", "ExtraLabel", "Printing", "ExtraLabel", "ExtraLabel", &S::ExtraLabel,
         "Addressed To"},
        {"Print Align", "LeftRight", "Print Align", "LeftRight", "AlignLeftRight",
         &S::AlignLeftRight, "0"},
        {"Print Align", "TopBottom", "Print Align", "TopBottom", "AlignTopBottom",
         &S::AlignTopBottom, "0"},
        {"Type", "BarCodeApp", "type", "BarCodeApp", "BarCodeApp", &S::BarCodeApp, "1"},
        {"System Path", "Default", "System Path", "default", "AddressFolder", &S::AddressFolder,
         nullptr},
    }};
    return keys;
}

const std::array<OptionalSettingKey, kOptionalSettingKeyCount>& OptionalSettingKeys() {
    using S = AppSettings;
    // Written in this order after the 23 keys, and only once in use. IMpbSerial must stay here or
    // in SettingKeys, because KeyOf throws for a sequence field found in neither table.
    static const std::array<OptionalSettingKey, kOptionalSettingKeyCount> keys = {{
        {"Values", "LabelFormat", "LabelFormat", &S::LabelFormat, kLabelFormatLegacy},
        {"Values", "MailerID", "MailerID", &S::MailerID, ""},
        {"Values", "ServiceType", "ServiceType", &S::ServiceType, ""},
        {"Values", "IMpbSerial", "IMpbSerial", &S::IMpbSerial, ""},
    }};
    return keys;
}

} // namespace vell3
