#include "settings/settings_record.hpp"

namespace numelio::settings {

// The function-local static is built on the first call.
TConfiguracao& Configuracao() {
    static TConfiguracao instance;
    return instance;
}

}  // namespace numelio::settings
