// vell3-cli: the headless tool over the same settings file, program folder and
// tables as the desktop program.

#include "AppPaths.h"
#include "CliContext.h"
#include "CliFailures.h"
#include "Commands.h"
#include "FileSizeSignal.h"
#include "GlobalOptions.h"
#include "LocaleDates.h"

#include <QGuiApplication>

#include <cstdlib>
#include <iostream>
#include <string_view>

namespace {

using vell3::cli::CliContext;
using vell3::cli::Subcommand;

// Every subcommand, in the order --help lists them.
constexpr Subcommand kSubcommands[] = {
    {"barcodes", "--count N [OPTION]...", "pre-print label bar codes on blank mailers",
     vell3::cli::RunBarcodes},
    {"dbf", "info|dump|copy|pack FILE...", "show, copy or pack a dBASE table", vell3::cli::RunDbf},
    {"export", "DB TEXTFILE", "write an address database to a name-and-address text file",
     vell3::cli::RunExport},
    {"import", "TEXTFILE DB [OPTION]", "add a name-and-address text file to an address database",
     vell3::cli::RunImport},
    {"label", "CUSTID SERIAL|--impb ...", "print a legacy or IMpb label number, or --check one",
     vell3::cli::RunLabel},
    {"log", "clear --save FILE|--no-save", "empty the mailing log, its rows saved or not",
     vell3::cli::RunLog},
    {"massprint", "DB [OPTION]...", "print one mailer for every record of an address database",
     vell3::cli::RunMassPrint},
    {"print", "[OPTION]...", "print one mailer with the next number of the sequence",
     vell3::cli::RunPrint},
    {"report", "KIND [OPTION]...", "print the mailing log as a full, short or firm-book report",
     vell3::cli::RunReport},
    {"settings", "[--save] [--set KEY=VALUE]...",
     "print the settings (--save: write them back; --set: change a label key)",
     vell3::cli::RunSettings},
};

// The offscreen platform complains about a missing runtime folder it never uses.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR"))) {
        return;
    }
    std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << '\n';
}

int Usage() {
    std::cerr << "usage: vell3-cli [--program-folder DIR] [--settings FILE] SUBCOMMAND [ARGS...]\n"
                 "Try 'vell3-cli --help' for more information.\n";
    return vell3::cli::kExitUsage;
}

} // namespace

int main(int argc, char* argv[]) {
    vell3::IgnoreFileSizeSignal();
    // The tool never shows a window; it needs the GUI layer only for fonts,
    // pictures and painting.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    qInstallMessageHandler(QuietMessages);
    const auto parsed = vell3::cli::ParseGlobalOptions(argc, argv, kSubcommands);
    if (!parsed.options) {
        return parsed.status;
    }
    // Taken before the application object drops the arguments Qt knows.
    const int i = parsed.options->subcommandIndex;
    const std::string name = argv[i];
    CliContext context;
    context.args.assign(argv + i + 1, argv + argc);
    QGuiApplication app(argc, argv);
    // Dates reach the tables as the user's locale writes them.
    vell3::UseLocaleShortDateFormat();

    const vell3::ProgramFolders folders =
        parsed.options->programFolder ? vell3::SingleProgramFolder(*parsed.options->programFolder)
                                      : vell3::DefaultProgramFolders();
    context.programFolder = folders.shipped;
    context.dataFolder = folders.writable;
    context.settingsFile = parsed.options->settingsFile.value_or(vell3::DefaultSettingsFile());
    for (const Subcommand& command : kSubcommands) {
        if (command.name == name) {
            return vell3::cli::RunReportingFailures(command.run, context);
        }
    }
    return Usage();
}
