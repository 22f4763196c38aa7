/*
 * Reads a Standard MIDI File into memory and checks every event in one pass. It keeps only the raw
 * image, the offset and length of each MTrk chunk, and a tempo map; events are decoded again when
 * asked for. TrackReader is the one event decoder, used both by parse() and by Cursor::step().
 * Cursor merges the tracks into a single stream ordered by tick through a heap of track indexes.
 * It reads through pointers into image_, so it is valid only while that image stays unchanged.
 */
#include "smf_file.h"

#include "native_name.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace {

// SMF header fields and chunk lengths are stored big-endian.
uint32_t be32(const uint8_t *p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint16_t be16(const uint8_t *p) { return uint16_t((p[0] << 8) | p[1]); }

// Program change (0xC_) and channel pressure (0xD_) carry one data byte; the other channel
// messages carry two. next() handles 0xF_ statuses before it gets here.
int dataBytesOf(uint8_t status) {
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 1;
    default:
        return 2;
    }
}

bool fail(QString *error, const QString &text) {
    if (error)
        *error = text;
    return false;
}

// Reads the events of one track chunk, one at a time.
struct TrackReader {
    const uint8_t *p;
    // The end of the chunk, or of the end-of-track event once Cursor::step() has seen it.
    const uint8_t *end;
    // The absolute tick, the sum of all delta times read so far.
    int64_t tick = 0;
    // The last channel status, used for data bytes that come without a status; 0 means none.
    uint8_t running = 0;
    bool ended = false; // past the end-of-track event or the chunk's end

