// Small helpers of the file tests: whole files as bytes, lines as CR LF bytes.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <initializer_list>

#include "platform/folder_lock.hpp"
#include "settings/settings_record.hpp"

namespace numelio::testing_files {

inline QByteArray readFileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll();
}

inline bool writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Each line followed by CR LF; the lines are given as Windows-1252 bytes.
inline QByteArray crlf(std::initializer_list<QByteArray> lines) {
    QByteArray bytes;
    for (const QByteArray& l : lines) bytes += l + "\r\n";
    return bytes;
}

// Every file of a folder, by name, but the folder's lock file (made by the
// first writer that locks the folder), which holds no data.
inline QMap<QString, QByteArray> filesInFolder(const QDir& folder) {
    QMap<QString, QByteArray> files;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        if (name != QLatin1String(platform::FolderLock::FileName)) files[name] = readFileBytes(folder.filePath(name));
    return files;
}

inline const QByteArray Separator(72, '=');
// The same line as text.
inline const QString SeparatorText(72, u'=');

// A settings record (the window's, or the batch program's plain one): the
// defaults with the changes `tweak` makes.
template <typename Log = settings::TConfiguracao, typename Tweak>
Log cfg(Tweak tweak) {
    Log c;
    tweak(c);
    return c;
}

}  // namespace numelio::testing_files
