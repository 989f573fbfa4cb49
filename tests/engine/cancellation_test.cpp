// The engine's cancellation and progress hook: every operation's long loops
// pass checkpoints; a cancel forced at each checkpoint throws Cancelled, leaves
// no limb storage behind, and the next call gives the same result as before;
// an installed hook that never cancels changes no result.
#include "engine/cancellation.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>

#include "engine/block_cache.hpp"
#include "engine/ntt.hpp"
#include "engine/operations.hpp"

namespace numelio::engine {
namespace {

std::string digits(std::size_t n, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::string s(n, '0');
    for (char& c : s) c = char('0' + rng() % 10);
    s[0] = '7';
    return s;
}

struct Case {
    const char* name;
    std::function<OpResult()> operation;
    bool scale = false;  // with the scalar transform back end
};

void PrintTo(const Case& row, std::ostream* os) { *os << row.name; }

// Operands chosen so that each path with checkpoints runs: transforms of both
// back ends (the scalar one also in division and the root), squaring, Newton
// division and reciprocal, division by one and two
// limbs, algorithm D, the square root's recursion, long by short products, and
// the text conversions on their own.
std::vector<Case> rows() {
    static const std::string a = digits(1'200'000, 1) + "," + digits(3, 2);
    static const std::string b = digits(900'000, 3) + ",5";
    static const std::string medium = digits(300'000, 4) + ",25";
    static const std::string divisor = digits(120'000, 5);
    static const std::string divisorD = digits(900, 6);
    static const std::string shortTimeout = digits(150, 7);
    // A divisor of more than 2^16 limbs: its transform, the dividend's folds
    // and the whole-array copies and fills pass checkpoints inside their passes.
    static const std::string wideDivisor = digits(700'000, 8);
    return {
        {"Product", [] { return OpMultiplicar("", a, "-", b, 50); }},
        {"Square", [] { return OpMultiplicar("", a, "", a, 50); }},
        {"ProductScalarBackEnd", [] { return OpMultiplicar("", medium, "", b, 50); }, true},
        {"LongByShortProduct", [] { return OpMultiplicar("", a, "", shortTimeout, 50); }},
        {"NewtonQuotient", [] { return OpDividir("", medium, "", divisor, 2000); }},
        {"IntegerQuotientAlgorithmD", [] { return OpDiv("", a.substr(0, 200'000), "", divisorD, 50); }},
        {"RemainderByOneLimb", [] { return OpResto("", a, "", "7", 50); }},
        {"QuotientByTwoLimbs", [] { return OpDividir("", a, "", "123456789012", 10); }},
        {"SquareRoot", [] { return OpRaizQuadrada("", medium, 20000); }},
        {"NewtonQuotientScalarBackEnd", [] { return OpDiv("", a, "", wideDivisor, 0); }, true},
        {"SquareRootScalarBackEnd", [] { return OpRaizQuadrada("", medium, 20000); }, true},
        {"SumTextOnly", [] { return OpSomar("", a, "", b, 50); }},
    };
}

class Cancellation : public testing::TestWithParam<Case> {
protected:
    void SetUp() override { ntt::enable_vector_back_end(!GetParam().scale); }
    void TearDown() override { ntt::enable_vector_back_end(true); }
};

TEST_P(Cancellation, AtEveryCheckpointThrowsLeavesNothingAndTheNextCallWorks) {
    const OpResult withoutHook = GetParam().operation();

    Control count;
    std::uint64_t last = 0;
    bool monotonic = true;
    count.progress = [&](std::uint64_t done, std::uint64_t) {
        if (done < last) monotonic = false;
        last = done;
    };
    OpResult withHook;
    {
        ControlScope scope(count);
        withHook = GetParam().operation();
    }
    EXPECT_EQ(withHook.value, withoutHook.value) << "an installed hook changed the result";
    EXPECT_TRUE(monotonic);
    const std::uint64_t total = count.checkpoints;
    ASSERT_GE(total, 2u) << "the operation passed no checkpoint";
    EXPECT_GT(count.done, 0u);

    // Every checkpoint when there are few; else the first ones, the last ones
    // and a spread between.
    std::set<std::uint64_t> points;
    for (std::uint64_t k = 1; k <= total; ++k)
        if (total <= 40 || k <= 8 || k + 8 > total || k % (total / 24 + 1) == 0) points.insert(k);
    for (const std::uint64_t k : points) {
        const std::int64_t before = block_cache::outstanding_bytes();
        Control control;
        control.cancel_at_checkpoint = k;
        {
            ControlScope scope(control);
            EXPECT_THROW(GetParam().operation(), Cancelled) << "checkpoint " << k << " of " << total;
        }
        EXPECT_EQ(control.checkpoints, k);
        ASSERT_EQ(block_cache::outstanding_bytes(), before) << "limb storage left behind at checkpoint " << k;
    }
    EXPECT_EQ(GetParam().operation().value, withoutHook.value) << "the call after the cancels differs";
}

INSTANTIATE_TEST_SUITE_P(Operations, Cancellation, testing::ValuesIn(rows()),
                         [](const auto& info) { return std::string(info.param.name); });

// A cancel asked from the progress report (as another thread would set the
// flag) stops the call at the next checkpoint, and the scope ends with the call.
TEST(Control, CancelSetWhileRunningStopsAtTheNextCheckpoint) {
    const std::string a = digits(600'000, 9);
    Control control;
    std::uint64_t requestAt = 0;
    control.progress = [&](std::uint64_t, std::uint64_t) {
        if (requestAt == 0) {
            requestAt = control.checkpoints;
            control.cancel = true;
        }
    };
    {
        ControlScope scope(control);
        EXPECT_THROW(OpMultiplicar("", a, "", a, 50), Cancelled);
    }
    EXPECT_EQ(control.checkpoints, requestAt + 1);
    // Outside the scope the flag no longer reaches the engine.
    EXPECT_EQ(OpMultiplicar("", "3,0", "", "4,0", 50).value, "12,0");
}

// A call cancelled while it builds the transform's tables for a larger length
// leaves tables that the next, smaller product can still use: the build is
// redone, never taken as finished. Each round first builds the small tables,
// then cancels the large product at one of its first checkpoints (the operands'
// reading, then the tables' building, then the first passes).
TEST(Control, ACancelWhileTheTablesAreBuiltLeavesThemUsable) {
    const std::string large = digits(1'200'000, 12) + ",0";
    const std::string small = digits(20'000, 13) + ",0";
    for (const bool scalar : {false, true}) {
        SCOPED_TRACE(scalar ? "scalar back end" : "vector back end");
        ntt::enable_vector_back_end(!scalar);
        release_memory();
        const std::string expected = OpMultiplicar("", small, "", small, 0).value;
        // The first 48 checkpoints reach past the building of every table
        // (the resizes of the tables pass checkpoints of their own).
        for (std::uint64_t k = 1; k <= 48; ++k) {
            release_memory();
            ASSERT_EQ(OpMultiplicar("", small, "", small, 0).value, expected);
            Control control;
            control.cancel_at_checkpoint = k;
            {
                ControlScope scope(control);
                EXPECT_THROW(OpMultiplicar("", large, "", large, 0), Cancelled) << "checkpoint " << k;
            }
            EXPECT_EQ(OpMultiplicar("", small, "", small, 0).value, expected)
                << "a product after the cancel at checkpoint " << k << " differs";
        }
    }
    ntt::enable_vector_back_end(true);
    release_memory();
}

// The estimate is a model of the same work the checkpoints count: for a large
// product it is neither wildly above nor below the count.
TEST(Control, ProgressEstimateIsOfTheRightSize) {
    const std::string a = digits(2'000'000, 10), b = digits(1'500'000, 11);
    Control control;
    std::uint64_t expectedValue = 0;
    control.progress = [&](std::uint64_t, std::uint64_t expected) { expectedValue = expected; };
    {
        ControlScope scope(control);
        OpMultiplicar("", a, "", b, 50);
    }
    ASSERT_GT(expectedValue, 0u);
    EXPECT_GT(control.done, expectedValue / 3) << "done " << control.done << ", expected " << expectedValue;
    EXPECT_LT(control.done, expectedValue * 3) << "done " << control.done << ", expected " << expectedValue;
}

}  // namespace
}  // namespace numelio::engine
