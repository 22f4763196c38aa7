// The file commands on the real window, offscreen, with real files in a temporary folder and every box
// and dialog answered by the scripted prompter: new text and the templates, open, drop, re-open, project,
// save, save as and save all, with the faults they must not have.
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QTabBar>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <sys/stat.h>

#include "editor_fixture.h"
#include "full_disk.h"
#include "mainwindow/tag_highlighter.h"
#include "model/page_files.h"
#include "safe_file.h"

using namespace vexmora::editor;

namespace {

const QString kQuestion = QStringLiteral("テキストが保存されていません。クリアしてよろしいですか？");
// CP932 text as pages hold it: "ド", "表" (whose second byte is a backslash), CRLF, trailing blanks, a byte
// that CP932 cannot map, and a full-width blank.
const QByteArray kCp932 =
    QByteArray::fromHex("3c736d663e8368955c0d0a63206420652020") + "\r\n\x81\x40x q\x80\r\n";

class Files : public EditorSession {
  protected:
    void SetUp() override {
        EditorSession::SetUp();
        start();
    }
    QString tab(int i) const { return w->pageTabs->tabText(i); }
    const PageTable &pages() const { return w->pages; }
    // Puts text into the shown page as an edit.
    void edit(const QByteArray &text) {
        w->editor->setText(text);
        w->editor->setModified(true);
        w->updateEditCommands();
    }
    // Opens files into the window through the open command.
    void open(const QStringList &files) {
        ScriptedPrompter script;
        script.push(Prompter::Answer::filesOf(files));
        w->openFiles();
    }
    // The texts of the boxes a command showed (file dialogs left out).
    static QStringList boxes(const ScriptedPrompter &script) {
        QStringList texts;
        for (const auto &r : script.requests())
            if (r.kind == Prompter::MessageBox)
                texts << r.text;
        return texts;
    }
    static void chmodFile(const QString &path, int mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    }
};

// ---- new text and templates ---------------------------------------------------------------------------

TEST_F(Files, NewTextAsksBeforeClearingAModifiedPage) {
    open({writeFile("song.mml", "c d e")});
    edit("changed");
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::press(Prompter::No));
        w->action("newText")->trigger();
        ASSERT_EQ(script.requests().size(), 1u);
        EXPECT_EQ(script.requests()[0].text, kQuestion);
        EXPECT_EQ(w->editor->text(), "changed"); // No keeps the page
    }
    ScriptedPrompter script;
    script.push(Prompter::Answer::press(Prompter::Yes));
    w->action("newText")->trigger();
    EXPECT_TRUE(w->editor->isEmpty());
    EXPECT_FALSE(w->editor->modified());
    EXPECT_EQ(pages().pagePath[0], QString());
    EXPECT_EQ(pages().pageExtension[0], ".txt");
    EXPECT_EQ(tab(0), QString());
    EXPECT_EQ(w->windowTitle(), w->captionFileName);
    // An untitled page has no SMF file to write into whatever folder is current.
    EXPECT_EQ(pages().pageSmfPath[0], QString());
}

TEST_F(Files, TemplatesOpenBesideTheProgramAsUntitledPagesOfTheirSoundSource) {
    struct Case {
        const char *id, *file, *source;
    } cases[] = {
        {"newFantomText", "雛形Fantom.txt", "GM2"}, {"newSdText", "雛形SD.txt", "GM2"},
        {"newGm1Text", "雛形GM1.txt", "GM1"},       {"newGm2Text", "雛形GM2.txt", "GM2"},
        {"newGsText", "雛形GS.txt", "GS"},          {"newXgText", "雛形XG.txt", "XG"},
    };
    // Started from another folder: the templates are found from the program's own.
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        edit("unsaved");
        ScriptedPrompter script;
        script.push(Prompter::Answer::press(Prompter::Yes));
        w->action(c.id)->trigger();
        EXPECT_EQ(boxes(script), QStringList{kQuestion});
        const QByteArray expected =
            readFile(QCoreApplication::applicationDirPath() + "/" + QString::fromUtf8(c.file));
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(w->editor->text(), expected);
        EXPECT_EQ(w->soundSourceBox->currentText(), c.source);
        EXPECT_FALSE(w->editor->modified());
        EXPECT_EQ(pages().pagePath[0], QString());
        EXPECT_EQ(pages().pageSmfPath[0], QString());
        EXPECT_EQ(pages().pageExtension[0], ".mml");
        EXPECT_EQ(w->editor->selStart(), 0);
    }
    QDir::setCurrent(before);
}

// ---- open and drop ------------------------------------------------------------------------------------

