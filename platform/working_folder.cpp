/*
 * Keeps the chosen folder in one static string, read afresh by each lookup; paths built earlier
 * don't follow a later setWorkingFolder.
 */
#include "platform/working_folder.hpp"

#include <QFileInfo>

#include "platform/file_names.hpp"

namespace numelio::platform {

namespace {
QString& chosenFolder() {
    static QString folder;
    return folder;
}
}  // namespace

QDir workingFolder() {
    const QString& chosen = chosenFolder();
    return chosen.isEmpty() ? QDir(QDir().absolutePath()) : QDir(chosen);
}

// A relative path is resolved now, so later changes of current directory cannot move it.
void setWorkingFolder(const QString& path) { chosenFolder() = QFileInfo(path).absoluteFilePath(); }

QString workingFilePath(const QString& name) { return resolvePath(workingFolder(), name); }

}  // namespace numelio::platform
