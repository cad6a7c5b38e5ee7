/*
 * Moves the program's settings between an AppSettings object and a profile file, led by the
 * SettingKeys and OptionalSettingKeys tables. Loading reads the branding key first, then
 * DataFolder, then the other keys and the optional keys, and finally notes each sequence value as
 * seen. Saving runs in a turn under the lock file: the file is read through the sequence journal,
 * the sequence fields the user left alone take the file's values, every field is stored, the file
 * is written atomically, and the journal is emptied. SeenSequenceValues is the shared state that
 * tells a user's edit from another program's step.
 */
#include "SettingsFile.h"

#include "IntegerText.h"
#include "LockWaits.h"
#include "SequenceJournal.h"
#include "SettingsKeys.h"
#include "Text.h"
#include "UserError.h"

#include <filesystem>
#include <stdexcept>

namespace vell3 {

namespace {

// GetPrivateProfileString hands back at most this many characters.
constexpr size_t kMaxValueCharacters = 2047;

constexpr const char* kMakerBrand = "Ambervale";
constexpr const char* kResellerBrand = "Brisquel";
constexpr const char* kResellerLogo = "Scr_logo.bmp";
constexpr const char* kAddressFolderName = "Addresses";

// A missing key gives the fallback as it is, untruncated. A present value is decoded from the
// file's text form and cut to 2047 characters counted as UTF-32 code points, not bytes, so a
// multibyte character is never split.
std::string ReadText(const std::optional<std::string>& value, const std::string& fallback) {
    if (!value) {
        return fallback;
    }
    std::u32string text = Utf8ToU32(DecodeExternalText(*value));
    if (text.size() > kMaxValueCharacters) {
        text.resize(kMaxValueCharacters);
    }
    return U32ToUtf8(text);
}

// A literal default wins. Only AddressFolder gets a computed default, under the writable folder,
// which is why LoadSettings reads DataFolder before it. Any other key with a nullptr default
// (CompanyType) gets empty text.
std::string DefaultText(const SettingKey& key, const AppSettings& settings) {
    if (key.defaultText != nullptr) {
        return key.defaultText;
    }
    // Alternative 0 of the variant is the std::string member; checking the index first keeps
    // std::get from throwing for bool and integer keys.
    if (key.field.index() == 0 && std::get<0>(key.field) == &AppSettings::AddressFolder) {
        return WritableFolder(settings) + kAddressFolderName;
    }
    return {};
}

void LoadKey(AppSettings& settings, const SettingKey& key, const ProfileFile& file) {
    const auto value = file.Get(key.section, key.key);
    const std::string fallback = DefaultText(key, settings);
    std::visit(
        [&](auto member) {
            using Field = std::remove_reference_t<decltype(settings.*member)>;
            if constexpr (std::is_same_v<Field, std::string>) {
                settings.*member = ReadText(value, fallback);
            } else if constexpr (std::is_same_v<Field, bool>) {
                // A boolean key's default counts as true only when its text is exactly "1".
                settings.*member = ReadProfileBoolean(value, fallback == "1");
            } else {
                // The default text of every integer key must parse, because the optional from
                // ParseInteger is dereferenced without a check.
                settings.*member = ReadProfileInteger(value, *ParseInteger(fallback));
            }
        },
        key.field);
}

} // namespace

namespace {

// Where a sequence field is kept in the file and how it is named.
struct SequenceKey {
    const char* section;
    const char* key;
    const char* fieldName;
};

// Looks the member pointer up in both key tables: SerialNum and MailerNum are found in
// SettingKeys, IMpbSerial in OptionalSettingKeys. A field in neither table throws logic_error.
SequenceKey KeyOf(std::string AppSettings::*field) {
    for (const SettingKey& key : SettingKeys()) {
        if (key.field.index() == 0 && std::get<0>(key.field) == field) {
            return {key.section, key.key, key.fieldName};
        }
    }
    for (const OptionalSettingKey& key : OptionalSettingKeys()) {
        if (key.field == field) {
            return {key.section, key.key, key.fieldName};
        }
    }
    throw std::logic_error("a sequence field without a settings key");
}

} // namespace

// This order is also the order of the journal's kJournalFields entries, so a field added here
// needs a journal slot too.
const std::vector<std::string AppSettings::*>& SequenceFields() {
    static const std::vector<std::string AppSettings::*> fields = {
        &AppSettings::SerialNum, &AppSettings::MailerNum, &AppSettings::IMpbSerial};
    return fields;
}

std::string SequenceFieldName(std::string AppSettings::*field) {
    return KeyOf(field).fieldName;
}

SequenceKeyName SequenceKeyOf(std::string AppSettings::*field) {
    const SequenceKey key = KeyOf(field);
    return {key.section, key.key};
}

namespace {

// Records each sequence value as this program now sees it, keyed by field name; SequenceSetByUser
// later compares the fields against these.
void NoteSequencesSeen(AppSettings& settings) {
    for (const auto field : SequenceFields()) {
        settings.SeenSequenceValues[SequenceFieldName(field)] = settings.*field;
    }
}

} // namespace

// A "0x" or "0X" prefix with at least one character after it is rewritten as "$" plus the rest
// before parsing, so "0x1F" is parsed as "$1F". The text "0x" alone is parsed as it stands, and
// text that does not parse gives the fallback.
std::int32_t ReadProfileInteger(const std::optional<std::string>& value, std::int32_t fallback) {
    if (!value) {
        return fallback;
    }
    const std::string& text = *value;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        // Built piece by piece: GCC 12 takes "literal" + std::string&& at -O3
        // for an overlapping copy (-Wrestrict).
        std::string hex(1, '$');
        hex.append(text, 2);
        return ParseInteger(hex).value_or(fallback);
    }
    return ParseInteger(text).value_or(fallback);
}

