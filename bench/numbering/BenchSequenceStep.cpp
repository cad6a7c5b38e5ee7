// Times the durable step that keeps one mailer's number before its document
// goes out, 1,000 times each way on one settings file in one folder: the
// whole step (the settings file read, rewritten to a temporary file, fsynced,
// renamed over the old one and its folder fsynced) against the sequence
// journal's step (the settings file and the journal read, one slot of the
// journal written in place and fdatasynced), the journal's run ending with one
// whole write. The flushes and writes each way makes are counted by running
// this program again under strace, when it is installed.
//
// bench_sequence_step [FOLDER]   (default: the system's temporary folder)

#include "MailerSequence.h"
#include "SequenceJournalRun.h"
#include "SequenceStep.h"
#include "SettingsFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kSteps = 1000;
constexpr const char* kCounted = "fsync,fdatasync,rename,pwrite64,write";

std::string FreshSettings(const std::string& folder, const char* name) {
    const std::string path = folder + "/" + name + "/vell3.ini";
    std::filesystem::remove_all(folder + "/" + name);
    std::filesystem::create_directories(folder + "/" + name);
    std::ofstream(path) << "[YourAddress]\nLine1=Ambervale Supply Co\n"
                        << "[Values]\nCustID=12-345-6789\nSerialNum=00000000\n";
    return path;
}

// `steps` steps one way; the last number handed out.
std::string Run(const std::string& mode, const std::string& settingsFile, int steps) {
    vell3::AppSettings settings;
    vell3::LoadSettings(settings, settingsFile, {});
    std::string last;
    if (mode == "whole") {
        for (int i = 0; i < steps; ++i) {
            last = vell3::StepSequence(settings, settingsFile, vell3::SerialSequence(), {});
        }
        return last;
    }
    vell3::SequenceJournalRun run(settings, settingsFile);
    for (int i = 0; i < steps; ++i) {
        last = run.Step(vell3::SerialSequence(), {});
    }
    run.Fold();
    return last;
}

// The calls of `kCounted` that `steps` steps one way make, by strace's count
// of this program run again; empty when strace is not there.
std::map<std::string, long> CountedCalls(const char* self, const std::string& mode,
                                         const std::string& settingsFile, int steps) {
    const std::string summary = settingsFile + ".strace";
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string count = std::to_string(steps);
        ::execlp("strace", "strace", "-f", "-qq", "-c", "-o", summary.c_str(), "-e",
                 (std::string("trace=") + kCounted).c_str(), self, "--run", mode.c_str(),
                 settingsFile.c_str(), count.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    std::map<std::string, long> calls;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return calls;
    }
    std::ifstream in(summary);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) {
            words.push_back(word);
        }
        // "% time  seconds  usecs/call  calls  [errors]  syscall"
        if (words.size() >= 5 && words.back() != "total" && words.back() != "syscall" &&
            std::isdigit(static_cast<unsigned char>(words[3][0])) != 0) {
            calls[words.back()] = std::stol(words[3]);
        }
    }
    return calls;
}

const char* FileSystemOf(const std::string& folder) {
    struct statfs info {};
    if (::statfs(folder.c_str(), &info) != 0) {
        return "?";
    }
    switch (info.f_type) {
    case 0xEF53:
        return "ext2/3/4";
    case 0x01021994:
        return "tmpfs (flushes cost nothing here)";
    case 0x9123683E:
        return "btrfs";
    case 0x58465342:
        return "xfs";
    default:
        return "other";
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 5 && std::string(argv[1]) == "--run") {
        Run(argv[2], argv[3], std::atoi(argv[4]));
        return 0;
    }
    const std::string folder =
        argc > 1 ? std::string(argv[1])
                 : (std::filesystem::temp_directory_path() / "vell3-bench-sequence").string();
    std::filesystem::create_directories(folder);
    std::printf("%d durable steps of SerialNum, one settings file each way, in %s (%s)\n", kSteps,
                folder.c_str(), FileSystemOf(folder));

    double seconds[2] = {};
    const char* modes[2] = {"whole", "journal"};
    for (int m = 0; m < 2; ++m) {
        const std::string settingsFile = FreshSettings(folder, modes[m]);
        const auto start = std::chrono::steady_clock::now();
        const std::string last = Run(modes[m], settingsFile, kSteps);
        seconds[m] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (last != "00001000") {
            std::fprintf(stderr, "%s: last number %s\n", modes[m], last.c_str());
            return 1;
        }
    }
    std::printf("  whole file rewritten each step: %.2f s (%.3f ms a step)\n", seconds[0],
                seconds[0] * 1000.0 / kSteps);
    std::printf("  sequence journal step:          %.2f s (%.3f ms a step, fold included)\n",
                seconds[1], seconds[1] * 1000.0 / kSteps);
    std::printf("  the journal step takes %.1f%% of the whole step's time (%.1fx faster)\n",
                100.0 * seconds[1] / seconds[0], seconds[0] / seconds[1]);

    for (int m = 0; m < 2; ++m) {
        const auto calls = CountedCalls(argv[0], modes[m], FreshSettings(folder, modes[m]), kSteps);
        if (calls.empty()) {
            std::printf("  (strace not available: calls not counted)\n");
            break;
        }
        std::printf("  %-7s calls for %d steps:", modes[m], kSteps);
        for (const auto& [name, count] : calls) {
            std::printf(" %s %ld", name.c_str(), count);
        }
        std::printf("\n");
    }
    std::filesystem::remove_all(folder + "/whole");
    std::filesystem::remove_all(folder + "/journal");
    return 0;
}
