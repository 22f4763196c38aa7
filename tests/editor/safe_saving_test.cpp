// Nothing is lost when the disk is full or a file cannot be read: a failed save leaves the old
// file whole and the page modified and says why; settings and the tool-bar layout survive a
// failed write at close, told once; an unreadable file is not opened as an empty page; and a
// stored window size larger than the screen is taken into it.
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>

#include <cerrno>
#include <cstring>

#include "../platform/full_file_system.h"
#include "editor_fixture.h"
#include "safe_file.h"

using namespace vexmora::editor;

namespace {

QString editorKey() { return QStringLiteral("Software\\VexmoraEditor\\Editor"); }

// A page text of the given size in plain MML lines.
QByteArray pageText(int size, char note) {
    QByteArray text;
    while (text.size() < size)
        text += QByteArray("o4 l8 ") + note + note + note + "\r\n";
    return text.left(size);
}

class SafeSaving : public EditorSession {
  protected:
    void TearDown() override {
        SafeFile::setFaultHookForTests({});
        EditorSession::TearDown();
    }
};

// The full disk comes two ways: a real small file system filled up (as root), and a writer
// whose writes fail with ENOSPC (everywhere).
TEST_F(SafeSaving, ASaveOnAFullDiskLeavesTheOldFileAndThePageModified) {
    for (const bool real : {true, false}) {
        SCOPED_TRACE(real ? "a real full file system" : "writes that fail");
        const FullFileSystem disk(dir.filePath(real ? "small" : "plain"), 64);
        if (real && !disk.mounted()) {
            std::printf("skipped the real full disk: %s\n", disk.skipReason().c_str());
            continue;
        }
        if (!real)
            QDir().mkpath(dir.filePath("plain"));
        const QString path = disk.path("song.mml");
        const QByteArray old = pageText(10000, 'c');
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        start({path});
        w->editor->setText(pageText(16000, 'e'));
        w->editor->setModified(true);
        if (real)
            disk.fill();
        else
            makeWritesFailAsOnAFullDisk();
        {
            ScriptedPrompter script;
            script.push(Prompter::Answer::accept());
            EXPECT_FALSE(w->savePage());
            ASSERT_EQ(script.requests().size(), 1u);
            EXPECT_TRUE(script.requests()[0].text.contains(path));
            EXPECT_TRUE(script.requests()[0].text.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
                << script.requests()[0].text.toStdString();
        }
        EXPECT_EQ(readFile(path), old);
        EXPECT_TRUE(w->editor->modified());
        EXPECT_EQ(QDir(disk.path(QString())).entryList(QDir::Files | QDir::Hidden).size(), real ? 2 : 1);

        // With room again the same save goes through.
        disk.free();
        SafeFile::setFaultHookForTests({});
        EXPECT_TRUE(w->savePage());
        EXPECT_EQ(readFile(path), pageText(16000, 'e'));
        EXPECT_FALSE(w->editor->modified());
        discard();
    }
}

// At close the settings and "ToolBar.ini" are written; when that fails both files stay as they
// were and the user is told once.
TEST_F(SafeSaving, SettingsAndTheLayoutFileSurviveAFailedWriteAtClose) {
    for (const bool real : {true, false}) {
        SCOPED_TRACE(real ? "a real full file system" : "writes that fail");
        const FullFileSystem disk(dir.filePath(real ? "small" : "plain"), 256);
        if (real && !disk.mounted()) {
            std::printf("skipped the real full disk: %s\n", disk.skipReason().c_str());
            continue;
        }
        SettingsStore::setConfigRoot(disk.path("config"));
        start();
        ASSERT_TRUE(closeWindow());
        const QString iniPath = SettingsStore::fileForKey(editorKey());
        const QString layoutPath = QFileInfo(iniPath).dir().filePath("ToolBar.ini");
        const QByteArray ini = readFile(iniPath), layout = readFile(layoutPath);
        ASSERT_FALSE(ini.isEmpty());
        ASSERT_FALSE(layout.isEmpty());

        start();
        w->coolBar->moveBand(w->coolBar->indexOf("ToolBar8"), 1);
        w->soundSourceBox->setCurrentText("XG");
        if (real)
            disk.fill();
        else
            makeWritesFailAsOnAFullDisk();
        {
            ScriptedPrompter script;
            script.push(Prompter::Answer::accept());
            EXPECT_TRUE(closeWindow());
            ASSERT_EQ(script.requests().size(), 1u);
            EXPECT_TRUE(script.requests()[0].text.startsWith(QString::fromUtf8("設定を保存できません。")))
                << script.requests()[0].text.toStdString();
        }
        EXPECT_EQ(readFile(iniPath), ini);
        EXPECT_EQ(readFile(layoutPath), layout);
        disk.free();
        SafeFile::setFaultHookForTests({});
    }
}

TEST_F(SafeSaving, AFileThatOpensButCannotBeReadIsAnError) {
    ScriptedPrompter script;
    script.push(Prompter::Answer::accept());
    start({"/proc/self/mem"});
    ASSERT_EQ(script.requests().size(), 1u);
    EXPECT_TRUE(script.requests()[0].text.contains("/proc/self/mem"));
    EXPECT_EQ(w->pageCount(), 1);
    EXPECT_TRUE(w->pages.pagePath[0].isEmpty());
}

TEST_F(SafeSaving, AStoredSizeLargerThanTheScreenIsTakenIntoIt) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    {
        SettingsStore ini(editorKey());
        ini.WriteInteger("Form1", "InitPos", 2);
        ini.WriteInteger("Form1", "Left", area.left() + 20);
        ini.WriteInteger("Form1", "Top", area.top() + 30);
        ini.WriteInteger("Form1", "Width", area.width() + 500);
        ini.WriteInteger("Form1", "Height", 2147483647);
    }
    start();
    // The window's frame may add a few pixels around what is stored.
    const QRect g = w->geometry();
    EXPECT_TRUE(area.contains(g.topLeft())) << g.x() << "," << g.y();
    EXPECT_LE(g.width(), area.width());
    EXPECT_LE(g.height(), area.height());
}

} // namespace
