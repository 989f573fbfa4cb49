/*
 * Keeps a session's history when writing it fails. With a user present, save attempts alternate
 * with questions until an attempt succeeds or an answer ends the loop. With nobody to ask, a
 * single fallback write goes to a fresh time-stamped name. A later start looks for such names and
 * renames them, so the file name alone carries the state from one run to the next.
 */
#include "calculator/close_save.hpp"

#include <QFile>
#include <QFileInfo>

namespace numelio::calculator {

bool SaveHistoryAtClose(const CloseSaveSteps& steps) {
    platform::FileStatus status = steps.save();
    while (!status.ok()) {
        switch (steps.ask(status)) {
        case SaveFailureAnswer::Retry:
            status = steps.save();
            break;
        case SaveFailureAnswer::SaveAs: {
            const std::optional<QString> path = steps.chooseFile();
            // An empty path counts as a cancelled dialog: nothing is written and the window stays
            // open.
            if (!path || path->isEmpty()) return false;
            status = steps.saveAs(*path);
            break;
        }
        case SaveFailureAnswer::CloseWithoutSaving:
            return true;
        case SaveFailureAnswer::KeepOpen:
            return false;
        }
    }
    return true;
}

QString RescueFilePath(const QDir& folder, const QDateTime& now) {
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString name = RescuePrefix + stamp + RescueSuffix;
    // Numbering starts at 2 because the plain name is the first: with that and "-2" taken, the
    // result ends in "-3.TXT".
    for (int n = 2; QFileInfo::exists(folder.filePath(name)); ++n)
        name = RescuePrefix + stamp + u'-' + QString::number(n) + RescueSuffix;
    return folder.filePath(name);
}

SessionEndSave SaveHistoryAtSessionEnd(const std::function<platform::FileStatus()>& save,
                                       const std::function<platform::FileStatus(const QString&)>& saveAs,
                                       const QDir& folder, const QDateTime& now) {
    SessionEndSave result;
    result.status = save();
    if (result.status.ok()) return result;
    result.rescuePath = RescueFilePath(folder, now);
    result.rescue = saveAs(result.rescuePath);
    return result;
}

QStringList TakeRescuedHistories(const QDir& folder) {
    QStringList told;
    const QStringList pending =
        folder.entryList({RescuePrefix + u'*' + RescueSuffix}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : pending) {
        // "MEMORY-unsaved-" + rest  ->  "MEMORY-" + rest
        const QString kept = name.left(7) + name.mid(RescuePrefix.size());
        // If the target name is taken or the rename fails, the old name is reported; it still
        // matches the pattern, so the next call lists it again.
        const bool renamed = !QFileInfo::exists(folder.filePath(kept)) &&
                             QFile::rename(folder.filePath(name), folder.filePath(kept));
        told << (renamed ? kept : name);
    }
    return told;
}

}  // namespace numelio::calculator
