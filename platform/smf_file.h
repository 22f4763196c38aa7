#pragma once
// SmfFile: a reader of Standard MIDI Files for playback: the events of all tracks merged
// in time order, and the tempo map that turns ticks into milliseconds and back.
// Strict about structure (header, chunk lengths, running status, variable-length numbers)
// so that a damaged file is refused with a clear message instead of being half played.
//
// Memory: the file's own bytes and a little per track and per tempo change. Events are
// not stored one by one; a Cursor decodes them from the bytes while it walks, so a big
// song costs about its file size, and opening it is one quick checking pass.
// Files larger than MaxFileSize (256 MB) are refused with a message.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <vector>

struct SmfEvent {
    int64_t tick = 0;   // absolute time in ticks
    int track = 0;      // index of the MTrk chunk it came from
    uint8_t status = 0; // channel status 0x80..0xEF, 0xF0 / 0xF7 for system exclusive, 0xFF for meta
    uint8_t data1 = 0;  // first data byte; the meta type for meta events
    uint8_t data2 = 0;  // second data byte (0 for one-byte messages)
    // System exclusive body (without the leading F0) or meta data: a view into the file's
    // bytes, valid while the SmfFile it came from lives and is not parsed again.
    QByteArrayView data;
};

class SmfFile {
  public:
    // The largest file load() reads; a song far beyond any real one.
    static constexpr qint64 MaxFileSize = 256LL << 20;

    // Checks and takes a whole file image (shared, not copied); false with *error set when
    // it is not a valid SMF.
    bool parse(const QByteArray &image, QString *error = nullptr);
    // Reads and parses a file; a file that cannot be read, or is larger than MaxFileSize,
    // is refused with a message.
    bool load(const QString &path, QString *error = nullptr);

    int format() const { return format_; }
    int trackCount() const { return int(tracks_.size()); }
    // The division word of the header (ticks per quarter note, or SMPTE when negative).
    int division() const { return division_; }
    // The number of events of all tracks.
    int64_t eventCount() const { return eventCount_; }
    // Every event of every track, ordered by tick (ties keep track, then file order), made
    // at once: for tests and tools. Playback walks a Cursor instead.
    std::vector<SmfEvent> events() const;
    // The tick of the last event of any track (the end-of-track events included).
    int64_t lengthTicks() const { return lengthTicks_; }
    // Length in milliseconds.
    double lengthMs() const { return tickToMs(lengthTicks_); }

    // Milliseconds from the start at the given tick, through the tempo map.
    double tickToMs(int64_t tick) const;
    // The tick reached at the given milliseconds (the inverse of tickToMs, rounded down).
    int64_t msToTick(double ms) const;

    // Walks the events of all tracks in the order of events(), decoding as it goes.
    // The SmfFile must outlive it and not be parsed again meanwhile.
    class Cursor {
      public:
        explicit Cursor(const SmfFile &smf);
        bool atEnd() const { return heap_.empty(); }
        // The next event; only when !atEnd().
        const SmfEvent &peek() const { return tracks_[heap_.front()].next; }
        void advance();

      private:
        struct TrackState {
            const uint8_t *p;
            const uint8_t *end;
            int64_t tick = 0;
            uint8_t running = 0;
            SmfEvent next;
        };
        bool later(uint32_t a, uint32_t b) const;
        // Reads the track's next event into t.next; false at its end.
        static bool step(TrackState &t, int track);
        std::vector<TrackState> tracks_;
        std::vector<uint32_t> heap_; // track indices, earliest next event first
    };

  private:
    struct TempoPoint {
        int64_t tick;
        double ms;        // time at this tick
        double msPerTick; // from this tick on
    };
    struct TrackSpan {
        qsizetype offset;
        qsizetype length;
    };
    void buildTempoMap(std::vector<std::pair<int64_t, uint32_t>> &changes);

    QByteArray image_;
    int format_ = 0;
    int division_ = 480;
    int64_t lengthTicks_ = 0;
    int64_t eventCount_ = 0;
    std::vector<TrackSpan> tracks_;
    std::vector<TempoPoint> tempo_;
};
