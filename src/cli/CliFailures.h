#pragma once

#include "CliContext.h"

#include <string_view>

namespace vell3::cli {

// Runs a subcommand and gives its exit status. The one place where the tool
// tells a failure that leaves a subcommand: an engine error's full text with
// its number as the status (255 above 255), any other error's text with its
// line breaks made a terminal's and status 1. Nothing escapes. What went to
// standard output before the failure comes out first.
int RunReportingFailures(int (*run)(CliContext& context), CliContext& context);

// Tells a subcommand's usage on standard error, as every subcommand answers
// arguments it cannot take; gives the status kExitUsage.
int UsageFailure(std::string_view usage);

} // namespace vell3::cli
