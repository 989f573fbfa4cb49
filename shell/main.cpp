// Numelio's entry point.
#include <QByteArray>
#include <cstdio>

#include "calculator/batch_mode.hpp"
#include "localisation/textos.hpp"
#include "settings/configuracao.hpp"
#include "shell/startup.hpp"
#include "shell/windowed.hpp"

namespace {

void relatarErro(const QString& erro) {
    const QByteArray texto = erro.toLocal8Bit();
    std::fprintf(stderr, "numelio: %s\n", texto.constData());
}

}  // namespace

int main(int argc, char* argv[]) {
    // Until the batch mode has decided, no QCoreApplication exists: the
    // settings file and the batch mode use only QtCore's files and text
    // conversions, and a batch run must work where no display exists at all.
    const numelio::localisation::TextosPrincipal& textos = numelio::localisation::TextosIngles();
    const numelio::platform::FileStatus configuracao = numelio::shell::CarregarConfiguracao();
    if (!configuracao.ok())
        relatarErro(configuracao.error);

    // A batch run ends the program without a window: status 0 once its files
    // are written, 1 with the error on standard error when one could not be.
    const numelio::calculator::ResultadoModoSilencioso lote = numelio::calculator::Modo_Silencioso(
        numelio::settings::Configuracao(), textos, textos.SpButton_OpResto, {});
    if (!lote.status.ok()) {
        relatarErro(lote.status.error);
        return 1;
    }
    if (lote.executou)
        return 0;
    return numelio::shell::runWindowed(argc, argv);
}
