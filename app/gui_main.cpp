// The window program "numelio-gui": started by the program "numelio" when no
// batch calculation was waiting (or directly), it shows the main window.
#include "app/private_files.hpp"
#include "app/command_line.hpp"
#include "app/deployment.hpp"
#include "app/window_system.hpp"
#include "app/windowed.hpp"

int main(int argc, char* argv[]) {
    // The same command line as "numelio", answered without any window system.
    if (const auto status = numelio::app::answerCommandLine(argc, argv, "numelio-gui", numelio::app::ProductVersion))
        return *status;
    // Settings, history and every other file the window writes are this
    // user's alone.
    numelio::app::makeCreatedFilesPrivate();
    // No display, or a window system that cannot start: one line and status 1.
    numelio::app::guardWindowSystemStart("numelio-gui");
    return numelio::app::runWindowed(argc, argv);
}
