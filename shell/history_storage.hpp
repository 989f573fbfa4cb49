// The history's file MEMORY.TXT as the main window loads and saves it: read,
// decoded, encoded and written on the worker thread while the window paints
// and answers, with the progress panel moving and the load's limit question
// asked on the window's thread.
#pragma once

#include <QString>
#include <functional>

#include "platform/text_files.hpp"

class QWidget;

namespace numelio::calculator {
class Calculator;
class CalculatorView;
class StepRunner;
}

namespace numelio::shell {

class HistoryStorage {
public:
    // `window` owns the message boxes and runs on the window's thread; `view`
    // shows the progress.
    HistoryStorage(QWidget* window, calculator::Calculator& calc, calculator::StepRunner& steps,
                   calculator::CalculatorView& view)
        : window_(window), calc_(calc), steps_(steps), view_(view) {}

    // Loads MEMORY.TXT into the history, joined to the calculations made
    // before it; an error is reported in a message box.
    void MemoriaDeCalcCarregar();
    // One attempt to save the history to MEMORY.TXT (success when the settings
    // ask for no save). A failed attempt leaves everything as it was, so that
    // it can be tried again.
    platform::FileStatus MemoriaDeCalcDescarregar();
    // The history, in MEMORY.TXT's layout, to `path`.
    platform::FileStatus saveTo(const QString& path);
    // The desktop session is ending and nobody can be asked: MEMORY.TXT, or a
    // rescue file beside it; what failed goes to the standard error.
    void saveAtSessionEnd();

private:
    // Runs `work` on the worker thread while the window's event loop goes on
    // (in place when a step holds the worker), and returns once it has run.
    void offThread(const std::function<void()>& work);
    // From `work`: asks on the window's thread and waits for the answer.
    bool onWindowThread(const std::function<bool()>& question);
    // From `work`: moves the progress bar on the window's thread.
    void postProgress(int position);

    QWidget* window_;
    calculator::Calculator& calc_;
    calculator::StepRunner& steps_;
    calculator::CalculatorView& view_;
};

}  // namespace numelio::shell
