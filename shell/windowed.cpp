#include "shell/windowed.hpp"

#include <QApplication>
#include <QMessageBox>

#include "shell/startup.hpp"
#include "shell/tform1.hpp"

namespace numelio::shell {

int runWindowed(int argc, char* argv[]) {
    QApplication app(argc, argv);
    TForm1 form;
    form.show();
    // A settings file that exists but cannot be read is reported once the
    // window shows; the record keeps its defaults.
    const platform::FileStatus configuracao = CarregarConfiguracao();
    if (!configuracao.ok())
        QMessageBox::critical(&form, form.windowTitle(), configuracao.error);
    return app.exec();
}

}  // namespace numelio::shell
