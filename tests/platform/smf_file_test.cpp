/*
 * Tests SmfFile, the Standard MIDI File reader, on images built in memory by the fixture helpers.
 * It covers the tempo map between ticks and milliseconds, SMPTE division, refusal of damaged
 * images with a reason, agreement with the midicsv tool, and time-ordered merging of tracks. It
 * also checks that memory follows the file size and that load refuses unreadable or oversized
 * files. parse takes a byte image and an optional error string, while load reads a path first;
 * events() and Cursor both give the merged event order.
 */
#include "smf_file.h"
#include "smf_fixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <malloc.h>

using namespace fixture;

// At 480 ticks per quarter, the first 480 ticks at 500000 µs per quarter take 500 ms; after that
// each tick is worth half as much. So 720 gives 500 + 240 × 250000 / 480 µs = 625 ms, and 1920,
// past the end, goes on at the last tempo to 1250 ms.
TEST(SmfFile, TempoMapTurnsTicksIntoMillisecondsAndBack) {
    SmfFile smf;
    QString error;
    ASSERT_TRUE(smf.parse(twoTempoSong(), &error)) << error.toStdString();
    EXPECT_EQ(smf.format(), 1);
    EXPECT_EQ(smf.trackCount(), 2);
    // Both tracks end at tick 1440: the meta text event of track 1 sits at 480 + 960, and the two
    // note-offs of track 2 sit at 0 + 1440.
    EXPECT_EQ(smf.lengthTicks(), 1440);
    EXPECT_DOUBLE_EQ(smf.lengthMs(), 1000.0);
    struct Case {
        int64_t tick;
        double ms;
    };
    const Case cases[] = {{0, 0}, {240, 250}, {480, 500}, {720, 625}, {1440, 1000}, {1920, 1250}};
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(smf.tickToMs(c.tick), c.ms) << c.tick;
        // Each case must come back exactly, so the tick and millisecond conversions are inverse at
        // these points.
        EXPECT_EQ(smf.msToTick(c.ms), c.tick) << c.ms;
    }
    // A negative time clamps to tick 0 rather than giving a negative tick.
    EXPECT_EQ(smf.msToTick(-5), 0);
}

TEST(SmfFile, SmpteDivisionIgnoresTempo) {
    // 25 frames per second, 40 ticks per frame: 1000 ticks a second.
    QByteArray smf = header(0, 1, (0xE7 << 8) | 40);
    smf += track({{0, tempo(250000)}, {2000, bytes({0x90, 60, 1})}});
    SmfFile f;
    ASSERT_TRUE(f.parse(smf));
    // The note sits at tick 2000, which at 1000 ticks a second is 2000 ms.
    EXPECT_DOUBLE_EQ(f.lengthMs(), 2000.0);
}