TEST_F(Files, OpenPutsFilesInPagesAfterTheShownOne) {
    open(
        {writeFile("a.mml", "A"), writeFile("b.mml", "B"), writeFile("c.mml", "C"), writeFile("d.txt", "D")});
    ASSERT_EQ(w->pageCount(), 4); // the empty first page took the first file
    w->selectPage(1);
    ScriptedPrompter script;
    script.push(Prompter::Answer::filesOf({writeFile("x.mml", "X"), writeFile("y.MML", "Y")}));
    w->openFiles();
    ASSERT_EQ(script.requests().size(), 1u);
    const Prompter::FileDialog &d = script.requests()[0].file;
    EXPECT_EQ(script.requests()[0].caption, QStringLiteral("ファイルを開く"));
    EXPECT_TRUE(d.multiSelect);
    EXPECT_EQ(d.fileName, dir.filePath("b.mml"));
    ASSERT_EQ(w->pageCount(), 6);
    const char *tabs[] = {"a.mml", "b.mml", "x.mml", "y.MML", "c.mml", "d.txt"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(tab(i), tabs[i]);
    EXPECT_EQ(w->pageIndex(), 2);
    EXPECT_EQ(w->editor->text(), "X");
    EXPECT_EQ(pages().pageText[3], "Y");
    EXPECT_EQ(pages().pageExtension[3], ".mml");
    EXPECT_EQ(pages().pageBackupPath[3], dir.filePath("y.bak"));
    EXPECT_EQ(pages().pageSmfPath[3], dir.filePath("y.mid"));
    EXPECT_EQ(w->openDialogState.initialDir, dir.filePath("x.mml"));
    EXPECT_EQ(w->fileListerPattern, dir.path() + "/*.*");
    EXPECT_EQ(status(0), "File " + dir.filePath("x.mml"));
}

TEST_F(Files, DroppedFilesFollowTheShownPageWhichStaysShownWhenItWasTheOnlyOne) {
    edit("kept");
    const QStringList files = {writeFile("1.mml", "one"), writeFile("2.mml", "two"),
                               writeFile("3.mml", "three")};
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &f : files)
        urls << QUrl::fromLocalFile(f);
    mime.setUrls(urls);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject *>(w)->event(&drop);
    QCoreApplication::processEvents(); // the files open once the drop is over
    ASSERT_EQ(w->pageCount(), 4);
    EXPECT_EQ(w->pageIndex(), 0);
    EXPECT_EQ(w->editor->text(), "kept");
    EXPECT_TRUE(w->editor->modified());
    EXPECT_EQ(pages().pageText[1], "one");
    EXPECT_EQ(pages().pageText[3], "three");
    // With several pages, the first dropped file's page is shown.
    w->dropFiles({writeFile("4.mml", "four")});
    EXPECT_EQ(w->pageIndex(), 1);
    EXPECT_EQ(w->editor->text(), "four");
}

// Many files opened at once: all of them normally; Esc pressed while they open stops the command with the
// pages opened so far, whole, and the count told in the status bar.
TEST_F(Files, EscStopsOpeningManyFilesAndKeepsThePagesOpenedSoFar) {
    edit("kept");
    const auto manyFiles = [this](const QString &prefix, int n) {
        QStringList files;
        for (int i = 0; i < n; ++i)
            files << writeFile(QStringLiteral("%1%2.mml").arg(prefix).arg(i), QByteArray::number(i));
        return files;
    };
    const QStringList all = manyFiles("all", 500);
    {
        ScriptedPrompter script;
        w->dropFiles(all);
        EXPECT_TRUE(boxes(script).isEmpty());
    }
    ASSERT_EQ(w->pageCount(), 501);
    EXPECT_EQ(w->pageIndex(), 0);
    EXPECT_EQ(w->editor->text(), "kept");
    EXPECT_EQ(tab(500), "all499.mml");
    EXPECT_EQ(pages().pageText[500], "499");
    EXPECT_EQ(status(0), "File ");

    // Esc arrives through the event queue, as the user's key does, while the files open.
    const QStringList stopped = manyFiles("esc", 1500);
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &f : stopped)
        urls << QUrl::fromLocalFile(f);
    mime.setUrls(urls);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject *>(w)->event(&drop);
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(w, new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier));
    {
        ScriptedPrompter script;
        QCoreApplication::processEvents();
        EXPECT_TRUE(boxes(script).isEmpty());
    }
    const int opened = w->pageCount() - 501;
    ASSERT_GT(opened, 0);
    ASSERT_LT(opened, 1500);
    EXPECT_EQ(w->pageTabs->count(), w->pageCount());
    // The pages opened so far follow the shown page, whole; the first of them is shown.
    for (int k = 0; k < opened; ++k) {
        ASSERT_EQ(tab(1 + k), QStringLiteral("esc%1.mml").arg(k));
        ASSERT_EQ(pages().pagePath[size_t(1 + k)], dir.filePath(QStringLiteral("esc%1.mml").arg(k)));
    }
    EXPECT_EQ(pages().pageText[size_t(opened)], QByteArray::number(opened - 1));
    EXPECT_EQ(tab(1 + opened), "all0.mml");
    EXPECT_EQ(pages().pageText[size_t(1 + opened)], "0");
    EXPECT_EQ(w->pageIndex(), 1);
    EXPECT_EQ(w->editor->text(), "0");
    EXPECT_EQ(pages().pageText[0], "kept");
    EXPECT_EQ(status(0),
              QStringLiteral("ファイルを開くのを中止しました（%1 / 1500 個を開きました）").arg(opened));
}

