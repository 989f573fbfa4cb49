#include "shell/startup.hpp"

#include <QDir>

#include "settings/config_ini.hpp"
#include "settings/configuracao.hpp"

namespace numelio::shell {

platform::FileStatus CarregarConfiguracao() {
    const settings::CargaConfigIni carga = settings::Carregar_CONFIG_INI(settings::CaminhoConfigIni(QDir::current()));
    settings::Configuracao() = carga.config;
    return carga.status;
}

}  // namespace numelio::shell
