#include "smf_file.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace {

struct Reader {
    const uint8_t* p;
    const uint8_t* end;
    bool has(size_t n) const { return size_t(end - p) >= n; }
    uint32_t be32() { uint32_t v = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; p += 4; return v; }
    uint16_t be16() { uint16_t v = uint16_t((p[0] << 8) | p[1]); p += 2; return v; }
    // A variable-length number of at most four bytes; false when it runs past the end.
    bool varLen(uint32_t& v)
    {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            if (p >= end) return false;
            const uint8_t b = *p++;
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
};

int dataBytesOf(uint8_t status)
{
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0: return 1;
    default: return 2;
    }
}

bool fail(QString* error, const QString& text)
{
    if (error) *error = text;
    return false;
}

} // namespace

bool SmfFile::load(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return fail(error, QStringLiteral("cannot read %1").arg(path));
    // A Standard MIDI File far beyond any real song is refused before it is read whole.
    if (f.size() > (256LL << 20)) return fail(error, QStringLiteral("file too large"));
    return parse(f.readAll(), error);
}

bool SmfFile::parse(const QByteArray& image, QString* error)
{
    events_.clear();
    tempo_.clear();
    lengthTicks_ = 0;
    Reader r{reinterpret_cast<const uint8_t*>(image.constData()),
             reinterpret_cast<const uint8_t*>(image.constData()) + image.size()};
    if (!r.has(14) || std::memcmp(r.p, "MThd", 4) != 0) return fail(error, QStringLiteral("no MThd header"));
    r.p += 4;
    const uint32_t headerLen = r.be32();
    if (headerLen < 6 || !r.has(headerLen)) return fail(error, QStringLiteral("bad MThd length"));
    const uint8_t* headerEnd = r.p + headerLen;
    format_ = r.be16();
    trackCount_ = r.be16();
    division_ = int16_t(r.be16());
    r.p = headerEnd;
    if (format_ > 2) return fail(error, QStringLiteral("unknown SMF format %1").arg(format_));
    if (trackCount_ < 1) return fail(error, QStringLiteral("no tracks"));
    if (division_ == 0) return fail(error, QStringLiteral("division 0"));
    if (division_ < 0) {
        const int fps = -(division_ >> 8);
        const int sub = division_ & 0xFF;
        if (fps <= 0 || sub == 0) return fail(error, QStringLiteral("bad SMPTE division"));
    }

    int track = 0;
    while (track < trackCount_) {
        if (!r.has(8)) return fail(error, QStringLiteral("track %1 missing").arg(track + 1));
        const bool isTrack = std::memcmp(r.p, "MTrk", 4) == 0;
        r.p += 4;
        const uint32_t len = r.be32();
        if (!r.has(len)) return fail(error, QStringLiteral("chunk %1 runs past the end of the file").arg(track + 1));
        if (!isTrack) {
            r.p += len;  // unknown chunks are skipped
            continue;
        }
        Reader t{r.p, r.p + len};
        r.p += len;
        int64_t tick = 0;
        uint8_t running = 0;
        while (t.p < t.end) {
            uint32_t delta = 0;
            if (!t.varLen(delta)) return fail(error, QStringLiteral("bad delta time in track %1").arg(track + 1));
            tick += delta;
            if (!t.has(1)) return fail(error, QStringLiteral("event missing in track %1").arg(track + 1));
            SmfEvent ev;
            ev.tick = tick;
            ev.track = track;
            uint8_t b = *t.p;
            if (b >= 0x80) {
                ++t.p;
            } else if (running) {
                b = running;
            } else {
                return fail(error, QStringLiteral("data byte without status in track %1").arg(track + 1));
            }
            ev.status = b;
            if (b == 0xFF) {
                if (!t.has(1)) return fail(error, QStringLiteral("meta event cut short in track %1").arg(track + 1));
                ev.data1 = *t.p++;
                uint32_t n = 0;
                if (!t.varLen(n) || !t.has(n)) return fail(error, QStringLiteral("meta event cut short in track %1").arg(track + 1));
                ev.data = QByteArray(reinterpret_cast<const char*>(t.p), int(n));
                t.p += n;
                running = 0;
                events_.push_back(std::move(ev));
                if (events_.back().data1 == 0x2F) break;  // end of track
                continue;
            }
            if (b == 0xF0 || b == 0xF7) {
                uint32_t n = 0;
                if (!t.varLen(n) || !t.has(n)) return fail(error, QStringLiteral("system exclusive cut short in track %1").arg(track + 1));
                ev.data = QByteArray(reinterpret_cast<const char*>(t.p), int(n));
                t.p += n;
                running = 0;
                events_.push_back(std::move(ev));
                continue;
            }
            if (b >= 0xF1) return fail(error, QStringLiteral("status %1 not allowed in a file").arg(b, 2, 16));
            running = b;
            const int n = dataBytesOf(b);
            if (!t.has(size_t(n))) return fail(error, QStringLiteral("channel message cut short in track %1").arg(track + 1));
            ev.data1 = t.p[0] & 0x7F;
            if (ev.data1 != t.p[0]) return fail(error, QStringLiteral("bad data byte in track %1").arg(track + 1));
            if (n == 2) {
                ev.data2 = t.p[1];
                if (ev.data2 & 0x80) return fail(error, QStringLiteral("bad data byte in track %1").arg(track + 1));
            }
            t.p += n;
            events_.push_back(std::move(ev));
        }
        lengthTicks_ = std::max(lengthTicks_, tick);
        ++track;
    }
    std::stable_sort(events_.begin(), events_.end(), [](const SmfEvent& a, const SmfEvent& b) { return a.tick < b.tick; });
    buildTempoMap();
    return true;
}

