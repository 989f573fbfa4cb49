// The history's file MEMORY.TXT as the main window loads and saves it: read,
// decoded, encoded and written on the worker thread while the window paints
// and answers, with the progress panel moving and the load's limit question
// asked on the window's thread.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

#include "platform/text_files.hpp"

class QFileSystemWatcher;
class QTimer;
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
                   calculator::CalculatorView& view);
    ~HistoryStorage();

    // Loads MEMORY.TXT into the history, joined to the calculations made
    // before it; an error is reported in a message box. From then on the
    // history box also shows what other windows and batch runs add to the
    // file (watched in the working folder).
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

    // Largest MEMORY.TXT that the window reads again to show what others
    // added; a larger one is joined at the save only.
    static constexpr qint64 RefreshLimit = qint64(16) << 20;

private:
    // Watches the working folder for other processes' changes of MEMORY.TXT.
    void watchForOthers();
    // Shows the file's history and this window's own entries, when another
    // process changed the file; tried again later while the window is busy.
    void refreshFromOthers();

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
    // MEMORY.TXT's name, size and time as the last refresh found them.
    struct FileSeen {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const FileSeen&) const = default;
    };
    FileSeen lastSeen_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    std::unique_ptr<QTimer> refreshTimer_;
};

}  // namespace numelio::shell
