// Numelio's entry point.
#include <QApplication>
#include <QByteArray>
#include <QMessageBox>
#include <cstdio>

#include "calculator/batch_mode.hpp"
#include "localisation/textos.hpp"
#include "settings/configuracao.hpp"
#include "shell/startup.hpp"
#include "shell/tform1.hpp"

namespace {

void relatarErro(const QString& erro) {
    const QByteArray texto = erro.toLocal8Bit();
    std::fprintf(stderr, "numelio: %s\n", texto.constData());
}

// The windowed program: the main window and the event loop. The program ends
// when the main window closes. A settings file that could not be read is
// reported in a message box once the window shows.
int runWindowed(int argc, char* argv[], const numelio::platform::FileStatus& configuracao) {
    QApplication app(argc, argv);
    numelio::shell::TForm1 form;
    form.show();
    if (!configuracao.ok())
        QMessageBox::critical(&form, form.windowTitle(), configuracao.error);
    return app.exec();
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
    return runWindowed(argc, argv, configuracao);
}