TEST_F(Files, Cp932WithCrlfOpensAndSavesByteForByte) {
    const QString path = writeFile("song.mml", kCp932);
    open({path});
    EXPECT_EQ(w->editor->text(), kCp932);
    ScriptedPrompter script;
    script.push(Prompter::Answer::file(dir.filePath("copy.mml")));
    ASSERT_TRUE(w->savePageAs());
    EXPECT_EQ(readFile(dir.filePath("copy.mml")), kCp932);
    w->editor->setModified(true);
    ASSERT_TRUE(w->savePage());
    EXPECT_EQ(readFile(dir.filePath("copy.mml")), kCp932);
    EXPECT_EQ(readFile(path), kCp932);
}

TEST_F(Files, BytesTheUserDidNotEditAreSavedAsTheyWereRead) {
    // Each file is edited at `at` and saved three ways: a letter typed and taken back with
    // Backspace, a letter typed and undone, and Enter typed there (which inserts CR LF).
    const struct {
        const char *name;
        QByteArray bytes;
        int at;
    } cases[] = {
        {"LF", "line1\nline2\n", 5},
        {"lone CR", "line1\rline2\r", 5},
        {"mixed", "a\r\nb\nc\rd\n\n", 3},
        {"lone lead byte at the end", "\x82\xa0\x81", 3},
        {"lead byte before a break", "\x82\xa0\x81\nx\x81\r", 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("page.mml");
        RichEdit &e = *w->editor;
        const auto openAt = [&] {
            w->closeAllPages();
            writeFile("page.mml", c.bytes);
            open({path});
            ASSERT_EQ(e.text(), c.bytes);
            e.setSelStart(c.at);
        };
        openAt();
        QTest::keyClick(&e, Qt::Key_Z);
        QTest::keyClick(&e, Qt::Key_Backspace);
        ASSERT_TRUE(e.modified());
        ASSERT_TRUE(w->savePage());
        EXPECT_EQ(readFile(path).toHex(' '), c.bytes.toHex(' ')) << "typed and rubbed out";

        openAt();
        QTest::keyClick(&e, Qt::Key_Z);
        QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(w->savePage());
        EXPECT_EQ(readFile(path).toHex(' '), c.bytes.toHex(' ')) << "typed and undone";

        openAt();
        QTest::keyClick(&e, Qt::Key_Return);
        ASSERT_TRUE(w->savePage());
        const QByteArray entered = c.bytes.left(c.at) + "\r\n" + c.bytes.mid(c.at);
        EXPECT_EQ(readFile(path).toHex(' '), entered.toHex(' ')) << "Enter";
        // Switching pages away and back keeps them too.
        w->createPage();
        w->selectPage(w->pageIndex() - 1);
        EXPECT_EQ(e.text().toHex(' '), entered.toHex(' '));
    }
}

TEST_F(Files, WhatCannotBeReadIsRefusedAndLeavesThePageAsItWas) {
    open({writeFile("page.mml", "page text")});
    edit("page text, changed");
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    QDir(dir.path()).mkdir("folder");
    const QString big = writeFile("big.mml", QByteArray(kMaxPageBytes + 1, 'c'));
    const QString missing = dir.filePath("missing.mml");
    for (const QString &bad : {fifo, QStringLiteral("/dev/zero"), dir.filePath("folder"), big, missing}) {
        SCOPED_TRACE(bad.toStdString());
        for (int command = 0; command < 2; ++command) {
            ScriptedPrompter script;
            if (command == 0) {
                script.push(Prompter::Answer::filesOf({bad}));
                w->openFiles();
            } else {
                w->dropFiles({bad});
            }
            ASSERT_EQ(boxes(script).size(), 1);
            EXPECT_TRUE(boxes(script)[0].contains(bad)) << boxes(script)[0].toStdString();
            EXPECT_EQ(w->pageCount(), 1);
            EXPECT_EQ(w->editor->text(), "page text, changed");
            EXPECT_TRUE(w->editor->modified());
            EXPECT_EQ(pages().pagePath[0], dir.filePath("page.mml"));
        }
    }
    // A file of exactly the page size is taken whole.
    open({writeFile("full.mml", QByteArray(kMaxPageBytes, 'c'))});
    EXPECT_EQ(pages().pageText[1].size(), kMaxPageBytes);
}

TEST_F(Files, AtThePageLimitOpenDropAndProjectStopWithAMessageAndReplaceNothing) {
    while (w->pageCount() < kMaxPages)
        ASSERT_TRUE(w->createPage());
    edit("the last page's text");
    const QString a = writeFile("a.mml", "A");
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::filesOf({a}));
        w->openFiles();
        ASSERT_EQ(boxes(script).size(), 1);
        EXPECT_TRUE(boxes(script)[0].contains(QStringLiteral("ページ数が上限（2048）")))
            << boxes(script)[0].toStdString();
        EXPECT_EQ(w->editor->text(), "the last page's text");
        EXPECT_EQ(w->pageCount(), kMaxPages);
    }
    // An empty shown page takes the first file; the second finds no page.
    w->editor->setText(QByteArray());
    w->editor->setModified(false);
    ScriptedPrompter script;
    w->dropFiles({a, writeFile("b.mml", "B")});
    ASSERT_EQ(boxes(script).size(), 1);
    EXPECT_TRUE(boxes(script)[0].contains(dir.filePath("b.mml")));
    EXPECT_EQ(w->editor->text(), "A");
    EXPECT_EQ(w->pageCount(), kMaxPages);
    // A project goes into the shown page after the question; its include finds no page and replaces nothing.
    ScriptedPrompter project;
    project.push(Prompter::Answer::file(writeFile("song.mml", "<mtrk>#include \"a.mml\"")));
    w->openProject();
    ASSERT_EQ(boxes(project).size(), 1);
    EXPECT_TRUE(boxes(project)[0].contains(QStringLiteral("ページ数が上限（2048）")));
    EXPECT_EQ(w->pageCount(), kMaxPages);
    EXPECT_EQ(pages().pagePath[kMaxPages - 1], dir.filePath("song.mml"));
    EXPECT_EQ(pages().pageText[kMaxPages - 1], "<mtrk>#include \"a.mml\"");
    EXPECT_EQ(w->pageIndex(), 0);
}

