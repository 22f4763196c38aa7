#include "shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void makeExecutable(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

class ShellTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Shell::setProgramDir(QString());
        Shell::setStartHook(nullptr);
        Shell::setOpenHook(nullptr);
        qputenv("PATH", oldPath);
        QDir::setCurrent(oldCwd);
    }
    QByteArray oldPath = qgetenv("PATH");
    QString oldCwd = QDir::currentPath();
};

} // namespace

TEST_F(ShellTest, FindsTheProgramBesideItselfThenOnPathButNeverInTheCurrentFolder)
{
    QTemporaryDir own, onPath, cwd;
    makeExecutable(own.filePath(QStringLiteral("VexmoraPlayer")));
    makeExecutable(onPath.filePath(QStringLiteral("VexmoraPlayer")));
    makeExecutable(onPath.filePath(QStringLiteral("VexmoraKeyboard")));
    makeExecutable(cwd.filePath(QStringLiteral("VexmoraOnlyHere")));
    Shell::setProgramDir(own.path());
    qputenv("PATH", (QStringLiteral(".::") + onPath.path()).toLocal8Bit());
    QDir::setCurrent(cwd.path());

    EXPECT_EQ(Shell::findProgram(QStringLiteral("VexmoraPlayer.exe")), own.filePath(QStringLiteral("VexmoraPlayer")));
    EXPECT_EQ(Shell::findProgram(QStringLiteral("VexmoraKeyboard")), onPath.filePath(QStringLiteral("VexmoraKeyboard")));
    EXPECT_EQ(Shell::findProgram(QStringLiteral("VexmoraOnlyHere")), QString());
    EXPECT_EQ(Shell::findProgram(QStringLiteral("./VexmoraOnlyHere")), QString());
    EXPECT_EQ(Shell::findProgram(QString()), QString());
}

TEST_F(ShellTest, StartsWithoutWaitingAndReportsAMissingProgram)
{
    QTemporaryDir own;
    makeExecutable(own.filePath(QStringLiteral("VexmoraPlayer")));
    Shell::setProgramDir(own.path());
    QString started;
    QStringList args;
    Shell::setStartHook([&](const QString& path, const QStringList& a) { started = path; args = a; return true; });
    EXPECT_TRUE(Shell::startProgram(QStringLiteral("VexmoraPlayer.exe"), {QStringLiteral("a.mid")}));
    EXPECT_EQ(started, own.filePath(QStringLiteral("VexmoraPlayer")));
    EXPECT_EQ(args, QStringList{QStringLiteral("a.mid")});

    QString error;
    EXPECT_FALSE(Shell::startProgram(QStringLiteral("NoSuchVexmoraProgram"), {}, &error));
    EXPECT_FALSE(error.isEmpty());

    // The real start of a program that exits at once; startProgram does not wait for it.
    Shell::setStartHook(nullptr);
    Shell::setProgramDir(QStringLiteral("/bin"));
    EXPECT_TRUE(Shell::startProgram(QStringLiteral("true")));
}

TEST_F(ShellTest, DocumentsAndAddressesBecomeUrls)
{
    QTemporaryDir cwd;
    QDir::setCurrent(cwd.path());
    struct Case { QString in; QUrl out; };
    const Case cases[] = {
        {QStringLiteral("https://example.org/a?b=1"), QUrl(QStringLiteral("https://example.org/a?b=1"))},
        {QStringLiteral("/tmp/x y.html"), QUrl::fromLocalFile(QStringLiteral("/tmp/x y.html"))},
        {QStringLiteral("file:///tmp/z.html"), QUrl(QStringLiteral("file:///tmp/z.html"))},
        {QStringLiteral("page.html"), QUrl::fromLocalFile(cwd.filePath(QStringLiteral("page.html")))},
        // The help address form: "file:" and a relative path with backslashes.
        {QStringLiteral("file:..\\Help\\help.html"),
         QUrl::fromLocalFile(QDir::cleanPath(cwd.path() + QStringLiteral("/../Help/help.html")))},
    };
    for (const Case& c : cases) EXPECT_EQ(Shell::toUrl(c.in), c.out) << c.in.toStdString();

    QUrl opened;
    Shell::setOpenHook([&](const QUrl& u) { opened = u; return true; });
    EXPECT_TRUE(Shell::openDocument(QStringLiteral("/tmp/doc.txt")));
    EXPECT_EQ(opened, QUrl::fromLocalFile(QStringLiteral("/tmp/doc.txt")));
    EXPECT_FALSE(Shell::openDocument(QStringLiteral("  ")));
}
