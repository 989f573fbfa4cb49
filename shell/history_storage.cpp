#include "shell/history_storage.hpp"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>
#include <QMessageBox>
#include <QThread>
#include <QWidget>
#include <cstdio>

#include "calculator/calculator.hpp"
#include "calculator/close_save.hpp"
#include "calculator/history_file.hpp"
#include "calculator/step_runner.hpp"
#include "platform/working_folder.hpp"
#include "settings/settings_record.hpp"

namespace numelio::shell {

namespace {

// Looks for line breaks in `lines` on the worker thread, so that the history
// box takes lines of 10^8 digits without scanning them on the window's thread.
void noteLineBreaks(platform::CompactLines& lines) {
    for (platform::CompactText& line : lines) line.noteLineBreaks();
}

// The batch mode runs in main before any window exists, and the program ends
// after a batch run: a window exists only when it did not run.
constexpr bool ExecutouModoSilencioso = false;

}  // namespace

HistoryStorage::HistoryStorage(QWidget* window, calculator::Calculator& calc, calculator::StepRunner& steps,
                               calculator::CalculatorView& view)
    : window_(window), calc_(calc), steps_(steps), view_(view) {}

HistoryStorage::~HistoryStorage() = default;

void HistoryStorage::watchForOthers() {
    if (watcher_) return;
    // The folder, not the file: writers replace the file by a rename, which
    // ends a watch on the file itself. Several changes in a row (a batch run
    // writes four files) are looked at once, a moment after the last.
    refreshTimer_ = std::make_unique<QTimer>();
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(250);
    QObject::connect(refreshTimer_.get(), &QTimer::timeout, window_, [this] { refreshFromOthers(); });
    watcher_ = std::make_unique<QFileSystemWatcher>();
    watcher_->addPath(platform::workingFolder().absolutePath());
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, window_,
                     [this] { refreshTimer_->start(); });
}

void HistoryStorage::refreshFromOthers() {
    // A calculation or a save in progress: looked at again once it is done.
    if (steps_.busy()) {
        refreshTimer_->start();
        return;
    }
    // Another file of the folder changed (settings, a batch run's files):
    // MEMORY.TXT as it was when last looked at is not read again.
    const QString path = calculator::MemoryTxtPath(platform::workingFolder());
    const QFileInfo info(path);
    const FileSeen seen{path, info.size(), info.lastModified()};
    if (info.isFile() && seen == lastSeen_)
        return;
    const calculator::History& history = calc_.history();
    const calculator::MemoryContent box{history.QtdCalcAnt(), history.lines()};
    const calculator::HistoryJournal journal = calc_.historyJournal();
    calculator::MemoryRefresh refresh;
    offThread([&] {
        refresh = calculator::RefreshMemory(path, box, journal, RefreshLimit);
        noteLineBreaks(refresh.history.lines);
    });
    if (refresh.busy) {
        refreshTimer_->start();
        return;
    }
    lastSeen_ = seen;
    // Only if nothing was added or cleared meanwhile (the keys typed while the
    // file was read ran after it): otherwise the next change, or the save,
    // joins them.
    if (!refresh.changed || calc_.history().QtdCalcAnt() != box.count ||
        calc_.historyJournal().entries().size() != journal.entries().size() || calc_.historyJournal().cleared())
        return;
    calc_.historyJournal().refreshed(refresh.file);
    calc_.setHistory(refresh.history.lines, refresh.history.count);
}

