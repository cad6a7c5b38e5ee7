/*
 * Installs a hook that hands each engine error's number and full text to the main window's halt.
 */
#include "EngineErrorHalt.h"

#include "U_Main.h"

namespace vell3 {

EngineErrorsHaltTheProgram::EngineErrorsHaltTheProgram(TF_Main& main)
    : ScopedHook([&main](const tables::EngineError& error) {
          main.HaltOnEngineError(error.number, QString::fromStdString(error.FullText()));
      }) {}

} // namespace vell3
