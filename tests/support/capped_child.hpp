// Runs a piece of a test in a child process whose address space is capped a
// little above what it already uses, so that a big allocation fails there
// without touching the test process. Linux only; not under AddressSanitizer,
// whose shadow memory needs more address space than any such cap leaves.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define NUMELIO_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUMELIO_UNDER_ASAN 1
#endif
#endif

#if defined(__linux__) && !defined(NUMELIO_UNDER_ASAN)
#define NUMELIO_CAPPED_CHILD 1

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace numelio::test_support {

// What the child ended with: its exit status (or `died` when a signal ended
// it), and the message it wrote.
struct CappedChildEnd {
    bool died = false;
    bool capUnavailable = false;  // the cap could not be set: skip the test
    int status = 0;
    std::string message;
};

// Forks; the child caps its address space at its size plus `headroom` bytes,
// runs `body` (which returns the exit status and may fill the message) and
// exits. The parent waits and returns how the child ended.
inline CappedChildEnd runCappedChild(const std::function<int(std::string& message)>& body,
                                     rlim_t headroom = rlim_t(256) << 20) {
    constexpr int noCap = 77;
    int channel[2];
    if (::pipe(channel) != 0) return {true, false, 0, "pipe failed"};
    const pid_t pid = ::fork();
    if (pid < 0) return {true, false, 0, "fork failed"};
    if (pid == 0) {
        ::close(channel[0]);
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + headroom;
        const rlimit r{limit, limit};
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &r) != 0) ::_exit(noCap);
        std::string message;
        const int status = body(message);
        if (::write(channel[1], message.data(), message.size()) < 0) {
        }
        ::_exit(status);
    }
    ::close(channel[1]);
    CappedChildEnd end;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) end.message.append(buffer, size_t(n));
    ::close(channel[0]);
    int state = 0;
    ::waitpid(pid, &state, 0);
    end.died = !WIFEXITED(state);
    end.status = end.died ? 0 : WEXITSTATUS(state);
    end.capUnavailable = !end.died && end.status == noCap;
    return end;
}

}  // namespace numelio::test_support

#endif
