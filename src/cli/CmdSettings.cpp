#include "AppPaths.h"
#include "CliFailures.h"
#include "CliSettings.h"
#include "Commands.h"
#include "ProfileFile.h"
#include "SequenceStep.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"

#include <iostream>

namespace vell3::cli {

// vell3-cli settings [--save]
int RunSettings(CliContext& context) {
    const bool save = context.args.size() == 1 && context.args[0] == "--save";
    if (!context.args.empty() && !save) {
        return UsageFailure("usage: vell3-cli settings [--save]\n");
    }
    AppSettings settings = LoadCliSettings(context);
    if (save) {
        SaveSettingsAndChoice(settings, context.settingsFile);
    }
    const auto& keys = SettingKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        std::cout << keys[i].fieldName << '=' << SettingValueText(settings, i) << '\n';
    }
    // The keys of the IMpb numbers once they are in use (in the file, or set).
    const ProfileFile file = ProfileFile::Read(context.settingsFile);
    for (const OptionalSettingKey& key : OptionalSettingKeys()) {
        if (OptionalKeyInUse(settings, file, key)) {
            std::cout << key.fieldName << '=' << settings.*key.field << '\n';
        }
    }
    if (settings.DataFolder) {
        std::cout << "DataFolder=" << *settings.DataFolder << '\n';
    }
    return kExitOk;
}

} // namespace vell3::cli
