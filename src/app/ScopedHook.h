#pragma once

#include <utility>

namespace vell3 {

// Installs a hook of the table engine through its setter for as long as the
// guard lives; the previous hook comes back when the guard goes.
template <typename Hook, Hook (*Set)(Hook)> class ScopedHook {
public:
    explicit ScopedHook(Hook hook) : previous_(Set(std::move(hook))) {}
    ~ScopedHook() { Set(std::move(previous_)); }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

private:
    Hook previous_;
};

} // namespace vell3
