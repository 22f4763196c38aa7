// Converts the reference piece (reference_piece.h) at 64 KB, 256 KB and just
// under 1 MB through GS_Convert.
//
// The file name is empty, so the whole conversion runs but nothing is
// written: the numbers are the converter's, not the disk's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "reference_piece.h"
#include "rendix.h"

namespace {

void ConvertDocument(benchmark::State &state) {
    std::string text = rendix_bench::MakeReferencePiece(static_cast<size_t>(state.range(0)));
    char noFile[] = "";
    std::string log;
    for (auto _ : state) {
        GS_Convert(noFile, text.data(), static_cast<long>(text.size()), log);
        benchmark::DoNotOptimize(log.data());
    }
    // The conversion must have passed every stage to be worth measuring.
    int kind, stage, channel, track, phrase;
    char *message = nullptr;
    char *code = nullptr;
    const int image = GS_ErrHandle(kind, stage, message, channel, track, phrase, code);
    if (image == 0) {
        state.SkipWithError(message ? message : "conversion failed");
        return;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["document_bytes"] = static_cast<double>(text.size());
    state.counters["smf_bytes"] = image;
}

BENCHMARK(ConvertDocument)->Arg(64 << 10)->Arg(256 << 10)->Arg(1048575)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
