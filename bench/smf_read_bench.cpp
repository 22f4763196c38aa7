// How long opening a big Standard MIDI File takes (the player's window waits for it), and
// walking all its events as playback does:
//   build*/bin/smf_read_bench
#include "smf_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A format-1 song of about the given size: 16 tracks of notes with running status.
QString writeSong(const QTemporaryDir &dir, qint64 bytes) {
    const int tracks = 16;
    const qint64 perTrack = bytes / tracks;
    // The 14-byte header says: format 1, 16 tracks, 0x01E0 = 480 ticks per quarter note.
    QByteArray song("MThd\0\0\0\x06\0\x01\0\x10\x01\xE0", 14);
    for (int t = 0; t < tracks; ++t) {
        QByteArray body;
        body.reserve(perTrack + 16);
        // Only the first event carries a status byte, a note-on for channel t; every later event
        // is running status.
        body += char(0);
        body += char(0x90 | t);
        body += char(60);
        body += char(100);
        // Each further event is 3 bytes: delta 10 on every seventh event and 0 otherwise, key 48
        // to 71, velocity 90 on even events and 0 on odd ones. A track of 65,536 target bytes can
        // overshoot by up to 2.
        for (int i = 0; body.size() < perTrack; ++i) {
            body += char(i % 7 ? 0 : 10);
            body += char(48 + i % 24);
            body += char(i % 2 ? 0 : 90);
        }
        // The end-of-track meta event, at delta 0.
        body += QByteArray("\0\xFF\x2F\0", 4);
        const quint32 n = quint32(body.size());
        song += "MTrk";
        // The track's length goes in as four bytes, most significant first.
        for (int s = 24; s >= 0; s -= 8)
            song += char((n >> s) & 0xFF);
        song += body;
    }
    const QString path = dir.filePath(QStringLiteral("big.mid"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(song);
    return path;
}

void LoadBigSong(benchmark::State &state) {
    QTemporaryDir dir;
    // The argument is in megabytes: 100 << 20 asks for 104,857,600 bytes.
    const QString path = writeSong(dir, state.range(0) << 20);
    for (auto _ : state) {
        SmfFile smf;
        QString error;
        if (!smf.load(path, &error))
            state.SkipWithError(error.toStdString().c_str());
        benchmark::DoNotOptimize(smf.lengthMs());
    }
    state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}
BENCHMARK(LoadBigSong)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

void WalkBigSong(benchmark::State &state) {
    QTemporaryDir dir;
    SmfFile smf;
    // The file is loaded once, outside the loop, so only the walk is timed.
    smf.load(writeSong(dir, state.range(0) << 20));
    for (auto _ : state) {
        int64_t n = 0;
        // Summing each event's data1 keeps the result in use, so the walk is not optimised away.
        for (SmfFile::Cursor c(smf); !c.atEnd(); c.advance())
            n += c.peek().data1;
        benchmark::DoNotOptimize(n);
    }
    state.counters["events"] = double(smf.eventCount());
}
BENCHMARK(WalkBigSong)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
