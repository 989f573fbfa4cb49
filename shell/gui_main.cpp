// The window program "numelio-gui": started by the program "numelio" when no
// batch calculation was waiting (or directly), it shows the main window.
#include "shell/window_system.hpp"
#include "shell/windowed.hpp"

int main(int argc, char* argv[]) {
    // No display, or a window system that cannot start: one line and status 1.
    numelio::shell::guardWindowSystemStart("numelio-gui");
    return numelio::shell::runWindowed(argc, argv);
}
