// A conversion starts from the reset values whatever the one before it left:
// the track table is cleared only where the last conversion wrote, so a long
// conversion followed by a short one must report exactly what the short one
// reports on its own.
#include <gtest/gtest.h>

#include <string>

#include "rendix.h"

namespace {

std::string Doc(const std::string& body) {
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
    for (int t = 0; t < 5; ++t) longBody += "= c1 d1 ^ e1 f1 ^ g1\r\n";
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

}  // namespace
