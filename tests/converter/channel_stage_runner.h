// Runs one channel stage of the static library over a text, as the driver
// does: zero-filled work buffers of the real size, the input's length as its
// bound, and the stage's message caught like the exported functions catch it.
#pragma once

#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core.h"

namespace rendix_test {

struct StageOutcome {
    std::string text;    // output up to the returned length
    std::string message; // raised message, empty on success
};

using StageFn = long (*)(const uint8_t *, uint8_t *, long);

inline StageOutcome RunStage(StageFn stage, std::string_view input) {
    static std::vector<uint8_t> in(rendix::kBufferSize + rendix::kBufferGuard);
    static std::vector<uint8_t> out(rendix::kBufferSize + rendix::kBufferGuard);
    // Only the input needs clearing (bytes after the text read as zero, as in a
    // fresh buffer); the stage writes its own output and end.
    static size_t dirty = in.size();
    std::fill(in.begin(), in.begin() + static_cast<long>(dirty), 0);
    std::memcpy(in.data(), input.data(), input.size());
    dirty = input.size();
    rendix::ErrorState = {};
    try {
        long n = stage(in.data(), out.data(), static_cast<long>(input.size()));
        return {std::string(reinterpret_cast<const char *>(out.data()), static_cast<size_t>(n)), {}};
    } catch (const rendix::StageFailure &failure) {
        return {{}, failure.message};
    }
}

// A text a stage turns into another without a message.
struct TextCase {
    std::string input;
    std::string expected;
};

inline void ExpectTexts(StageFn stage, std::initializer_list<TextCase> cases) {
    for (const TextCase &tc : cases) {
        auto r = RunStage(stage, tc.input);
        EXPECT_EQ(r.message, "") << tc.input;
        EXPECT_EQ(r.text, tc.expected) << tc.input;
    }
}

} // namespace rendix_test
