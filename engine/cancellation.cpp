/*
 * Keeps one thread-local pointer to the active Control, which nested scopes swap and restore, and
 * does the counting, stopping and reporting of a checkpoint.
 */
#include "engine/cancellation.hpp"

namespace numelio::engine {

namespace control_detail {

constinit thread_local Control* current = nullptr;

void throw_cancelled() { throw Cancelled{}; }

void reached(Control& control, std::uint64_t units) {
    ++control.checkpoints;
    control.done += units;
    // With 3 here, the third checkpoint sets the flag and throws just below, its work counted but
    // not reported.
    if (control.cancel_at_checkpoint != 0 && control.checkpoints >= control.cancel_at_checkpoint)
        control.cancel.store(true, std::memory_order_relaxed);
    if (control.cancel.load(std::memory_order_relaxed)) throw_cancelled();
    if (control.progress) control.progress(control.done, control.expected);
}

}  // namespace control_detail

ControlScope::ControlScope(Control& control) : previous_(control_detail::current) {
    control_detail::current = &control;
}

// Nested scopes must end in reverse order, or current is left pointing at the wrong Control.
ControlScope::~ControlScope() { control_detail::current = previous_; }

}  // namespace numelio::engine
