// Shared machinery of the differential tests: the replayable seed, the iteration
// scale, engine calls by operation, and the comparison that reports a mismatch
// with its operation, casasD, operands and both results.
#pragma once

#include "engine/operations.hpp"
#include "operand_generator.hpp"
#include "reference.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace numelio::difftest {

// The run's seed: NUMELIO_SEED if set, otherwise taken from the clock.
std::uint64_t BaseSeed();
// The seed of the running test: the run's seed mixed with the test's name, so
// that one test replays alone with the same NUMELIO_SEED.
std::uint64_t TestSeed();

// `n` iterations scaled by the build's default (smaller under the sanitizers) and
// by NUMELIO_DIFF_SCALE when set (e.g. 10 for a long soak); never below 1.
std::size_t Scaled(std::size_t n);

// Long texts shortened to their head, length and tail.
std::string Shorten(std::string_view text);

// With NUMELIO_DIFF_TRACE set, every case is printed to stderr before the engine
// runs it, so that a case that hangs or crashes can be named by replaying its seed.
void TraceCase(std::string_view operation, unsigned casasD, const Operand& a, const Operand* b);

engine::OpResult RunEngine(Operation op, const Operand& a, const Operand& b, unsigned casasD);

// Compares engine results with reference results and reports mismatches as test
// failures. The first few are reported in full; the rest are counted and reported
// once by Finish().
class Comparator {
public:
    explicit Comparator(std::size_t maxReported = 6) : maxReported_(maxReported) {}
    ~Comparator() { Finish(); }

    // Returns true when the results agree.
    bool Check(std::string_view operation, unsigned casasD, const Operand& a, const Operand* b,
               const engine::OpResult& got, const RefResult& want, std::string_view note = {});

    // An operation of two operands, run on the engine and on the reference.
    bool CheckOperation(Operation op, const Operand& a, const Operand& b, unsigned casasD,
                        std::string_view note = {});
    bool CheckSquareRoot(const Operand& a, unsigned casasD, std::string_view note = {});
    // The "%" finish of a pending `op`: each engine step is compared with its
    // reference step.
    bool CheckPercent(Operation op, const Operand& a, const Operand& b, unsigned casasD,
                      std::string_view note = {});

    std::size_t cases() const { return cases_; }
    std::size_t failures() const { return failures_; }
    void Finish();

private:
    std::size_t maxReported_;
    std::size_t cases_ = 0;
    std::size_t failures_ = 0;
    bool finished_ = false;
};

}  // namespace numelio::difftest
