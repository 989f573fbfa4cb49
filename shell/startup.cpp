#include "shell/startup.hpp"

#include <QDir>

#include "settings/config_ini.hpp"
#include "settings/configuracao.hpp"
#include "platform/working_folder.hpp"

namespace numelio::shell {

platform::FileStatus loadSettings() {
    const settings::CargaConfigIni loaded = settings::Carregar_CONFIG_INI(settings::CaminhoConfigIni(platform::workingFolder()));
    settings::Configuracao() = loaded.config;
    return loaded.status;
}

}  // namespace numelio::shell
