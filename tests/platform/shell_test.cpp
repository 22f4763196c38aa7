/*
 * Checks the Shell helpers in temporary folders. findProgram is expected to look in the given
 * folder first and then along PATH, but never in the current folder. startProgram is checked both
 * through a RecordingDesktop, which records what would be started, and by one real start of a
 * system program. toUrl and openDocument are checked for how they turn text into URLs. The fixture
 * keeps PATH and the current folder and puts both back after each test, because the tests change
 * them.
 */
#include "shell.h"

#include "recording_desktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Takes the addresses the desktop would open, in place of its handlers.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    // Every URL handed to open, in call order; the last test expects exactly one entry, so a
    // refused document must add nothing here.
    QList<QUrl> opened;
  public slots:
    // QDesktopServices::setUrlHandler calls this slot by its name, "open", so the name must stay
    // as it is.
    void open(const QUrl &url) { opened << url; }
};

namespace {

// ASSERT_TRUE can only be used in a function returning void, and on failure it returns from this
// helper alone, not from the calling test.
void makeExecutable(const QString &path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    // Permissions are set after close, once the script's bytes are written; owner execute is what
    // lets a search for runnable files accept the script.
    f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

class ShellTest : public ::testing::Test {
  protected:
    // Both values are changed by the tests themselves, so each is put back here whatever the test
    // did.
    void TearDown() override {
        qputenv("PATH", oldPath);
        QDir::setCurrent(oldCwd);
    }
    // Member initialisers run when the fixture is built, before the test body changes PATH or the
    // current folder.
    QByteArray oldPath = qgetenv("PATH");
    QString oldCwd = QDir::currentPath();
};

} // namespace

TEST_F(ShellTest, FindsTheProgramBesideItselfThenOnPathButNeverInTheCurrentFolder) {
    QTemporaryDir own, onPath, cwd;
    // Only the owner folder's copy is named VexmoraPlayer; the lookup of VexmoraPlayer.exe below
    // is still expected to find it, so the .exe ending does not block the match.
    makeExecutable(own.filePath(QStringLiteral("VexmoraPlayer")));
    makeExecutable(onPath.filePath(QStringLiteral("VexmoraPlayer")));
    makeExecutable(onPath.filePath(QStringLiteral("VexmoraKeyboard")));
    makeExecutable(cwd.filePath(QStringLiteral("VexmoraOnlyHere")));
    // Both "." and the empty entry between the two colons would mean the current folder in a
    // shell's search; the assertions expect neither of them to be searched.
    qputenv("PATH", (QStringLiteral(".::") + onPath.path()).toLocal8Bit());
    QDir::setCurrent(cwd.path());

    const QString ownDir = own.path();
    // The PATH folder also holds VexmoraPlayer, so this result shows that the given folder is
    // searched before PATH.
    EXPECT_EQ(Shell::findProgram(QStringLiteral("VexmoraPlayer.exe"), ownDir),
              own.filePath(QStringLiteral("VexmoraPlayer")));
    // There is no VexmoraKeyboard in the given folder, so the search has to reach the PATH entry.
    EXPECT_EQ(Shell::findProgram(QStringLiteral("VexmoraKeyboard"), ownDir),
              onPath.filePath(QStringLiteral("VexmoraKeyboard")));
    EXPECT_EQ(Shell::findProgram(QStringLiteral("VexmoraOnlyHere"), ownDir), QString());
    // Even an explicit "./" does not reach the current folder.
    EXPECT_EQ(Shell::findProgram(QStringLiteral("./VexmoraOnlyHere"), ownDir), QString());
    // An empty name finds nothing rather than matching a folder.
    EXPECT_EQ(Shell::findProgram(QString(), ownDir), QString());
}

TEST_F(ShellTest, StartsWithoutWaitingAndReportsAMissingProgram) {
    QTemporaryDir own;
    makeExecutable(own.filePath(QStringLiteral("VexmoraPlayer")));
    RecordingDesktop desktop;
    desktop.programs = own.path();
    EXPECT_TRUE(Shell::startProgram(QStringLiteral("VexmoraPlayer.exe"), {QStringLiteral("a.mid")}, nullptr,
                                    desktop));
    // ASSERT rather than EXPECT, so that indexing started[0] below never runs on an empty list.
    ASSERT_EQ(desktop.started.size(), 1u);
    EXPECT_EQ(desktop.started[0].first, own.filePath(QStringLiteral("VexmoraPlayer")));
    EXPECT_EQ(desktop.started[0].second, QStringList{QStringLiteral("a.mid")});

    QString error;
    // The missing program is caught before any start is attempted; the error text must be filled
    // even then.
    EXPECT_FALSE(Shell::startProgram(QStringLiteral("NoSuchVexmoraProgram"), {}, &error, desktop));
    EXPECT_FALSE(error.isEmpty());
    // This makes the recorded start report failure; the error must then name the resolved path and
    // not the name asked for.
    desktop.startSucceeds = false;
    EXPECT_FALSE(Shell::startProgram(QStringLiteral("VexmoraPlayer"), {}, &error, desktop));
    EXPECT_TRUE(error.contains(own.filePath(QStringLiteral("VexmoraPlayer")))) << error.toStdString();

    // The system's real start of a program that exits at once; startProgram does not wait for it.
    qputenv("PATH", "/usr/bin:/bin");
    // No desktop is passed here, so the system's own start is used; "true" is found through the
    // PATH set on the line above.
    EXPECT_TRUE(Shell::startProgram(QStringLiteral("true")));
}

TEST_F(ShellTest, DocumentsAndAddressesBecomeUrls) {
    QTemporaryDir cwd;
    // The relative cases below are resolved against the current folder, so it is pinned to a known
    // temporary one.
    QDir::setCurrent(cwd.path());
    struct Case {
        QString in;
        QUrl out;
    };
    // Expected results: the relative "page.html" becomes an absolute file URL under cwd. The
    // backslashed "file:" form has its backslashes turned into slashes and is resolved against cwd
    // and then cleaned; for a cwd of /tmp/abc it gives /tmp/Help/help.html.
    const Case cases[] = {
        {QStringLiteral("https://example.org/a?b=1"), QUrl(QStringLiteral("https://example.org/a?b=1"))},
        {QStringLiteral("/tmp/x y.html"), QUrl::fromLocalFile(QStringLiteral("/tmp/x y.html"))},
        {QStringLiteral("file:///tmp/z.html"), QUrl(QStringLiteral("file:///tmp/z.html"))},
        {QStringLiteral("page.html"), QUrl::fromLocalFile(cwd.filePath(QStringLiteral("page.html")))},
        // The help address form: "file:" and a relative path with backslashes.
        {QStringLiteral("file:..\\Help\\help.html"),
         QUrl::fromLocalFile(QDir::cleanPath(cwd.path() + QStringLiteral("/../Help/help.html")))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Shell::toUrl(c.in), c.out) << c.in.toStdString();

    UrlCatcher catcher;
    // From here on, file URLs go to the catcher instead of a desktop application.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    EXPECT_TRUE(Shell::openDocument(QStringLiteral("/tmp/doc.txt")));
    // Text made only of blanks is refused and must not reach the handler at all.
    EXPECT_FALSE(Shell::openDocument(QStringLiteral("  ")));
    // The handler is removed before the check, so a failed expectation cannot leave it in place
    // for later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/doc.txt"))});
}

#include "shell_test.moc"
