#include "localisation/lc_ini_file.hpp"

#include <QFileInfo>

namespace numelio::localisation {

LcIniRead readLcIniReported(const QString& path) {
    LcIniRead read;
    // A missing file (or a dangling link) is no error: the language is then
    // chosen in the language window.
    if (!QFileInfo::exists(path)) return read;
    QList<QByteArray> lines;
    read.status = platform::readRawLines(path, lines);
    if (!read.status.ok()) return read;
    read.file.lines.reserve(std::size_t(lines.size()));
    for (const QByteArray& line : lines) read.file.lines.emplace_back(line.constData(), std::size_t(line.size()));
    return read;
}

}  // namespace numelio::localisation
