#include "platform/file_names.hpp"

#include <QFileInfo>
#include <QStringList>

namespace numelio::platform {

QString resolveFileName(const QDir& folder, const QString& name) {
    const QString asGiven = folder.filePath(name);
    if (QFileInfo(asGiven).isFile()) return asGiven;
    const QStringList entries =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder.filePath(entry);
    }
    return asGiven;
}

}  // namespace numelio::platform
