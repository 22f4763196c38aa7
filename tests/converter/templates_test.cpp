// The six templates of new documents that the editor ships: each is CP932 text with CRLF line ends, converts
// without error with the library of its sound source, and its SMF reads back with independent readers: the
// header's track count matches the tracks written, the module's reset message comes first, and every part
// sets its program and plays the same number of ticks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/rendix_loader.h"
#include "support/smf_files.h"
#include "support/smf_reader.h"

using namespace rendix_test;

namespace {

const std::string kTemplates = std::string(RENDIX_TEST_SOURCE_DIR) + "/../../resources/templates/";

bool HasEvent(const SmfTrackView &track, const std::string &text) {
    for (const std::string &e : track.events)
        if (e.find(text) != std::string::npos)
            return true;
    return false;
}

struct TemplateCase {
    const char *file; // name in UTF-8, as the editor's menu names it
    const char *flavour;
    const char *reset;    // mido's text of the module's reset message
    const char *drumBank; // bank select on the drum channel, or empty
};

const TemplateCase kCases[] = {
    {"雛形GM1.txt", "GM1", "sysex data=(126,127,9,1)", ""},
    {"雛形GM2.txt", "GM2", "sysex data=(126,127,9,3)", "control_change channel=9 control=0 value=120"},
    {"雛形GS.txt", "GS", "sysex data=(65,16,66,18,64,0,127,0,65)", ""},
    {"雛形XG.txt", "XG", "sysex data=(67,16,76,0,0,126,0)", "control_change channel=9 control=0 value=127"},
    {"雛形Fantom.txt", "GM2", "sysex data=(126,127,9,3)", "control_change channel=9 control=0 value=120"},
    {"雛形SD.txt", "GM2", "sysex data=(126,127,9,3)", "control_change channel=9 control=0 value=120"},
};

class Templates : public ::testing::TestWithParam<TemplateCase> {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vexmora_template_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { RunCommand("rm -rf '" + dir_ + "'"); }
    std::string dir_;
};

TEST_P(Templates, AreCp932TextWithCrlfLineEnds) {
    const std::string path = kTemplates + GetParam().file;
    const std::string text = ReadFile(path);
    ASSERT_GT(text.size(), 500u) << path;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare line feed at byte " << i;
        }
        if (text[i] == '\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare carriage return at byte " << i;
        }
    }
    int code = -1;
    RunCommand("iconv -f CP932 -t UTF-8 '" + path + "' > /dev/null 2>&1", &code);
    EXPECT_EQ(code, 0) << "not CP932 text";
}

TEST_P(Templates, ConvertWithTheirLibraryAndReadBack) {
    const TemplateCase &c = GetParam();
    RendixLibrary lib;
    ASSERT_TRUE(lib.Load(c.flavour));
    const std::string smf = dir_ + "/song.mid";
    std::string log;
    ASSERT_GT(lib.ConvertText(smf, ReadFile(kTemplates + c.file), log), 0) << log;

    const std::string bytes = ReadFile(smf);
    ASSERT_GE(bytes.size(), 14u);
    const size_t declaredTracks = size_t((unsigned char)bytes[10]) << 8 | (unsigned char)bytes[11];

    SmfView view = ReadWithMido(smf);
    ASSERT_TRUE(view.ok) << view.error;
    EXPECT_TRUE(view.chunksCoverFile);
    EXPECT_EQ(view.type, 1);
    EXPECT_EQ(view.ticksPerBeat, 480);
    ASSERT_EQ(view.tracks.size(), declaredTracks);
    ASSERT_GE(view.tracks.size(), 2u);
    int csvCode = -1;
    ReadWithMidicsv(smf, &csvCode);
    EXPECT_EQ(csvCode, 0);

    // The reset message and the tempo stand at the start of the first track.
    const SmfTrackView &system = view.tracks[0];
    EXPECT_TRUE(HasEvent(system, c.reset)) << c.reset;
    EXPECT_TRUE(HasEvent(system, "set_tempo"));
    EXPECT_TRUE(HasEvent(system, "time_signature"));

    // Every part chooses its sound after the reset, sets its volume and plays; all end together.
    const long length = view.tracks[1].totalTicks;
    EXPECT_GT(length, 480 * 4);
    for (size_t t = 1; t < view.tracks.size(); ++t) {
        SCOPED_TRACE("track " + std::to_string(t));
        const SmfTrackView &part = view.tracks[t];
        EXPECT_TRUE(HasEvent(part, "program_change"));
        EXPECT_TRUE(HasEvent(part, "control=7 "));
        EXPECT_TRUE(HasEvent(part, "note_on"));
        EXPECT_FALSE(HasEvent(part, "sysex")); // the reset is sent once, by the first track
        EXPECT_EQ(part.totalTicks, length);
    }
    if (*c.drumBank) {
        EXPECT_TRUE(HasEvent(view.tracks.back(), c.drumBank));
    }
    EXPECT_TRUE(HasEvent(view.tracks.back(), "note_on channel=9 note=36"));
}

INSTANTIATE_TEST_SUITE_P(Shipped, Templates, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TemplateCase> &info) {
                             std::string name = info.param.file;
                             name = name.substr(std::string("雛形").size());
                             return name.substr(0, name.find('.'));
                         });

} // namespace
