// Stopping a long engine call, and hearing how far it got.
//
// A caller that runs an operation on a worker thread installs a Control for
// the length of the call (ControlScope, on that thread). The engine's long
// loops (transform passes, Newton steps, long divisions, text and limb
// conversions) pass checkpoints; at each one the engine adds the work just
// done, reports it to `progress`, and throws Cancelled when `cancel` is set.
// Cancelled unwinds through the engine's own containers only: nothing leaks,
// the per-thread tables and scratch stay valid, and the next call works.
//
// With no Control installed a checkpoint is one thread-local load and a branch,
// and checkpoints sit at the level of whole passes or blocks of at least 2^16
// elements, so an unused hook costs nothing measurable.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>

namespace numelio::engine {

// What an engine call throws when its Control was cancelled. The operation's
// inputs are untouched (they are passed by value); no result exists.
struct Cancelled : std::exception {
    const char* what() const noexcept override { return "engine call cancelled"; }
};

struct Control {
    // Set from any thread to stop the call at its next checkpoint.
    std::atomic<bool> cancel{false};
    // Called on the computing thread at checkpoints with the work done so far
    // and the operation's estimate of its whole work, in the same units (about
    // one unit per limb a pass touches). The estimate is a model, not a count:
    // `done` can pass it, so show done / expected capped below one. May be empty.
    std::function<void(std::uint64_t done, std::uint64_t expected)> progress;
    // For tests: the call behaves as if `cancel` were set at the checkpoint of
    // this number (counted from 1); 0 means never.
    std::uint64_t cancel_at_checkpoint = 0;

    // Kept by the engine during the call.
    std::uint64_t checkpoints = 0;  // checkpoints passed
    std::uint64_t done = 0;
    std::uint64_t expected = 0;
};

// Installs `control` on the calling thread until destroyed (the previous one,
// if any, is restored).
class ControlScope {
public:
    explicit ControlScope(Control& control);
    ~ControlScope();
    ControlScope(const ControlScope&) = delete;
    ControlScope& operator=(const ControlScope&) = delete;

private:
    Control* previous_;
};

namespace control_detail {
extern constinit thread_local Control* current;
[[noreturn]] void throw_cancelled();
void reached(Control& control, std::uint64_t units);
}  // namespace control_detail

// The long limb loops pass a checkpoint every 2^16 limbs: a loop index masked
// with this is zero (or equal to it) once per block of kCheckpointLimbs + 1.
inline constexpr std::size_t kCheckpointLimbs = (std::size_t(1) << 16) - 1;

// A checkpoint after `units` of work. Throws Cancelled when the installed
// Control was cancelled; does nothing when none is installed.
inline void checkpoint(std::uint64_t units = 0) {
    if (Control* c = control_detail::current) [[unlikely]]
        control_detail::reached(*c, units);
}

// Adds `units` to the installed Control's estimate of the call's work (the
// operations call it once they know their operands' sizes).
inline void expect_work(std::uint64_t units) {
    if (Control* c = control_detail::current) [[unlikely]]
        c->expected += units;
}

// Resizes `v` (a vector or string) to `size` elements, the new ones
// value-initialised, in steps of 2^16 with a checkpoint between them: clearing
// and first touching hundreds of megabytes takes longer than a call may go
// without one (a fresh page can cost microseconds to fault in). A short growth
// is one plain resize.
template <class Container>
void resize_with_checkpoints(Container& v, std::size_t size) {
    constexpr std::size_t kStep = std::size_t(1) << 16;
    if (size <= v.size() + kStep) {
        v.resize(size);
        return;
    }
    v.reserve(size);
    while (v.size() < size) {
        v.resize(std::min(size, std::size_t(v.size()) + kStep));
        if (v.size() < size) checkpoint(kStep / 8);
    }
}

// Sets p[0 .. n) to `value` in steps of 2^16 with a checkpoint between them,
// for the same reason.
template <class T>
void fill_with_checkpoints(T* p, std::size_t n, T value) {
    constexpr std::size_t kStep = std::size_t(1) << 16;
    for (std::size_t at = 0; at < n; at += kStep) {
        const std::size_t end = std::min(n, at + kStep);
        std::fill(p + at, p + end, value);
        if (end < n) checkpoint(kStep / 8);
    }
}

}  // namespace numelio::engine
