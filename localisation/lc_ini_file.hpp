// LC.INI read by the windows, with the failure of a file that exists but
// cannot be read (a folder in its place, no permission), so that the window
// reports it as it reports the other files. The batch program and the
// secondary windows keep to readLcIni (lc_ini.hpp), for which such a file
// reads as missing.
#pragma once

#include <QString>

#include "localisation/lc_ini.hpp"
#include "platform/text_files.hpp"

namespace numelio::localisation {

struct LcIniRead {
    LcIni file;                   // empty when the file is missing or cannot be read
    platform::FileStatus status;  // failure only when the file exists but cannot be read
};

// The file at `path` split into lines as parseLcIni splits them.
LcIniRead readLcIniReported(const QString& path);

}  // namespace numelio::localisation
