// Lays out the whole-process benchmark's cases (see run_batch_bench.sh): one
// folder per case with the batch input "input.template" (operand, operator,
// operand, Windows-1252 with CR LF, "," as decimal symbol, no grouping), the
// places in "casas", and the engine's own warm time for the same operation in
// "engine_ms" (median of several runs inside this process).
//
//   batch_bench_inputs <folder>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/operations.hpp"
#include "workloads.hpp"

namespace {

using numelio::bench::Kind;

// One benchmark case. The id becomes the folder name, so it must be unique, and casasD goes both
// to the engine call and to the "casas" file, so that both times are for the same number of
// places.
struct Case {
    std::string id;
    std::string title;
    char op;  // batch operator code
    unsigned casasD;
    std::string a, b;
};

// Runs the case five times and returns the middle time, times[2] after sorting, so one slow first
// run or one interruption does not decide the figure.
double engineMedianMs(const Case& c) {
    using namespace numelio::engine;
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        OpResult r;
        switch (c.op) {
        case '+': r = OpSomar("", c.a, "", c.b, c.casasD); break;
        case '*': r = OpMultiplicar("", c.a, "", c.b, c.casasD); break;
        case '/': r = OpDividir("", c.a, "", c.b, c.casasD); break;
        // The square root takes one operand; b is ignored here although main still writes it to
        // the template.
        case 'r': r = OpRaizQuadrada("", c.a, c.casasD); break;
        case '\\': r = OpDiv("", c.a, "", c.b, c.casasD); break;
        case '|': r = OpResto("", c.a, "", c.b, c.casasD); break;
        }
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        // An empty result is only reported: its time still counts and the case is still written.
        if (r.value.empty()) std::fprintf(stderr, "%s: empty result\n", c.id.c_str());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: batch_bench_inputs <folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    // The operands carry the decimal comma because they go unchanged both to the engine and into
    // the template.
    std::vector<Case> cases{{"2+3", "2 + 3", '+', 50, "2,0", "3,0"}};
    for (const auto& w : numelio::bench::MakeWorkloads()) {
        switch (w.kind) {
        case Kind::Quotient: cases.push_back({w.id, w.title, '/', w.casasD, w.a, w.b}); break;
        case Kind::Root: cases.push_back({w.id, w.title, 'r', w.casasD, w.a, w.b}); break;
        case Kind::Product: cases.push_back({w.id, w.title, '*', w.casasD, w.a, w.b}); break;
        case Kind::Sum: cases.push_back({w.id, w.title, '+', w.casasD, w.a, w.b}); break;
        // The batch input holds a single operator, so this workload becomes two cases. The suffix
        // keeps their folders apart: W7 gives W7q and W7r.
        case Kind::QuotientAndRemainder:
            cases.push_back({w.id + "q", "200000-digit \\ 100000-digit (integer quotient)", '\\', w.casasD, w.a, w.b});
            cases.push_back({w.id + "r", "200000-digit | 100000-digit (remainder)", '|', w.casasD, w.a, w.b});
            break;
        }
    }
    std::ofstream list(root / "cases");
    for (const Case& c : cases) {
        const std::filesystem::path folder = root / c.id;
        std::filesystem::create_directories(folder);
        // Binary mode keeps CR LF as written on every platform. The first case gives "2,0", "+"
        // and "3,0", each on its own line.
        std::ofstream(folder / "input.template", std::ios::binary)
            << c.a << "\r\n" << c.op << "\r\n" << c.b << "\r\n";
        std::ofstream(folder / "casas") << c.casasD << "\n";
        std::ofstream(folder / "title") << c.title << "\n";
        std::ofstream(folder / "engine_ms") << engineMedianMs(c) << "\n";
        // The list keeps the order of the cases, and each line in it is also the name of a folder
        // under root.
        list << c.id << "\n";
    }
    return 0;
}
