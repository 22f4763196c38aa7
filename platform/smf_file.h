#pragma once
// SmfFile: a reader of Standard MIDI Files for playback: the events of all tracks merged
// in time order, and the tempo map that turns ticks into milliseconds and back.
// Strict about structure (header, chunk lengths, running status, variable-length numbers)
// so that a damaged file is refused with a clear message instead of being half played.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

struct SmfEvent {
    int64_t tick = 0;     // absolute time in ticks
    int track = 0;        // index of the MTrk chunk it came from
    uint8_t status = 0;   // channel status 0x80..0xEF, 0xF0 / 0xF7 for system exclusive, 0xFF for meta
    uint8_t data1 = 0;    // first data byte; the meta type for meta events
    uint8_t data2 = 0;    // second data byte (0 for one-byte messages)
    QByteArray data;      // system exclusive body (without the leading F0) or meta data
};

class SmfFile {
public:
    // Parses a whole file image; false with *error set when it is not a valid SMF.
    bool parse(const QByteArray& image, QString* error = nullptr);
    // Reads and parses a file.
    bool load(const QString& path, QString* error = nullptr);

    int format() const { return format_; }
    int trackCount() const { return trackCount_; }
    // The division word of the header (ticks per quarter note, or SMPTE when negative).
    int division() const { return division_; }
    // Every event of every track, ordered by tick (ties keep track, then file order).
    const std::vector<SmfEvent>& events() const { return events_; }
    // The tick of the last event of any track (the end-of-track events included).
    int64_t lengthTicks() const { return lengthTicks_; }
    // Length in milliseconds.
    double lengthMs() const { return tickToMs(lengthTicks_); }

    // Milliseconds from the start at the given tick, through the tempo map.
    double tickToMs(int64_t tick) const;
    // The tick reached at the given milliseconds (the inverse of tickToMs, rounded down).
    int64_t msToTick(double ms) const;

private:
    struct TempoPoint {
        int64_t tick;
        double ms;        // time at this tick
        double msPerTick; // from this tick on
    };
    void buildTempoMap();

    int format_ = 0;
    int trackCount_ = 0;
    int division_ = 480;
    int64_t lengthTicks_ = 0;
    std::vector<SmfEvent> events_;
    std::vector<TempoPoint> tempo_;
};
