#pragma once

#include <array>
#include <cstdint>
#include <variant>

#include "AppSettings.h"

namespace vell3 {

// One key of the settings file, in the order LoadSettings reads and
// SaveSettings writes them.
struct SettingKey {
    const char* section;
    const char* key;
    // Two keys are written in another letter case than they are read; names
    // match without regard to case, so both reach the same entry.
    const char* saveSection;
    const char* saveKey;
    const char* fieldName; // the AppSettings field, as the headless tool names it
    std::variant<std::string AppSettings::*, bool AppSettings::*, std::int32_t AppSettings::*>
        field;
    const char* defaultText; // nullptr where the default is computed
};

inline constexpr size_t kSettingKeyCount = 23;

const std::array<SettingKey, kSettingKeyCount>& SettingKeys();

// The keys of section "Values" beside the 23 that hold a label standard and
// what its IMpb numbers are built from. Each is read with its default when
// missing, and written only once it is in use: when the file holds it, or
// its value differs from the default. So a settings file that never used
// IMpb numbers keeps exactly its 23 keys.
struct OptionalSettingKey {
    const char* section;
    const char* key;
    const char* fieldName; // the AppSettings field, as the headless tool names it
    std::string AppSettings::*field;
    const char* defaultText;
};

inline constexpr size_t kOptionalSettingKeyCount = 4;

// LabelFormat, MailerID, ServiceType, IMpbSerial, in the order they are
// written after the 23.
const std::array<OptionalSettingKey, kOptionalSettingKeyCount>& OptionalSettingKeys();

} // namespace vell3
