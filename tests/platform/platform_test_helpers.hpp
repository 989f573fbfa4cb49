// Small helpers shared by the platform tests: readable failure messages for
// texts and whole files as bytes.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <ostream>

// Readable failure messages for texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace numelio::platform {

// The file's bytes, or "<unreadable>" when it cannot be opened.
inline QByteArray readFileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll();
}

}  // namespace numelio::platform
