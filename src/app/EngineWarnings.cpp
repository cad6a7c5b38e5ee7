/*
 * Installs a warning hook that shows each engine message through the prompts; the QPointer yields
 * null once the window is destroyed.
 */
#include "EngineWarnings.h"

#include "Prompts.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace vell3 {

EngineWarningsShowInformation::EngineWarningsShowInformation(Prompts& prompts, QWidget* parent)
    : ScopedHook([&prompts, window = QPointer<QWidget>(parent)](const std::string& message) {
          prompts.Information(window.data(), QString::fromStdString(message));
      }) {}

} // namespace vell3
