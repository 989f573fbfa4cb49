// The benchmark's workloads and their in-process runners: Numelio's engine,
// called as the calculator calls it, and GMP on the same decimal text.
#pragma once

#include <string>
#include <vector>

namespace numelio::bench {

enum class Kind { Quotient, Root, Product, Sum, QuotientAndRemainder };

const char* KindName(Kind kind);

struct Workload {
    std::string id;     // "W1" ...
    std::string title;  // what the table shows
    Kind kind;
    unsigned casasD;
    std::string a, b;  // canonical magnitudes ("1,0"); b is empty for a root
};

// The seven workloads, with operands drawn from a fixed seed so that every run
// and every system sees the same numbers.
std::vector<Workload> MakeWorkloads();

// Each runner takes the decimal text of the operands and returns the decimal text
// of the results (one for most workloads, quotient and remainder for W7), in
// Numelio's canonical form.
std::vector<std::string> RunNumelio(const Workload& w);
std::vector<std::string> RunGmp(const Workload& w);

// Brings a peer's decimal output ("." or "," as separator, perhaps ".5", "-0",
// trailing zeros, bc's backslash-newline continuations) to the canonical form.
std::string Canonical(std::string text);

}  // namespace numelio::bench
