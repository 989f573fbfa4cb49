// What the close does when the history cannot be saved to MEMORY.TXT.
//
// The history of a session is never dropped without the user's word. When the
// save fails, the user is asked, naming the file and the reason: Retry (the
// default), Save As… (the history in MEMORY.TXT's layout in a file of the
// user's choice) or Close without saving. The window closes only after a
// successful save or that explicit choice; a cancelled file dialog, or a
// question dismissed without an answer, keeps it open.
//
// When nobody can be asked (the desktop session is ending), the history that
// cannot reach MEMORY.TXT is written beside it under a name of its own
// ("MEMORY-unsaved-20261216-004500.TXT"); the next start finds that file and
// tells the user where the history is.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/text_files.hpp"

namespace numelio::calculator {

// The answer to the question after a failed save.
enum class SaveFailureAnswer {
    Retry,
    SaveAs,
    CloseWithoutSaving,
    KeepOpen,  // the question was dismissed without an answer
};

// The steps of the close, supplied by the window.
struct CloseSaveSteps {
    // Saves the history to MEMORY.TXT; success also when there is nothing to save.
    std::function<platform::FileStatus()> save;
    // Asks the user what to do about `failure` (its message names the file and the reason).
    std::function<SaveFailureAnswer(const platform::FileStatus& failure)> ask;
    // The file dialog of Save As…: the chosen path, or nothing when cancelled.
    std::function<std::optional<QString>()> chooseFile;
    // Writes the history, in MEMORY.TXT's layout, to `path`.
    std::function<platform::FileStatus(const QString& path)> saveAs;
};

// Runs the close's save: save, then as long as the last attempt failed, ask
// and do what the answer says (a failed Save As… is asked about in turn,
// naming its own file). Returns true when the window may close.
bool SaveHistoryAtClose(const CloseSaveSteps& steps);

// The rescue file's name prefix and suffix: "MEMORY-unsaved-" + stamp + ".TXT".
inline const QString RescuePrefix = QStringLiteral("MEMORY-unsaved-");
inline const QString RescueSuffix = QStringLiteral(".TXT");

// A name in `folder` for the history rescued at `now` that no file has yet:
// "MEMORY-unsaved-yyyyMMdd-hhmmss.TXT", with "-2", "-3", … before ".TXT" when
// taken.
QString RescueFilePath(const QDir& folder, const QDateTime& now);

struct SessionEndSave {
    platform::FileStatus status;  // MEMORY.TXT's save
    QString rescuePath;           // where the history went instead ("" when MEMORY.TXT took it)
    platform::FileStatus rescue;  // the rescue file's write
};

// The save when nobody can be asked: MEMORY.TXT through `save`; when that
// fails, the history through `saveAs` to RescueFilePath(folder, now).
SessionEndSave SaveHistoryAtSessionEnd(const std::function<platform::FileStatus()>& save,
                                       const std::function<platform::FileStatus(const QString&)>& saveAs,
                                       const QDir& folder, const QDateTime& now);

// The rescued histories in `folder` that nobody was told of yet, each renamed
// so that the next start does not tell again ("MEMORY-unsaved-X.TXT" becomes
// "MEMORY-X.TXT", or keeps its name when that cannot be done). Returns the
// names to tell the user, in name order.
QStringList TakeRescuedHistories(const QDir& folder);

}  // namespace numelio::calculator
