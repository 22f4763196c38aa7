// The whole-text stages copy plain runs in one go and only look closely at
// the bytes that can start something; these cases sit on the edges of that:
// a run that ends exactly at the end of the output buffer, and marks at every
// place within a group of bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "whole_text_stage_runner.h"

using text_test::RunStage;

namespace {

using StageFunction = std::function<long(const uint8_t *, uint8_t *, long)>;

long NoDefines(const uint8_t *in, uint8_t *out, long n) {
    static const uint8_t kEnd[] = "</include>";
    return rendix::ExpandDefines(in, out, n, kEnd, 10);
}

} // namespace

TEST(TextRuns, AnOutputThatFillsTheBufferExactlyPassesAndOneByteMoreFails) {
    struct Case {
        const char *stage;
        StageFunction run;
        std::string end;   // the closing mark as read
        size_t written;    // bytes the stage writes for that mark
        std::string error; // the stage's message when the output does not fit
    };
    const Case cases[] = {
        {"RemoveComments", rendix::RemoveComments, "</smf>", 6, "comment err!"},
        {"ExpandDefines", NoDefines, "</mtrk>", 7, "#define err!"},
        {"MarkChannelEnds", rendix::MarkChannelEnds, "</mtrk>", 9, "mtrk end err!"},
        {"ChangeLabels", rendix::ChangeLabels, "</mtrk>", 7, "label err!"},
        {"MergeSpaces", rendix::MergeSpaces, "</mtrk>", 7, "space err!"},
    };
    for (const Case &c : cases) {
        const size_t fill = static_cast<size_t>(rendix::kBufferSize) - c.written;
        // Plain bytes, with a quoted text in the middle of the long run.
        std::string body(fill, 'c');
        body.replace(fill / 2, 4, "\"ab\"");
        auto fits = RunStage(body + c.end, c.run);
        EXPECT_EQ(fits.error, "") << c.stage;
        EXPECT_EQ(fits.length, rendix::kBufferSize) << c.stage;
        EXPECT_EQ(fits.out.substr(0, fill), body) << c.stage;
        EXPECT_TRUE(fits.zeroAfter) << c.stage;
        // One plain byte more: the closing mark no longer fits.
        EXPECT_EQ(RunStage("c" + body + c.end, c.run).error, c.error) << c.stage;
    }
}

TEST(TextRuns, CopyPhrasesFillsTheBufferExactlyAfterACommand) {
    // The phrase is written twice, then the bytes after the command are copied
    // in one run up to the end mark.
    const std::string phrase(40, 'x');
    const std::string head = "<1>=" + phrase + "//COPY_PHRASE 1,1,1";
    const size_t written = 4 + 2 * phrase.size() + 2;
    auto run = [](const uint8_t *in, uint8_t *out, long n) {
        return rendix::CopyPhrases(const_cast<uint8_t *>(in), out, n);
    };
    const std::string tail(static_cast<size_t>(rendix::kBufferSize) - written - 7, 'd');
    auto r = RunStage(head + tail + "</mtrk>", run);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.length, rendix::kBufferSize);
    EXPECT_EQ(r.out, "<1>=" + phrase + "//" + phrase + tail + "</mtrk>");
    EXPECT_EQ(RunStage(head + "d" + tail + "</mtrk>", run).error, "phrase copy err!");
}

TEST(TextRuns, ConvertEscapesTreatsAMarkAlikeAtEveryPlaceInAGroup) {
    // A capital letter with its blank, a full-width blank, a quoted text and a
    // dropped control byte, each moved through eight places of plain text.
    struct Mark {
        std::string in, out;
    };
    const Mark marks[] = {
        {"V 1", "V 1"},
        {"V\t1", "V 1"},
        {"V\x81\x40"
         "1",
         "V 1"},
        {"\x81\x40", " "},
        {"\"a b\"", "\"a b\""},
        {"\x01", ""},
        {"  \r\n", ""},
        {"\x82\x81\x40", "\x82 "},
    };
    for (const Mark &m : marks) {
        for (size_t at = 0; at < 8; ++at) {
            const std::string before(at, 'c'), after(11 - at, 'd');
            auto r = RunStage(before + m.in + after + "</mtrk>", rendix::ConvertEscapes);
            EXPECT_EQ(r.out, before + m.out + after + "</mtrk>") << m.in << " at " << at;
        }
    }
}
