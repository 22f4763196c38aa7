#include "single_instance.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SingleInstance, ASecondHolderOfTheSameNameIsRefusedUntilTheFirstEnds) {
    auto first = std::make_unique<SingleInstance>(QStringLiteral("My program"));
    ASSERT_TRUE(first->isHeld());
    EXPECT_TRUE(QFileInfo(first->lockFilePath()).fileName().startsWith(QStringLiteral("vexmora-My_program")));
    EXPECT_TRUE(first->lockFilePath().startsWith(qEnvironmentVariable("VEXMORA_RUNTIME_DIR")));
    {
        SingleInstance second(QStringLiteral("My program"));
        EXPECT_TRUE(second.isAnotherRunning());
        SingleInstance other(QStringLiteral("Another name"));
        EXPECT_TRUE(other.isHeld());
    }
    first.reset();
    SingleInstance third(QStringLiteral("My program"));
    EXPECT_TRUE(third.isHeld());
}

// Whatever a crashed or foreign copy left in the file, the file alone never blocks a start.
TEST(SingleInstance, ALeftOverFileNeverBlocks) {
    const QByteArray own = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                           QCoreApplication::applicationName().toUtf8() + '\n' +
                           QSysInfo::machineHostName().toUtf8() + '\n';
    const QByteArray contents[] = {QByteArray(), QByteArray("\x00\xff garbage\n\n\n", 13),
                                   "4194000\nVexmoraEditor\n\n", own};
    QString path;
    {
        SingleInstance probe(QStringLiteral("crashed"));
        path = probe.lockFilePath();
    }
    for (const QByteArray &content : contents) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        SingleInstance after(QStringLiteral("crashed"));
        EXPECT_TRUE(after.isHeld()) << content.toHex().toStdString();
        EXPECT_FALSE(after.isAnotherRunning());
    }
}

// A holder in another process blocks until it ends, even when it is killed.
TEST(SingleInstance, AKilledHolderReleasesTheName) {
    QString path;
    {
        SingleInstance probe(QStringLiteral("killed"));
        path = probe.lockFilePath();
    }
    QProcess holder;
    // The shell takes the lock on its descriptor 9, says so, and becomes "sleep", the only holder.
    holder.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("exec 9>>\"$0\" && flock -x 9 && echo locked && exec sleep 60"), path});
    if (!holder.waitForStarted(5000))
        GTEST_SKIP() << "no shell to hold the lock";
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    EXPECT_TRUE(SingleInstance(QStringLiteral("killed")).isAnotherRunning());
    holder.kill();
    holder.waitForFinished(5000);
    EXPECT_TRUE(SingleInstance(QStringLiteral("killed")).isHeld());
}

// No lock can be made: the program may run, and the reason is there for the log.
TEST(SingleInstance, ALockThatCannotBeMadeLetsTheProgramStart) {
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QByteArray saved = qgetenv("VEXMORA_RUNTIME_DIR");
    qputenv("VEXMORA_RUNTIME_DIR", QFile::encodeName(plain.fileName() + QStringLiteral("/run")));
    SingleInstance guard(QStringLiteral("nowhere"));
    qputenv("VEXMORA_RUNTIME_DIR", saved);
    EXPECT_FALSE(guard.isAnotherRunning());
    EXPECT_FALSE(guard.isHeld());
    EXPECT_FALSE(guard.problem().isEmpty());
}
