// Times a whole process as another program would run it (see
// run_batch_bench.sh): before each run, "input.template" is copied to
// "input.txt" in the case folder (not timed); the command then runs in that
// folder with its output discarded, and the time from fork to the reaped exit
// is taken. Prints "first median peak_rss_kb runs" (milliseconds), or
// "failed <status>" / "timeout" for a run that did not succeed.
//
//   whole_timer <folder> <runs> <timeout seconds> <command> [args...]
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

double nowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: whole_timer <folder> <runs> <timeout> <command> [args...]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int runs = std::atoi(argv[2]);
    const double timeoutMs = std::atof(argv[3]) * 1000.0;
    std::stringstream templ;
    templ << std::ifstream(folder + "/input.template", std::ios::binary).rdbuf();
    const std::string input = templ.str();

    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    sigprocmask(SIG_BLOCK, &child, nullptr);

    std::vector<double> times;
    long peakKb = 0;
    for (int run = 0; run < runs; ++run) {
        std::ofstream(folder + "/input.txt", std::ios::binary | std::ios::trunc) << input;
        const double start = nowMs();
        const pid_t pid = fork();
        if (pid == 0) {
            // Its own process group, so that a time-out stops the whole
            // pipeline a peer's script starts, not only the script.
            setpgid(0, 0);
            sigprocmask(SIG_UNBLOCK, &child, nullptr);
            if (chdir(folder.c_str()) != 0) _exit(126);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            const int err = open((folder + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            execv(argv[4], argv + 4);
            _exit(127);
        }
        setpgid(pid, pid);  // also here: the child may not have run yet
        const double deadline = start + timeoutMs;
        int status = 0;
        rusage usage{};
        for (;;) {
            const double left = deadline - nowMs();
            if (left <= 0) {
                kill(-pid, SIGKILL);
                wait4(pid, &status, 0, &usage);
                std::printf("timeout\n");
                return 0;
            }
            timespec wait{time_t(left / 1000), long(std::fmod(left, 1000.0) * 1e6)};
            siginfo_t info;
            if (sigtimedwait(&child, &info, &wait) < 0) continue;
            if (wait4(pid, &status, WNOHANG, &usage) == pid) break;
        }
        const double elapsed = nowMs() - start;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::printf("failed %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            return 0;
        }
        times.push_back(elapsed);
        peakKb = std::max(peakKb, usage.ru_maxrss);
        // A slow peer is timed once: its order of magnitude is the point.
        if (elapsed > 5000) break;
    }
    const double first = times.front();
    std::sort(times.begin(), times.end());
    std::printf("%.2f %.2f %ld %zu\n", first, times[times.size() / 2], peakKb, times.size());
    return 0;
}
