/*
 * Runs one calculation on the engine and on a reference and compares the two result texts and
 * error flags exactly. Tests seed their operand generator from the run's seed, pass operands to
 * the Comparator, and the comparator traces the case, calls the engine, computes the reference
 * result and ends in Check, which counts cases and raises test failures. The seed and the trace
 * switch are read from the environment once per process and then kept, so a seed printed in a
 * failure is the one the run used.
 */
#include "differential_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#ifndef NUMELIO_DIFF_DEFAULT_SCALE
#define NUMELIO_DIFF_DEFAULT_SCALE 1.0
#endif

namespace numelio::difftest {

namespace {

// Each step can be undone modulo 2^64 (both multipliers are odd), so distinct inputs give distinct
// outputs.
std::uint64_t SplitMix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

std::uint64_t ReadBaseSeed()
{
    if (const char* env = std::getenv("NUMELIO_SEED"); env && *env) {
        char* end = nullptr;
        // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal, so "010" reads as 8. Text
        // with trailing characters is rejected as a whole and the clock is used instead.
        const unsigned long long v = std::strtoull(env, &end, 0);
        if (end && *end == '\0') return v;
    }
    // The remainder keeps a clock seed to at most 12 decimal digits, short enough to copy from a
    // failure message.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
               std::chrono::duration_cast<std::chrono::microseconds>(now).count()) %
           1000000000000ULL;
}

std::string SignedText(const Operand& x)
{
    return x.sign + x.value;
}

// When one text is a prefix of the other, the result is the shorter length: "12,5" against "12,50"
// gives 4.
std::size_t FirstDifference(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

}  // namespace

std::uint64_t BaseSeed()
{
    // The clock must be read only once, or tests and failure messages would each see a different
    // seed.
    static const std::uint64_t seed = ReadBaseSeed();
    return seed;
}

std::uint64_t TestSeed()
{
    std::uint64_t h = SplitMix(BaseSeed());
    // There is no current test outside a running test body or fixture; the seed then depends on
    // the run's seed alone.
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        // Mixing after each character makes the order of characters count. The cast to unsigned
        // char keeps the hash the same whether plain char is signed or not.
        for (const char* p : {info->test_suite_name(), ".", info->name()})
            for (; *p; ++p) h = SplitMix(h ^ static_cast<unsigned char>(*p));
    }
    return h;
}

std::size_t Scaled(std::size_t n)
{
    double scale = NUMELIO_DIFF_DEFAULT_SCALE;
    if (const char* env = std::getenv("NUMELIO_DIFF_SCALE"); env && *env) {
        char* end = nullptr;
        const double v = std::strtod(env, &end);
        // Malformed, zero or negative settings leave the build's default in force.
        if (end && *end == '\0' && v > 0) scale = v;
    }
    // Rounding up keeps small counts alive: 30 at scale 0.01 is 0.3 and becomes 1. Only n = 0
    // still needs the floor of 1 below.
    const double scaled = std::ceil(static_cast<double>(n) * scale);
    return scaled < 1 ? 1 : static_cast<std::size_t>(scaled);
}

std::string Shorten(std::string_view text)
{
    constexpr std::size_t kKeep = 60;
    // Texts up to 140 characters stay whole. One of 141 becomes 60 + 17 + 60 = 137, so cutting
    // never lengthens a text.
    if (text.size() <= 2 * kKeep + 20) return std::string(text);
    std::ostringstream out;
    out << text.substr(0, kKeep) << "...[" << text.size() << " chars]..."
        << text.substr(text.size() - kKeep);
    return out.str();
}

void TraceCase(std::string_view operation, unsigned casasD, const Operand& a, const Operand* b)
{
    static const bool enabled = [] {
        const char* env = std::getenv("NUMELIO_DIFF_TRACE");
        return env && *env && std::string_view(env) != "0";
    }();
    if (!enabled) return;
    // The view need not end in a null character, so its length is passed as the precision.
    std::fprintf(stderr, "case %.*s casasD %u A=%s", static_cast<int>(operation.size()),
                 operation.data(), casasD, Shorten(SignedText(a)).c_str());
    if (b) std::fprintf(stderr, " B=%s", Shorten(SignedText(*b)).c_str());
    std::fputc('\n', stderr);
}

engine::OpResult RunEngine(Operation op, const Operand& a, const Operand& b, unsigned casasD)
{
    TraceCase(OperationName(op), casasD, a, &b);
    switch (op) {
        case Operation::Add: return engine::OpSomar(a.sign, a.value, b.sign, b.value, casasD);
        case Operation::Subtract:
            return engine::OpSubtrair(a.sign, a.value, b.sign, b.value, casasD);
        case Operation::Multiply:
            return engine::OpMultiplicar(a.sign, a.value, b.sign, b.value, casasD);
        case Operation::Divide:
            return engine::OpDividir(a.sign, a.value, b.sign, b.value, casasD);
        case Operation::Div: return engine::OpDiv(a.sign, a.value, b.sign, b.value, casasD);
        case Operation::Remainder: return engine::OpResto(a.sign, a.value, b.sign, b.value, casasD);
    }
    // Reached only by a value outside the enumerators above; the caller still gets an empty result
    // to compare.
    ADD_FAILURE() << "unknown operation";
    return {};
}

