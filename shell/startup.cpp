/*
 * Copies the loaded settings over the shared record before returning the load's status, so the
 * record is replaced even when reading failed.
 */
#include "shell/startup.hpp"

#include <QDir>

#include "settings/config_ini.hpp"
#include "settings/settings_record.hpp"
#include "platform/working_folder.hpp"

namespace numelio::shell {

platform::FileStatus loadSettings() {
    const settings::ConfigIniLoad loaded = settings::Carregar_CONFIG_INI(settings::ConfigIniPath(platform::workingFolder()));
    settings::Configuracao() = loaded.config;
    return loaded.status;
}

}  // namespace numelio::shell