TEST_F(Files, LongFileNamesHaveNoFixedLimit) {
    QString folder = dir.path();
    for (int i = 0; i < 6; ++i)
        folder += "/" + QString(100, QChar(u'd'));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/" + QString(200, QChar(u'n')) + ".mml";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("long");
    f.close();
    ASSERT_GT(path.size(), 514);
    w->dropFiles({path});
    EXPECT_EQ(w->editor->text(), "long");
    EXPECT_EQ(pages().pagePath[0], path);
}

// ---- read-only pages -----------------------------------------------------------------------------------

TEST_F(Files, ReadOnlyIsTheModeWithoutWriteBitAndSuchAFileIsNotOverwritten) {
    const QString path = writeFile("locked.mml", "locked");
    chmodFile(path, 0444);
    open({path});
    EXPECT_EQ(pages().pageFileAttributes[0] & kReadOnlyAttribute, kReadOnlyAttribute);
    edit("changed  ");
    w->options().trimOnSave = true;
    ScriptedPrompter script;
    EXPECT_FALSE(w->savePage());
    ASSERT_EQ(boxes(script).size(), 1);
    EXPECT_TRUE(boxes(script)[0].contains(path));
    EXPECT_EQ(readFile(path), "locked");
    EXPECT_EQ(w->editor->text(), "changed  "); // refused before the trim
    EXPECT_TRUE(w->editor->modified());
    EXPECT_TRUE(w->saveAction->isEnabled());
    chmodFile(path, 0644);
}

// ---- re-open --------------------------------------------------------------------------------------------

TEST_F(Files, ReopenReadsThePageFileAgainOrKeepsTheTextWhenCancelled) {
    const QString path = writeFile("song.mml", "on disk");
    open({path});
    {
        ScriptedPrompter script; // an untitled page has nothing to re-open: no dialog
        w->newText();
        w->reopenFile();
        EXPECT_TRUE(script.requests().empty());
    }
    open({path});
    edit("edited");
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::cancel());
        w->reopenFile();
        EXPECT_EQ(script.requests()[0].caption, QStringLiteral("ファイルを開き直す"));
        EXPECT_EQ(script.requests()[0].file.fileName, path);
        EXPECT_EQ(w->editor->text(), "edited");
        EXPECT_TRUE(w->editor->modified());
    }
    {
        // Whatever file the dialog names, the page's own file is read again.
        ScriptedPrompter script;
        script.push(Prompter::Answer::file(writeFile("other.mml", "other")));
        w->reopenFile();
        EXPECT_EQ(w->editor->text(), "on disk");
        EXPECT_FALSE(w->editor->modified());
    }
    // The file is gone: the page stays as it was.
    edit("edited again");
    QFile::remove(path);
    ScriptedPrompter script;
    script.push(Prompter::Answer::file(path));
    w->reopenFile();
    EXPECT_EQ(boxes(script).size(), 1);
    EXPECT_EQ(w->editor->text(), "edited again");
    EXPECT_TRUE(w->editor->modified());
}

// ---- projects -------------------------------------------------------------------------------------------

