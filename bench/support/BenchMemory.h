#pragma once

// The process's memory as /proc tells it, which the benchmarks show beside
// their times.

#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace vell3::bench {

// A figure of /proc/self/status in kB ("VmRSS", "VmHWM"), or -1.
inline long ProcessStatusKb(const std::string& name) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name + ":", 0) == 0) {
            return std::atol(line.c_str() + name.size() + 1);
        }
    }
    return -1;
}

// Starts the peak resident memory ("VmHWM") afresh from what is resident now,
// once the allocator has handed back what it holds free: memory a run before
// freed would otherwise be taken up again unseen, and a run would seem to
// need none.
inline void ResetPeakMemory() {
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

} // namespace vell3::bench
