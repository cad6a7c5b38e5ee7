#pragma once

// The clocks and the peer runs every benchmark shares.

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace vell3::bench {

using Clock = std::chrono::steady_clock;

// The wall-clock seconds since `since`.
inline double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The processor time of this process (user and system), which a machine
// busy with other work inflates less than the wall clock.
inline double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// What a command (a peer's script) writes on its standard output; empty
// when it cannot be started.
inline std::string CommandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::array<char, 256> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        out.append(buffer.data(), n);
    }
    pclose(pipe);
    return out;
}

} // namespace vell3::bench
