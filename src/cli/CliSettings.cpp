/*
 * Reads the settings a subcommand uses, with the folders from the global options set before the
 * settings file loads.
 */
#include "CliSettings.h"

#include "AppPaths.h"
#include "Pictures.h"
#include "SettingsFile.h"

namespace vell3::cli {

AppSettings LoadCliSettings(const CliContext& context) {
    AppSettings settings;
    ApplyProgramFolders(settings, {context.programFolder, context.dataFolder});
    LoadSettings(settings, context.settingsFile, PictureLoads);
    return settings;
}

} // namespace vell3::cli
