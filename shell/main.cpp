// Numelio's entry point.
#include <QApplication>

#include "shell/tform1.hpp"

namespace {

// The windowed program: the main window and the event loop. The program ends
// when the main window closes.
int runWindowed(int argc, char* argv[]) {
    QApplication app(argc, argv);
    numelio::shell::TForm1 form;
    form.show();
    return app.exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    // The batch mode runs here, before any QApplication exists, and ends the
    // program without a window when it has done its work.
    return runWindowed(argc, argv);
}