TEST_F(Files, AProjectOpensItsIncludesAndShowsPageZero) {
    QDir(dir.path()).mkpath("project");
    QDir(dir.path()).mkpath("current");
    writeFile("project/a.mml", "A");
    writeFile("project/b.mml", "B");
    writeFile("current/c.mml", "C");
    const QByteArray text = "<smf>\r\n<mtrk>\r\n#include \"a.mml\"\r\n/* #include \"b.mml\" */\r\n"
                            "#include <c.mml>\r\n<1>=c\r\n</mtrk>\r\n</smf>\r\n";
    const QString project = writeFile("project/song.mml", text);
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.filePath("current"));
    open({writeFile("0.txt", "zero"), writeFile("1.txt", "one"), writeFile("2.txt", "two"),
          writeFile("3.txt", "three")});
    w->selectPage(3);
    edit("unsaved");
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::press(Prompter::No));
        w->openProject();
        EXPECT_EQ(script.requests().size(), 1u); // the question, and no dialog after No
        EXPECT_EQ(w->editor->text(), "unsaved");
    }
    ScriptedPrompter script;
    script.push(Prompter::Answer::press(Prompter::Yes));
    script.push(Prompter::Answer::file(project));
    w->openProject();
    QDir::setCurrent(before);
    ASSERT_EQ(script.requests().size(), 2u);
    EXPECT_EQ(script.requests()[1].caption, QStringLiteral("プロジェクトを開く"));
    ASSERT_EQ(w->pageCount(), 6);
    EXPECT_EQ(pages().pageText[3], text);
    EXPECT_EQ(pages().pagePath[4], dir.filePath("project/a.mml"));
    EXPECT_EQ(pages().pageText[4], "A");
    EXPECT_EQ(pages().pagePath[5], dir.filePath("current/c.mml"));
    EXPECT_EQ(pages().pageExtension[4], QString()); // included pages are not highlighted
    EXPECT_EQ(pages().pageExtension[3], ".mml");
    EXPECT_EQ(w->pageIndex(), 0);
    EXPECT_EQ(w->editor->text(), "zero");
    EXPECT_EQ(w->openDialogState.initialDir, project);
}

TEST_F(Files, AProjectIncludeThatCannotBeReadEndsTheScanWithAMessage) {
    // A name longer than any fixed buffer: three long folders and a long file name.
    const QString folder =
        QString(200, QChar(u'p')) + "/" + QString(200, QChar(u'q')) + "/" + QString(200, QChar(u'r'));
    ASSERT_TRUE(QDir(dir.path()).mkpath(folder));
    const QString name = folder + "/" + QString(200, QChar(u'x')) + ".mml";
    writeFile(name, "long include");
    const QString project =
        writeFile("song.mml", "<mtrk>#include \"" + name.toUtf8() +
                                  "\"\r\n#include \"missing.mml\"\r\n#include \"later.mml\"");
    writeFile("later.mml", "later");
    ScriptedPrompter script;
    script.push(Prompter::Answer::file(project));
    w->openProject();
    ASSERT_EQ(boxes(script).size(), 1);
    EXPECT_TRUE(boxes(script)[0].contains(dir.filePath("missing.mml")));
    ASSERT_EQ(w->pageCount(), 2); // the project and the long-named include; nothing half set
    EXPECT_EQ(pages().pageText[1], "long include");
    EXPECT_EQ(w->pageIndex(), 0);
}

// ---- saving -----------------------------------------------------------------------------------------------

TEST_F(Files, SaveAsksANameForAnUntitledPageAndWritesOnlyChangedPages) {
    edit("new song");
    {
        ScriptedPrompter script;
        script.push(Prompter::Answer::cancel());
        EXPECT_FALSE(w->savePage());
        EXPECT_EQ(script.requests()[0].caption, QStringLiteral("ファイルを保存"));
        EXPECT_TRUE(script.requests()[0].file.fileName.isEmpty());
        EXPECT_TRUE(w->editor->modified());
    }
    ScriptedPrompter script;
    const QString path = dir.filePath("Song.MML");
    script.push(Prompter::Answer::file(path));
    EXPECT_TRUE(w->savePage());
    EXPECT_EQ(readFile(path), "new song");
    EXPECT_FALSE(w->editor->modified());
    EXPECT_EQ(tab(0), "Song.MML");
    EXPECT_EQ(pages().pageExtension[0], ".mml");
    EXPECT_EQ(pages().pageSmfPath[0], dir.filePath("Song.mid"));
    // Nothing changed: nothing written.
    QFile::remove(path);
    EXPECT_TRUE(w->savePage());
    EXPECT_FALSE(QFile::exists(path));
    // Save as writes also an unchanged page.
    script.push(Prompter::Answer::file(dir.filePath("as.mml")));
    EXPECT_TRUE(w->savePageAs());
    EXPECT_EQ(readFile(dir.filePath("as.mml")), "new song");
}

