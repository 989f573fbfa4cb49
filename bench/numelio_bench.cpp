// numelio_bench: Numelio's engine beside GMP, Python's decimal (libmpdec) and GNU
// bc on the same seven workloads, with the same decimal text in and out.
//
//   numelio_bench [--only=W1,W3] [--no-python] [--no-bc] [--python=python3]
//                 [--bc=bc] [--script=path/to/peer_decimal.py] [--bc-limit=20]
//
// Numelio and GMP run in this process; Numelio's results must equal GMP's, and a
// mismatch is printed loudly. Python's decimal runs in one python3 process that
// times itself; bc runs as one process per run, timed from here and killed at the
// limit. Each time is the median of several runs (RunsFor).
#include "peers.hpp"
#include "workloads.hpp"

#include <gmp.h>

#include <algorithm>
#include <utility>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifndef NUMELIO_BENCH_SOURCE_DIR
// Used when the build does not pass the source folder: the peer script is then looked for as
// ./peer_decimal.py, relative to the current directory.
#define NUMELIO_BENCH_SOURCE_DIR "."
#endif

namespace nb = numelio::bench;

namespace {

// The defaults run every workload against every peer; an empty "only" means no filter.
struct Options {
    std::vector<std::string> only;
    bool python = true;
    bool bc = true;
    std::string pythonPath = "python3";
    std::string bcPath = "bc";
    std::string script = NUMELIO_BENCH_SOURCE_DIR "/peer_decimal.py";
    double bcLimit = 20;
};

// Fills o from the command line, leaving the defaults for whatever is not given. It stops at the
// first unknown argument, and main then exits with 2.
bool Parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Returns the text after "key=", or null when the argument is another one. The "=" is part
        // of the comparison, so "--bc-limit=20" is not taken for "--bc". The pointer leads into
        // argv and stays valid for the whole run.
        auto value = [&](const char* key) -> const char* {
            const std::string k = std::string(key) + "=";
            return arg.starts_with(k) ? argv[i] + k.size() : nullptr;
        };
        if (const char* v = value("--only")) {
            // "--only=W1,W3" adds two ids; a repeated --only adds to the list, and "--only=" adds
            // nothing, which leaves every workload selected.
            std::stringstream s(v);
            for (std::string id; std::getline(s, id, ',');) o.only.push_back(id);
        }
        else if (arg == "--no-python") {
            o.python = false;
        }
        else if (arg == "--no-bc") {
            o.bc = false;
        }
        else if (const char* v = value("--python")) {
            o.pythonPath = v;
        }
        else if (const char* v = value("--bc")) {
            o.bcPath = v;
        }
        else if (const char* v = value("--script")) {
            o.script = v;
        }
        else if (const char* v = value("--bc-limit")) {
            o.bcLimit = std::atof(v);
        }
        else {
            std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
            return false;
        }
    }
    return true;
}

// Times `run` with the shared repetition policy; keeps the last run's results.
nb::Timing TimeInProcess(const std::function<std::vector<std::string>()>& run)
{
    nb::Timing t;
    std::vector<double> times;
    // The body must run once before the condition, because the first run's time decides how many
    // runs there are in all. times.front() does not change afterwards, so that number stays fixed
    // while the loop goes on.
    do {
        const auto start = std::chrono::steady_clock::now();
        t.outputs = run();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    } while (static_cast<int>(times.size()) < nb::RunsFor(times.front()));
    nb::Summarise(t, std::move(times));
    return t;
}

std::string Cpu()
{
    // Takes the first "model name" line, so a machine with many cores gives one name. The + 2
    // skips the colon and the space after it. Without the file, or without such a line, the
    // fallback text is returned.
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("model name")) return line.substr(line.find(':') + 2);
    return "unknown CPU";
}

std::string Ms(const nb::Timing& t, double limit)
{
    char buf[64];
    // Tested before "ran", so that a run stopped at the limit shows as "> 20 s" and not as a
    // missing result.
    if (t.overLimit) {
        std::snprintf(buf, sizeof buf, "> %g s", limit);
        return buf;
    }
    // "-" stands for a system with nothing to report, "n/a" for one that left a problem text.
    if (!t.ran) return t.problem.empty() ? "-" : "n/a";
    std::snprintf(buf, sizeof buf,
                  t.medianMs < 10     ? "%.3f"
                  : t.medianMs < 1000 ? "%.1f"
                                      : "%.0f",
                  t.medianMs);
    return buf;
}

