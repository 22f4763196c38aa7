// A conversion starts from the reset values whatever the one before it left:
// the track table is cleared only where the last conversion wrote, so a long
// conversion followed by a short one must report exactly what the short one
// reports on its own.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "rendix.h"

namespace {

std::string Doc(const std::string &body) {
    return "<smf>\r\n<mthd>\"MThd\" $00$00$00$06 $00$01 $00$03 $01$E0 </mthd>\r\n<mtrk>\r\n" + body +
           "\r\n</mtrk>\r\n</smf>\r\n";
}

// Track-data report and MMLTime result after converting `text` (no file).
std::string ReportOf(std::string text) {
    std::string log, report;
    char none[] = "";
    GS_Convert(none, text.data(), static_cast<long>(text.size()), log);
    GS_TotalTime(report);
    return report;
}

TEST(ConversionReset, ShortConversionAfterLongOneReportsItsOwnTracks) {
    // Many channels and tracks with phrases and long totals.
    std::string longBody;
    for (int c = 1; c <= 16; ++c) {
        longBody += "<" + std::to_string(c) + ">";
        for (int t = 0; t < 5; ++t)
            longBody += "= c1 d1 ^ e1 f1 ^ g1\r\n";
    }
    const std::string shortDoc = Doc("<2>= c4 = d8 = e16");
    const std::string alone = ReportOf(shortDoc);
    ASSERT_NE(alone.find(" Track3 Phrase1 Devision480 Total120"), std::string::npos) << alone;

    ASSERT_NE(ReportOf(Doc(longBody)).find("Ch.16"), std::string::npos);
    EXPECT_EQ(ReportOf(shortDoc), alone);

    // A failed conversion half-way through the channels leaves its slots too.
    ReportOf(Doc(longBody + "<17>= c4 xyz"));
    EXPECT_EQ(ReportOf(shortDoc), alone);

    // The note-length tool reads the first track of the fresh table.
    std::string out;
    char fragment[] = "c4 d4";
    ReportOf(Doc(longBody));
    EXPECT_EQ(GS_MMLTime(fragment, out), 960);
}

// The work buffers are kept from call to call. Whatever a long conversion, or
// one that failed half-way, left in them must not reach the next one: a short
// document gives the same file and log as when it is converted first.
TEST(ConversionReset, KeptBuffersLeaveNoTraceInTheNextConversion) {
    std::string path = "/tmp/vexmora-reset-" + std::to_string(getpid()) + ".mid";
    auto convert = [&](std::string text, std::string &file) {
        std::string log;
        std::remove(path.c_str());
        int r = GS_Convert(path.data(), text.data(), static_cast<long>(text.size()), log);
        std::ifstream f(path, std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        std::remove(path.c_str());
        return std::to_string(r) + "\n" + log;
    };
    const std::string shortDoc = Doc("<1>= Title\"t\" l8 c d e |:c d:|2 r4 (c4e4g4) T100");
    std::string fileAlone, fileAfter, scratch;
    const std::string alone = convert(shortDoc, fileAlone);
    ASSERT_FALSE(fileAlone.empty()) << alone;

    std::string longBody;
    for (int c = 1; c <= 16; ++c) {
        longBody += "<" + std::to_string(c) + ">=";
        for (int i = 0; i < 400; ++i)
            longBody += " o4 c8 d+8 e8 Title\"long text\" f8 |:g8 a8:|3\r\n";
    }
    ASSERT_NE(convert(Doc(longBody), scratch).substr(0, 2), "0\n");
    ASSERT_GT(scratch.size(), 100000u);
    EXPECT_EQ(convert(shortDoc, fileAfter), alone);
    EXPECT_EQ(fileAfter, fileAlone);

    convert(Doc(longBody + "<17>= c4 Title\"unclosed"), scratch);
    EXPECT_EQ(convert(shortDoc, fileAfter), alone);
    EXPECT_EQ(fileAfter, fileAlone);
}

} // namespace
