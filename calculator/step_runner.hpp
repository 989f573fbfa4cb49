// Runs the calculator's long steps on one worker thread and keeps the order of
// everything the user does meanwhile.
//
// The worker thread lives as long as the runner, so that the engine's
// per-thread tables are reused from one step to the next. While a step runs
// the runner is busy: every action that reads or changes the calculator, the
// entry or the history is handed to whenIdle and waits in a queue; once the
// step's result has been applied the queue runs in order, exactly as if the
// step had run in place and the actions had waited for it. An action that
// starts another step stops the queue until that one has finished too.
//
// All functions are called on the thread that owns the runner (the window's);
// the step itself runs on the worker, and its end comes back as a queued call.
#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "calculator/calculator_step.hpp"

namespace numelio::calculator {

class StepRunner : public QObject {
    Q_OBJECT
public:
    using Finished = std::function<void(CalculatorStep::Outcome)>;
    // Work other than a calculator key run as a step (the conversion of a
    // pasted number of millions of digits): on the worker, it reports its
    // progress through the sink, looks at the flag now and then and returns
    // Cancelled once it is set. It may throw std::bad_alloc (OutOfMemory).
    using Work = std::function<CalculatorStep::Outcome(const StepProgressSink& progress,
                                                       const std::atomic<bool>& cancelled)>;

    explicit StepRunner(QObject* parent = nullptr);
    // Cancels a running step, waits for it and stops the worker thread.
    ~StepRunner() override;

    // A step or a job is running, or a step's end has not been handled yet.
    bool busy() const { return step_ != nullptr || jobRunning_; }
    // A step (not a job) is running: what Esc can stop.
    bool stepRunning() const { return step_ != nullptr; }
    qsizetype queuedActions() const { return qsizetype(queue_.size()); }

    // Runs `step` on the worker. Its end calls `finished` on this thread
    // (before the queue goes on); progress arrives as the `progress` signal,
    // at most one bar position per ProgressInterval. Must not be busy.
    void start(std::shared_ptr<CalculatorStep> step, Finished finished);
    // The same for `work`: busy, cancelled by cancel() and abandon(), its end
    // reported to `finished` before the queue goes on, and `work` itself
    // (with what it holds) freed on the worker.
    void start(Work work, Finished finished);

    // Runs `action` now when nothing runs; otherwise queues it, after the
    // actions queued before it (an action queued by an action that is running
    // from the queue goes before the rest of the queue, where it belongs).
    void whenIdle(std::function<void()> action);

    // Runs `work` on the worker thread and returns once it has run (rethrowing
    // what it threw); meanwhile this thread's event loop goes on, so the window
    // paints and answers, and the runner is busy, so that what the user does
    // waits in the queue. For the history file's load and save. Must not be
    // busy. The queue is left for the caller (runQueued), who first applies
    // the job's result.
    void runAndWait(const std::function<void()>& work);
    // Runs what waits in the queue when nothing runs.
    void runQueued();

    // Stops the running step at its next checkpoint; its end is then reported
    // as Cancelled, even when the step had finished and its end was on its way
    // (its results were never shown). Nothing when idle.
    void cancel();
    // Forgets the queued actions.
    void dropQueued();
    // Cancels the running step and waits for the worker to leave it; its end
    // is never reported and the queue is dropped. For the window's close.
    void abandon();

    // Least time between two progress signals.
    static constexpr int ProgressInterval = 30;

signals:
    // true when a step starts; false when it has finished and nothing that
    // the queue started is running.
    void busyChanged(bool busy);
    void progress(const numelio::calculator::StepProgress& progress);

private:
    class Task;
    class CalculatorTask;
    class WorkTask;
    void startTask(std::shared_ptr<Task> task, Finished finished);
    void stepEnded(std::uint64_t generation, CalculatorStep::Outcome outcome);
    void runQueue();
    // Signals busyChanged when busy() differs from what was signalled last.
    void updateBusy();

    QThread thread_;
    QObject* worker_ = nullptr;  // lives on thread_: the steps run as its queued calls
    std::shared_ptr<Task> step_;
    Finished finished_;
    bool cancelled_ = false;
    bool jobRunning_ = false;
    bool signalled_ = false;
    std::uint64_t generation_ = 0;
    std::deque<std::function<void()>> queue_;
    // While an action from the queue runs: where the actions it queues go.
    bool runningQueue_ = false;
    std::size_t insertAt_ = 0;
};

}  // namespace numelio::calculator
