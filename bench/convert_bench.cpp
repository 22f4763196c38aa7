// Converts generated documents of about 64 KB, 256 KB and 1 MB through
// GS_Convert: 16 channels of notes, chords, rests, state commands and tempo
// changes, with comments between the bars as an editor page has them.
//
// The file name is empty, so the whole conversion runs but nothing is
// written: the numbers are the converter's, not the disk's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "rendix.h"

namespace {

// One bar of a channel. Every bar lasts one whole note, so the tracks stay
// the same length; the text is mostly commands that set state and comments,
// so that a page of 1 MB still makes an SMF image below the 1 MB limit.
void AppendBar(std::string& text, int channel, int bar) {
  char line[256];
  const char* chords[] = {"(c8e8g8)", "{d8f8a8}", "(e8g8b8)", "{c8f8a8}"};
  std::snprintf(line, sizeof line,
                "  %s r8 c16d16 e8&e16 r16 o%d TrackVolume%d Q%d L8 KeyShift0 "
                "r4 r8 o4 /* bar %d of channel %d */\r\n",
                chords[bar % 4], 3 + (bar + channel) % 3, 80 + bar % 40, bar % 5, bar, channel);
  // KeyShift is no keyword; the note stages take "M" for it.
  std::string s(line);
  s.replace(s.find("KeyShift0"), 9, "M0");
  text += s;
  if (channel == 1 && bar % 8 == 0) {
    std::snprintf(line, sizeof line, "  T%d  // tempo change\r\n", 100 + bar % 60);
    text += line;
  }
}

std::string MakeDocument(size_t targetBytes) {
  std::string text =
      "<smf>\r\n<mthd>\"MThd\" $00$00$00$06 $00$01 $00$10 $01$E0 </mthd>\r\n<mtrk>\r\n";
  const size_t perChannel = targetBytes / 16;
  for (int channel = 1; channel <= 16; ++channel) {
    text += "<" + std::to_string(channel) + ">=";
    text += channel == 10 ? "DrumBank Program0\r\n" : "Program" + std::to_string(channel) + "\r\n";
    const size_t start = text.size();
    for (int bar = 0; text.size() - start < perChannel; ++bar) AppendBar(text, channel, bar);
  }
  text += "</mtrk>\r\n</smf>\r\n";
  return text;
}

void ConvertDocument(benchmark::State& state) {
  std::string text = MakeDocument(static_cast<size_t>(state.range(0)));
  char noFile[] = "";
  std::string log;
  for (auto _ : state) {
    GS_Convert(noFile, text.data(), static_cast<long>(text.size()), log);
    benchmark::DoNotOptimize(log.data());
  }
  // The conversion must have passed every stage to be worth measuring.
  int kind, stage, channel, track, phrase;
  char* message = nullptr;
  char* code = nullptr;
  const int image = GS_ErrHandle(kind, stage, message, channel, track, phrase, code);
  if (image == 0) {
    state.SkipWithError(message ? message : "conversion failed");
    return;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["document_bytes"] = static_cast<double>(text.size());
  state.counters["smf_bytes"] = image;
}

BENCHMARK(ConvertDocument)->Arg(64 << 10)->Arg(256 << 10)->Arg(1000 << 10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
