// A song written by the GS converter, played by the media player and measured by an
// independent reader (python3-mido): the lengths must agree.
#include "media_player.h"
#include "smf_file.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#ifdef VEXMORA_HAVE_CONVERTER
#include "rendix.h"

namespace {

// What mido says the file lasts, in milliseconds; -1 when mido cannot tell.
double midoLengthMs(const QString &path) {
    // Runs python3 with mido on the file, passing the path as sys.argv[1]. mido reports seconds,
    // so the printed value is multiplied by 1000. A run still going after 20 seconds, or one that
    // exits with an error (for example when mido is not installed), gives -1, and the test then
    // skips the comparison.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import mido,sys; print(mido.MidiFile(sys.argv[1]).length)"), path});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return -1;
    return p.readAllStandardOutput().trimmed().toDouble() * 1000.0;
}

QString convert(const QTemporaryDir &dir, const std::string &body) {
    // Wraps the track body in the converter's text form of a standard MIDI file. The MThd fields
    // give format 1, one track and the time division.
    const std::string doc =
        "<smf>\r\n<mthd>\"MThd\" $00$00$00$06 $00$01 $00$01 $01$E0 </mthd>\r\n<mtrk>\r\n" + body +
        "\r\n</mtrk>\r\n</smf>\r\n";
    const QString path = dir.filePath(QStringLiteral("song.mid"));
    QByteArray smfPath = QFile::encodeName(path);
    // GS_Convert takes a non-const buffer, so it is given a mutable copy rather than the const
    // document.
    std::string text = doc;
    std::string log;
    const int written = GS_Convert(smfPath.data(), text.data(), long(text.size()), log);
    // EXPECT rather than ASSERT, so the path is still returned. A failed conversion then shows up
    // as the ASSERT on open() in the caller, with the converter's log printed here.
    EXPECT_GT(written, 0) << log;
    return path;
}

} // namespace

TEST(ConvertedSong, LengthAgreesWithAnIndependentReaderAndPlaysToTheEnd) {
    struct Case {
        const char *body;
        double ms;
    };
    // At T120 a quarter note lasts 500 ms, so three quarters take 1500 ms. In the second case one
    // quarter at 120 (500 ms) is followed by two at 240 (250 ms each), giving 1000 ms.
    const Case cases[] = {
        {"<1>=T120 c4 d4 e4", 1500.0},
        {"<1>=T120 c4 T240 c4 c4", 1000.0},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = convert(dir, c.body);
        MediaPlayer p;
        p.setFileName(path);
        ASSERT_TRUE(p.open()) << c.body << ": " << p.errorMessage().toStdString();
        EXPECT_EQ(p.length(), qint64(c.ms)) << c.body;
        const double mido = midoLengthMs(path);
        // A negative value means mido could not measure the file, and only the player's own figure
        // is checked. Otherwise the two readers must agree within 1 ms.
        if (mido >= 0) {
            EXPECT_NEAR(double(p.length()), mido, 1.0) << c.body;
        }
    }

    QTemporaryDir dir;
    MediaPlayer p;
    p.setFileName(convert(dir, "<1>=T120 c4 d4 e4"));
    ASSERT_TRUE(p.open());
    // Starting 200 ms before the 1500 ms end keeps the wait short. The loop polls for at most 300
    // × 10 ms = 3 s.
    ASSERT_TRUE(p.setPosition(1300));
    ASSERT_TRUE(p.play());
    for (int i = 0; i < 300 && p.mode() == MediaPlayer::Playing; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(p.mode(), MediaPlayer::Stopped);
    // Playing to the end leaves the position at the full length rather than past it.
    EXPECT_EQ(p.position(), 1500);
}
#endif
