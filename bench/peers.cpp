/*
 * Runs the outside calculators as child processes and turns the files they leave into Timing
 * records. WritePeerInputs has to come first, since the other two functions rely on the files it
 * puts in the folder. RunBc times each child from this process and repeats it as RunsFor asks,
 * while the Python child runs once for all workloads and reports its own times in a log that is
 * parsed here. Both go through RunProcess, and both pass the result files through OutputLines, so
 * their outputs have the same form.
 */
#include "peers.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace numelio::bench {

namespace {

using Clock = std::chrono::steady_clock;

// A file that cannot be opened gives an empty string, so a caller sees it as no output.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lines of a peer's output; bc continues long numbers with a backslash before the
// line break, which is joined here.
std::vector<std::string> OutputLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        else if (c == '\n') {
            lines.push_back(Canonical(current));
            current.clear();
        }
        else {
            current.push_back(c);
        }
    }
    // Keeps a last line that has no line break.
    if (!current.empty()) lines.push_back(Canonical(current));
    return lines;
}

// exitStatus stays -1 unless the child exited by itself, so a child ended by a signal or at the
// limit never looks like a success.
struct ProcessRun {
    bool started = false;
    bool overLimit = false;
    int exitStatus = -1;
    double ms = 0;
};

// Starts argv[0] (looked up in PATH) with stdin and stdout redirected to files and
// waits for it, killing it once `limitSeconds` have passed.
ProcessRun RunProcess(const std::vector<std::string>& argv, const std::string& stdinPath,
                      const std::string& stdoutPath, double limitSeconds)
{
    ProcessRun run;
    std::vector<char*> args;
    // The pointers refer to the strings in argv, which outlive the exec; the null entry ends the
    // list as execvp requires.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // Taken before fork, so both the measured time and the limit include starting the process.
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        const int in = open(stdinPath.c_str(), O_RDONLY);
        const int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit leaves without flushing the stdio buffers copied from the parent, which would
        // otherwise be written twice. A failure here or in execvp reaches the parent as status 126
        // or 127, with `started` still true.
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(126);
        // Tells GNU bc not to split long numbers over lines.
        setenv("BC_LINE_LENGTH", "0", 1);
        execvp(args[0], args.data());
        _exit(127);
    }
    run.started = true;
    const auto limit = start + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(limitSeconds));
    int status = 0;
    for (;;) {
        // WNOHANG keeps the loop free to check the clock. The 200 microsecond sleep between checks
        // means a finished child can be noticed that much late, which matters only for very short
        // runs.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (Clock::now() >= limit) {
            kill(pid, SIGKILL);
            // A blocking wait after the kill, so that no zombie is left behind.
            waitpid(pid, &status, 0);
            run.overLimit = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!run.overLimit && WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    return run;
}

std::string WithPoint(const std::string& canonical, bool keepZeroFraction)
{
    std::string s = canonical;
    // "12,0" becomes "12", while "12,5" keeps its fraction and becomes "12.5".
    if (!keepZeroFraction && s.ends_with(",0")) s.resize(s.size() - 2);
    std::replace(s.begin(), s.end(), ',', '.');
    return s;
}

// The bc program of a workload; whole operands are written without a fraction so
// that bc's scale rules leave integer work integral.
std::string BcProgram(const Workload& w)
{
    const std::string a = WithPoint(w.a, false);
    const std::string b = WithPoint(w.b, false);
    const std::string scale = "scale=" + std::to_string(w.casasD) + "\n";
    switch (w.kind) {
        case Kind::Quotient: return scale + a + "/" + b + "\n";
        case Kind::Root: return scale + "sqrt(" + a + ")\n";
        case Kind::Product: return scale + a + "*" + b + "\n";
        // No scale is set because bc's addition keeps the longer fraction of its operands by
        // itself.
        case Kind::Sum: return a + "+" + b + "\n";
        case Kind::QuotientAndRemainder:
            // With scale 0 bc's division gives an integer, and % gives the remainder that belongs
            // to it; the two results come out on separate lines.
            return "scale=0\n" + a + "/" + b + "\n" + a + "%" + b + "\n";
    }
    return {};
}

}  // namespace