bool Comparator::Check(std::string_view operation, unsigned casasD, const Operand& a,
                       const Operand* b, const engine::OpResult& got, const RefResult& want,
                       std::string_view note)
{
    ++cases_;
    if (got.value == want.value && got.error == want.error) return true;
    // Mismatches past the limit are only counted, which avoids building long messages; Finish
    // reports their number.
    if (++failures_ > maxReported_) return false;

    std::ostringstream msg;
    msg << operation << " with casasD " << casasD;
    if (!note.empty()) msg << " (" << note << ")";
    msg << "\n  A         = " << Shorten(SignedText(a));
    if (b) msg << "\n  B         = " << Shorten(SignedText(*b));
    msg << "\n  engine    = " << Shorten(got.value) << (got.error ? "  [#Erro#]" : "")
        << "\n  reference = " << Shorten(want.value) << (want.error ? "  [#Erro#]" : "");
    if (got.value != want.value) {
        const std::size_t at = FirstDifference(got.value, want.value);
        msg << "\n  texts differ from character " << at << " (lengths " << got.value.size()
            << " and " << want.value.size() << ")";
        // Shorten has already printed texts up to 140 characters whole. For longer ones the
        // difference may lie in the omitted middle, so a 60-character window is shown starting up
        // to 20 characters before it: a difference at 500 starts the window at 480. The start
        // never exceeds either length, so substr cannot throw.
        if (got.value.size() > 140 || want.value.size() > 140) {
            const std::size_t from = at > 20 ? at - 20 : 0;
            msg << "\n    engine    ..." << std::string_view(got.value).substr(from, 60)
                << "\n    reference ..." << std::string_view(want.value).substr(from, 60);
        }
    }
    else {
        msg << "\n  the error flags differ";
    }
    msg << "\n  replay with NUMELIO_SEED=" << BaseSeed();
    ADD_FAILURE() << msg.str();
    return false;
}

bool Comparator::CheckOperation(Operation op, const Operand& a, const Operand& b, unsigned casasD,
                                std::string_view note)
{
    const engine::OpResult got = RunEngine(op, a, b, casasD);
    const RefResult want = Reference(op, a.sign, a.value, b.sign, b.value, casasD);
    return Check(OperationName(op), casasD, a, &b, got, want, note);
}

bool Comparator::CheckSquareRoot(const Operand& a, unsigned casasD, std::string_view note)
{
    TraceCase("OpRaizQuadrada", casasD, a, nullptr);
    const engine::OpResult got = engine::OpRaizQuadrada(a.sign, a.value, casasD);
    const RefResult want = ReferenceSquareRoot(a.sign, a.value, casasD);
    return Check("OpRaizQuadrada", casasD, a, nullptr, got, want, note);
}

// Follows the percent rule step by step, feeding each engine result into the next step. For A =
// -200,0 + B = 10,0 the steps are 10 / 100 = 0,1, then 200 * 0,1 = 20, then -200 + 20 = -180. A
// mismatch in an early step returns at once, since later steps would only repeat its error. One
// call therefore counts up to three cases.
bool Comparator::CheckPercent(Operation op, const Operand& a, const Operand& b, unsigned casasD,
                              std::string_view note)
{
    const PercentReference want = ReferencePercent(op, a.sign, a.value, b.sign, b.value, casasD);
    const std::string what = std::string("A ") + OperatorCode(op) + " B %";
    std::string context(note);

    // Step 1: B / 100 with empty signs.
    const Operand hundred{"", "100,0"};
    const Operand bMag{"", b.value};
    const engine::OpResult overHundred = RunEngine(Operation::Divide, bMag, hundred, casasD);
    if (!Check(what + ", step B / 100", casasD, bMag, &hundred, overHundred,
               Reference(Operation::Divide, "", b.value, "", "100,0", casasD), context))
        return false;

    // Step 2 for "+" and "-": A * (B / 100) with empty signs.
    std::string adjusted = overHundred.value;
    // The other operators skip this step and use B / 100 directly as the second operand.
    if (op == Operation::Add || op == Operation::Subtract) {
        const Operand aMag{"", a.value};
        const Operand factor{"", overHundred.value};
        const engine::OpResult product = RunEngine(Operation::Multiply, aMag, factor, casasD);
        if (!Check(what + ", step A * (B / 100)", casasD, aMag, &factor, product,
                   Reference(Operation::Multiply, "", a.value, "", overHundred.value, casasD),
                   context))
            return false;
        adjusted = product.value;
    }

    // The operation itself, with the original signs and the adjusted B.
    const Operand bAdjusted{b.sign, adjusted};
    const engine::OpResult got = RunEngine(op, a, bAdjusted, casasD);
    if (!context.empty()) context += "; ";
    // The report prints the adjusted B as its operand, so the note carries the original one.
    context += "B before the percent rule: " + Shorten(b.sign + b.value);
    return Check(what + ", final " + OperationName(op), casasD, a, &bAdjusted, got, want.result,
                 context);
}

void Comparator::Finish()
{
    // The destructor also calls this, so the flag keeps an explicit call from producing a second
    // summary.
    if (finished_) return;
    finished_ = true;
    if (failures_ > maxReported_)
        ADD_FAILURE() << failures_ << " of " << cases_ << " cases disagree with the reference ("
                      << failures_ - maxReported_ << " not shown); NUMELIO_SEED=" << BaseSeed();
}

}  // namespace numelio::difftest