// Any non-zero integer is true, so "2" reads as true; unparseable text gives the fallback.
bool ReadProfileBoolean(const std::optional<std::string>& value, bool fallback) {
    return ReadProfileInteger(value, fallback ? 1 : 0) != 0;
}

void ChooseBranding(AppSettings& settings, const PictureCheck& pictureLoads) {
    const std::string logo = settings.ProgramFolder + kResellerLogo;
    std::error_code error;
    // A filesystem error counts as no logo, and an empty pictureLoads is never called.
    if (std::filesystem::exists(logo, error) && pictureLoads && pictureLoads(logo)) {
        settings.CompanyType = kResellerBrand;
    }
    if (settings.CompanyType.empty()) {
        settings.CompanyType = kMakerBrand;
    }
}

void LoadSettings(AppSettings& settings, const ProfileFile& file,
                  const PictureCheck& pictureLoads) {
    const auto& keys = SettingKeys();
    LoadKey(settings, keys[0], file);
    // keys[0] is CompanyType, whose default is nullptr, so a missing or empty key leaves it empty
    // and the brand is chosen.
    if (settings.CompanyType.empty()) {
        ChooseBranding(settings, pictureLoads);
    }
    // Read before the address folder, whose default lies in the writable folder.
    const auto dataFolder = file.Get(kDataFolderSection, kDataFolderKey);
    // Reset so that a DataFolder from an earlier load does not outlive a file without the key;
    // StoreSettings writes the key only when it is set.
    settings.DataFolder.reset();
    if (dataFolder) {
        settings.DataFolder = ReadText(dataFolder, {});
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        LoadKey(settings, keys[i], file);
    }
    for (const OptionalSettingKey& key : OptionalSettingKeys()) {
        settings.*key.field = ReadText(file.Get(key.section, key.key), key.defaultText);
    }
    // Done last, so the seen values are exactly what was loaded.
    NoteSequencesSeen(settings);
}

void LoadSettings(AppSettings& settings, const std::string& path,
                  const PictureCheck& pictureLoads) {
    LoadSettings(settings, ReadSettingsFile(path), pictureLoads);
}

