// The window program "numelio-gui": started by the program "numelio" when no
// batch calculation was waiting (or directly), it shows the main window.
#include "app/window_system.hpp"
#include "app/windowed.hpp"

int main(int argc, char* argv[]) {
    // No display, or a window system that cannot start: one line and status 1.
    numelio::app::guardWindowSystemStart("numelio-gui");
    return numelio::app::runWindowed(argc, argv);
}