int RunsFor(double firstMs)
{
    if (firstMs < 100) return 11;
    if (firstMs < 1000) return 7;
    if (firstMs < 5000) return 5;
    if (firstMs < 20000) return 3;
    return 1;
}

void Summarise(Timing& t, std::vector<double> times)
{
    // Read before the sort, while the first element is still the first run.
    t.firstMs = times.front();
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    t.ran = true;
    t.runs = static_cast<int>(n);
    // An even count averages the middle pair: 1, 2, 3, 4 gives 2.5.
    t.medianMs = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

void WritePeerInputs(const std::string& dir, const std::vector<Workload>& workloads)
{
    for (const Workload& w : workloads) {
        std::ofstream(dir + "/" + w.id + ".in", std::ios::binary) << KindName(w.kind) << "\n"
                                                                  << w.casasD << "\n"
                                                                  << w.a << "\n"
                                                                  << w.b << "\n";
        std::ofstream(dir + "/" + w.id + ".bc", std::ios::binary) << BcProgram(w);
    }
}

std::map<std::string, Timing> RunPythonDecimal(const std::string& python, const std::string& script,
                                               const std::string& dir,
                                               const std::vector<Workload>& workloads)
{
    std::map<std::string, Timing> timings;
    std::vector<std::string> argv = {python, script, dir};
    for (const Workload& w : workloads) argv.push_back(w.id);
    const std::string log = dir + "/decimal.log";
    const ProcessRun run = RunProcess(argv, "/dev/null", log, 3600);

    std::istringstream lines(ReadFile(log));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string tag, id;
        fields >> tag;
        if (tag == "INFO") {
            std::printf("  %s\n", line.substr(5).c_str());
            continue;
        }
        Timing t;
        // A line that does not parse is dropped; its workload then gets a problem text below.
        if (tag != "RESULT" || !(fields >> id >> t.medianMs >> t.runs)) continue;
        t.ran = true;
        t.outputs = OutputLines(ReadFile(dir + "/" + id + ".decimal.out"));
        timings[id] = t;
    }
    // Gives every workload an entry. Results logged before a failure are kept, and only the
    // workloads without one get the reason.
    for (const Workload& w : workloads) {
        if (timings.count(w.id)) continue;
        Timing t;
        t.problem = !run.started ? "python3 did not start"
                    : run.exitStatus != 0
                        ? "python3 failed (exit " + std::to_string(run.exitStatus) + ")"
                        : "no result";
        timings[w.id] = t;
    }
    return timings;
}

Timing RunBc(const std::string& bc, const std::string& dir, const Workload& w, double limitSeconds)
{
    Timing t;
    const std::string program = dir + "/" + w.id + ".bc";
    const std::string output = dir + "/" + w.id + ".bc.out";
    std::vector<double> times;
    for (;;) {
        const ProcessRun run = RunProcess({bc, "-q"}, program, output, limitSeconds);
        // A run killed at the limit also has a nonzero exitStatus, so it is excluded here and
        // reported as overLimit instead.
        if (!run.started || (!run.overLimit && run.exitStatus != 0)) {
            t.problem = "bc failed";
            return t;
        }
        // One run over the limit drops the times of the earlier runs, and `ran` stays false.
        if (run.overLimit) {
            t.overLimit = true;
            return t;
        }
        times.push_back(run.ms);
        // The first run alone sets the count: 800 ms there means 7 runs, however fast the later
        // ones are.
        if (static_cast<int>(times.size()) >= RunsFor(times.front())) break;
    }
    Summarise(t, std::move(times));
    // Each run truncates the output file, so this reads the last run's result.
    t.outputs = OutputLines(ReadFile(output));
    return t;
}

}  // namespace numelio::bench