TEST_F(Files, SavingAnUntitledPageUnderANameColoursItByTheNewExtension) {
    w->options().highlightMml = true;
    edit("<smf>\r\nc d e\r\n</smf>");
    const auto tagColoured = [this] {
        return w->highlighter->formatAt(1).hasProperty(QTextFormat::ForegroundBrush);
    };
    ASSERT_FALSE(tagColoured()) << "an untitled page is plain text";
    ScriptedPrompter script;
    script.push(Prompter::Answer::file(dir.filePath("new1.mml")));
    ASSERT_TRUE(w->savePage());
    EXPECT_EQ(pages().pageExtension[0], ".mml");
    EXPECT_TRUE(tagColoured());
    EXPECT_FALSE(w->editor->modified());
}

TEST_F(Files, BackupCopyAndTrailingBlanksOptions) {
    open({writeFile("song.mml", "old")});
    w->options().backupCopy = true;
    w->options().trimOnSave = true;
    edit("c d e  \r\n\tf g\t\r\n\x81\x40\r\nend ");
    ASSERT_TRUE(w->savePage());
    const QByteArray trimmed("c d e\r\n\tf g\r\n\x81\x40\r\nend");
    EXPECT_EQ(readFile(dir.filePath("song.mml")), trimmed);
    EXPECT_EQ(readFile(dir.filePath("song.bak")), trimmed);
    EXPECT_EQ(w->editor->text(), trimmed); // what is shown is what was saved
    EXPECT_FALSE(w->editor->modified());
}

// A save writes the page and its ".bak" and nothing else: files beside it whose names look like
// temporary files (a user's notes and backups, another open page) stay as they were.
TEST_F(Files, SavingAPageChangesNoFileButThePageAndItsBackup) {
    const QStringList others = {".song.mml.bak.tmp", ".song.mml.1.tmp", ".song.mml.backup.tmp",
                                ".song.bak.x.tmp"};
    for (const QString &name : others)
        writeFile(name, name.toUtf8());
    open({writeFile("song.mml", "old"), writeFile(".song.mml.notes.tmp", "the other page")});
    ASSERT_EQ(w->pageCount(), 2);
    w->options().backupCopy = true;
    w->selectPage(0);
    edit("new");
    ASSERT_TRUE(w->savePage());
    EXPECT_EQ(readFile(dir.filePath("song.mml")), "new");
    EXPECT_EQ(readFile(dir.filePath("song.bak")), "new");
    EXPECT_EQ(readFile(dir.filePath(".song.mml.notes.tmp")), "the other page");
    for (const QString &name : others)
        EXPECT_EQ(readFile(dir.filePath(name)), name.toUtf8());
    QStringList expected = others;
    expected << ".song.mml.notes.tmp"
             << "song.bak"
             << "song.mml";
    expected.sort();
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, expected);
}

// A page whose name is as long as the file system takes (255 bytes) saves, with its ".bak".
TEST_F(Files, APageWithTheLongestNameSaves) {
    const QString stem = QString(251, u's');
    open({writeFile(stem + ".mml", "old")});
    w->options().backupCopy = true;
    edit("new");
    ScriptedPrompter script;
    EXPECT_TRUE(w->savePage());
    EXPECT_EQ(boxes(script), QStringList{});
    EXPECT_EQ(readFile(dir.filePath(stem + ".mml")), "new");
    EXPECT_EQ(readFile(dir.filePath(stem + ".bak")), "new");
    EXPECT_FALSE(w->editor->modified());
}

TEST_F(Files, AFailedWriteLeavesTheOldFileWholeAndThePageModified) {
    const QString path = writeFile("song.mml", "old text");
    open({path});
    edit("new text");
    auto full = std::make_unique<FileSizeLimit>();
    {
        ScriptedPrompter script;
        EXPECT_FALSE(w->savePage());
        ASSERT_EQ(boxes(script).size(), 1);
        EXPECT_TRUE(boxes(script)[0].contains(path));
    }
    EXPECT_EQ(readFile(path), "old text");
    EXPECT_TRUE(w->editor->modified());
    // The same through save all.
    {
        ScriptedPrompter script;
        EXPECT_FALSE(w->saveAllPages());
        EXPECT_EQ(boxes(script).size(), 1);
    }
    EXPECT_EQ(readFile(path), "old text");
    EXPECT_TRUE(w->editor->modified());
    // A failing ".bak" copy is reported under its own name and the page stays modified.
    full.reset();
    w->options().backupCopy = true;
    chmodFile(writeFile("song.bak", "old backup"), 0444);
    ScriptedPrompter script;
    EXPECT_FALSE(w->savePage());
    ASSERT_EQ(boxes(script).size(), 1);
    EXPECT_TRUE(boxes(script)[0].contains(dir.filePath("song.bak")));
    EXPECT_EQ(readFile(dir.filePath("song.bak")), "old backup");
    EXPECT_TRUE(w->editor->modified());
}

