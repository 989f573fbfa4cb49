// Small helpers of the file tests: whole files as bytes, lines as CR LF bytes.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <initializer_list>

#include "settings/configuracao.hpp"

namespace numelio::testing_files {

inline QByteArray lerBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll();
}

inline bool gravarBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Each line followed by CR LF; the lines are given as Windows-1252 bytes.
inline QByteArray crlf(std::initializer_list<QByteArray> linhas) {
    QByteArray bytes;
    for (const QByteArray& l : linhas) bytes += l + "\r\n";
    return bytes;
}

// Every file of a folder, by name.
inline QMap<QString, QByteArray> arquivosDaPasta(const QDir& pasta) {
    QMap<QString, QByteArray> arquivos;
    for (const QString& nome : pasta.entryList(QDir::Files | QDir::Hidden)) arquivos[nome] = lerBytes(pasta.filePath(nome));
    return arquivos;
}

inline const QByteArray Separador(72, '=');

// A settings record (the window's, or the batch program's plain one): the
// defaults with the changes `ajuste` makes.
template <typename Registro = settings::TConfiguracao, typename Ajuste>
Registro cfg(Ajuste ajuste) {
    Registro c;
    ajuste(c);
    return c;
}

}  // namespace numelio::testing_files
