#pragma once

#include "AppSettings.h"

namespace vell3 {

// What a dialog shows when the user switches to the standard not in force:
// the settings with that standard, its sequence stepped to the next number as
// the commands step the standard in force before their dialogs. A sequence
// that cannot step yet (no Mailer ID, a number of the other standard in
// MailerNum) shows as it stands.
AppSettings OtherStandardNext(const AppSettings& settings);

} // namespace vell3
