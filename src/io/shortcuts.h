// Shortcuts: fast paths whose answer must not change when they are off (a
// cache of the last fields made, a step from the last value, eight bytes
// looked at at once). Each one branches on shortcuts_on() and says so in a
// comment marked SHORTCUT; the tests turn them all off, list the seeds, the
// regressions and the corpus again and compare, so a shortcut that changes
// an answer fails a test.
//
// The switch is for tests only: the tool never turns it off, and nothing of
// a run depends on it but the path its answers take.
#pragma once

#include <atomic>

namespace smfscan {

namespace detail {
inline std::atomic<bool> shortcuts_enabled{true};
} // namespace detail

inline bool shortcuts_on()
{
    return detail::shortcuts_enabled.load(std::memory_order_relaxed);
}

// For tests: every shortcut on or off while the object lives.
class ShortcutsFor {
public:
    explicit ShortcutsFor(bool on) : before_(detail::shortcuts_enabled.exchange(on)) {}
    ~ShortcutsFor() { detail::shortcuts_enabled.store(before_); }
    ShortcutsFor(const ShortcutsFor&) = delete;
    ShortcutsFor& operator=(const ShortcutsFor&) = delete;

private:
    bool before_;
};

} // namespace smfscan
