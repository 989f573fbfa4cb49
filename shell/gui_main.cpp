// The window program "numelio-gui": started by the program "numelio" when no
// batch calculation was waiting (or directly), it shows the main window.
#include "shell/windowed.hpp"

int main(int argc, char* argv[]) { return numelio::shell::runWindowed(argc, argv); }
