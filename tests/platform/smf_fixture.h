#pragma once
// Small Standard MIDI Files and wave files built in memory for the playback tests.
#include <QByteArray>
#include <QString>
#include <vector>

namespace fixture {

inline QByteArray varLen(quint32 v) {
    QByteArray out;
    out.prepend(char(v & 0x7F));
    while (v >>= 7)
        out.prepend(char((v & 0x7F) | 0x80));
    return out;
}

inline QByteArray be32(quint32 v) {
    QByteArray b;
    for (int s = 24; s >= 0; s -= 8)
        b += char((v >> s) & 0xFF);
    return b;
}

// One track chunk from (delta, raw event bytes) pairs; the end-of-track event is added.
inline QByteArray track(const std::vector<std::pair<quint32, QByteArray>> &events) {
    QByteArray body;
    for (const auto &[delta, bytes] : events)
        body += varLen(delta) + bytes;
    body += varLen(0) + QByteArray("\xFF\x2F\x00", 3);
    return QByteArray("MTrk") + be32(quint32(body.size())) + body;
}

inline QByteArray header(int format, int tracks, int division) {
    QByteArray h("MThd");
    h += be32(6);
    h += char(format >> 8);
    h += char(format);
    h += char(tracks >> 8);
    h += char(tracks);
    h += char((division >> 8) & 0xFF);
    h += char(division & 0xFF);
    return h;
}

inline QByteArray tempo(quint32 us) { return QByteArray("\xFF\x51\x03", 3) + be32(us).mid(1); }

inline QByteArray bytes(std::initializer_list<int> list) {
    QByteArray b;
    for (int v : list)
        b += char(v);
    return b;
}

// Format 1, 480 ticks per quarter: 120 bpm for one beat (500 ms), then 240 bpm for two
// beats (500 ms): 1000 ms in all. Track 2 plays a piano note through both halves,
// written with running status.
inline QByteArray twoTempoSong() {
    QByteArray smf = header(1, 2, 480);
    smf += track({{0, tempo(500000)}, {480, tempo(250000)}, {960, QByteArray("\xFF\x01\x01x", 4)}});
    smf += track({{0, bytes({0xC0, 0})},
                  {0, bytes({0x90, 60, 100})},
                  {0, bytes({64, 100})}, // running status: a second note on
                  {1440, bytes({0x80, 60, 0})},
                  {0, bytes({0x80, 64, 0})}});
    return smf;
}

} // namespace fixture
