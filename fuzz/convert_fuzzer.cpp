// libFuzzer target: arbitrary bytes through the three converting exports of one converter flavour.
// The first input byte picks the export so that one corpus exercises all three.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "flavour_exports.h"

namespace {
constexpr size_t kPageSize = 1048576;

// Keeps the reads of the handed-out texts from being optimised away.
volatile size_t g_sink;

std::string outputPath() {
    // One file per fuzzing process, so parallel jobs never share it; in
    // memory where the system offers it, as every success writes the file.
    static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/vexmora-fuzz-" + std::to_string(getpid()) + ".mid";
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0 || size > kPageSize)
        return 0;
    const uint8_t selector = data[0];
    std::vector<char> text(data + 1, data + size);
    text.push_back('\0'); // the exports read zero-terminated file names and fragments
    std::string log;
    std::string path = outputPath();
    switch (selector % 4) {
    case 0:
    case 1:
        RENDIX_FN(Convert)(path.data(), text.data(), static_cast<long>(size - 1), log);
        break;
    case 2:
        RENDIX_FN(MaxTrack)(path.data(), text.data(), static_cast<long>(size - 1), log);
        break;
    case 3:
        RENDIX_FN(MMLTime)(text.data(), log);
        break;
    }
    std::string report;
    RENDIX_FN(TotalTime)(report);
    int kind = 0, stage = 0, channel = 0, track = 0, phrase = 0;
    char *message = nullptr;
    char *code = nullptr;
    RENDIX_FN(ErrHandle)(kind, stage, message, channel, track, phrase, code);
    // Touch the handed-out texts so a dangling pointer shows up under ASan.
    size_t sum = 0;
    if (message)
        for (const char *p = message; *p; ++p)
            sum += static_cast<unsigned char>(*p);
    if (code)
        for (const char *p = code; *p; ++p)
            sum += static_cast<unsigned char>(*p);
    g_sink = sum;
    return 0;
}
