#include "calculator/step_runner.hpp"

#include <QElapsedTimer>
#include <QEventLoop>
#include <exception>
#include <QMetaObject>
#include <QSemaphore>
#include <new>
#include <utility>

namespace numelio::calculator {

// What the worker runs as a step: a calculator key or other work.
class StepRunner::Task {
public:
    virtual ~Task() = default;
    virtual CalculatorStep::Outcome run(const StepProgressSink& sink) = 0;
    virtual void cancel() = 0;
    // On the worker, once the end has been posted.
    virtual void afterRun() {}
};

class StepRunner::CalculatorTask final : public Task {
public:
    explicit CalculatorTask(std::shared_ptr<CalculatorStep> step) : step_(std::move(step)) {}
    CalculatorStep::Outcome run(const StepProgressSink& sink) override { return step_->run(sink); }
    void cancel() override { step_->cancel(); }
    void afterRun() override { CalculatorStep::releaseEngineMemory(); }

private:
    std::shared_ptr<CalculatorStep> step_;
};

class StepRunner::WorkTask final : public Task {
public:
    explicit WorkTask(Work work) : work_(std::move(work)) {}
    CalculatorStep::Outcome run(const StepProgressSink& sink) override {
        if (cancelled_.load(std::memory_order_relaxed))
            return CalculatorStep::Outcome::Cancelled;
        try {
            return work_(sink, cancelled_);
        } catch (const std::bad_alloc&) {
            return CalculatorStep::Outcome::OutOfMemory;
        }
    }
    void cancel() override { cancelled_.store(true, std::memory_order_relaxed); }

private:
    Work work_;
    std::atomic<bool> cancelled_{false};
};

StepRunner::StepRunner(QObject* parent) : QObject(parent) {
    qRegisterMetaType<StepProgress>("numelio::calculator::StepProgress");
    thread_.setObjectName(QStringLiteral("calculator steps"));
    worker_ = new QObject;
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
}

StepRunner::~StepRunner() {
    abandon();
    thread_.quit();
    thread_.wait();
}

void StepRunner::start(std::shared_ptr<CalculatorStep> step, Finished finished) {
    startTask(std::make_shared<CalculatorTask>(std::move(step)), std::move(finished));
}

void StepRunner::start(Work work, Finished finished) {
    startTask(std::make_shared<WorkTask>(std::move(work)), std::move(finished));
}

void StepRunner::startTask(std::shared_ptr<Task> step, Finished finished) {
    Q_ASSERT(!busy());
    step_ = step;
    finished_ = std::move(finished);
    cancelled_ = false;
    const std::uint64_t generation = ++generation_;
    QMetaObject::invokeMethod(worker_, [this, step, generation] {
        // The sink runs on the worker: it posts the bar positions, at most one
        // per ProgressInterval, and always the panel's showing.
        QElapsedTimer since;
        auto sink = [this, &since](const StepProgress& p) {
            if (!p.show && since.isValid() && since.elapsed() < ProgressInterval)
                return;
            since.start();
            QMetaObject::invokeMethod(this, [this, p] { emit progress(p); }, Qt::QueuedConnection);
        };
        const CalculatorStep::Outcome outcome = step->run(sink);
        QMetaObject::invokeMethod(this, [this, generation, outcome] { stepEnded(generation, outcome); },
                                  Qt::QueuedConnection);
        step->afterRun();
    }, Qt::QueuedConnection);
    updateBusy();
}

void StepRunner::updateBusy() {
    // A step started from the queue of the one before keeps the runner busy
    // without a new signal.
    const bool now = busy();
    if (now == signalled_)
        return;
    signalled_ = now;
    emit busyChanged(now);
}

void StepRunner::whenIdle(std::function<void()> action) {
    if (!busy()) {
        action();
        // What waited for a job that the action ran goes on after it.
        if (!runningQueue_)
            runQueued();
        return;
    }
    if (runningQueue_)
        queue_.insert(queue_.begin() + std::ptrdiff_t(insertAt_++), std::move(action));
    else
        queue_.push_back(std::move(action));
}

void StepRunner::runAndWait(const std::function<void()>& work) {
    Q_ASSERT(!busy());
    jobRunning_ = true;
    updateBusy();
    // What the user does meanwhile goes to the back of the queue, even when
    // the job runs for an action from the queue.
    const bool wasRunningQueue = runningQueue_;
    runningQueue_ = false;
    QEventLoop loop;
    std::exception_ptr failure;
    QMetaObject::invokeMethod(worker_, [&work, &loop, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    loop.exec();
    runningQueue_ = wasRunningQueue;
    jobRunning_ = false;
    updateBusy();
    if (failure)
        std::rethrow_exception(failure);
}

void StepRunner::runQueued() {
    if (busy() || queue_.empty())
        return;
    runQueue();
    updateBusy();
}

void StepRunner::cancel() {
    if (!step_)
        return;
    cancelled_ = true;
    step_->cancel();
}

void StepRunner::dropQueued() {
    queue_.clear();
    insertAt_ = 0;
}

void StepRunner::abandon() {
    dropQueued();
    if (!step_)
        return;
    step_->cancel();
    // The worker runs its queued calls in order: once this one has run, the
    // step has left the engine.
    QSemaphore left;
    QMetaObject::invokeMethod(worker_, [&left] { left.release(); }, Qt::QueuedConnection);
    left.acquire();
    ++generation_;  // its end, already posted or not, is ignored
    step_.reset();
    finished_ = nullptr;
    updateBusy();
}

void StepRunner::stepEnded(std::uint64_t generation, CalculatorStep::Outcome outcome) {
    if (generation != generation_ || !step_)
        return;
    Finished finished = std::move(finished_);
    finished_ = nullptr;
    std::shared_ptr<Task> step = std::move(step_);
    if (cancelled_)
        outcome = CalculatorStep::Outcome::Cancelled;
    if (finished)
        finished(outcome);
    finished = nullptr;
    // The step holds the texts its results replaced (or its discarded
    // snapshot): they are freed on the worker, not here.
    QMetaObject::invokeMethod(worker_, [step = std::move(step)]() mutable { step.reset(); }, Qt::QueuedConnection);
    runQueue();
    updateBusy();
}

void StepRunner::runQueue() {
    runningQueue_ = true;
    while (!busy() && !queue_.empty()) {
        std::function<void()> action = std::move(queue_.front());
        queue_.pop_front();
        insertAt_ = 0;
        action();
    }
    runningQueue_ = false;
    insertAt_ = 0;
}

}  // namespace numelio::calculator