    // A variable-length number of at most four bytes; false when it runs past the end.
    bool varLen(uint32_t &v) {
        // Seven bits come from each byte, and a set top bit means more bytes follow. For example,
        // 0x81 0x00 gives 128. A fifth byte would be needed only when the fourth still has its top
        // bit set, and that is refused.
        v = 0;
        for (int i = 0; i < 4; ++i) {
            if (p >= end)
                return false;
            const uint8_t b = *p++;
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    // The remaining bytes are compared with n by subtraction, so a huge n cannot overflow a
    // pointer sum.
    bool has(size_t n) const { return size_t(end - p) >= n; }

    // The next event into ev; false at the end (ended) or on a fault (*error set).
    bool next(SmfEvent &ev, int track, QString *error) {
        if (ended || p >= end) {
            ended = true;
            return false;
        }
        // Setting ended makes every later call return false without reading.
        const auto bad = [&](const char *what) {
            ended = true;
            return fail(error, QStringLiteral("%1 in track %2").arg(QLatin1StringView(what)).arg(track + 1));
        };
        uint32_t delta = 0;
        if (!varLen(delta))
            return bad("bad delta time");
        tick += delta;
        if (!has(1))
            return bad("event missing");
        ev.tick = tick;
        ev.track = track;
        ev.data1 = ev.data2 = 0;
        ev.data = QByteArrayView();
        // A byte below 0x80 is a data byte under running status: it is left unread and the
        // previous channel status repeats.
        uint8_t b = *p;
        if (b >= 0x80) {
            ++p;
        } else if (running) {
            b = running;
        } else {
            return bad("data byte without status");
        }
        ev.status = b;
        if (b == 0xFF) {
            if (!has(1))
                return bad("meta event cut short");
            ev.data1 = *p++;
            uint32_t n = 0;
            if (!varLen(n) || !has(n))
                return bad("meta event cut short");
            ev.data = QByteArrayView(p, qsizetype(n));
            p += n;
            // Meta and system exclusive events cancel running status, so a data byte that follows
            // them without a status is a fault.
            running = 0;
            if (ev.data1 == 0x2F)
                ended = true; // what follows the end of track is not part of it
            return true;
        }
        if (b == 0xF0 || b == 0xF7) {
            uint32_t n = 0;
            if (!varLen(n) || !has(n))
                return bad("system exclusive cut short");
            ev.data = QByteArrayView(p, qsizetype(n));
            p += n;
            running = 0;
            return true;
        }
        // System common and real-time statuses (0xF1 to 0xFE) end the track with a fault.
        if (b >= 0xF1) {
            ended = true;
            return fail(error, QStringLiteral("status %1 not allowed in a file").arg(b, 2, 16));
        }
        running = b;
        const int n = dataBytesOf(b);
        if (!has(size_t(n)))
            return bad("channel message cut short");
        // A data byte must have its top bit clear.
        if ((p[0] & 0x80) || (n == 2 && (p[1] & 0x80)))
            return bad("bad data byte");
        ev.data1 = p[0];
        if (n == 2)
            ev.data2 = p[1];
        p += n;
        return true;
    }
};

} // namespace

bool SmfFile::load(const QString &path, QString *error) {
    QFile f;
    QString why;
    if (!NativeName::openForReading(f, path, &why))
        return fail(error, QStringLiteral("cannot open %1: %2").arg(path, why));
    const auto tooLarge = [error] {
        return fail(
            error,
            QStringLiteral("the file is larger than %1 MB, the most a song may have").arg(MaxFileSize >> 20));
    };
    // This early check uses the reported size. The check in the loop catches files that report 0
    // or grow while they are read.
    if (f.size() > MaxFileSize)
        return tooLarge();
    // Read in pieces: a file may not know its size (it says 0), and a read may fail part-way. The
    // room reserved takes the last piece's request too, so the image is never moved while it grows.
    constexpr qint64 kPiece = 1 << 20;
    QByteArray image;
    // For example, a 3 MB file reserves 4 MB. Its second pass resizes to 3 MB + 1 MB, which still
    // fits, and its read returns 0.
    image.reserve(qsizetype(f.size() + kPiece));
    for (;;) {
        const qsizetype have = image.size();
        image.resize(have + kPiece);
        const qint64 n = f.read(image.data() + have, kPiece);
        if (n < 0) {
            return fail(error, QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
        }
        // Shrinks back to the bytes actually read; 0 means the end of the file.
        image.resize(have + qsizetype(n));
        if (n == 0)
            break;
        if (image.size() > MaxFileSize)
            return tooLarge();
    }
    return parse(image, error);
}

bool SmfFile::parse(const QByteArray &image, QString *error) {
    // Clears the previous tracks, tempo map and counts first, so a failed parse leaves none of
    // them behind.
    image_.clear();
    tracks_.clear();
    tempo_.clear();
    lengthTicks_ = 0;
    eventCount_ = 0;
    const auto *begin = reinterpret_cast<const uint8_t *>(image.constData());
    const uint8_t *p = begin;
    const uint8_t *end = begin + image.size();
    const auto has = [&](size_t n) { return size_t(end - p) >= n; };
    // 14 bytes: the chunk's 8-byte prefix plus the 6 header bytes.
    if (!has(14) || std::memcmp(p, "MThd", 4) != 0)
        return fail(error, QStringLiteral("no MThd header"));
    const uint32_t headerLen = be32(p + 4);
    p += 8;
    // A longer header is accepted; its extra bytes are skipped by the step past headerLen below.
    if (headerLen < 6 || !has(headerLen))
        return fail(error, QStringLiteral("bad MThd length"));
    format_ = be16(p);
    const int trackCount = be16(p + 2);
    // Read as a signed value. A positive division is ticks per quarter note. A negative one is
    // SMPTE: for example, 0xE728 gives -(-6360 >> 8) = 25 frames per second and 0x28 = 40 ticks
    // per frame.
    division_ = int16_t(be16(p + 4));
    p += headerLen;
    if (format_ > 2)
        return fail(error, QStringLiteral("unknown SMF format %1").arg(format_));
    if (trackCount < 1)
        return fail(error, QStringLiteral("no tracks"));
    if (division_ == 0)
        return fail(error, QStringLiteral("division 0"));
    if (division_ < 0) {
        const int fps = -(division_ >> 8);
        const int sub = division_ & 0xFF;
        if (fps <= 0 || sub == 0)
            return fail(error, QStringLiteral("bad SMPTE division"));
    }

    // One checking pass: every event is decoded once, nothing but the tempo changes is kept.
    std::vector<std::pair<int64_t, uint32_t>> tempoChanges;
    std::vector<TrackSpan> spans;
    spans.reserve(size_t(trackCount));
    // Only MTrk chunks add to spans, so other chunks are skipped until trackCount tracks are
    // found; that count also numbers the messages.
    while (int(spans.size()) < trackCount) {
        const int track = int(spans.size());
        if (!has(8))
            return fail(error, QStringLiteral("track %1 missing").arg(track + 1));
        const bool isTrack = std::memcmp(p, "MTrk", 4) == 0;
        const uint32_t len = be32(p + 4);
        p += 8;
        if (!has(len))
            return fail(error, QStringLiteral("chunk %1 runs past the end of the file").arg(track + 1));
        if (isTrack) {
            TrackReader t{p, p + len};
            SmfEvent ev;
            QString why;
            while (t.next(ev, track, &why)) {
                ++eventCount_;
                // Set tempo: three bytes of microseconds per quarter note.
                if (ev.status == 0xFF && ev.data1 == 0x51 && ev.data.size() >= 3) {
                    const auto *d = reinterpret_cast<const uint8_t *>(ev.data.data());
                    tempoChanges.emplace_back(ev.tick, (uint32_t(d[0]) << 16) | (uint32_t(d[1]) << 8) | d[2]);
                }
            }
            if (!why.isEmpty())
                return fail(error, why);
            // The song's length is the end tick of its longest track.
            lengthTicks_ = std::max(lengthTicks_, t.tick);
            // The offset is taken from the image's start, so it stays right in image_ after the
            // copy below.
            spans.push_back({qsizetype(p - begin), qsizetype(len)});
        }
        p += len; // unknown chunks are skipped
    }
    // State is kept only once every track has decoded without a fault.
    image_ = image;
    tracks_ = std::move(spans);
    buildTempoMap(tempoChanges);
    return true;
}

void SmfFile::buildTempoMap(std::vector<std::pair<int64_t, uint32_t>> &changes) {
    tempo_.clear();
    if (division_ < 0) {
        // SMPTE time: a fixed number of ticks per second, tempo events do not apply.
        const int fps = -(division_ >> 8);
        const int sub = division_ & 0xFF;
        // A rate of 29 stands for 29.97 frames per second. For example, 25 frames × 40 ticks gives
        // 1 ms per tick.
        const double msPerTick = 1000.0 / (double(fps == 29 ? 29.97 : fps) * sub);
        tempo_.push_back({0, 0.0, msPerTick});
        return;
    }
    // In time order; changes at one tick keep their track order.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    const double ppq = division_;
    // 500 ms per quarter note; for example, at 480 ticks per quarter note that is about 1.042 ms
    // per tick.
    tempo_.push_back({0, 0.0, 500.0 / ppq}); // 120 beats per minute until told otherwise
    for (const auto &[tick, us] : changes) {
        if (us == 0)
            continue;
        const TempoPoint &last = tempo_.back();
        // The change's time in ms is reached at the previous point's rate.
        const double ms = last.ms + double(tick - last.tick) * last.msPerTick;
        const double msPerTick = us / 1000.0 / ppq;
        // A later change at the same tick replaces the rate, so no segment has zero length.
        if (tick == last.tick) {
            tempo_.back().msPerTick = msPerTick;
        } else {
            tempo_.push_back({tick, ms, msPerTick});
        }
    }
}

// Decodes again in merged tick order; eventCount_ from parse() sizes the vector.
std::vector<SmfEvent> SmfFile::events() const {
    std::vector<SmfEvent> out;
    out.reserve(size_t(eventCount_));
    for (Cursor c(*this); !c.atEnd(); c.advance())
        out.push_back(c.peek());
    return out;
}

double SmfFile::tickToMs(int64_t tick) const {
    if (tempo_.empty())
        return 0.0;
    // Finds the last tempo point at or before the tick; a tick before the first point uses the
    // first one. For example, with points (0 ticks, 0 ms, 1.0) and (960, 960, 0.5), tick 1200
    // gives 960 + 240 × 0.5 = 1080 ms.
    auto it = std::upper_bound(tempo_.begin(), tempo_.end(), tick,
                               [](int64_t t, const TempoPoint &p) { return t < p.tick; });
    const TempoPoint &p = *(it == tempo_.begin() ? it : it - 1);
    return p.ms + double(tick - p.tick) * p.msPerTick;
}

int64_t SmfFile::msToTick(double ms) const {
    if (tempo_.empty() || ms <= 0)
        return 0;
    // The same search by ms; the tick is truncated down within its segment.
    auto it = std::upper_bound(tempo_.begin(), tempo_.end(), ms,
                               [](double m, const TempoPoint &p) { return m < p.ms; });
    const TempoPoint &p = *(it == tempo_.begin() ? it : it - 1);
    // A small allowance keeps tickToMs(msToTick(tickToMs(t))) == t despite rounding.
    return p.tick + int64_t((ms - p.ms) / p.msPerTick + 1e-6);
}

// Sets up each track's read state from its span and reads its first event; a track with no events
// never enters the heap.
SmfFile::Cursor::Cursor(const SmfFile &smf) {
    const auto *begin = reinterpret_cast<const uint8_t *>(smf.image_.constData());
    tracks_.reserve(smf.tracks_.size());
    for (const TrackSpan &s : smf.tracks_)
        tracks_.push_back(TrackState{begin + s.offset, begin + s.offset + s.length, 0, 0, SmfEvent()});
    for (uint32_t i = 0; i < tracks_.size(); ++i)
        if (step(tracks_[i], int(i)))
            heap_.push_back(i);
    // With later() as the ordering, the heap's front is the earliest event.
    std::make_heap(heap_.begin(), heap_.end(), [this](uint32_t a, uint32_t b) { return later(a, b); });
}

bool SmfFile::Cursor::later(uint32_t a, uint32_t b) const {
    const int64_t ta = tracks_[a].next.tick, tb = tracks_[b].next.tick;
    // Equal ticks come out in track order, lowest index first.
    return ta != tb ? ta > tb : a > b;
}

// Needs !atEnd(). pop_heap moves the front track to the back, step() reads its next event, and the
// track is pushed back or dropped when it has none.
void SmfFile::Cursor::advance() {
    const auto cmp = [this](uint32_t a, uint32_t b) { return later(a, b); };
    std::pop_heap(heap_.begin(), heap_.end(), cmp);
    if (step(tracks_[heap_.back()], int(heap_.back())))
        std::push_heap(heap_.begin(), heap_.end(), cmp);
    else
        heap_.pop_back();
}

bool SmfFile::Cursor::step(TrackState &t, int track) {
    TrackReader r{t.p, t.end, t.tick, t.running};
    // A null error makes a fault simply end the track; parse() has already decoded these bytes.
    if (!r.next(t.next, track, nullptr))
        return false;
    t.p = r.p;
    t.tick = r.tick;
    t.running = r.running;
    if (r.ended)
        t.end = r.p; // the end-of-track event: nothing follows
    return true;
}