TEST(SmfFile, DamagedFilesAreRefusedWithAReason) {
    const QByteArray good = twoTempoSong();
    struct Case {
        const char *what;
        QByteArray image;
    };
    // Among the cases: the 14-byte header promises two tracks but none follow, and the cut track
    // loses its end-of-track bytes. The 0x3C data byte has no earlier status byte to run on. The
    // delta time is five bytes long, and the meta length of 0x7F runs past a 5-byte chunk.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"not a MIDI file", QByteArray("RIFF....WAVEfmt ")},
        {"header only", good.left(14)},
        {"track cut short", good.left(good.size() - 3)},
        {"zero tracks", header(1, 0, 480)},
        {"division 0", header(0, 1, 0) + track({})},
        {"format 3", header(3, 1, 480) + track({})},
        {"data without status", header(0, 1, 480) + track({{0, bytes({0x3C, 0x40})}})},
        {"delta time of five bytes", header(0, 1, 480) + QByteArray("MTrk") + be32(8) +
                                         bytes({0x81, 0x81, 0x81, 0x81, 0x01, 0xFF, 0x2F, 0})},
        {"meta length past the chunk",
         header(0, 1, 480) + QByteArray("MTrk") + be32(5) + bytes({0, 0xFF, 0x01, 0x7F, 0x41})},
        {"status F1 in a file", header(0, 1, 480) + track({{0, bytes({0xF1, 0x00})}})},
    };
    for (const Case &c : cases) {
        SmfFile f;
        QString error;
        // Every case must fail and also leave a non-empty reason; a failure with no text counts as
        // a fault.
        EXPECT_FALSE(f.parse(c.image, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
}

TEST(SmfFile, AgreesWithAnIndependentReader) {
    // The test is skipped rather than failed where the reference reader is absent.
    if (!QFile::exists(QStringLiteral("/usr/bin/midicsv")))
        GTEST_SKIP() << "midicsv is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.mid"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(twoTempoSong());
    out.close();

    QProcess p;
    p.start(QStringLiteral("/usr/bin/midicsv"), {path});
    // waitForFinished waits up to Qt's default of 30 seconds; a tool that hangs fails the
    // assertion.
    ASSERT_TRUE(p.waitForFinished());
    // Lines: track, tick, kind, ... ; collect the note events as (tick, kind, note).
    std::vector<std::tuple<int64_t, std::string, int>> theirs;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(',');
        // Note lines have at least track, tick, kind, channel, note and velocity, so shorter lines
        // are header or meta records.
        if (f.size() < 6)
            continue;
        const QByteArray kind = f[2].trimmed();
        if (kind != "Note_on_c" && kind != "Note_off_c")
            continue;
        // Field 1 is the tick and field 4 is the note number, matching the kind and data1 taken
        // from SmfFile below.
        theirs.emplace_back(f[1].trimmed().toLongLong(), kind.toStdString(), f[4].trimmed().toInt());
    }
    SmfFile smf;
    ASSERT_TRUE(smf.load(path));
    std::vector<std::tuple<int64_t, std::string, int>> ours;
    // Only the high nibble is compared, so channel bits do not matter; both readers must list the
    // notes in the same merged order.
    for (const SmfEvent &e : smf.events()) {
        if ((e.status & 0xF0) == 0x90)
            ours.emplace_back(e.tick, "Note_on_c", e.data1);
        if ((e.status & 0xF0) == 0x80)
            ours.emplace_back(e.tick, "Note_off_c", e.data1);
    }
    EXPECT_EQ(ours, theirs);
    // The song holds two note-ons and two note-offs; checking the count stops two empty lists from
    // passing as equal.
    EXPECT_EQ(ours.size(), 4u);
}

// Events of several tracks come in time order; at one tick the lower track first, and within
// a track the file's order.
TEST(SmfFile, TracksAreMergedInTimeOrder) {
    QByteArray smf = header(1, 3, 480);
    // Track 0's deltas 10, 0 and 20 put its events at ticks 10, 10 and 30; track 1's events land
    // at ticks 0, 10 and 40.
    smf += track({{10, bytes({0x90, 1, 1})}, {0, bytes({0x90, 2, 1})}, {20, bytes({0x80, 1, 0})}});
    smf += track({{0, bytes({0x91, 3, 1})}, {10, bytes({0x91, 4, 1})}, {30, bytes({0x81, 3, 0})}});
    // The sysex body is a length byte of 2 followed by 0x7E and 0xF7, so data[0] below is 0x7E.
    smf += track({{30, bytes({0xF0, 0x02, 0x7E, 0xF7})}});
    SmfFile f;
    ASSERT_TRUE(f.parse(smf));
    std::vector<std::tuple<int64_t, int, int>> got; // tick, track, note (sysex: its first byte)
    for (const SmfEvent &e : f.events()) {
        // Meta events, here only the end-of-track events, are left out of the comparison.
        if (e.status == 0xFF)
            continue;
        got.emplace_back(e.tick, e.track, e.status == 0xF0 ? uint8_t(e.data[0]) : e.data1);
    }
    const std::vector<std::tuple<int64_t, int, int>> want = {
        {0, 1, 3}, {10, 0, 1}, {10, 0, 2}, {10, 1, 4}, {30, 0, 1}, {30, 2, 0x7E}, {40, 1, 3}};
    EXPECT_EQ(got, want);
    // Seven listed events plus one end-of-track per track gives 7 + 3 = 10.
    EXPECT_EQ(f.eventCount(), 10); // the three end-of-track events included
}

// A big song costs about its file size: the reader keeps the file's bytes and a little per
// track, not an event record per event.
TEST(SmfFile, MemoryFollowsTheFileNotAnEventRecordEach) {
    std::vector<std::pair<quint32, QByteArray>> notes;
    notes.emplace_back(0, bytes({0x90, 60, 100}));
    // After the first note-on, every pair uses running status with delta 1. Velocity 0 on odd
    // steps gives notes that end, so the image is about 500000 × 3 bytes, some 1.5 MB.
    for (int i = 0; i < 500000; ++i)
        notes.emplace_back(1, bytes({60 + i % 12, i % 2 ? 0 : 100}));
    const QByteArray image = header(0, 1, 480) + track(notes);
    // mallinfo2 is glibc's heap report, and uordblks is the number of bytes in use; the difference
    // measures only what parse allocates.
    const size_t before = mallinfo2().uordblks;
    SmfFile f;
    ASSERT_TRUE(f.parse(image));
    const size_t grown = mallinfo2().uordblks - before;
    // 1 first note + 500000 running-status events + 1 end-of-track = 500002.
    EXPECT_EQ(f.eventCount(), 500002);
    EXPECT_EQ(f.lengthTicks(), 500000);
    // 64 KiB is far below one record per event for 500002 events, yet it leaves room for per-track
    // bookkeeping.
    EXPECT_LT(grown, size_t(64 * 1024)) << "bytes taken by the reader for a " << image.size() << "-byte file";
    // Walking it costs no more.
    int64_t walked = 0;
    // The Cursor walks in the same merged order as events(); here it only counts the events.
    for (SmfFile::Cursor c(f); !c.atEnd(); c.advance())
        ++walked;
    EXPECT_EQ(walked, 500002);
}

// A file that opens but cannot be read, and one above the size limit, are refused with a reason.
TEST(SmfFile, UnreadableAndOversizedFilesAreRefused) {
    SmfFile f;
    QString error;
    // On Linux /proc/self/mem opens, but a read from its start fails, which gives an open that
    // succeeds and then a read that does not.
    EXPECT_FALSE(f.load(QStringLiteral("/proc/self/mem"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot read"))) << error.toStdString();

    QTemporaryDir dir;
    QFile big(dir.filePath(QStringLiteral("big.mid")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(header(0, 1, 480) + track({}));
    // The file is one byte over the limit; the refusal must come from its size alone, since its
    // header and track are valid.
    ASSERT_TRUE(big.resize(SmfFile::MaxFileSize + 1)); // sparse: takes no disk
    big.close();
    error.clear();
    EXPECT_FALSE(f.load(big.fileName(), &error));
    // The reason names the limit in megabytes, so the user sees the bound that was passed.
    EXPECT_TRUE(error.contains(QStringLiteral("256 MB"))) << error.toStdString();
}
