// The window program's start when no window can be opened: no display, or a
// window system (QT_QPA_PLATFORM) that cannot start. Qt's own answer is an
// abort with several lines about plug-ins; the program instead ends with
// status 1 and one line on standard error that says what is missing.
#pragma once

#include <string>
#include <string_view>

namespace numelio::app {

// Called first in the window program's main, before the application object
// exists. Until the application has started its window system, Qt's messages
// are held back: if the window system cannot start, the program prints one
// line "<program>: cannot open the window: <reason>" and exits with status 1;
// once it has started, the held messages go out as usual.
void guardWindowSystemStart(const char* program);

// The reason given in that line, from the environment's display variables and
// Qt's first message about the failure (empty when there was none).
std::string windowSystemFailureReason(const char* platform, const char* display, const char* waylandDisplay,
                                      std::string_view firstMessage);

}  // namespace numelio::app
