// A piece of text written out a number of times, for the long inputs of the
// converter tests.
#pragma once

#include <cstddef>
#include <string>

namespace rendix_test {

inline std::string Repeat(const std::string &piece, size_t times) {
    std::string s;
    s.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        s += piece;
    return s;
}

} // namespace rendix_test
