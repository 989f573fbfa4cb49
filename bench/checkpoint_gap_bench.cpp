// checkpoint_gap_bench: the longest stretch an engine call goes without a
// checkpoint of its Control, which bounds how long Esc waits for a running
// step to stop. For operands of N digits it runs each operation once with a
// Control that only watches the clock at every checkpoint, and prints the
// call's time, its count of checkpoints, and its longest gap (between two
// checkpoints, or from the call's start or to its end) with the checkpoint
// that closed it. Each operation runs twice in a row: the first run of the
// process also builds the transform's tables and touches fresh memory; the
// engine's memory is released after each run, as the window does after a step.
//
//   checkpoint_gap_bench [N=10000000] [--scalar]
//
// --scalar runs the transforms on the scalar back end (as on a processor
// without AVX2, and above the vector one's longest length).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "engine/block_cache.hpp"
#include "engine/cancellation.hpp"
#include "engine/ntt.hpp"
#include "engine/operations.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

std::string digits(std::size_t n, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::string s(n, '0');
    for (char& c : s) c = char('0' + rng() % 10);
    s[0] = '9';
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t n = 10'000'000;
    bool scalar = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scalar") == 0)
            scalar = true;
        else
            n = std::size_t(std::atoll(argv[i]));
    }
    using namespace numelio::engine;
    ntt::enable_vector_back_end(!scalar);
    const std::string a = digits(n, 1) + ",0", b = digits(n, 2) + ",0", half = digits(n / 2, 3) + ",0";
    struct Case {
        const char* name;
        std::function<OpResult()> run;
    };
    const Case cases[] = {
        {"a x b", [&] { return OpMultiplicar("", a, "", b, 50); }},
        {"a x a", [&] { return OpMultiplicar("", a, "", a, 50); }},
        {"a / (N/2 digits), 50 places", [&] { return OpDividir("", a, "", half, 50); }},
        {"sqrt a, 50 places", [&] { return OpRaizQuadrada("", a, 50); }},
    };
    std::printf("checkpoint_gap_bench: %zu digits, %s back end\n", n,
                ntt::vector_back_end_enabled() ? "vector" : "scalar");
    for (const Case& c : cases) {
        for (int round = 0; round < 2; ++round) {
            Control control;
            Clock::time_point last = Clock::now();
            const Clock::time_point start = last;
            double longest = 0;
            std::uint64_t closedBy = 0;
            control.progress = [&](std::uint64_t, std::uint64_t) {
                const Clock::time_point now = Clock::now();
                if (msBetween(last, now) > longest) {
                    longest = msBetween(last, now);
                    closedBy = control.checkpoints;
                }
                last = now;
            };
            {
                ControlScope scope(control);
                c.run();
            }
            const Clock::time_point end = Clock::now();
            if (msBetween(last, end) > longest) {
                longest = msBetween(last, end);
                closedBy = 0;  // the call's end
            }
            char where[64] = "before the end";
            if (closedBy != 0)
                std::snprintf(where, sizeof where, "before checkpoint %llu", static_cast<unsigned long long>(closedBy));
            std::printf("  %-30s %s %9.1f ms  %8llu checkpoints  longest gap %7.1f ms (%s)\n", c.name,
                        round == 0 ? "first" : "again", msBetween(start, end),
                        static_cast<unsigned long long>(control.checkpoints), longest, where);
            std::fflush(stdout);
            release_memory_above(kKeptBetweenCalls);
        }
    }
    return 0;
}
