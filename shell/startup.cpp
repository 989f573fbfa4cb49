#include "shell/startup.hpp"

#include <QDir>

#include "settings/config_ini.hpp"
#include "settings/configuracao.hpp"
#include "platform/working_folder.hpp"

namespace numelio::shell {

platform::FileStatus CarregarConfiguracao() {
    const settings::CargaConfigIni carga = settings::Carregar_CONFIG_INI(settings::CaminhoConfigIni(platform::workingFolder()));
    settings::Configuracao() = carga.config;
    return carga.status;
}

}  // namespace numelio::shell
