#pragma once

// A run timed from a cold processor cache, as a user's one-off run starts.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vell3::bench {

// Where the sweep's sum goes, so that its reads are not left out.
inline volatile unsigned sweepSink = 0;

// Reads a buffer twice the size of the last-level cache, which pushes
// out of it whatever the run before left there (the table's pages, the
// arrays of its sort). A run repeated without it on data that fits the cache
// is faster than any single run of the program would be.
inline void EvictProcessorCaches() {
    static std::vector<unsigned char> sweep = [] {
        // Where the system does not say, a size larger than most caches.
        const size_t least = size_t{64} << 20;
        const long reported = sysconf(_SC_LEVEL3_CACHE_SIZE);
        const size_t cache = reported > 0 ? static_cast<size_t>(reported) : least;
        // Not zeros, which the system could hand out as one shared page.
        return std::vector<unsigned char>(2 * std::max(cache, least), 1);
    }();
    // Read, not written: lines left modified would have to be written back
    // while the timed run reads, which no single run pays.
    const size_t line = 64;
    unsigned sum = 0;
    for (size_t i = 0; i < sweep.size(); i += line) {
        sum += sweep[i];
    }
    sweepSink = sum;
}

} // namespace vell3::bench
