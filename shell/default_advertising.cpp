/*
 * Ends the splash without any advertisement; the flag is tested before it is cleared, since
 * clearing it first would leave the timer disabled.
 */
#include "shell/default_advertising.hpp"

namespace numelio::shell {

void PresentationOnlyAdvertising::activate(const QString&, const QString&, const QString&) {
    if (host_.emApresentacao())
        host_.enablePresentationTimer();
    host_.setEmApresentacao(false);
}

}  // namespace numelio::shell
