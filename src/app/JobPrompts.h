#pragma once

#include "AppSettings.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace vell3 {

class Prompts;
class WaitCursor;

// How the print commands ask and tell around their hourglass, which no
// dialog or box shows under.

// The Mailer Number dialog before a print, with "Do not show this screen
// again" visible: the hourglass goes while it shows and comes back on OK.
// True for OK.
bool ConfirmMailerNumber(AppSettings& settings, Prompts& prompts, QWidget* parent,
                         WaitCursor& hourglass);

// A job's error messages, held while the hourglass stands and shown in error
// boxes, in their order, once it is gone.
class HeldMessages {
public:
    void Add(std::string message) { messages_.push_back(std::move(message)); }
    std::function<void(const std::string&)> Collector() {
        return [this](const std::string& message) { Add(message); };
    }
    void ShowAll(Prompts& prompts, QWidget* parent) const;

private:
    std::vector<std::string> messages_;
};

} // namespace vell3
