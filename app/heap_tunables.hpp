// The C library settings the window program starts with.
//
// The window holds numbers of millions of digits as UTF-16 text: a result of
// 1.33 million characters is 2.7 MB of memory that did not exist a moment
// before, and on small pages the kernel maps it one 4 KiB fault at a time
// (650 faults for one text, each several microseconds on a virtual machine).
// With glibc's "glibc.malloc.hugetlb=1" the allocator asks for transparent
// huge pages on what it takes from the kernel, where the system allows them
// ("madvise" or "always"), and such a text costs one or two faults.
//
// glibc reads its tunables only when a process starts, so the program that
// starts the window program puts the setting in the environment it passes on.
// A tunable the user has set already is kept as it is.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#ifdef __GLIBC__
#include <unistd.h>
#endif

namespace numelio::app {

inline constexpr const char* TunablesVariable = "GLIBC_TUNABLES";
inline constexpr const char* HugePageHeap = "glibc.malloc.hugetlb=1";

// The value GLIBC_TUNABLES should have for the window program, given its
// current value (nullptr when unset): the huge page setting added, unless the
// user already chose a value for it.
inline std::string tunablesForWindowProgram(const char* current) {
    const std::string_view now = current == nullptr ? std::string_view() : std::string_view(current);
    if (now.find("glibc.malloc.hugetlb=") != std::string_view::npos) return std::string(now);
    if (now.empty()) return std::string(HugePageHeap);
    return std::string(now) + ":" + HugePageHeap;
}

// For timing tools that must run as the window program does: starts this
// process again with tunablesForWindowProgram() in its environment, unless it
// already has them. Returns only when no restart was needed or it failed (then
// with a message on standard error naming `program`). Does nothing without glibc.
inline void restartWithWindowTunables(char** argv, const char* program) {
#ifdef __GLIBC__
    const char* tunables = std::getenv(TunablesVariable);
    const std::string wanted = tunablesForWindowProgram(tunables);
    if (tunables != nullptr && wanted == tunables) return;
    ::setenv(TunablesVariable, wanted.c_str(), 1);
    ::execv("/proc/self/exe", argv);
    std::perror((std::string(program) + ": cannot start again with the window program's settings").c_str());
#else
    (void)argv;
    (void)program;
#endif
}

}  // namespace numelio::app
