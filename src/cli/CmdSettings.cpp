#include "AppPaths.h"
#include "CliFailures.h"
#include "CliSettings.h"
#include "Commands.h"
#include "ImpbNumber.h"
#include "ProfileFile.h"
#include "SequenceSettingsCheck.h"
#include "SequenceStep.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"
#include "Text.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace vell3::cli {

namespace {

constexpr const char* kUsage =
    "usage: vell3-cli settings [--save] [--set KEY=VALUE]...\n"
    "       KEY: LabelFormat, MailerID, ServiceType, IMpbSerial or MailerNum\n";

struct Assignment {
    std::string AppSettings::*field;
    const char* name;
    std::string value;
};

// The fields --set may change: the label standard, what an IMpb label is
// built from, and the number of the last pre-printed form (a new pad).
std::optional<Assignment> ParseAssignment(const std::string& text) {
    static const std::vector<std::pair<const char*, std::string AppSettings::*>> kFields = {
        {"LabelFormat", &AppSettings::LabelFormat}, {"MailerID", &AppSettings::MailerID},
        {"ServiceType", &AppSettings::ServiceType}, {"IMpbSerial", &AppSettings::IMpbSerial},
        {"MailerNum", &AppSettings::MailerNum},
    };
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        return std::nullopt;
    }
    const std::string key = text.substr(0, equals);
    for (const auto& [name, field] : kFields) {
        if (EqualsNoCase(key, name)) {
            return Assignment{field, name, text.substr(equals + 1)};
        }
    }
    return std::nullopt;
}

// Puts the assignments into `settings`, or tells what is wrong with them (as
// the print commands would tell it from the settings file) and puts none.
// LabelFormat is taken first, so that MailerNum is read in the standard
// chosen with it: an IMpb form number as typed or scanned, its check digit
// checked. In pre-printed mode MailerNum must fit the standard in force.
std::optional<std::string> Apply(AppSettings& settings, std::vector<Assignment> assignments,
                                 const std::string& settingsFile) {
    AppSettings changed = settings;
    std::stable_partition(assignments.begin(), assignments.end(),
                          [](const Assignment& a) { return a.field == &AppSettings::LabelFormat; });
    bool mailerNumSet = false;
    for (Assignment& a : assignments) {
        if (a.field == &AppSettings::LabelFormat) {
            if (EqualsNoCase(a.value, kLabelFormatLegacy)) {
                a.value = kLabelFormatLegacy;
            } else if (EqualsNoCase(a.value, kLabelFormatImpb)) {
                a.value = kLabelFormatImpb;
            } else {
                return "LabelFormat=" + a.value + ": the label standard is Legacy or IMpb.";
            }
        }
        if (a.field == &AppSettings::MailerNum) {
            mailerNumSet = true;
            if (UsesImpbNumbers(changed)) {
                const ImpbResult number = ReadImpbFormNumber(a.value);
                if (!number) {
                    return "MailerNum=" + a.value + ": " + std::string(number.Message());
                }
                a.value = number.Value();
            } else if (a.value.size() != kLegacyLabelNumberLength ||
                       a.value.find_first_not_of("0123456789") != std::string::npos) {
                return "MailerNum=" + a.value + ": a legacy mailer number has 20 digits.";
            }
        }
        changed.*a.field = a.value;
    }
    if (auto problem = ImpbLabelSettingsProblem(changed, settingsFile)) {
        return problem;
    }
    if (mailerNumSet || !changed.PrintBarCode) {
        AppSettings prePrinted = changed;
        prePrinted.PrintBarCode = false;
        if (auto problem = MailerSettingsProblem(prePrinted, settingsFile)) {
            return problem;
        }
    }
    settings = changed;
    return std::nullopt;
}

} // namespace

// vell3-cli settings [--save] [--set KEY=VALUE]...: prints the settings; with
// --save writes them back first; with --set changes the label standard's
// values (and MailerNum) and writes them, as the Mailer Number dialog's
// choice would be kept.
int RunSettings(CliContext& context) {
    bool save = false;
    std::vector<Assignment> assignments;
    for (std::size_t i = 0; i < context.args.size(); ++i) {
        const std::string& arg = context.args[i];
        if (arg == "--save") {
            save = true;
        } else if (arg == "--set" && i + 1 < context.args.size()) {
            const auto assignment = ParseAssignment(context.args[++i]);
            if (!assignment) {
                return UsageFailure(kUsage);
            }
            assignments.push_back(*assignment);
        } else {
            return UsageFailure(kUsage);
        }
    }
    AppSettings settings = LoadCliSettings(context);
    if (!assignments.empty()) {
        if (const auto problem = Apply(settings, assignments, context.settingsFile)) {
            std::cerr << *problem << '\n';
            return kExitError;
        }
        save = true;
    }
    if (save) {
        SaveSettingsAndChoice(settings, context.settingsFile);
    }
    const auto& keys = SettingKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        std::cout << keys[i].fieldName << '=' << SettingValueText(settings, i) << '\n';
    }
    // The keys of the IMpb numbers once they are in use (in the file, or set).
    const ProfileFile file = ReadSettingsFile(context.settingsFile);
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