// The progress line's form of a time: "12.3 ms (first run 15.2 ms)" or "> 20 s".
std::string Shown(const nb::Timing& t, double limit)
{
    // Returns early so that " ms" is not added to "> 20 s", "n/a" or "-".
    if (!t.ran) return Ms(t, limit);
    std::string s = Ms(t, limit) + " ms";
    if (t.runs > 1) {
        // Works on a copy with the first time in the median's place, so both figures are rounded
        // by the same rules in Ms.
        nb::Timing first = t;
        first.medianMs = t.firstMs;
        s += " (first run " + Ms(first, limit) + " ms)";
    }
    return s;
}

std::string Ratio(const nb::Timing& num, const nb::Timing& den)
{
    if (!num.ran || !den.ran || den.medianMs <= 0) return "-";
    char buf[32];
    const double r = num.medianMs / den.medianMs;
    std::snprintf(buf, sizeof buf,
                  r < 1      ? "%.2g"
                  : r < 10   ? "%.2f"
                  : r < 1000 ? "%.1f"
                             : "%.0f",
                  r);
    return buf;
}

// Index of the first character that differs. When one text is the start of the other it is the
// shorter length: "123" and "1234" give 3. The index is therefore never past the end of either
// text.
std::size_t FirstDifference(const std::string& a, const std::string& b)
{
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

// "ok" when a peer's results equal GMP's, "differs" otherwise, "-" without results.
std::string Agreement(const nb::Timing& peer, const nb::Timing& gmp)
{
    if (!peer.ran) return "-";
    return peer.outputs == gmp.outputs ? "ok" : "differs";
}

}  // namespace

