// The program with its window: what main runs when no batch run took place.
#pragma once

namespace numelio::app {

// Creates the application and the main window, shows it and runs the event
// loop; returns the loop's exit status once the main window has closed. The
// window's first showing runs the start-up sequence (language, settings,
// splash, advertisements, history load).
int runWindowed(int argc, char* argv[]);

}  // namespace numelio::app
