#pragma once

#include "CliContext.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vell3::cli {

// One subcommand of the tool: its name, its line in --help and what runs it.
struct Subcommand {
    std::string_view name;
    std::string_view synopsis; // the arguments after the name
    std::string_view purpose;
    int (*run)(CliContext& context);
};

// The global options before the subcommand, read without touching what
// follows it: the subcommand's own arguments pass through as they were given.
struct GlobalOptions {
    std::optional<std::string> programFolder;
    std::optional<std::string> settingsFile;
    int subcommandIndex = 0; // index into argv of the subcommand's name
};

// Reads the global options. --help and --version print their text to
// standard output, bad usage a message to standard error; each ends the run
// with the status returned. Otherwise returns the options.
struct GlobalParse {
    std::optional<GlobalOptions> options;
    int status = 0;
};
GlobalParse ParseGlobalOptions(int argc, char* argv[], std::span<const Subcommand> subcommands);

// The --help text, one line for each subcommand.
std::string HelpText(std::span<const Subcommand> subcommands);

} // namespace vell3::cli
