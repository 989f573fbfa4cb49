// cold_product_bench: the engine's first product of a process (cold: transform
// tables built, pages touched for the first time) beside the next ones (warm),
// and the resident size after each, for operands of N digits; then the engine's
// memory is given back (release_memory) and one more product is timed.
//
//   cold_product_bench [N=10000000] [runs=3]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "engine/block_cache.hpp"
#include "engine/operations.hpp"

namespace {

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * 4096.0 / (1024.0 * 1024.0);
}

// CPU time of the process (user and system), steadier than the wall clock
// on a shared machine.
double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + double(usage.ru_utime.tv_usec) +
            double(usage.ru_stime.tv_usec)) / 1e3;
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

std::string digits(std::size_t n, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::string s(n, '0');
    for (char& c : s) c = char('0' + rng() % 10);
    s[0] = '9';
    return s + ",0";
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t n = argc > 1 ? std::size_t(std::atoll(argv[1])) : 10'000'000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::string a = digits(n, 1), b = digits(n, 2);
    std::printf("operands of %zu digits; resident before %.0f MiB\n", n, residentMiB());
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuMs();
        const numelio::engine::OpResult r = numelio::engine::OpMultiplicar("", a, "", b, 50);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const double cpu = cpuMs() - cpuStart;
        std::printf("%s product: %.0f ms (CPU %.0f ms), %zu characters, resident after %.0f MiB, peak %.0f MiB\n",
                    run == 0 ? "cold" : "warm", ms, cpu, r.value.size(), residentMiB(), peakMiB());
    }
    numelio::engine::release_memory();
    std::printf("after release_memory: resident %.0f MiB\n", residentMiB());
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuMs();
    const numelio::engine::OpResult r = numelio::engine::OpMultiplicar("", a, "", b, 50);
    std::printf("product after the release: %.0f ms (CPU %.0f ms), %zu characters, resident after %.0f MiB\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                cpuMs() - cpuStart, r.value.size(), residentMiB());
    return 0;
}
