#pragma once

// A run timed from a cold processor cache, as a user's one-off run starts.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vell3::bench {

// Writes to a buffer twice the size of the last-level cache, which pushes
// out of it whatever the run before left there (the table's pages, the
// arrays of its sort). A run repeated without it on data that fits the cache
// is faster than any single run of the program would be.
inline void EvictProcessorCaches() {
    static std::vector<unsigned char> sweep = [] {
        // Where the system does not say, a size larger than most caches.
        const size_t least = size_t{64} << 20;
        const long reported = sysconf(_SC_LEVEL3_CACHE_SIZE);
        const size_t cache = reported > 0 ? static_cast<size_t>(reported) : least;
        return std::vector<unsigned char>(2 * std::max(cache, least), 0);
    }();
    const size_t line = 64;
    for (size_t i = 0; i < sweep.size(); i += line) {
        ++sweep[i];
    }
}

} // namespace vell3::bench
