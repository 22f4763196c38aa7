// Random texts made of the marks the whole-text stages look for: every stage
// either ends with its end mark or raises a message, and reads nothing past
// the input it was given (the input sits in a buffer of exactly its size, so
// the sanitizer run sees any read beyond it).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core.h"
#include "stages.h"

namespace {

using Stage = std::function<long(uint8_t *, uint8_t *, long)>;

// Joins 0 to 40 pieces drawn uniformly from the table, with repeats allowed, so marks meet in any
// order and an empty text also occurs.
std::string RandomText(std::mt19937 &rng) {
    static const char *const pieces[] = {
        "<1>",       "<2>",     "<96>",     "<97>",        "=",           "==",           "//",
        "/",         "*",       "/*",       "*/",          "^",           "^^",           "\"",
        "'",         " ",       "\t",       "\r\n",        "\n",          "\r",           "$",
        ",",         "0",       "1",        "3",           "12",          "$7F",          "-1",
        "c",         "A",       "T",        "COPY_PHRASE", "COPY_TRACK",  "COPY_CHANNEL", "CopyTrack",
        "SPACE",     "Space",   "SPACE,",   "#define",     "#define ",    "#include",     "</include>",
        "</define>", "</mtrk>", "\x81\x40", "\x83\x5e",    "(zero byte)",
    };
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(pieces)) - 1);
    std::uniform_int_distribution<int> count(0, 40);
    std::string text;
    for (int n = count(rng); n > 0; --n) {
        int i = pick(rng);
        // Drawing the last index appends one zero byte. A const char * piece could not carry it,
        // because += stops at the first zero.
        text += i == static_cast<int>(std::size(pieces)) - 1 ? std::string(1, '\0') : pieces[i];
    }
    return text;
}

// Either outcome passes: a length ending in the stage's end mark with a zero byte after it, or a
// StageFailure with a non-empty message. Any other exception fails the test.
TEST(WholeTextStages, RandomTextsEndInOutputOrAMessage) {
    // Zero-filled once and then refilled at the front each round, so bytes from a longer earlier
    // round may stay past the current definitions. Only the length passed to ExpandDefines bounds
    // what it reads.
    std::vector<uint8_t> defines(rendix::kBufferSize + rendix::kBufferGuard, 0);
    std::string defineText;
    const struct {
        const char *name;
        const char *endMark;
        Stage run;
    } stages[] = {
        {"LoadIncludes", "</include>",
         [](uint8_t *in, uint8_t *out, long n) { return rendix::LoadIncludes(in, out, n, ""); }},
        {"InitIncludeBuffer", "</include>", rendix::InitIncludeBuffer},
        {"ExpandDefines", "</mtrk>",
         [&](uint8_t *in, uint8_t *out, long n) {
             // Captures by reference, so each call reads the current round's definitions rather
             // than those present when the table was built.
             return rendix::ExpandDefines(in, out, n, defines.data(), static_cast<long>(defineText.size()));
         }},
        {"ConvertEscapes", "</mtrk>", rendix::ConvertEscapes},
        {"MarkChannelEnds", "//</mtrk>", rendix::MarkChannelEnds},
        {"ChangeLabels", "</mtrk>", rendix::ChangeLabels},
        {"CopyPhrases", "</mtrk>", rendix::CopyPhrases},
        {"MergeTracks", "</mtrk>",
         [](uint8_t *in, uint8_t *out, long n) {
             // A StageFailure from CountTracks is swallowed, so MergeTracks still runs on every
             // text whether or not CountTracks accepted it.
             try {
                 rendix::CountTracks(in, n);
             } catch (const rendix::StageFailure &) {
             }
             return rendix::MergeTracks(in, out, n);
         }},
        {"MergeSpaces", "</mtrk>", rendix::MergeSpaces},
    };
    // A fixed seed makes every run draw the same texts, so a failure repeats.
    std::mt19937 rng(20261212);
    std::vector<uint8_t> out(rendix::kBufferSize + rendix::kBufferGuard);
    // Counts, per stage, the rounds that ended in output rather than a message. The counts are
    // checked after the loop.
    int passed[std::size(stages)] = {};
    for (int round = 0; round < 1500; ++round) {
        // Definitions for ExpandDefines come from random text too, cleaned as
        // the driver would.
        defineText = RandomText(rng) + "</include>";
        std::memcpy(defines.data(), defineText.data(), defineText.size());
        const std::string text = RandomText(rng);
        for (size_t s = 0; s < std::size(stages); ++s) {
            const auto &stage = stages[s];
            // A fresh copy for each stage, since a stage gets a writable input and could otherwise
            // change it for the next one.
            std::vector<uint8_t> in(text.begin(), text.end());
            try {
                long n = stage.run(in.data(), out.data(), static_cast<long>(in.size()));
                // ASSERT stops the whole test at the first breach. It also keeps the substr below
                // from getting a start that would wrap when n is shorter than the mark.
                ASSERT_GE(n, static_cast<long>(std::strlen(stage.endMark))) << stage.name;
                // Keeps out[n] inside the buffer, whose guard bytes follow kBufferSize.
                ASSERT_LE(n, rendix::kBufferSize) << stage.name;
                const std::string written(reinterpret_cast<char *>(out.data()), static_cast<size_t>(n));
                EXPECT_EQ(written.substr(written.size() - std::strlen(stage.endMark)), stage.endMark)
                    << stage.name << " on " << text;
                EXPECT_EQ(out[static_cast<size_t>(n)], 0) << stage.name;
                ++passed[s];
            } catch (const rendix::StageFailure &f) {
                ASSERT_NE(f.message, nullptr) << stage.name;
                EXPECT_GT(std::strlen(f.message), 0u) << stage.name;
            }
        }
    }
    // The texts reach the end of every stage, not only its messages.
    for (size_t s = 0; s < std::size(stages); ++s)
        EXPECT_GT(passed[s], 0) << stages[s].name;
}

} // namespace
