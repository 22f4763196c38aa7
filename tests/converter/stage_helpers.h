// Work buffers and a failure catcher for the converter's stage tests.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core.h"
#include "stages.h"

namespace stage_test {

// A zero-filled work buffer of the real size.
struct WorkBuffer {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(rendix::kBufferSize + rendix::kBufferGuard, 0);
    uint8_t *data() { return bytes.data(); }
    std::string Text(long n) const {
        return std::string(reinterpret_cast<const char *>(bytes.data()), static_cast<size_t>(n));
    }
};

// A buffer holding text at its start.
inline WorkBuffer Holding(std::string_view text) {
    WorkBuffer b;
    std::memcpy(b.data(), text.data(), text.size());
    return b;
}

// Runs f and returns the message it raised ("" when it raised none).
template <typename F> std::string RaisedBy(F f) {
    try {
        f();
    } catch (const rendix::StageFailure &failure) {
        return failure.message;
    }
    return {};
}

inline std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

} // namespace stage_test
