// Runs one whole-text stage over a text in full-size, zero-filled work
// buffers, as the driver does, and hands back its output or its message.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core.h"
#include "stages.h"

namespace text_test {

struct StageResult {
    std::string out;   // the bytes written, up to the returned length
    std::string error; // the raised message; empty when the stage passed
    long length = -1;
    bool zeroAfter = false; // the stage wrote a zero byte after its output
};

inline std::vector<uint8_t> WorkBuffer(const std::string &text = std::string()) {
    std::vector<uint8_t> b(rendix::kBufferSize + rendix::kBufferGuard, 0);
    std::memcpy(b.data(), text.data(), std::min(text.size(), b.size()));
    return b;
}

// stage(in, out, length) -> length, run over `input`.
template <class Stage> StageResult RunStage(const std::string &input, Stage stage) {
    rendix::ConversionResults.ConvertLog.clear();
    rendix::ErrorState = {};
    std::vector<uint8_t> in = WorkBuffer(input);
    std::vector<uint8_t> out = WorkBuffer();
    // Marks the byte after the output, to see the stage's zero byte.
    std::memset(out.data(), 0xee, out.size());
    StageResult r;
    try {
        r.length = stage(in.data(), out.data(), static_cast<long>(input.size()));
        r.out.assign(reinterpret_cast<const char *>(out.data()), static_cast<size_t>(r.length));
        r.zeroAfter = out[static_cast<size_t>(r.length)] == 0;
    } catch (const rendix::StageFailure &f) {
        r.error = f.message;
    }
    return r;
}

} // namespace text_test
