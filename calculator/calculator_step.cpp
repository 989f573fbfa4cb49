#include "calculator/calculator_step.hpp"

#include <algorithm>
#include <array>
#include <new>

#include "engine/arena.hpp"
#include "engine/block_cache.hpp"

namespace numelio::calculator {

namespace {

// The bar positions the calculator sets in its steps (calculate, keySquareRoot).
constexpr std::array<int, 7> FixedPositions = {10, 20, 60, 70, 80, 90, 100};

}  // namespace

int interpolatedPosition(int base, std::uint64_t done, std::uint64_t expected) {
    const auto next = std::upper_bound(FixedPositions.begin(), FixedPositions.end(), base);
    const int end = next == FixedPositions.end() ? 100 : *next;
    if (expected == 0 || end - base <= 1)
        return base;
    const double share = std::min(1.0, double(done) / double(expected));
    // Never the next fixed position itself: the calculator sets that one.
    return std::min(end - 1, base + int(share * (end - base)));
}

// ---- RecordingView ----------------------------------------------------------

namespace {

// A copy of `lines` whose line breaks have been looked for on this (the
// worker's) thread; the buffers stay shared.
platform::CompactLines notedLines(const platform::CompactLines& lines) {
    platform::CompactLines noted = lines;
    for (platform::CompactText& line : noted) line.noteLineBreaks();
    return noted;
}

}  // namespace

RecordingView::RecordingView(platform::CompactText entry, QString remainCaption, StepProgressSink progress)
    : entry_(std::move(entry)), remainCaption_(std::move(remainCaption)), progress_(std::move(progress)) {}

platform::CompactText RecordingView::entryText() const {
    engine::checkpoint();
    return entry_;
}

void RecordingView::setEntryText(const platform::CompactText& text) {
    engine::checkpoint();
    entry_ = text;
    // Looked at here, on the worker, so that the window takes it unscanned;
    // once, for the entry and for the history line that shares it.
    entry_.noteLineBreaks();
    // Only the last whole text matters, and what was edited before it.
    if (!entryChanges_.empty() && entryChanges_.back().first == EntryChange::Set)
        entryChanges_.pop_back();
    entryChanges_.emplace_back(EntryChange::Set, entry_);
}

void RecordingView::replaceEntrySelection(const QString& text) {
    engine::checkpoint();
    entry_.append(text);
    entryChanges_.emplace_back(EntryChange::ReplaceSelection, text);
}

void RecordingView::entryBackspace() {
    engine::checkpoint();
    if (!entry_.isEmpty())
        entry_.truncate(entry_.size() - 1);
    entryChanges_.emplace_back(EntryChange::Backspace, platform::CompactText());
}

void RecordingView::setErrorText(const QString& text) {
    engine::checkpoint();
    error_ = text;
}

void RecordingView::setDigitCounters(qsizetype integer, qsizetype decimal) {
    engine::checkpoint();
    counters_ = std::make_pair(integer, decimal);
}

void RecordingView::setMemoryIndicator(const QString& text) {
    engine::checkpoint();
    memoryIndicator_ = text;
}

void RecordingView::setHistoryCounter(const QString& text) {
    engine::checkpoint();
    historyCounter_ = text;
}

void RecordingView::historyInsertAtTop(const platform::CompactLines& lines) {
    engine::checkpoint();
    history_.emplace_back(HistoryChange::InsertAtTop, notedLines(lines));
}

void RecordingView::historyAppend(const platform::CompactLines& lines) {
    engine::checkpoint();
    history_.emplace_back(HistoryChange::Append, notedLines(lines));
}

void RecordingView::historySetLines(const platform::CompactLines& lines) {
    engine::checkpoint();
    history_.clear();  // a whole new history replaces the changes before it
    history_.emplace_back(HistoryChange::SetLines, notedLines(lines));
}

void RecordingView::progressShow() {
    engine::checkpoint();
    lastPosition_ = 0;
    if (progress_)
        progress_({.show = true, .position = 0});
}

void RecordingView::progressSet(int position) {
    engine::checkpoint();
    lastPosition_ = position;
    if (progress_)
        progress_({.show = false, .position = position});
}

void RecordingView::progressFinish(int pauseMs) {
    // No checkpoint: the step's work is done, and the finish is only shown
    // once the results are.
    finishPause_ = pauseMs;
}

QString RecordingView::remainCaption() const {
    return remainCaption_;
}

void RecordingView::engineCallDone() {
    CalculatorStep::releaseEngineMemory();
}

void RecordingView::applyTo(CalculatorView& view) const {
    for (const auto& [change, text] : entryChanges_) {
        switch (change) {
        case EntryChange::Set: view.setEntryText(text); break;
        case EntryChange::ReplaceSelection: view.replaceEntrySelection(text.toString()); break;
        case EntryChange::Backspace: view.entryBackspace(); break;
        }
    }
    if (error_)
        view.setErrorText(*error_);
    if (counters_)
        view.setDigitCounters(counters_->first, counters_->second);
    if (memoryIndicator_)
        view.setMemoryIndicator(*memoryIndicator_);
    if (historyCounter_)
        view.setHistoryCounter(*historyCounter_);
    for (const auto& [change, lines] : history_) {
        switch (change) {
        case HistoryChange::InsertAtTop: view.historyInsertAtTop(lines); break;
        case HistoryChange::Append: view.historyAppend(lines); break;
        case HistoryChange::SetLines: view.historySetLines(lines); break;
        }
    }
    if (finishPause_)
        view.progressFinish(*finishPause_);
}

// ---- CalculatorStep ---------------------------------------------------------

CalculatorStep::CalculatorStep(const Calculator& calc, const CalculatorView& view,
                               const settings::TConfiguracao& config, Key key)
    : config_(config),
      view_(view.entryText(), view.remainCaption(), [this](const StepProgress& p) { forward(p); }),
      calc_(calc, view_, config_),
      key_(std::move(key)) {}

void CalculatorStep::forward(const StepProgress& p) {
    if (p.show)
        shown_ = 0;
    else if (p.position < shown_)
        return;  // the bar never goes back within a step
    else
        shown_ = p.position;
    if (sink_)
        sink_(p);
}

CalculatorStep::Outcome CalculatorStep::run(StepProgressSink progress) {
    sink_ = std::move(progress);
    control_.progress = [this](std::uint64_t done, std::uint64_t expected) {
        const int position = interpolatedPosition(view_.lastPosition(), done, expected);
        if (position > shown_)
            forward({.show = false, .position = position});
    };
    Outcome outcome = Outcome::Done;
    {
        engine::ControlScope scope(control_);
        try {
            engine::checkpoint();  // a step cancelled before it began does nothing
            key_(calc_);
        } catch (const engine::Cancelled&) {
            outcome = Outcome::Cancelled;
        } catch (const std::bad_alloc&) {
            outcome = Outcome::OutOfMemory;
        }
    }
    sink_ = nullptr;
    control_.progress = nullptr;
    return outcome;
}

void CalculatorStep::releaseEngineMemory() {
    // The tables and scratch of a product of millions of digits do not stay
    // resident between steps; everyday sizes keep theirs.
    engine::release_memory_above(engine::kKeptBetweenCalls);
    engine::arena::trim();
}

void CalculatorStep::apply(Calculator& calc, CalculatorView& view) {
    view_.applyTo(view);
    calc.swapState(calc_);
}

}  // namespace numelio::calculator
