// Shared pieces of the fuzz targets, plain C++: reading choices off the front
// of the input, and the check that turns a broken promise into a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace numelio::fuzz {

// A broken invariant aborts, which libFuzzer reports with the input.
#define NUMELIO_FUZZ_CHECK(condition)                                                         \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (false)

// Takes bytes off the front of the input for the choices a target makes; the
// rest is the text under test. A short input gives zeros.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() {
        if (pos_ >= size_) return 0;
        return data_[pos_++];
    }
    std::uint16_t u16() {
        const std::uint16_t high = byte();
        return std::uint16_t(high << 8 | byte());
    }
    std::string_view rest() const {
        return pos_ >= size_ ? std::string_view()
                             : std::string_view(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace numelio::fuzz
