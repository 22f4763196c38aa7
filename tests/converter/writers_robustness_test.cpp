// Arbitrary intermediate code must end in a stream or in a raised message:
// never a read or write outside the buffers, never a hang. Most useful in the
// sanitizer build, where any stray access stops the test.
#include <gtest/gtest.h>

#include <random>

#include "writers_code.h"

using namespace writers_test;

namespace {

// Item starts the writers know, with the operands that usually follow them,
// mixed with plain random bytes so that operands are also cut short.
std::string RandomItems(std::mt19937 &rng) {
    static const std::string starts =
        std::string("abcdefghijklmno()&{}<>=^[]LMNOQRSTVW%\\\"`-/ ") +
        std::string("\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f", 16);
    static const int groups[][2] = {{0x07, 0x0001}, {0x07, 0x0051}, {0x07, 0x007f}, {0x08, 0x0001},
                                    {0x09, 0x0108}, {0x09, 0x1d00}, {0x0a, 0xa000}, {0x0b, 0xb007},
                                    {0x0c, 0xc000}, {0x0e, 0xe000}, {0x0f, 0xf004}, {0x0f, 0xf006}};
    std::uniform_int_distribution<int> kind(0, 9), byte(0, 255), small(0, 40);
    std::string items;
    const int count = 1 + small(rng);
    for (int i = 0; i < count; ++i) {
        switch (kind(rng)) {
        case 0:
        case 1:
        case 2:
        case 3:
            items.push_back(starts[static_cast<size_t>(byte(rng)) % starts.size()]);
            items += A(small(rng) * (byte(rng) % 3 == 0 ? 100 : 1));
            break;
        case 4: {
            const auto &g = groups[static_cast<size_t>(byte(rng)) % (sizeof groups / sizeof groups[0])];
            items += Group(g[0], g[1]) + A(small(rng));
            break;
        }
        case 5:
            items += N(0x80 + byte(rng) % 0x80) + N(small(rng)) + N(byte(rng));
            break;
        case 6:
            items +=
                "\"" + std::string(static_cast<size_t>(small(rng) % 5), 'r') + std::to_string(small(rng));
            break;
        default:
            items.push_back(static_cast<char>(byte(rng)));
            break;
        }
    }
    return items;
}

TEST(WriterRobustness, ArbitraryCodeEndsInAStreamOrAMessage) {
    std::mt19937 rng(20261212);
    int passed = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string items = RandomItems(rng);
        CodeRun run = RunCode(items, static_cast<uint8_t>(round % 16));
        if (run.error.empty()) {
            ++passed;
            ASSERT_GE(run.raw.size(), 14u) << Hex(items);
            EXPECT_EQ(run.raw.substr(run.raw.size() - 5), Bytes({0xff, 0x2f, 0}) + "//") << Hex(items);
            // Every stream that passed is accepted by the running-status stage.
            std::vector<uint8_t> out(rendix::kBufferSize + rendix::kBufferGuard);
            try {
                rendix::MakeRunningStatus(reinterpret_cast<const uint8_t *>(run.raw.data()), out.data(),
                                          static_cast<long>(run.raw.size()));
            } catch (const rendix::StageFailure &failure) {
                // Only an end-of-track type before the track's end, and a raw system byte that has no
                // place in a file, are refused there.
                const uint8_t code = static_cast<uint8_t>(rendix::ErrorState.CodeChar);
                const bool systemByte = code >= 0xf1 && code <= 0xfe && code != 0xf7 && code != 0xf9;
                EXPECT_TRUE(systemByte || run.raw.find(Bytes({0xff, 0x2f})) < run.raw.size() - 5)
                    << failure.message << " " << Hex(items);
            }
        }
    }
    EXPECT_GT(passed, 0);
}

TEST(WriterRobustness, OutputLimitStopsALongFade) {
    // A master fade over many rests writes far more than one buffer holds.
    std::string rests;
    for (int i = 0; i < 2000; ++i)
        rests += "r1";
    CodeRun run = RunCode("\x19" + A(1) + A(127) + A(0) + "\"" + rests + "\"" + "\x1b" + A(127) + A(1) +
                          A(0) + "\"" + rests + "\"" + "\x19" + A(1) + A(127) + A(0) + "\"" + rests + "\"");
    EXPECT_TRUE(run.error.empty() || run.error == "code err!") << run.error;
}

} // namespace
