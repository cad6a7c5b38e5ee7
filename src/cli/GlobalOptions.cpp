/*
 * Builds the --help text and reads the global options that come before the subcommand, using
 * QCommandLineParser. ParseGlobalOptions stops reading options at the first positional argument,
 * so the subcommand's name and everything after it stay positional and untouched. --help and
 * --version print their text and return a status with no options. Bad usage prints to standard
 * error and returns the usage status. Otherwise it returns the folder and settings overrides and
 * the argv index of the subcommand name, which the caller uses to split argv.
 */
#include "GlobalOptions.h"

#include "CliContext.h"
#include "ProgramInfo.h"

#include <QCommandLineParser>
#include <QStringList>

#include <iostream>

namespace vell3::cli {

namespace {

constexpr const char* kProgram = "vell3-cli";
// The column where each subcommand's purpose starts in --help, so the purposes line up under one
// another.
constexpr std::size_t kSynopsisColumn = 36;

// Pads `text` with spaces to `column`, keeping at least two blanks before what follows. A longer
// line breaks instead, and the next line is indented by `column` spaces. Example: with 36, a
// 20-character line is padded to 36 characters.
std::string Pad(std::string text, std::size_t column) {
    if (text.size() + 2 > column) {
        return text + "\n" + std::string(column, ' ');
    }
    text.resize(column, ' ');
    return text;
}

} // namespace

std::string HelpText(std::span<const Subcommand> subcommands) {
    std::string text =
        std::string("Usage: ") + kProgram +
        " [OPTION]... SUBCOMMAND [ARG]...\n"
        "Print USPS certified mailers and keep their mailing log, tables and address files\n"
        "without a window, on the same settings file and folders as the desktop program "
        "vell3.\n"
        "\n"
        "Options:\n"
        "      --program-folder=DIR  use DIR both for the shipped files and for the\n"
        "                              Reports and Addresses folders\n"
        "      --settings=FILE       use FILE as the settings file instead of\n"
        "                              $XDG_CONFIG_HOME/vell3.ini (~/.config/vell3.ini)\n"
        "  -h, --help                display this help and exit\n"
        "      --version             output version information and exit\n"
        "\n"
        "Subcommands (each prints its own usage when its arguments are wrong):\n";
    for (const Subcommand& command : subcommands) {
        std::string line = "  ";
        line += command.name;
        line += ' ';
        line += command.synopsis;
        // "  settings [--save] [--set KEY=VALUE]..." is 40 characters, more than 36 minus 2, so
        // its purpose goes on the next line at column 36.
        text += Pad(line, kSynopsisColumn) + std::string(command.purpose) + "\n";
    }
    text += "\n"
            "Without --program-folder the tool finds its shipped files beside itself or in\n"
            "the installed data folder, and writes the mailing log under\n"
            "$XDG_DATA_HOME/vell3 (~/.local/share/vell3), or in the folder that the key\n"
            "DataFolder of section [System Path] of the settings file names.\n"
            "\n"
            "Results go to standard output. Exit status: 0 when done, 1 on an error, 2 on\n"
            "bad usage, or the table engine's error number (255 above 255).\n";
    return text;
}

GlobalParse ParseGlobalOptions(int argc, char* argv[], std::span<const Subcommand> subcommands) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    QCommandLineParser parser;
    // Everything from the subcommand's name on belongs to the subcommand.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version(QStringLiteral("version"), QString());
    const QCommandLineOption programFolder(QStringLiteral("program-folder"), QString(),
                                           QStringLiteral("DIR"));
    const QCommandLineOption settings(QStringLiteral("settings"), QString(),
                                      QStringLiteral("FILE"));
    parser.addOptions({help, version, programFolder, settings});

    // Every usage error returns no options with kExitUsage and adds a hint pointing to --help.
    const auto usageError = [](const std::string& message) {
        std::cerr << kProgram << ": " << message << "\nTry '" << kProgram
                  << " --help' for more information.\n";
        return GlobalParse{std::nullopt, kExitUsage};
    };
    // The first entry is taken as the program's name. An unknown option or a missing option value
    // before the subcommand fails here.
    if (!parser.parse(arguments)) {
        return usageError(parser.errorText().toStdString());
    }
    // --help is checked before --version, so given both, only the help is printed, and neither
    // needs a subcommand.
    if (parser.isSet(help)) {
        std::cout << HelpText(subcommands);
        return {std::nullopt, kExitOk};
    }
    if (parser.isSet(version)) {
        std::cout << VersionText(kProgram);
        return {std::nullopt, kExitOk};
    }
    const int positional = static_cast<int>(parser.positionalArguments().size());
    if (positional == 0) {
        return usageError("missing subcommand");
    }
    GlobalOptions options;
    if (parser.isSet(programFolder)) {
        options.programFolder = parser.value(programFolder).toStdString();
    }
    if (parser.isSet(settings)) {
        options.settingsFile = parser.value(settings).toStdString();
    }
    // The positionals are exactly the tail of argv from the subcommand name on, so counting back
    // from argc finds the name. Example: "vell3-cli --settings a.ini settings --save" has argc 5
    // and 2 positionals, giving index 3.
    options.subcommandIndex = argc - positional;
    return {options, kExitOk};
}

} // namespace vell3::cli
