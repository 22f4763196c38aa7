#include "native_name.h"

#include "media_player.h"
#include "native_temporary_dir.h"
#include "safe_file.h"
#include "smf_file.h"
#include "smf_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Any bytes come back as the same bytes; valid UTF-8 reads as the text it spells.
TEST(NativeName, BytesRoundTripThroughText) {
    const QByteArray names[] = {
        "plain.mid",
        "\xe6\x9b\xb2.mid",             // valid UTF-8
        "a\xff\xfe.mid",                // bytes that are no UTF-8 at all
        "\x82\xa0\x82\xa2.mid",         // CP932 from an old archive
        "\xed\xb2\x80 surrogate bytes", // UTF-8 of a surrogate is not valid UTF-8
        "\xc0\xaf overlong \xe6\x9b truncated",
        "\xf4\x90\x80\x80 beyond U+10FFFF",
    };
    for (const QByteArray &n : names) {
        EXPECT_EQ(NativeName::encode(NativeName::decode(n)), n) << n.toHex().toStdString();
    }
    EXPECT_EQ(NativeName::decode("\xe6\x9b\xb2.mid"), QString::fromUtf8("曲.mid"));
    EXPECT_EQ(NativeName::encode(QString::fromUtf8("曲 \U0001F3B5.mid")),
              QString::fromUtf8("曲 \U0001F3B5.mid").toUtf8());
}

// A file whose name is not UTF-8 is listed, opened, read, played and saved.
TEST(NativeName, AFileWithANameThatIsNotUtf8CanBeReached) {
    NativeTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray bytes = folder + "/song\xff\x82\xa0.mid";
    {
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray song = fixture::twoTempoSong();
        ASSERT_EQ(::write(fd, song.constData(), size_t(song.size())), song.size());
        ::close(fd);
    }
    const std::vector<NativeName::Entry> entries = NativeName::list(dir.path());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].folder);
    const QString path = dir.path() + u'/' + entries[0].name;
    EXPECT_EQ(NativeName::encode(path), bytes);
    EXPECT_TRUE(NativeName::isFile(path));
    EXPECT_FALSE(QFile::exists(path)); // what Qt alone makes of it

    SmfFile smf;
    QString error;
    EXPECT_TRUE(smf.load(path, &error)) << error.toStdString();
    MediaPlayer player;
    player.setFileName(path);
    EXPECT_TRUE(player.open()) << player.errorMessage().toStdString();
    EXPECT_EQ(player.length(), 1000);

    EXPECT_TRUE(SafeFile::write(path, "saved", &error)) << error.toStdString();
    QFile back;
    ASSERT_TRUE(NativeName::openForReading(back, path));
    EXPECT_EQ(back.readAll(), "saved");
}

// A test's folder that holds names which are not UTF-8, in it and in a folder below, goes whole.
TEST(NativeName, ATestFolderHoldingNamesThatAreNotUtf8IsRemovedWhole) {
    QByteArray folder;
    {
        NativeTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        folder = QFile::encodeName(dir.path());
        ASSERT_EQ(::mkdir((folder + "/sub\xfe").constData(), 0755), 0);
        for (const QByteArray &name : {folder + "/song\xff\x82\xa0.mid", folder + "/sub\xfe/x\x82.txt"}) {
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
    }
    struct stat st {};
    EXPECT_NE(::lstat(folder.constData(), &st), 0) << folder.toStdString() << " is left";
}