TEST_F(Files, SaveAllWritesEveryModifiedPageAndKeepsTheShownOne) {
    open({writeFile("a.mml", "a"), writeFile("b.mml", "b"), writeFile("locked.mml", "locked")});
    chmodFile(dir.filePath("locked.mml"), 0444);
    w->selectPage(0);
    edit("a  ");
    w->selectPage(1);
    edit("b  ");
    w->selectPage(2);
    edit("locked, changed");
    ASSERT_TRUE(w->createPage());
    edit("untitled");
    w->selectPage(0);
    w->options().trimOnSave = true;
    ScriptedPrompter script;
    script.push(Prompter::Answer::press(Prompter::Yes)); // go on after the locked page
    script.push(Prompter::Answer::cancel());             // the untitled page's name
    EXPECT_FALSE(w->saveAllPages());
    QStringList texts = boxes(script);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(dir.filePath("locked.mml")));
    EXPECT_EQ(texts[1],
              QStringLiteral("2 / 4 個を保存しました。\n保存していないページは変更されたまま残っています。"));
    EXPECT_EQ(readFile(dir.filePath("a.mml")), "a");
    EXPECT_EQ(readFile(dir.filePath("b.mml")), "b");
    EXPECT_EQ(readFile(dir.filePath("locked.mml")), "locked");
    // The shown page is still page 0 with its own text; the others keep theirs, trimmed where saved.
    EXPECT_EQ(w->pageIndex(), 0);
    EXPECT_EQ(w->editor->text(), "a");
    EXPECT_FALSE(w->editor->modified());
    EXPECT_EQ(pages().pageText[1], "b");
    EXPECT_EQ(pages().pageModified[1], 0);
    EXPECT_EQ(pages().pageText[2], "locked, changed");
    EXPECT_EQ(pages().pageModified[2], 1);
    EXPECT_EQ(pages().pageText[3], "untitled");
    EXPECT_EQ(pages().pageModified[3], 1);
    // Each trim is an undo step of its own page: the first undo shows page 1, the next gives its blanks back.
    w->undo();
    EXPECT_EQ(w->pageIndex(), 1);
    w->undo();
    EXPECT_EQ(w->editor->text(), "b  ");
    w->undo();
    w->undo();
    EXPECT_EQ(w->pageIndex(), 0);
    EXPECT_EQ(w->editor->text(), "a  ");
    chmodFile(dir.filePath("locked.mml"), 0644);
}

