// One calculator key run as a step away from the window's thread.
//
// The step works on a snapshot: a copy of the calculator (O(1), the texts are
// shared) that talks to a RecordingView holding a copy of the entry text.
// Running it touches nothing the window holds. When it has finished, apply()
// shows what it recorded on the window's view and hands its state to the
// window's calculator; when it was cancelled or ran out of memory it is
// simply dropped, and the window's calculator, entry, history, memory register
// and labels are exactly as they were before the key.
#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "calculator/calculator.hpp"
#include "calculator/calculator_view.hpp"
#include "engine/cancellation.hpp"
#include "settings/settings_record.hpp"

namespace numelio::calculator {

// What a step says about its progress while it runs: the panel shown (bar at
// 0) or the bar moved to `position` (0..100).
struct StepProgress {
    bool show = false;
    int position = 0;
};
using StepProgressSink = std::function<void(const StepProgress&)>;

// A CalculatorView for a step: it starts from the entry text and the
// remainder key's caption of the window, records what the calculator sets,
// and replays it on the window's view once the step has finished (only the
// last value of each label and of the entry, and the history's changes in
// order). Progress goes out at once through the sink. Every call is a
// cancellation point (engine::checkpoint): the step can also stop between
// the engine's calls, before and after the formatting and the history lines.
class RecordingView final : public CalculatorView {
public:
    RecordingView(platform::CompactText entry, QString remainCaption, StepProgressSink progress);

    platform::CompactText entryText() const override;
    void setEntryText(const platform::CompactText& text) override;
    void replaceEntrySelection(const QString& text) override;
    void entryBackspace() override;
    void setErrorText(const QString& text) override;
    void setDigitCounters(qsizetype integer, qsizetype decimal) override;
    void setMemoryIndicator(const QString& text) override;
    void setHistoryCounter(const QString& text) override;
    void historyInsertAtTop(const platform::CompactLines& lines) override;
    void historyAppend(const platform::CompactLines& lines) override;
    void historySetLines(const platform::CompactLines& lines) override;
    void progressShow() override;
    void progressSet(int position) override;
    void progressFinish(int pauseMs) override;
    QString remainCaption() const override;
    // Gives the engine's memory above a modest size back (releaseEngineMemory).
    void engineCallDone() override;

    // The last bar position the calculator set (0 before any).
    int lastPosition() const { return lastPosition_; }

    // Shows on `view` what the step set: O(1) per text (they are shared), no
    // formatting and no copy of any number.
    void applyTo(CalculatorView& view) const;

private:
    enum class HistoryChange { InsertAtTop, Append, SetLines };
    enum class EntryChange { Set, ReplaceSelection, Backspace };

    // The entry as the step sees it. The keys that run as steps only set the
    // whole entry, after which the caret is at its end; the edits at the caret
    // are kept for completeness, taken at the end here and replayed in order
    // on the window's field.
    platform::CompactText entry_;
    std::vector<std::pair<EntryChange, platform::CompactText>> entryChanges_;
    QString remainCaption_;
    StepProgressSink progress_;
    int lastPosition_ = 0;
    std::optional<QString> error_, memoryIndicator_, historyCounter_;
    std::optional<std::pair<qsizetype, qsizetype>> counters_;
    std::vector<std::pair<HistoryChange, platform::CompactLines>> history_;
    std::optional<int> finishPause_;
};

class CalculatorStep {
public:
    using Key = std::function<void(Calculator&)>;
    enum class Outcome { Done, Cancelled, OutOfMemory };

    // Takes the snapshot, on the window's thread: `calc`'s state, the entry
    // text and the remainder key's caption as `view` shows them now, and a
    // copy of `config`. O(1) whatever the sizes of the numbers.
    CalculatorStep(const Calculator& calc, const CalculatorView& view, const settings::TConfiguracao& config,
                   Key key);
    CalculatorStep(const CalculatorStep&) = delete;
    CalculatorStep& operator=(const CalculatorStep&) = delete;

    // On the worker thread: runs the key under this step's engine Control.
    // `progress` hears the calculator's own bar positions and, between them,
    // the engine's progress, never going back. Never throws: a cancel and an
    // out-of-memory are reported as outcomes (the snapshot is then garbage).
    Outcome run(StepProgressSink progress);
    // On the thread that ran steps, after each (once its end has been
    // reported, so that a cancel is not slowed by it): gives back the
    // engine's memory above a modest size.
    static void releaseEngineMemory();

    // From any thread: stops the step at its next checkpoint.
    void cancel() { control_.cancel.store(true, std::memory_order_relaxed); }
    // For tests: the step behaves as if cancelled at its checkpoint number
    // `n` (from 1; the engine's and the view's are counted together).
    void cancelAtCheckpoint(std::uint64_t n) { control_.cancel_at_checkpoint = n; }
    // Checkpoints passed by run (for tests that walk through all of them).
    std::uint64_t checkpointsPassed() const { return control_.checkpoints; }

    // On the window's thread after run returned Done: shows the recorded
    // changes on `view` and gives the snapshot's state to `calc`. O(1) per
    // text; the state it replaces stays in the step, whose end the runner
    // leaves to the worker thread (freeing numbers of 10^8 digits takes time).
    void apply(Calculator& calc, CalculatorView& view);

private:
    void forward(const StepProgress& p);

    settings::TConfiguracao config_;
    StepProgressSink sink_;
    RecordingView view_;
    Calculator calc_;
    Key key_;
    engine::Control control_;
    int shown_ = 0;  // last position sent to the sink
};

// The window's bar position between two of the calculator's fixed positions
// while the engine reports `done` of `expected` units after `base`: base plus
// the share of the way to the next fixed position, never reaching it.
int interpolatedPosition(int base, std::uint64_t done, std::uint64_t expected);

}  // namespace numelio::calculator