// std::remove_cvref_t is needed because settings is const. Integers are written as plain decimal,
// never in the "0x" form.
std::string SettingValueText(const AppSettings& settings, size_t keyIndex) {
    return std::visit(
        [&](auto member) -> std::string {
            using Field = std::remove_cvref_t<decltype(settings.*member)>;
            if constexpr (std::is_same_v<Field, std::string>) {
                return settings.*member;
            } else if constexpr (std::is_same_v<Field, bool>) {
                return settings.*member ? "1" : "0";
            } else {
                return std::to_string(settings.*member);
            }
        },
        SettingKeys()[keyIndex].field);
}

void StoreSettings(const AppSettings& settings, ProfileFile& file) {
    const auto& keys = SettingKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        file.Set(keys[i].saveSection, keys[i].saveKey, SettingValueText(settings, i));
    }
    for (const OptionalSettingKey& key : OptionalSettingKeys()) {
        // The check runs before the key is set, so a file that lacked the key and a field still at
        // its default leaves the file without it.
        if (OptionalKeyInUse(settings, file, key)) {
            file.Set(key.section, key.key, settings.*key.field);
        }
    }
    if (settings.DataFolder) {
        file.Set(kDataFolderSection, kDataFolderKey, *settings.DataFolder);
    }
}

bool OptionalKeyInUse(const AppSettings& settings, const ProfileFile& file,
                      const OptionalSettingKey& key) {
    return settings.*key.field != key.defaultText || file.Get(key.section, key.key).has_value();
}

std::string SettingsWriteError(const std::string& path) {
    return "Unable to write to " + path;
}

std::string SettingsLockFile(const std::string& path) {
    return path + ".lck";
}

std::string SettingsJournalFile(const std::string& path) {
    return path + ".seq";
}

namespace {

// Returns its argument so it can run inside the member initializer list, making the folder before
// the lock file beside it is opened. Errors are ignored here; they surface when the lock file
// cannot be made.
const std::string& MadeFolderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    return path;
}

} // namespace

SettingsFileTurn::SettingsFileTurn(const std::string& path)
    : turn_(SettingsLockFile(MadeFolderOf(path)), tables::kSettingsLockWait,
            SettingsWriteError(path)) {}

bool SequenceSetByUser(const AppSettings& settings, std::string AppSettings::*field) {
    const auto seen = settings.SeenSequenceValues.find(SequenceFieldName(field));
    // For example, a field read as "00000005" and still "00000005" counts as unchanged; a field
    // never seen counts as set by the user.
    return seen == settings.SeenSequenceValues.end() || seen->second != settings.*field;
}

void AdoptSavedSequences(AppSettings& settings, const ProfileFile& file) {
    for (const auto field : SequenceFields()) {
        const SequenceKey key = KeyOf(field);
        const auto saved = file.Get(key.section, key.key);
        // Only present keys and fields the user left alone are taken. The seen value is updated
        // too, so the adopted value does not later count as the user's edit.
        if (saved && !SequenceSetByUser(settings, field)) {
            settings.*field = ReadText(saved, settings.*field);
            settings.SeenSequenceValues[key.fieldName] = settings.*field;
        }
    }
}

// The turn argument is not used; requiring it means the caller holds the lock.
void WriteSettingsInTurn(AppSettings& settings, ProfileFile& file, const std::string& path,
                         const SettingsFileTurn& /*turn*/) {
    StoreSettings(settings, file);
    if (!file.WriteAtomically(path)) {
        throw UserError(SettingsWriteError(path));
    }
    // The file now holds every step the journal kept (read through it).
    EmptySequenceJournal(path);
    // Noted after the write, so the seen values match what the file now holds.
    NoteSequencesSeen(settings);
}

void SaveSettings(AppSettings& settings, const std::string& path) {
    const SettingsFileTurn turn(path);
    // Read inside the turn, so no other program can write between this read and the write below.
    ProfileFile file = ReadSettingsFile(path);
    AdoptSavedSequences(settings, file);
    WriteSettingsInTurn(settings, file, path, turn);
}

} // namespace vell3
