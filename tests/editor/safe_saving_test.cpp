// Nothing is lost when the disk is full or a file cannot be read: a failed save leaves the old
// file whole and the page modified and says why; settings and the tool-bar layout survive a
// failed write at close, told once; an unreadable file is not opened as an empty page; and a
// stored window size larger than the screen is taken into it.
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "editor_fixture.h"
#include "full_disk.h"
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

// A full disk two ways: the process's file-size limit, under which the system refuses every
// write (no root needed, so it always runs), and a real small file system filled up (root only;
// skipped with the reason otherwise).
struct FullDisk {
    QString folder;
    int err; // what a refused write says
    std::function<void()> fill, free;
};

class SafeSaving : public EditorSession {
  protected:
    // A save that finds no room leaves the old file and the page modified, says why, and goes
    // through once there is room again.
    void saveOnAFullDisk(const FullDisk &disk) {
        const QString path = disk.folder + "/song.mml";
        const QByteArray old = pageText(10000, 'c');
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        start({path});
        w->editor->setText(pageText(16000, 'e'));
        w->editor->setModified(true);
        disk.fill();
        {
            ScriptedPrompter script;
            script.push(Prompter::Answer::accept());
            EXPECT_FALSE(w->savePage());
            disk.free();
            ASSERT_EQ(script.requests().size(), 1u);
            EXPECT_TRUE(script.requests()[0].text.contains(path));
            EXPECT_TRUE(script.requests()[0].text.contains(QString::fromLocal8Bit(std::strerror(disk.err))))
                << script.requests()[0].text.toStdString();
        }
        EXPECT_EQ(readFile(path), old);
        EXPECT_TRUE(w->editor->modified());
        EXPECT_EQ(QDir(disk.folder).entryList(QDir::Files | QDir::Hidden), QStringList{"song.mml"});

        // With room again the same save goes through.
        EXPECT_TRUE(w->savePage());
        EXPECT_EQ(readFile(path), pageText(16000, 'e'));
        EXPECT_FALSE(w->editor->modified());
        discard();
    }

    // At close the settings and "ToolBar.ini" are written; when that fails both files stay as
    // they were and the user is told once.
    void closeOnAFullDisk(const FullDisk &disk) {
        settingsFolder.use(disk.folder + "/config");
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
        disk.fill();
        {
            ScriptedPrompter script;
            script.push(Prompter::Answer::accept());
            EXPECT_TRUE(closeWindow());
            disk.free();
            ASSERT_EQ(script.requests().size(), 1u);
            EXPECT_TRUE(script.requests()[0].text.startsWith(QString::fromUtf8("設定を保存できません。")))
                << script.requests()[0].text.toStdString();
        }
        EXPECT_EQ(readFile(iniPath), ini);
        EXPECT_EQ(readFile(layoutPath), layout);
    }

    FullDisk sizeLimit() {
        QDir().mkpath(dir.filePath("plain"));
        auto limit = std::make_shared<std::unique_ptr<FileSizeLimit>>();
        return {dir.filePath("plain"), EFBIG, [limit] { *limit = std::make_unique<FileSizeLimit>(); },
                [limit] { limit->reset(); }};
    }
};

TEST_F(SafeSaving, ASaveOnAFullDiskLeavesTheOldFileAndThePageModified) { saveOnAFullDisk(sizeLimit()); }

TEST_F(SafeSaving, ASaveOnARealFullFileSystemLeavesTheOldFileAndThePageModified) {
    const FullFileSystem disk(dir.filePath("small"), 64);
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    saveOnAFullDisk({dir.filePath("small"), ENOSPC, [&] { disk.fill(); }, [&] { disk.free(); }});
}

TEST_F(SafeSaving, SettingsAndTheLayoutFileSurviveAFailedWriteAtClose) { closeOnAFullDisk(sizeLimit()); }

TEST_F(SafeSaving, SettingsAndTheLayoutFileSurviveARealFullFileSystemAtClose) {
    const FullFileSystem disk(dir.filePath("small"), 256);
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    closeOnAFullDisk({dir.filePath("small"), ENOSPC, [&] { disk.fill(); }, [&] { disk.free(); }});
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
