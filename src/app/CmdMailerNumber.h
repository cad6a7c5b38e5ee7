#pragma once

#include "AppSettings.h"

#include <optional>
#include <string>

class QWidget;

namespace vell3 {

class Prompts;

// Options > Mailer Number: the dialog shows the next number, after what the
// settings file holds now (another program or desk may have printed since);
// OK steps the confirmed number back so that the stored value stays the last
// one printed, Cancel puts the sequence back as it was. The dialog lets the
// user switch between the legacy and the IMpb standard; `impbChosen` opens it
// with that standard already chosen (the BarCode's menu). Returns true on OK.
bool RunMailerNumberCommand(AppSettings& settings, Prompts& prompts, QWidget* parent,
                            const std::string& settingsFile,
                            std::optional<bool> impbChosen = std::nullopt);

} // namespace vell3
