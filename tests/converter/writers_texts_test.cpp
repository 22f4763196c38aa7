// Writers of texts, fades, banks and raw events.
#include <gtest/gtest.h>

#include "writers_code.h"

using namespace writers_test;

namespace {

// The stream's body after the first delta and before the end of track.
std::string Body(const CodeRun &run) {
    const size_t head = 9, tail = 5;
    if (run.raw.size() < head + tail)
        return "";
    return run.raw.substr(head, run.raw.size() - head - tail);
}

// ---------------------------------------------------------------------------
// Texts

TEST(TextWriting, TitleMetaEventAndQuotedTexts) {
    struct Case {
        std::string items;
        std::string body;
    } cases[] = {
        {"\x12\"Song\"", Bytes({0xff, 3, 4, 'S', 'o', 'n', 'g', 0})},
        // Either quote closes a text; the rest is read as items again.
        {"\x12\"ab'" + Note('f', 0), Bytes({0xff, 3, 2, 'a', 'b', 0, 0x90, 0x30, 0x50, 0, 0x90, 0x30, 0, 0})},
        {"\x13" + A(5) + "\"la\"", Bytes({0xff, 5, 2, 'l', 'a', 0})},
        {"\"x\"", Bytes({0xff, 3, 1, 'x', 0})},
        {"\x14" + A(5) + "\"x\"", Bytes({0xff, 5, 1, 'x', 0})},
    };
    for (const Case &c : cases) {
        CodeRun run = RunCode(c.items);
        ASSERT_EQ(run.error, "") << Hex(c.items);
        EXPECT_EQ(Hex(Body(run)), Hex(c.body)) << Hex(c.items);
        EXPECT_EQ(TotalTicks(), 0);
    }
}

TEST(TextWriting, RefusesTextsWithoutTheirQuotes) {
    EXPECT_EQ(RunCode("\x12" + Note('f', 4)).error, "title event err!");
    EXPECT_EQ(RunCode("\x12\"never closed").error, "title event err!");
    EXPECT_EQ(RunCode("\x13" + A(5) + "x").error, "meta event err!");
    EXPECT_EQ(RunCode("`x`").error, "print err!");
}

// ---------------------------------------------------------------------------
// Fades

TEST(FadeWriting, ChannelFadeRampsOverTheRests) {
    CodeRun run = RunCode("\x18" + A(1) + A(127) + A(0) + "\"r1\"", 3);
    ASSERT_EQ(run.error, "");
    const std::string body = Body(run);
    // step 7 ticks, 274 steps: the first event carries 1, the last 127.
    EXPECT_EQ(Hex(body.substr(0, 4)), Hex(Bytes({0xb3, 7, 1, 14}))); // 1 holds for two steps
    EXPECT_EQ(Hex(body.substr(body.size() - 4)), Hex(Bytes({0xb3, 7, 127, 0})));
    EXPECT_EQ(TotalTicks(), 274 * 7);
    EXPECT_EQ(rendix::WriterValues.Control[7], 127);
}

TEST(FadeWriting, RepeatedLevelsLengthenTheDelta) {
    // From 100 to 101 over 34 steps: the level changes only at the last step,
    // the deltas of the steps in between join.
    CodeRun run = RunCode("\x18" + A(100) + A(101) + A(0) + "\"r8\"");
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(Hex(Body(run)), Hex(Bytes({0xb0, 7, 100, 0x81, 0x67, 0xb0, 7, 101, 7, 0xb0, 7, 101, 0})));
    EXPECT_EQ(TotalTicks(), 34 * 7);
}

TEST(FadeWriting, MasterFadeWritesEveryChannel) {
    CodeRun run = RunCode("\x19" + A(64) + A(100) + A(0) + "\"^r4\"");
    ASSERT_EQ(run.error, "");
    std::string first;
    for (int c = 0; c < 16; ++c)
        first += Bytes({0xb0 + c, 7, 64, c == 15 ? 7 : 0});
    const std::string body = Body(run);
    EXPECT_EQ(Hex(body.substr(0, first.size())), Hex(first));
    std::string last;
    for (int c = 0; c < 16; ++c)
        last += Bytes({0xb0 + c, 7, 100, 0});
    EXPECT_EQ(Hex(body.substr(body.size() - last.size())), Hex(last));
    EXPECT_EQ(TotalTicks(), 68 * 7);
}

TEST(FadeWriting, RefusesWhatCannotBeFaded) {
    const std::string pairs = A(1) + A(127) + A(0);
    struct Case {
        std::string items;
        const char *message;
    } cases[] = {
        {"\x18" + A(0) + A(127) + A(0) + "\"r1\"", "channel fade-in err!"},
        {"\x18" + A(100) + A(50) + A(0) + "\"r1\"", "channel fade-in err!"},
        {"\x1a" + A(50) + A(100) + A(0) + "\"r1\"", "channel fade-out err!"},
        {"\x19" + pairs + "r1", "master fade-in err!"},
        {"\x1b" + A(100) + A(1) + A(0) + "\"\"", "master fade-out err!"},
        {"\x18" + pairs + "\"r0\"", "channel fade-in err!"},
        {"\x18" + pairs + "\"c4\"", "channel fade-in err!"},
        {"\x18" + pairs + "\"r300\"", "channel fade-in err!"},
        {"\x18" + pairs + "\"r-1\"", "channel fade-in err!"},
        {"\x18" + pairs + "\"r1", "channel fade-in err!"},
        // A time base under 64 leaves no step to fade by.
        {"\x11" + A(32) + "\x18" + pairs + "\"r1\"", "channel fade-in err!"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RunCode(c.items).error, c.message) << Hex(c.items);
}

// ---------------------------------------------------------------------------
// Banks

TEST(BankWriting, DrumAndBasicBank) {
    CodeRun run = RunCode("\x1d\x1e", 9);
    EXPECT_EQ(Hex(Body(run)),
              Hex(Bytes({0xb9, 0, 0x78, 0, 0xb9, 0x20, 0, 0, 0xb9, 0, 0x79, 0, 0xb9, 0x20, 0, 0})));
}

// ---------------------------------------------------------------------------
// Raw events: every byte is the low byte of a two-byte number

std::string Raw(std::initializer_list<int> numbers) {
    std::string s;
    for (int n : numbers)
        s += N(n);
    return s;
}

TEST(RawWriting, EventsAsWritten) {
    struct Case {
        std::string items;
        std::string body;
        int32_t ticks;
    } cases[] = {
        {Raw({0x90, 0x4c, 0x40, 64}), Bytes({0x90, 0x4c, 0x40, 64}), 64},
        // The Channel command does not move a raw event; data keep 7 bits.
        {"\x1f" + A(3) + Raw({0x91, 0xcc, 0x40, 0}), Bytes({0x91, 0x4c, 0x40, 0}), 0},
        {Raw({0xc2, 5, 0x81, 0x00}), Bytes({0xc2, 5, 0x81, 0x00}), 128},
        {Raw({0xff, 0x51, 3, 7, 0xa1, 0x20, 0}), Bytes({0xff, 0x51, 3, 7, 0xa1, 0x20, 0}), 0},
        // An exclusive event keeps exactly its status, length and data.
        {Raw({0xf0, 5, 0x7e, 0x7f, 9, 1, 0xf7, 0}), Bytes({0xf0, 5, 0x7e, 0x7f, 9, 1, 0xf7, 0}), 0},
        {Raw({0xf7, 0, 10}), Bytes({0xf7, 0, 10}), 10},
        // Any other system byte in the layout of a meta event; the next stage refuses it.
        {Raw({0xf1, 5, 2, 7, 8, 0}), Bytes({0xf1, 5, 2, 7, 8, 0}), 0},
        {Raw({0xfe, 0, 0, 3}), Bytes({0xfe, 0, 0, 3}), 3},
    };
    for (const Case &c : cases) {
        CodeRun run = RunCode(c.items);
        ASSERT_EQ(run.error, "") << Hex(c.items);
        EXPECT_EQ(Hex(Body(run)), Hex(c.body)) << Hex(c.items);
        EXPECT_EQ(TotalTicks(), c.ticks) << Hex(c.items);
    }
}

TEST(RawWriting, ExclusiveEventPassesRunningStatusUnchanged) {
    CodeRun run = RunCode(Raw({0xf0, 3, 0x41, 0x10, 0xf7, 0}) + Raw({0x90, 0x30, 0x40, 0}));
    ASSERT_EQ(run.error, "");
    std::vector<uint8_t> out(rendix::kBufferSize + rendix::kBufferGuard);
    long n = rendix::MakeRunningStatus(reinterpret_cast<const uint8_t *>(run.raw.data()), out.data(),
                                       static_cast<long>(run.raw.size()));
    EXPECT_EQ(Hex(std::string(out.begin(), out.begin() + n)), Hex(run.raw));
}

TEST(RawWriting, RefusesLengthsThatDoNotFit) {
    const std::string cases[] = {
        Raw({0xf0, 0x50, 1, 2}),                                  // more data announced than written
        Raw({0xff, 1, 0x81, 0x80, 0x80, 0x80, 0x80, 0}),          // a length of five bytes
        Raw({0x90, 0x30, 0x40, 0x81, 0x80, 0x80, 0x80, 0x80, 0}), // so is the delta
    };
    for (const std::string &items : cases) {
        EXPECT_EQ(RunCode(items).error, "raw event err!") << Hex(items);
        EXPECT_NE(rendix::ErrorState.CodeNumber, 0);
    }
}

} // namespace