void SmfFile::buildTempoMap()
{
    tempo_.clear();
    if (division_ < 0) {
        // SMPTE time: a fixed number of ticks per second, tempo events do not apply.
        const int fps = -(division_ >> 8);
        const int sub = division_ & 0xFF;
        const double msPerTick = 1000.0 / (double(fps == 29 ? 29.97 : fps) * sub);
        tempo_.push_back({0, 0.0, msPerTick});
        return;
    }
    const double ppq = division_;
    tempo_.push_back({0, 0.0, 500.0 / ppq});  // 120 beats per minute until told otherwise
    for (const SmfEvent& e : events_) {
        if (e.status != 0xFF || e.data1 != 0x51 || e.data.size() < 3) continue;
        const uint32_t us = (uint32_t(uint8_t(e.data[0])) << 16) | (uint32_t(uint8_t(e.data[1])) << 8) | uint8_t(e.data[2]);
        if (us == 0) continue;
        const TempoPoint& last = tempo_.back();
        const double ms = last.ms + double(e.tick - last.tick) * last.msPerTick;
        const double msPerTick = us / 1000.0 / ppq;
        if (e.tick == last.tick) {
            tempo_.back().msPerTick = msPerTick;
        } else {
            tempo_.push_back({e.tick, ms, msPerTick});
        }
    }
}

double SmfFile::tickToMs(int64_t tick) const
{
    if (tempo_.empty()) return 0.0;
    auto it = std::upper_bound(tempo_.begin(), tempo_.end(), tick, [](int64_t t, const TempoPoint& p) { return t < p.tick; });
    const TempoPoint& p = *(it == tempo_.begin() ? it : it - 1);
    return p.ms + double(tick - p.tick) * p.msPerTick;
}

int64_t SmfFile::msToTick(double ms) const
{
    if (tempo_.empty() || ms <= 0) return 0;
    auto it = std::upper_bound(tempo_.begin(), tempo_.end(), ms, [](double m, const TempoPoint& p) { return m < p.ms; });
    const TempoPoint& p = *(it == tempo_.begin() ? it : it - 1);
    // A small allowance keeps tickToMs(msToTick(tickToMs(t))) == t despite rounding.
    return p.tick + int64_t((ms - p.ms) / p.msPerTick + 1e-6);
}
