// The first channel stages inside a whole conversion: the notes they produce
// are read back from the SMF file with mido, not with our own code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "support/documents.h"
#include "support/rendix_loader.h"
#include "support/smf_reader.h"

namespace {

// Keys of the note-on events with a velocity, in file order.
std::vector<int> NotesOf(const std::string &path) {
    rendix_test::SmfView smf = rendix_test::ReadWithMido(path);
    EXPECT_TRUE(smf.ok) << smf.error;
    std::vector<int> keys;
    const std::regex noteOn("note_on channel=\\d+ note=(\\d+) velocity=([1-9]\\d*)");
    for (const auto &track : smf.tracks)
        for (const std::string &e : track.events) {
            std::smatch m;
            if (std::regex_search(e, m, noteOn))
                keys.push_back(std::stoi(m[1]));
        }
    return keys;
}

TEST(ChannelStagesInAConversion, LoopsKanaAndSignsBecomeNotes) {
    rendix_test::RendixLibrary gs;
    ASSERT_TRUE(gs.Load("GS"));
    const std::string path = "/tmp/vexmora_channel_stages_" + std::to_string(getpid()) + ".mid";
    struct Case {
        const char *body;
        std::vector<int> keys;
    } cases[] = {
        // kana names, a full-width blank between notes, a sharp written "#"
        {"<1>=\xc4\xde\xda\x81\x40\xd0 f#", {48, 50, 52, 54}},
        // |: A | B :|2 gives A B A A
        {"<1>=|:c|d:|2 e", {48, 50, 48, 48, 52}},
        // a repeat with no start repeats the track from its "="
        {"<1>=cd:|1", {48, 50, 48, 50}},
        // octave marks around a tie vanish
        {"<1>=c<&>c d", {48, 50}},
    };
    for (const Case &c : cases) {
        std::string log;
        ASSERT_GT(gs.ConvertText(path, rendix_test::Document(c.body), log), 0) << c.body << "\n" << log;
        EXPECT_EQ(NotesOf(path), c.keys) << c.body;
    }
    unlink(path.c_str());
}

} // namespace
