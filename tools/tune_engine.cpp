// Measures the engine's algorithm cut-overs and its timings on the reference
// workloads on this machine. The cut-over constants in engine/multiply.hpp and
// engine/division.hpp were chosen from its output (and kReciprocalBase in
// engine/division.cpp, kIterativeBlock in engine/ntt.cpp and engine/ntt_avx2.cpp
// from runs of it with the constant rebuilt at several values).
//
// Build from the source root, with the engine library of a release build:
//   g++ -O3 -DNDEBUG -std=c++20 -I. tools/tune_engine.cpp
//       <build directory>/engine/libnumelio_engine.a -o build/tune_engine
// Run: build/tune_engine [multiply|divide|sqrt|workloads]...  (all when none given;
// workloads-scalar repeats the workloads with the scalar transform back end)
//
// Every figure is the median of repeated runs (enough runs to fill ~50 ms or more),
// in thread CPU time; the workloads also give the median wall time.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/division.hpp"
#include "engine/multiply.hpp"
#include "engine/ntt.hpp"
#include "engine/operations.hpp"
#include "engine/square_root.hpp"

using namespace numelio::engine;

namespace {

std::mt19937_64 rng(12345);

std::vector<Limb> random_limbs(std::size_t n) {
    std::vector<Limb> v(n);
    for (auto& x : v) x = Limb(rng() % kLimbBase);
    if (n > 0 && v.back() == 0) v.back() = 1;
    return v;
}

Natural random_natural(std::size_t n) {
    auto v = random_limbs(n);
    return Natural::from_limbs(LimbVector(v.begin(), v.end()));
}

// Time of one run in microseconds: the thread's CPU time, which the other work on
// a shared machine disturbs far less than the wall clock (the workloads report
// both).
struct Clock {
    static double cpu_us() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
    }
    static double wall_us() {
        return std::chrono::duration<double, std::micro>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

struct Timing {
    double cpu_us, wall_us;
};

// Medians of `work`'s CPU and wall times, over enough runs to fill the budget.
Timing measure(const std::function<void()>& work, double budget_ms = 50) {
    std::vector<double> cpu, wall;
    const double start = Clock::wall_us();
    do {
        const double c0 = Clock::cpu_us(), w0 = Clock::wall_us();
        work();
        cpu.push_back(Clock::cpu_us() - c0);
        wall.push_back(Clock::wall_us() - w0);
    } while (cpu.size() < 5 || (Clock::wall_us() - start < budget_ms * 1000 && cpu.size() < 1000));
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(cpu), median(wall)};
}

// Median CPU time of one run of `work`, batching short runs so that each sample
// lasts at least ~0.5 ms (the clock itself costs about a microsecond here).
double median_us(const std::function<void()>& work, double budget_ms = 50) {
    const double once = measure(work, 1).cpu_us;
    const int batch = once >= 500 ? 1 : int(500 / std::max(once, 0.05)) + 1;
    return measure([&] { for (int i = 0; i < batch; ++i) work(); }, budget_ms).cpu_us / batch;
}

void tune_multiply() {
    std::printf("# balanced products n x n limbs: median microseconds\n");
    std::printf("%8s %12s %12s %12s %12s\n", "n", "schoolbook", "karatsuba", "ntt scalar", "ntt vector");
    for (std::size_t n : {16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 256, 384, 512, 768,
                          1024, 1536, 2048, 4096, 8192}) {
        auto a = random_limbs(n), b = random_limbs(n);
        std::vector<Limb> r(2 * n);
        double school = n <= 1024 ? median_us([&] {
            detail::mul_schoolbook(r.data(), a.data(), n, b.data(), n);
        }) : 0;
        double kara = n <= 4096 ? median_us([&] { detail::mul_karatsuba(r.data(), a.data(), b.data(), n); }) : 0;
        ntt::enable_vector_back_end(false);
        double scalar = n >= 32 ? median_us([&] { mul_ntt(r.data(), a.data(), n, b.data(), n); }) : 0;
        ntt::enable_vector_back_end(true);
        double vector = n >= 32 ? median_us([&] { mul_ntt(r.data(), a.data(), n, b.data(), n); }) : 0;
        std::printf("%8zu %12.2f %12.2f %12.2f %12.2f\n", n, school, kara, scalar, vector);
    }
    std::printf("# unbalanced products na x nb limbs: median microseconds\n");
    std::printf("%8s   %-8s %12s %12s %12s\n", "na", "nb", "schoolbook", "ntt", "mul");
    for (auto [na, nb] : {std::pair<std::size_t, std::size_t>{100000, 16}, {100000, 24}, {100000, 32},
                          {100000, 48}, {100000, 64}, {100000, 96}, {100000, 200}, {100000, 800},
                          {100000, 3000}, {20000, 7000}}) {
        auto a = random_limbs(na), b = random_limbs(nb);
        std::vector<Limb> r(na + nb);
        double school = nb <= 200 ? median_us([&] {
            detail::mul_schoolbook(r.data(), a.data(), na, b.data(), nb);
        }) : 0;
        double t_ntt = median_us([&] { mul_ntt(r.data(), a.data(), na, b.data(), nb); });
        double t = median_us([&] { mul(r.data(), a.data(), na, b.data(), nb); });
        std::printf("%8zu x %-8zu %12.1f %12.1f %12.1f\n", na, nb, school, t_ntt, t);
    }
}

void tune_divide() {
    std::printf("# division: algorithm D against Newton division, median microseconds\n");
    std::printf("%8s %8s %12s %12s %12s\n", "na", "nb", "D", "newton", "divide");
    for (auto [na, nb] : {std::pair<std::size_t, std::size_t>{64, 32}, {80, 40}, {96, 48}, {112, 56},
                          {128, 64}, {192, 96},
                          {256, 128}, {320, 160}, {384, 192}, {512, 256}, {768, 384}, {1024, 512},
                          {2048, 1024}, {1200, 1000}, {3000, 1000}, {20000, 100}, {20000, 200},
                          {20000, 400}, {20000, 1000}, {1300, 1000}, {1100, 1000}, {1064, 1000},
                          {1048, 1000}, {1032, 1000}, {1016, 1000}, {20000, 32}, {20000, 48},
                          {20000, 64}, {9504, 2223},
                          {22223, 11112}}) {
        Natural a = random_natural(na), b = random_natural(nb);
        Natural q, r;
        double d = na * nb <= 40000000 ? median_us([&] { detail::divide_schoolbook(a, b, &q, &r); }) : 0;
        double nw = median_us([&] { detail::divide_newton(a, b, &q, &r); });
        double dv = median_us([&] { divide(a, b, &q, &r); });
        std::printf("%8zu %8zu %12.1f %12.1f %12.1f\n", na, nb, d, nw, dv);
    }
}

void tune_sqrt() {
    std::printf("# square root of n limbs: median microseconds\n");
    for (std::size_t n : {16, 64, 256, 1024, 4096, 14564}) {
        Natural a = random_natural(n);
        std::printf("%8zu %12.1f\n", n, median_us([&] { integer_sqrt(a); }));
    }
}

std::string digits(std::size_t n, bool leading_nonzero = true) {
    std::string s(n, '0');
    for (auto& c : s) c = char('0' + rng() % 10);
    if (leading_nonzero && n > 0 && s[0] == '0') s[0] = '7';
    if (n > 0 && s.back() == '0') s.back() = '3';
    return s;
}

void workloads() {
    std::printf("# workloads, text in -> text out through the operations: median milliseconds\n");
    std::printf("%-60s %10s %10s\n", "", "cpu", "wall");
    const unsigned places = CasasDMax;
    auto report = [](const char* name, Timing t) {
        std::printf("%-60s %10.3f %10.3f\n", name, t.cpu_us / 1000, t.wall_us / 1000);
    };
    report("1 / 7 to 65535 places", measure([&] { OpDividir("", "1,0", "", "7,0", places); }));
    {
        std::string a = digits(20000) + ",0", b = digits(20000) + ",0";
        report("20000-digit / 20000-digit integers to 65535 places",
               measure([&] { OpDividir("", a, "", b, places); }, 200));
    }
    report("sqrt 2 to 65535 places", measure([&] { OpRaizQuadrada("", "2,0", places); }, 200));
    {
        std::string a = "1," + digits(65535, false), b = "2," + digits(65535, false);
        report("product of 1+65535-digit numbers, cut to 65535 places",
               measure([&] { OpMultiplicar("", a, "", b, places); }, 200));
    }
    {
        std::string a = digits(1000000) + ",0", b = digits(1000000) + ",0";
        report("sum of two 1,000,000-digit integers", measure([&] { OpSomar("", a, "", b, places); }, 200));
        report("product of two 1,000,000-digit integers",
               measure([&] { OpMultiplicar("", a, "", b, places); }, 500));
    }
    {
        std::string a = digits(200000) + ",0", b = digits(100000) + ",0";
        report("integer quotient 200,000 / 100,000 digits (OpDiv)",
               measure([&] { OpDiv("", a, "", b, places); }, 200));
        report("remainder 200,000 / 100,000 digits (OpResto)",
               measure([&] { OpResto("", a, "", b, places); }, 200));
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> what(argv + 1, argv + argc);
    auto wanted = [&](const char* name) {
        return what.empty() || std::find(what.begin(), what.end(), name) != what.end();
    };
    if (wanted("multiply")) tune_multiply();
    if (wanted("divide")) tune_divide();
    if (wanted("sqrt")) tune_sqrt();
    if (wanted("workloads")) workloads();
    if (std::find(what.begin(), what.end(), "workloads-scalar") != what.end()) {
        std::printf("# (scalar transform back end, as on a processor without AVX2)\n");
        ntt::enable_vector_back_end(false);
        workloads();
        ntt::enable_vector_back_end(true);
    }
}
