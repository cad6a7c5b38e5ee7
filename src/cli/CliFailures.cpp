/*
 * Runs a command-line step and turns any exception it throws into a message on standard error plus
 * an exit status.
 */
#include "CliFailures.h"

#include "CliPrinting.h"
#include "EngineError.h"

#include <exception>
#include <iostream>

namespace vell3::cli {

int RunReportingFailures(int (*run)(CliContext& context), CliContext& context) {
    try {
        return run(context);
    } catch (const tables::EngineException& error) {
        // Standard output is flushed first, so output already produced appears before the error
        // text when both streams share a terminal. Engine errors supply their own exit status;
        // every other failure gives kExitError.
        std::cout.flush();
        std::cerr << error.Error().FullText() << '\n';
        return error.Error().ExitStatus();
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << ForTerminal(error.what()) << '\n';
        return kExitError;
    } catch (...) {
        std::cout.flush();
        std::cerr << "vell3-cli: the run ended on an error of unknown kind\n";
        return kExitError;
    }
}

int UsageFailure(std::string_view usage) {
    std::cerr << usage;
    return kExitUsage;
}

} // namespace vell3::cli
