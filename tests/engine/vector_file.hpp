// Reader of the engine's test-vector files: one case per line, cells separated
// by '|', surrounding blanks ignored, '#' starting a comment line. Inside a cell,
// "{d*n}" stands for the digit d written n times, so that long operands stay
// readable ("1{0*18},0" is one followed by eighteen zeros, ",0").
#pragma once

#include <string>
#include <vector>

namespace numelio::engine::testing {

struct VectorLine {
    int number = 0;                  // line number in the file, for failure messages
    std::vector<std::string> cells;  // expanded cells
};

// Reads every case line of `path` (the caller checks each line's cell count).
std::vector<VectorLine> read_vector_file(const std::string& path);

// Expands the "{d*n}" repetitions of one cell.
std::string expand_repetitions(const std::string& cell);

}  // namespace numelio::engine::testing
