#include "shell/windowed.hpp"

#include <QApplication>

#include "shell/tform1.hpp"

namespace numelio::shell {

int runWindowed(int argc, char* argv[]) {
    QApplication app(argc, argv);
    TForm1 form;
    form.show();
    return app.exec();
}

}  // namespace numelio::shell
