#include "shell/startup.hpp"

#include <QDir>

#include "settings/config_ini.hpp"
#include "settings/settings_record.hpp"
#include "platform/working_folder.hpp"

namespace numelio::shell {

platform::FileStatus CarregarConfiguracao() {
    const settings::ConfigIniLoad carga = settings::Carregar_CONFIG_INI(settings::ConfigIniPath(platform::workingFolder()));
    settings::Configuracao() = carga.config;
    return carga.status;
}

}  // namespace numelio::shell
