/*
 * Turns a text file into numbered rows of expanded cells, and throws on a file that cannot be
 * opened or a malformed repetition, so a broken vector file does not silently drop cases.
 */
#include "vector_file.hpp"

#include <fstream>
#include <stdexcept>

namespace numelio::engine::testing {

namespace {

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

}  // namespace

std::string expand_repetitions(const std::string& cell) {
    std::string out;
    for (std::size_t i = 0; i < cell.size();) {
        if (cell[i] != '{') {
            out.push_back(cell[i++]);
            continue;
        }
        const auto close = cell.find('}', i);
        const auto star = cell.find('*', i);
        // The star must stand two places after the brace, so exactly one character is repeated:
        // {0*18} passes, {12*3} throws.
        if (close == std::string::npos || star == std::string::npos || star > close || star != i + 2)
            throw std::runtime_error("bad repetition in cell: " + cell);
        const std::size_t count = std::stoul(cell.substr(star + 1, close - star - 1));
        out.append(count, cell[i + 1]);
        i = close + 1;
    }
    return out;
}

std::vector<VectorLine> read_vector_file(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open vector file " + path);
    std::vector<VectorLine> lines;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counted before the skip, so blank and comment lines keep later numbers true to the file.
        ++number;
        const std::string trimmed = trim(text);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        VectorLine line;
        line.number = number;
        std::size_t start = 0;
        while (true) {
            const auto bar = trimmed.find('|', start);
            // Without a further bar the length runs past the text and substr stops at its end; a
            // line ending in a bar gets an empty last cell.
            line.cells.push_back(expand_repetitions(trim(trimmed.substr(start, bar - start))));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace numelio::engine::testing
