// The edge cases of the seven operations, read from the vector files (one file per
// operation, one case per line). Every failure names the file line.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/operations.hpp"
#include "vector_file.hpp"

namespace numelio::engine {
namespace {

using testing::read_vector_file;

using TwoOperand = std::function<OpResult(std::string_view, std::string_view, std::string_view,
                                          std::string_view, unsigned)>;

// The directory macro must expand to a string; the separator is added here.
std::string vector_path(const std::string& name) {
    // Appended in place: GCC 12 warns falsely (-Warray-bounds) on the chain of operator+.
    std::string path = NUMELIO_ENGINE_VECTORS_DIR;
    path += '/';
    path += name;
    return path;
}

// Ties a vector file to the operation it checks. The file name also supplies the test's name.
struct TwoOperandFile {
    const char* file;
    TwoOperand operation;
};

class TwoOperandVectors : public ::testing::TestWithParam<TwoOperandFile> {};

TEST_P(TwoOperandVectors, EveryLineGivesItsResultAndErrorFlag) {
    const auto& param = GetParam();
    const auto lines = read_vector_file(vector_path(param.file));
    // With no lines the loop below would pass without checking anything.
    ASSERT_FALSE(lines.empty()) << param.file << " holds no cases";
    for (const auto& line : lines) {
        const std::string where = std::string(param.file) + ":" + std::to_string(line.number);
        // Stops at a malformed line, because the cells are indexed below; a wrong result only
        // records a failure and the remaining lines still run.
        ASSERT_EQ(line.cells.size(), 8u) << where << ": expected 8 cells";
        const auto& c = line.cells;
        // Cells: places, then sign and digits of each operand, expected value, error flag, and a
        // note shown on failure.
        const unsigned places = unsigned(std::stoul(c[0]));
        const OpResult got = param.operation(c[1], c[2], c[3], c[4], places);
        EXPECT_EQ(got.value, c[5]) << where << " (" << c[7] << ")";
        // Only the text 1 means an error is expected; anything else counts as none.
        EXPECT_EQ(got.error, c[6] == "1") << where << " (" << c[7] << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, TwoOperandVectors,
    ::testing::Values(TwoOperandFile{"somar.txt", OpSomar}, TwoOperandFile{"subtrair.txt", OpSubtrair},
                      TwoOperandFile{"multiplicar.txt", OpMultiplicar},
                      TwoOperandFile{"dividir.txt", OpDividir}, TwoOperandFile{"div.txt", OpDiv},
                      TwoOperandFile{"resto.txt", OpResto}),
    [](const auto& info) {
        // The extension is cut because a test name may not contain a dot: somar.txt becomes somar.
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST(SquareRootVectors, EveryLineGivesItsResultAndErrorFlag) {
    const auto lines = read_vector_file(vector_path("raiz_quadrada.txt"));
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        const std::string where = "raiz_quadrada.txt:" + std::to_string(line.number);
        ASSERT_EQ(line.cells.size(), 6u) << where << ": expected 6 cells";
        const auto& c = line.cells;
        // One operand fewer, so the cells are places, sign, digits, expected value, flag and note.
        const OpResult got = OpRaizQuadrada(c[1], c[2], unsigned(std::stoul(c[0])));
        EXPECT_EQ(got.value, c[3]) << where << " (" << c[5] << ")";
        EXPECT_EQ(got.error, c[4] == "1") << where << " (" << c[5] << ")";
    }
}

}  // namespace
}  // namespace numelio::engine
