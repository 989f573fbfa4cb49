// While a calculator step runs, what the user does to the entry field waits
// for it: keys, input-method text and mouse presses and drags are kept and
// given to the field again, in order, once the step has finished. Esc cancels
// the step; drops are refused (their data belongs to the drag). Other events
// (paint, hover, focus) reach the field at once.
#pragma once

#include <QObject>
#include <functional>

namespace numelio::calculator {
class StepRunner;
}

namespace numelio::shell {

class BusyEntryFilter : public QObject {
public:
    // Watches `entry` and its viewport; `cancel` is Esc's action.
    BusyEntryFilter(QWidget* entry, QWidget* viewport, calculator::StepRunner& steps, std::function<void()> cancel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    calculator::StepRunner& steps_;
    std::function<void()> cancel_;
};

}  // namespace numelio::shell
