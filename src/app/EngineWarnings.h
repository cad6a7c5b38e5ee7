#pragma once

#include "ScopedHook.h"
#include "Warnings.h"

class QWidget;

namespace vell3 {

class Prompts;

// Shows every warning of the table engine ("Lock failed [Post]", "Could not
// create ...", the corrected field definition) in an information box over the
// window; the previous hook comes back when the guard goes.
class EngineWarningsShowInformation
    : public ScopedHook<tables::WarningHook, &tables::SetWarningHook> {
public:
    EngineWarningsShowInformation(Prompts& prompts, QWidget* parent);
};

} // namespace vell3
