#include "media_player.h"

// Placeholder until the player lands: every open fails cleanly.
class MediaPlayerPrivate {
public:
    QString fileName;
};

MediaPlayer::MediaPlayer(QObject* parent) : QObject(parent), d(std::make_unique<MediaPlayerPrivate>()) {}
MediaPlayer::~MediaPlayer() = default;
void MediaPlayer::setFileName(const QString& f) { d->fileName = f; }
QString MediaPlayer::fileName() const { return d->fileName; }
bool MediaPlayer::open() { return false; }
bool MediaPlayer::play() { return false; }
bool MediaPlayer::pause() { return false; }
bool MediaPlayer::pauseOnly() { return false; }
bool MediaPlayer::resume() { return false; }
bool MediaPlayer::stop() { return false; }
bool MediaPlayer::setPosition(qint64) { return false; }
void MediaPlayer::close() {}
bool MediaPlayer::isOpen() const { return false; }
qint64 MediaPlayer::length() const { return 0; }
qint64 MediaPlayer::position() const { return 0; }
MediaPlayer::Mode MediaPlayer::mode() const { return NotReady; }
int MediaPlayer::error() const { return ErrNotOpen; }
QString MediaPlayer::errorMessage() const { return QStringLiteral("not available yet"); }
bool MediaPlayer::isMidi() const { return false; }
bool MediaPlayer::silentOutput() { return true; }
void MediaPlayer::setSilentOutput(bool) {}
QString MediaPlayer::soundFont() { return QString(); }
void MediaPlayer::setSoundFont(const QString&) {}
quint32 MediaPlayer::waveOutVolume() { return 0xFFFFFFFFu; }
void MediaPlayer::setWaveOutVolume(quint32) {}
QVector<float> MediaPlayer::renderMidi(const QString&, int, int, QString* error)
{
    if (error) *error = QStringLiteral("not available yet");
    return {};
}