// A disk that fills up during save all: at the first page that cannot be written the user is asked once
// whether to go on with the rest (Esc, as No, stops), and told at the end how many were saved. No page
// saved before is touched; every page not saved keeps its old file and stays modified.
TEST_F(Files, SaveAllOnADiskThatFillsUpAsksOnceAndTellsHowManyWereSaved) {
    // Pages 1 and 3 are too long for the disk's room, the others fit.
    const QByteArray longText(64, 'x');
    const auto textOf = [&](int k) {
        return k % 2 ? longText + QByteArray::number(k) : "new " + QByteArray::number(k);
    };
    const QString question = QStringLiteral("残り 3 個の保存を続けますか？");
    struct Case {
        const char *name;
        Prompter::Answer answer;
        QList<int> saved;
    } cases[] = {
        {"go on", Prompter::Answer::press(Prompter::Yes), {0, 2, 4}},
        {"stop", Prompter::Answer::press(Prompter::No), {0}},
        {"closed", Prompter::Answer::cancel(), {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        discard();
        start();
        QStringList files;
        for (int k = 0; k < 5; ++k)
            files << writeFile(QStringLiteral("%1-%2.mml").arg(QString::fromUtf8(c.name)).arg(k), "old");
        open(files);
        ASSERT_EQ(w->pageCount(), 5);
        w->selectPage(0);
        edit(textOf(0));
        for (int k = 1; k < 5; ++k) {
            w->pages.pageText[size_t(k)] = textOf(k);
            w->pages.pageModified[size_t(k)] = 1;
        }
        {
            FileSizeLimit full(32);
            ASSERT_TRUE(full.active());
            ScriptedPrompter script;
            script.push(c.answer);
            EXPECT_FALSE(w->saveAllPages());
            const QStringList texts = boxes(script);
            ASSERT_EQ(texts.size(), 2) << texts.join(u'|').toStdString();
            EXPECT_TRUE(texts[0].startsWith(QStringLiteral("ファイルを保存できません。\n") + files[1]))
                << texts[0].toStdString();
            EXPECT_TRUE(texts[0].endsWith(question)) << texts[0].toStdString();
            EXPECT_EQ(texts[1],
                      QStringLiteral(
                          "%1 / 5 個を保存しました。\n保存していないページは変更されたまま残っています。")
                          .arg(c.saved.size()));
        }
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            const bool done = c.saved.contains(k);
            EXPECT_EQ(pages().pageModified[size_t(k)], done ? 0 : 1);
            EXPECT_EQ(readFile(files[k]), done ? textOf(k) : QByteArray("old"));
        }
        EXPECT_EQ(w->pageIndex(), 0);
        EXPECT_EQ(w->editor->text(), textOf(0));
        EXPECT_TRUE(
            QDir(dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
        // With room again, a second save all saves the rest.
        ScriptedPrompter script;
        EXPECT_TRUE(w->saveAllPages());
        EXPECT_TRUE(boxes(script).isEmpty());
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(readFile(files[k]), textOf(k)) << k;
    }
}

// Saving many pages tells how far it is ("n / total") and Esc stops it between two pages: the pages saved
// until then are written and clean, the others untouched and still modified; a second save all saves them.
TEST_F(Files, SaveAllOfManyPagesShowsProgressAndEscStopsItBetweenPages) {
    QStringList files;
    for (int i = 0; i < kMaxPages; ++i)
        files << writeFile(QStringLiteral("p%1.mml").arg(i), "old");
    {
        ScriptedPrompter script;
        w->dropFiles(files);
        ASSERT_TRUE(boxes(script).isEmpty());
    }
    ASSERT_EQ(w->pageCount(), kMaxPages);
    w->selectPage(0);
    edit("new 0");
    for (int k = 1; k < kMaxPages; ++k) {
        w->pages.pageText[size_t(k)] = "new " + QByteArray::number(k);
        w->pages.pageModified[size_t(k)] = 1;
    }
    w->updateEditCommands();

    // Esc arrives through the event queue, as the user's key does, once the window is first served.
    QString progress;
    QTimer::singleShot(0, w, [&] {
        progress = status(0);
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(w, new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier));
    });
    ScriptedPrompter script;
    EXPECT_FALSE(w->saveAllPages());
    EXPECT_TRUE(boxes(script).isEmpty());
    const QRegularExpressionMatch shown =
        QRegularExpression(QStringLiteral("^ファイルを保存しています… (\\d+) / 2048（Esc で中止）$"))
            .match(progress);
    ASSERT_TRUE(shown.hasMatch()) << progress.toStdString();
    int saved = 0;
    while (saved < kMaxPages && pages().pageModified[size_t(saved)] == 0)
        ++saved;
    ASSERT_GE(saved, shown.captured(1).toInt());
    ASSERT_LT(saved, kMaxPages);
    for (int k = 0; k < kMaxPages; ++k) {
        SCOPED_TRACE(k);
        const bool done = k < saved;
        ASSERT_EQ(pages().pageModified[size_t(k)], done ? 0 : 1);
        ASSERT_EQ(readFile(files[k]), done ? "new " + QByteArray::number(k) : QByteArray("old"));
    }
    EXPECT_EQ(status(0), QStringLiteral("保存を中止しました（%1 / 2048 個を保存しました）").arg(saved));
    EXPECT_EQ(w->pageIndex(), 0);
    EXPECT_EQ(w->editor->text(), "new 0");

    EXPECT_TRUE(w->saveAllPages());
    for (int k = 0; k < kMaxPages; ++k)
        ASSERT_EQ(readFile(files[k]), "new " + QByteArray::number(k)) << k;
    EXPECT_TRUE(status(0).startsWith(QStringLiteral("File "))) << status(0).toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
}

// ---- where a conversion writes --------------------------------------------------------------------------

TEST_F(Files, AConversionNeverWritesAHiddenFileOrOverTheOpenedMidi) {
    const QByteArray song = "<smf><mthd>\"MThd\" $00$00$00$06 $00$01 $00$01 $01$E0</mthd>"
                            "<mtrk><1>=T120 c4</mtrk></smf>";
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    edit(song);
    w->convertPage();
    EXPECT_FALSE(QFile::exists(dir.filePath(".mid")));
    EXPECT_TRUE(status(0).contains(QStringLiteral("SMFファイルは書き出していません")))
        << status(0).toStdString();
    // A ".mid" file opened as text keeps its bytes.
    const QString midi = writeFile("song.mid", song);
    open({midi});
    w->convertPage();
    EXPECT_EQ(readFile(midi), song);
    // A page with its own name writes beside it.
    open({writeFile("tune.mml", song)});
    w->convertPage();
    EXPECT_TRUE(QFile::exists(dir.filePath("tune.mid")));
    QDir::setCurrent(before);
}

} // namespace

namespace {

class CommandLine : public EditorSession {};

TEST_F(CommandLine, AFileThatCannotBeReadIsReportedAndTheOthersOpen) {
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString a = writeFile("a.mml", "A");
    ScriptedPrompter script;
    start({fifo, a, QString(), writeFile("b.mml", "B")});
    ASSERT_EQ(script.requests().size(), 1u);
    EXPECT_TRUE(script.requests()[0].text.contains(fifo));
    ASSERT_EQ(w->pageCount(), 1); // the empty first page made way for a.mml; b.mml follows an empty argument
    EXPECT_EQ(w->editor->text(), "A");
    EXPECT_EQ(w->pages.pagePath[0], a);
}

} // namespace