void HistoryStorage::MemoriaDeCalcCarregar() {
    const QString question = calc_.texts().TxtLimiteCalcAnt;
    view_.progressShow();
    // The file is read and decoded on the worker thread: the window paints
    // and answers, and what the user does meanwhile waits for the history.
    // The limit question is asked here, on the window's thread.
    const QString path = calculator::MemoryTxtPath(platform::workingFolder());
    const qint32 limit = settings::Configuracao().LimparCalcAnt;
    calculator::HistoryJournal beforeLoad = calc_.historyJournal();
    calculator::MemoryLoad loaded;
    offThread([&] {
        loaded = calculator::MemoriaDeCalcCarregar(
            path, limit, beforeLoad,
            [this, &question] {
                return onWindowThread([&] {
                    return QMessageBox::question(window_, window_->windowTitle(), question,
                                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
                });
            },
            [this](int position) { postProgress(position); });
        noteLineBreaks(loaded.history.lines);
    });
    calc_.historyJournal() = beforeLoad;
    if (loaded.status.ok())
        calc_.setHistory(loaded.history.lines, loaded.history.count);
    view_.progressFinish(300);
    if (!loaded.status.ok()) {
        QMessageBox::critical(window_, window_->windowTitle(), loaded.status.error);
        return;
    }
    watchForOthers();
}

platform::FileStatus HistoryStorage::MemoriaDeCalcDescarregar() {
    const settings::TConfiguracao& config = settings::Configuracao();
    calculator::HistoryJournal& journal = calc_.historyJournal();
    if (!calculator::ShouldSaveMemory(config, ExecutouModoSilencioso, journal))
        return platform::FileStatus::success();
    view_.progressShow();
    // Under the working folder's lock, the file is read again, joined with
    // what this window did since the load, encoded and written on the worker
    // thread; the window paints meanwhile.
    const calculator::History& history = calc_.history();
    const calculator::MemoryContent content{history.QtdCalcAnt(), history.lines()};
    const settings::TConfiguracao settingsCopy = config;
    const QString path = calculator::MemoryTxtPath(platform::workingFolder());
    calculator::HistoryJournal workerCopy = journal;
    calculator::MemoryUnload saved;
    offThread([&] {
        saved = calculator::MemoriaDeCalcDescarregar(path, settingsCopy, ExecutouModoSilencioso, workerCopy, content,
                                                    [this](int position) { postProgress(position); });
        noteLineBreaks(saved.history.lines);
    });
    // Written: the box shows what the file now holds, others' entries
    // included; a failed attempt changes nothing, so a retry does the same.
    if (saved.saved) {
        journal = workerCopy;
        // Added to a history the window never held: the box stays as it is.
        if (!saved.appended) calc_.setHistory(saved.history.lines, saved.history.count);
    }
    view_.progressFinish(200);
    return saved.status;
}

platform::FileStatus HistoryStorage::saveTo(const QString& path) {
    const calculator::History& history = calc_.history();
    const calculator::MemoryContent content{history.QtdCalcAnt(), history.lines()};
    platform::FileStatus status;
    offThread([&] { status = calculator::WriteMemoryFile(path, content); });
    return status;
}

void HistoryStorage::saveAtSessionEnd() {
    const calculator::SessionEndSave result = calculator::SaveHistoryAtSessionEnd(
        [this] { return MemoriaDeCalcDescarregar(); }, [this](const QString& path) { return saveTo(path); },
        platform::workingFolder(), QDateTime::currentDateTime());
    if (result.status.ok())
        return;
    // Nobody can be asked; the next start tells of the rescue file.
    std::fprintf(stderr, "numelio-gui: %s\n", qPrintable(result.status.error));
    if (result.rescue.ok())
        std::fprintf(stderr, "numelio-gui: the previous calculations were saved in %s\n",
                     qPrintable(QDir::toNativeSeparators(result.rescuePath)));
    else
        std::fprintf(stderr, "numelio-gui: %s\n", qPrintable(result.rescue.error));
}

void HistoryStorage::offThread(const std::function<void()>& work) {
    // In place when a step holds the worker (the save at a desktop session's end).
    if (steps_.busy())
        work();
    else
        steps_.runAndWait(work);
}

bool HistoryStorage::onWindowThread(const std::function<bool()>& question) {
    if (QThread::currentThread() == window_->thread())
        return question();
    bool answer = false;
    QMetaObject::invokeMethod(window_, [&] { answer = question(); }, Qt::BlockingQueuedConnection);
    return answer;
}

void HistoryStorage::postProgress(int position) {
    if (QThread::currentThread() == window_->thread())
        view_.progressSet(position);
    else
        QMetaObject::invokeMethod(window_, [this, position] { view_.progressSet(position); }, Qt::QueuedConnection);
}

}  // namespace numelio::shell
