/*
 * Finds the stored spelling of a name or relative path, trying the given spelling first and
 * listing a folder only when that misses. resolvePath walks the folders one by one and leaves the
 * last component to resolveFileName. Nothing is created here.
 */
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

QString resolvePath(const QDir& base, const QString& relative) {
    const QStringList parts = QDir::fromNativeSeparators(relative).split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty()) return base.path();
    QDir folder = base;
    // Stops before the last part, which names the file: "help/Topics.INI" gives one turn, for
    // "help".
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString& part = parts[i];
        QString found = part;
        if (part != u"." && part != u".." && !QFileInfo(folder.filePath(part)).isDir()) {
            const QStringList entries = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
            for (const QString& entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    found = entry;
                    break;
                }
            }
        }
        // Once a folder has no match, the remaining components are looked up below a missing
        // folder and keep their given spelling.
        folder.setPath(folder.filePath(found));
    }
    return resolveFileName(folder, parts.last());
}

}  // namespace numelio::platform
