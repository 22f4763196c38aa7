#include "single_instance.h"

#include <QFileInfo>
#include <QFile>
#include <gtest/gtest.h>

TEST(SingleInstance, ASecondHolderOfTheSameNameIsRefusedUntilTheFirstEnds)
{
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

TEST(SingleInstance, ALockLeftByADeadProcessIsTakenOver)
{
    QString path;
    {
        SingleInstance probe(QStringLiteral("crashed"));
        path = probe.lockFilePath();
    }
    // The lock file a crashed copy would leave: a process id that runs no more.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("4194000\nVexmoraEditor\n\n");
    f.close();
    SingleInstance after(QStringLiteral("crashed"));
    EXPECT_TRUE(after.isHeld());
}
