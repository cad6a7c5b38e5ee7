/*
 * Derives values from AppSettings: whether IMpb numbering is in force, and which writable folder
 * to use.
 */
#include "AppSettings.h"

#include "Text.h"

namespace vell3 {

namespace {

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

} // namespace

bool UsesImpbNumbers(const AppSettings& settings) {
    return EqualsNoCase(settings.LabelFormat, kLabelFormatImpb);
}

// A set, non-empty DataFolder wins, then LocalDataFolder. ProgramFolder is returned as it stands.
std::string WritableFolder(const AppSettings& settings) {
    if (settings.DataFolder && !settings.DataFolder->empty()) {
        return WithSlash(*settings.DataFolder);
    }
    if (!settings.LocalDataFolder.empty()) {
        return WithSlash(settings.LocalDataFolder);
    }
    return settings.ProgramFolder;
}

} // namespace vell3
