// A program that prints mailers one document each, for the tests that kill
// it at every write: sequence_step_driver journal|whole SETTINGS PAPER COUNT
// steps the settings' mailer sequence COUNT times (through the sequence
// journal, or the whole way) and, after each step, puts the number "on
// paper": appends it as a line to PAPER.

#include "MailerSequence.h"
#include "SequenceJournalRun.h"
#include "SequenceStep.h"
#include "SettingsFile.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool PutOnPaper(const std::string& paper, const std::string& number) {
    const int fd = ::open(paper.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const std::string line = number + "\n";
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    return ::close(fd) == 0 && written;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 5) {
        std::cerr << "usage: sequence_step_driver journal|whole SETTINGS PAPER COUNT\n";
        return 2;
    }
    const std::string mode = argv[1];
    const std::string settingsFile = argv[2];
    const std::string paper = argv[3];
    const int count = std::atoi(argv[4]);
    try {
        vell3::AppSettings settings;
        vell3::LoadSettings(settings, settingsFile, {});
        const vell3::StoredSequence& sequence = vell3::MailerSequence(settings);
        std::optional<vell3::SequenceJournalRun> journal;
        if (mode == "journal") {
            journal.emplace(settings, settingsFile);
        }
        for (int i = 0; i < count; ++i) {
            const std::string number =
                journal ? journal->Step(sequence, {})
                        : vell3::StepSequence(settings, settingsFile, sequence, {});
            if (!PutOnPaper(paper, number)) {
                std::cerr << "cannot write " << paper << '\n';
                return 1;
            }
        }
        if (journal) {
            journal->Fold();
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
