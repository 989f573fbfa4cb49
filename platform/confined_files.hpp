// Files below a trusted folder, reached part by part without ever following a
// link. A hostile page, server or replacement list may plant symbolic links
// (or, on Windows, junctions) inside the program's folders; these helpers
// refuse them instead of reading or writing whatever they point at, and they
// refuse anything that is not a regular file (a device, a pipe, a folder).
//
// A `relative` name is made of parts separated by "/" below `folder`; an
// empty part, "." or ".." is refused before the file system is asked.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

#include "platform/text_files.hpp"

namespace numelio::platform {

enum class ConfinedStatus {
    Ok,
    Refused,     // a name with "..", an empty part, or a link on the way
    Missing,     // nothing of that name
    NotRegular,  // a folder, a device, a pipe, a socket
    TooLarge,    // above the byte limit
    Failed,      // any other system error
};

struct ConfinedRead {
    ConfinedStatus status = ConfinedStatus::Failed;
    QByteArray bytes;  // the file's bytes when status is Ok
};

// The name of `path` (absolute, or relative to `folder`; "\" counts as "/")
// relative to `folder`, with "." and ".." parts resolved as text, when it lies
// below `folder`; nothing otherwise. No file is looked at.
std::optional<QString> relativeInside(const QString& folder, const QString& path);

// Reads the regular file `relative` below `folder`, at most `maxBytes` bytes
// (a larger file is TooLarge and nothing of it is kept). Never blocks on a
// device or a pipe: such a name is NotRegular. The file as opened decides:
// one that is not regular is NotRegular, one with more than one name (a hard
// link, perhaps to a file outside) is Refused.
ConfinedRead readInside(const QString& folder, const QString& relative, qint64 maxBytes);

// Whether `relative` below `folder` is a regular file reached without links.
bool regularFileInside(const QString& folder, const QString& relative);

// Replaces the file `relative` below `folder` by `bytes` (through a temporary
// file beside it and a rename, so a failed write leaves the old file whole).
// The folders on the way must exist; the target must be a regular file or
// missing. A link anywhere on the way, or at the target, is refused.
FileStatus replaceInside(const QString& folder, const QString& relative, QByteArrayView bytes);

// Empties (to length 0) the regular file `relative` below `folder`; a missing
// file is left missing (success), a link or another kind of file is refused,
// and so is a file that has more than one name once opened.
FileStatus emptyInside(const QString& folder, const QString& relative);

}  // namespace numelio::platform
