#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "AppSettings.h"
#include "LockFileTurn.h"
#include "ProfileFile.h"
#include "SequenceJournal.h"
#include "SettingsKeys.h"

namespace vell3 {

inline constexpr const char* kSettingsFileName = "vell3.ini";

// The message of a settings write that the system refused, naming the file
// the program uses: "Unable to write to <path>".
std::string SettingsWriteError(const std::string& path);

// The optional key beside the 23: a writable folder that several desks share.
inline constexpr const char* kDataFolderSection = "System Path";
inline constexpr const char* kDataFolderKey = "DataFolder";

// Tells whether the picture at a path loads; ChooseBranding's only question.
using PictureCheck = std::function<bool(const std::string& path)>;

// Fills every saved field of `settings` from the file (missing keys take their
// defaults): the 23 keys, the optional keys of the IMpb numbers, and
// DataFolder when the file holds it. `settings.ProgramFolder`
// and `settings.LocalDataFolder` must already be set.
void LoadSettings(AppSettings& settings, const ProfileFile& file, const PictureCheck& pictureLoads);
void LoadSettings(AppSettings& settings, const std::string& path, const PictureCheck& pictureLoads);

// "Brisquel" when the reseller logo "Scr_logo.bmp" of the program folder loads,
// else "Ambervale".
void ChooseBranding(AppSettings& settings, const PictureCheck& pictureLoads);

// Writes every saved field into the file's text, keeping its other lines: the
// 23 keys, then each optional key that is in use; DataFolder only when it was
// read.
void StoreSettings(const AppSettings& settings, ProfileFile& file);

// An optional key is in use once it is set: the file holds it, or the field
// differs from the key's default.
bool OptionalKeyInUse(const AppSettings& settings, const ProfileFile& file,
                      const OptionalSettingKey& key);

// Several programs may use one settings file at once (the window and scripts
// of vell3-cli). Each change of the file is one turn: under the lock of
// "<path>.lck" the file is read, the values that number mailers are brought up
// to date from it, and the file is written whole; a program waits for
// another program's turn as long as tables::kSettingsLockWait says.
std::string SettingsLockFile(const std::string& path);
// The sequence journal beside the settings file ("<path>.seq", see
// SequenceJournal.h).
std::string SettingsJournalFile(const std::string& path);

class SettingsFileTurn {
public:
    // Makes the file's folder when missing. Throws UserError: "Unable to
    // write to <path>" when the lock file can be neither opened nor made,
    // "Unable to lock <path>.lck" when another program keeps its turn.
    explicit SettingsFileTurn(const std::string& path);

private:
    LockFileTurn turn_;
};

// The fields of the sequences that number mailers, in the file's order
// (SerialNum, MailerNum, IMpbSerial): the fields that AdoptSavedSequences
// brings up to date.
const std::vector<std::string AppSettings::*>& SequenceFields();
// The field's name as SeenSequenceValues and the headless tool know it.
std::string SequenceFieldName(std::string AppSettings::*field);
// Where the file keeps the sequence field.
struct SequenceKeyName {
    const char* section;
    const char* key;
};
SequenceKeyName SequenceKeyOf(std::string AppSettings::*field);

// True when the user set the sequence field since this program last saw it
// in the file (a field never seen counts as set by the user).
bool SequenceSetByUser(const AppSettings& settings, std::string AppSettings::*field);

// Every sequence field that the user has not set since the program last saw
// it takes the value the file holds now (another program's steps); a field
// the user set keeps the user's value. A key missing from the file changes
// nothing.
void AdoptSavedSequences(AppSettings& settings, const ProfileFile& file);

// Within a turn: stores every saved field into `file`, writes it to `path`
// whole or not at all, and notes the sequence values as seen. Throws
// UserError(SettingsWriteError(path)) and leaves the previous file whole when
// the write fails.
void WriteSettingsInTurn(AppSettings& settings, ProfileFile& file, const std::string& path,
                         const SettingsFileTurn& turn);

// Writes every saved field to the file at `path` in a turn of its own; safe to
// call at any moment. The sequence fields never go behind what the file holds
// unless the user set them: a program whose value is behind another program's
// saved steps takes the saved value, here and in memory. Throws UserError
// (SettingsWriteError, or the turn's) and leaves the previous file whole.
void SaveSettings(AppSettings& settings, const std::string& path);

// Reading rules of the file's value forms.
std::int32_t ReadProfileInteger(const std::optional<std::string>& value, std::int32_t fallback);
bool ReadProfileBoolean(const std::optional<std::string>& value, bool fallback);

// The text the saved fields are written as ("1"/"0", decimal integers).
std::string SettingValueText(const AppSettings& settings, size_t keyIndex);

} // namespace vell3
