// File names that must reach one file whatever their letter case.
//
// Numelio's data files were named on a file system that ignores letter case:
// the same history file is spelled "Memory.txt" by one caller and "memory.txt"
// by another. On a case-sensitive file system these helpers keep that promise.
#pragma once

#include <QDir>
#include <QString>

namespace numelio::platform {

// The path of the file `name` in `folder`: the existing file whose name equals
// `name` ignoring letter case, else `name` as given (the spelling used when the
// file is created). When several spellings exist, `name` as given wins if it is
// one of them, otherwise the first in name order.
QString resolveFileName(const QDir& folder, const QString& name);

// The path of the file `relative` ("Publ/IndexPT.INI", "help/Topics.INI")
// below `base`, every component found whatever its
// letter case: each folder on the way as an existing folder of that name
// ignoring case (the spelling given when none exists), the last component as
// resolveFileName finds it.
QString resolvePath(const QDir& base, const QString& relative);

}  // namespace numelio::platform
