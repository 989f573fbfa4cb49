#include "shell/windowed.hpp"

#include <QApplication>

#include "publ/html_publicidade.hpp"
#include "shell/tform1.hpp"

namespace numelio::shell {

int runWindowed(int argc, char* argv[]) {
    QApplication app(argc, argv);
    TForm1 form;
    form.setAdvertising(std::make_unique<publ::HtmlPublicidade>(form, form.advertisingPanel()));
    form.show();
    return app.exec();
}

}  // namespace numelio::shell