// Numelio and GMP run first, since GMP's results are the reference for every other column. The
// exit code is 1 for a Numelio mismatch or a failed temporary folder and 2 for a bad argument; a
// peer that differs from GMP shows in the table only and does not change it.
int main(int argc, char** argv)
{
    Options opt;
    if (!Parse(argc, argv, opt)) return 2;

    std::vector<nb::Workload> workloads = nb::MakeWorkloads();
    if (!opt.only.empty())
        std::erase_if(workloads, [&](const nb::Workload& w) {
            // Keeps the workloads in their own order, whatever the order in --only. An id that
            // matches no workload is passed over without a message.
            return std::find(opt.only.begin(), opt.only.end(), w.id) == opt.only.end();
        });

    std::printf("Numelio engine benchmark\n  %s\n  GMP %s\n", Cpu().c_str(), gmp_version);
    std::fflush(stdout);

    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char dirTemplate[] = "/tmp/numelio_bench.XXXXXX";
    const char* made = mkdtemp(dirTemplate);
    if (!made) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = made;
    // Has to come before the Python and bc runs, which are both handed this folder.
    nb::WritePeerInputs(dir, workloads);

    // Keyed by workload id. A peer that was switched off leaves its map empty, and operator[] then
    // creates a default Timing when the table is printed.
    std::map<std::string, nb::Timing> numelio, gmp, decimal, bc;
    int mismatches = 0;
    for (const nb::Workload& w : workloads) {
        std::printf("  %s %s: Numelio...", w.id.c_str(), w.title.c_str());
        std::fflush(stdout);
        numelio[w.id] = TimeInProcess([&] { return nb::RunNumelio(w); });
        std::printf(" %s, GMP...", Shown(numelio[w.id], 0).c_str());
        std::fflush(stdout);
        gmp[w.id] = TimeInProcess([&] { return nb::RunGmp(w); });
        std::printf(" %s\n", Shown(gmp[w.id], 0).c_str());
        const auto& got = numelio[w.id].outputs;
        const auto& want = gmp[w.id].outputs;
        // Runs to the longer of the two lists, so a result that only one side produced is compared
        // with "(missing)" and counted as a mismatch.
        for (std::size_t k = 0; k < std::max(got.size(), want.size()); ++k) {
            const std::string g = k < got.size() ? got[k] : "(missing)";
            const std::string e = k < want.size() ? want[k] : "(missing)";
            if (g == e) continue;
            ++mismatches;
            // Numbers here can be very long, so only 60 characters are printed, from 20 before the
            // difference: at 1000 the excerpt starts at 980, and below 20 it starts at 0.
            const std::size_t at = FirstDifference(g, e);
            std::printf(
                "\n  !!!!!!!! MISMATCH in %s, result %zu: Numelio and GMP differ from "
                "character %zu (lengths %zu and %zu)\n"
                "  !!!!!!!!   Numelio ...%s\n  !!!!!!!!   GMP     ...%s\n\n",
                w.id.c_str(), k + 1, at, g.size(), e.size(),
                g.substr(at > 20 ? at - 20 : 0, 60).c_str(),
                e.substr(at > 20 ? at - 20 : 0, 60).c_str());
        }
    }

    if (opt.python) {
        std::printf("  Python decimal (one process, all workloads)...\n");
        std::fflush(stdout);
        // One call covers all workloads and replaces the whole map, while bc below is called once
        // for each workload.
        decimal = nb::RunPythonDecimal(opt.pythonPath, opt.script, dir, workloads);
        for (const nb::Workload& w : workloads)
            if (!decimal[w.id].problem.empty())
                std::printf("  Python decimal %s: %s\n", w.id.c_str(),
                            decimal[w.id].problem.c_str());
    }
    if (opt.bc) {
        for (const nb::Workload& w : workloads) {
            std::printf("  bc %s...", w.id.c_str());
            std::fflush(stdout);
            bc[w.id] = nb::RunBc(opt.bcPath, dir, w, opt.bcLimit);
            const nb::Timing& t = bc[w.id];
            std::printf(" %s\n",
                        t.problem.empty() ? Shown(t, opt.bcLimit).c_str() : t.problem.c_str());
            std::fflush(stdout);
        }
    }

    std::printf(
        "\nMedian wall time in ms (runs per system in brackets); ratio = Numelio time / peer "
        "time\n\n");
    std::printf(
        "| Workload | Numelio | GMP | libmpdec | bc | Numelio/GMP | Numelio/libmpdec | Numelio = "
        "GMP | libmpdec, bc = GMP |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---|---|\n");
    for (const nb::Workload& w : workloads) {
        // Takes the map as non-const because operator[] may insert an entry. The number of runs is
        // added only to a timing that ran.
        auto cell = [&](std::map<std::string, nb::Timing>& m, double limit) {
            const nb::Timing& t = m[w.id];
            std::string s = Ms(t, limit);
            if (t.ran) s += " [" + std::to_string(t.runs) + "]";
            return s;
        };
        // Compares the complete lists of results, so both their number and every character must
        // agree.
        const std::string same = numelio[w.id].outputs == gmp[w.id].outputs ? "yes" : "**NO**";
        std::printf("| %s %s | %s | %s | %s | %s | %s | %s | %s | %s, %s |\n", w.id.c_str(),
                    w.title.c_str(), cell(numelio, 0).c_str(), cell(gmp, 0).c_str(),
                    cell(decimal, 0).c_str(), cell(bc, opt.bcLimit).c_str(),
                    Ratio(numelio[w.id], gmp[w.id]).c_str(),
                    Ratio(numelio[w.id], decimal[w.id]).c_str(), same.c_str(),
                    Agreement(decimal[w.id], gmp[w.id]).c_str(),
                    Agreement(bc[w.id], gmp[w.id]).c_str());
    }
    std::printf(
        "\nEvery system goes from decimal text to decimal text: GMP's times include "
        "mpz_set_str and mpz_get_str.\nW7 times OpDiv and OpResto together for Numelio; "
        "GMP, libmpdec and bc compute the quotient and the remainder in one call each.\n");
    if (mismatches)
        std::printf("\n!!!!!!!! %d Numelio result(s) differ from GMP: see above !!!!!!!!\n",
                    mismatches);

    // The error_code form does not throw, so a failed clean-up cannot change the exit code, which
    // reports mismatches only.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return mismatches ? 1 : 0;
}
