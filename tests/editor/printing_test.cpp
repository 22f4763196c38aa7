// Printing: each mode of the print window printed into a PDF file and read back with Debian's
// pdfinfo and pdftotext: the A4 pages offered and printed for texts of 0, 1, 170 and 171 lines,
// the confirmation of the editor's own print, the report's header and footers after its preview,
// Japanese text, a font too tall for a line a page, a machine without a printer, and a PDF file
// that is replaced only after a question and only by a whole print.
#include <QComboBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <map>

#include "cp932.h"
#include "editor_fixture.h"
#include "full_disk.h"
#include "toolwindows/print_window.h"

using namespace vexmora::editor;

namespace {

// Answers every box of a print: print and preview requests go into a PDF file, confirmations get
// `confirm`, save dialogs `saveAs`. Every request is recorded.
class PdfAnswerer : public ScopedPromptBackend {
  public:
    explicit PdfAnswerer(QString pdf) : pdf_(std::move(pdf)) {}
    Prompter::Result confirm = Prompter::Yes;
    bool acceptPrint = true;
    QString saveAs;
    std::vector<Prompter::Request> requests;

    Prompter::Answer answer(const Prompter::Request &r) override {
        requests.push_back(r);
        switch (r.kind) {
        case Prompter::Print:
        case Prompter::PrintPreview:
            if (!acceptPrint)
                return Prompter::Answer::cancel();
            r.printer->setOutputFileName(pdf_);
            return Prompter::Answer::accept();
        case Prompter::SaveFile:
            return saveAs.isEmpty() ? Prompter::Answer::cancel() : Prompter::Answer::file(saveAs);
        default:
            return Prompter::Answer::press(confirm);
        }
    }

  private:
    QString pdf_;
};

class Printing : public EditorSession {
  protected:
    QString pdf() const { return dir.filePath("out.pdf"); }
    PrintWindow *window() { return w->printWindow; }

    // Lines "行1", "行2"... with CRLF ends.
    static QByteArray numberedLines(int n) {
        QByteArray text;
        for (int k = 1; k <= n; ++k)
            text += Cp932::encode(QStringLiteral("行%1").arg(k)) + "\r\n";
        return text;
    }
    // The editor's font at a height of `pixels`, the A4 line count 1027 / pixels.
    void setFontPixels(int pixels) {
        QFont f = w->editor->font();
        f.setPixelSize(pixels);
        w->editor->setFont(f);
    }
    void printIn(QRadioButton *mode) {
        mode->setChecked(true);
        w->togglePrintWindow();
        ASSERT_TRUE(window()->isVisible());
        window()->printButton->click();
        EXPECT_FALSE(window()->isVisible());
    }
    static QString run(const QString &program, const QStringList &args) {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(30000))
            return QString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    int pdfPages() const {
        const QString info = run("pdfinfo", {pdf()});
        const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    QString pdfTitle() const {
        const auto m = QRegularExpression("Title:\\s+([^\\n]*)").match(run("pdfinfo", {pdf()}));
        return m.hasMatch() ? m.captured(1).trimmed() : QString();
    }
    // The text of one page (from 1), or of all pages.
    QString pdfText(int page = 0) const {
        QStringList args{"-layout"};
        if (page > 0)
            args << "-f" << QString::number(page) << "-l" << QString::number(page);
        return run("pdftotext", args << pdf() << "-");
    }
};

TEST_F(Printing, A4PagesForTextsAroundTheLineCountOfAPage) {
    start();
    struct Case {
        int lines, pages;
    };
    // A page of a 12-pixel font holds 1027 / 12 = 85 lines.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{170, 2}, Case{171, 3}}) {
        SCOPED_TRACE(c.lines);
        QFile::remove(pdf());
        setFontPixels(12);
        w->editor->setText(numberedLines(c.lines));
        PdfAnswerer answers(pdf());
        printIn(window()->a4Button);
        // Nothing is asked but the print dialog, which shows the pages and prints them all.
        ASSERT_EQ(answers.requests.size(), 1u);
        const Prompter::Request &r = answers.requests[0];
        EXPECT_EQ(r.kind, Prompter::Print);
        EXPECT_EQ(window()->a4Copy().linesPerPage(), 85);
        EXPECT_EQ(window()->a4Copy().lineCount(), c.lines);
        EXPECT_EQ(r.pages.from, 1);
        EXPECT_EQ(r.pages.min, 1);
        EXPECT_EQ(r.pages.to, c.pages);
        EXPECT_EQ(r.pages.max, c.pages);
        EXPECT_EQ(pdfPages(), c.pages);
        if (c.lines > 0) {
            EXPECT_TRUE(pdfText(1).contains("行1\n") || pdfText(1).contains("行1 "));
            EXPECT_TRUE(pdfText(c.pages).contains(QStringLiteral("行%1").arg(c.lines)));
        }
        if (c.lines == 171) {
            // Each page holds exactly its 85 lines.
            EXPECT_TRUE(pdfText(1).contains("行85"));
            EXPECT_FALSE(pdfText(1).contains("行86"));
            EXPECT_TRUE(pdfText(2).contains("行86"));
            EXPECT_TRUE(pdfText(2).contains("行170"));
        }
    }
}

TEST_F(Printing, A4PrintCancelledOrWithAFontTallerThanThePage) {
    start();
    w->editor->setText(numberedLines(3));
    {
        // A cancelled print dialog prints nothing.
        PdfAnswerer answers(pdf());
        answers.acceptPrint = false;
        printIn(window()->a4Button);
        EXPECT_FALSE(QFile::exists(pdf()));
    }
    // A font taller than an A4 page's 1027 pixels prints one line a page (at that size the glyphs
    // go into the file as outlines, so only the pages are counted).
    w->editor->setText("A\r\nB\r\nC\r\n");
    setFontPixels(1500);
    PdfAnswerer answers(pdf());
    printIn(window()->a4Button);
    EXPECT_EQ(window()->a4Copy().linesPerPage(), 1);
    ASSERT_EQ(answers.requests.size(), 1u);
    EXPECT_EQ(answers.requests[0].pages.max, 3);
    EXPECT_EQ(pdfPages(), 3);
}

TEST_F(Printing, EditorsOwnPrintAsksFirstAndPrintsJapaneseText) {
    start();
    w->editor->setText(Cp932::encode(QStringLiteral("<smf>\r\n// ドレミの歌　全角\r\n</smf>\r\n")));
    window()->printer().setOutputFileName(pdf());
    {
        PdfAnswerer answers(pdf());
        answers.confirm = Prompter::No;
        printIn(window()->plainButton);
        ASSERT_EQ(answers.requests.size(), 1u);
        EXPECT_EQ(answers.requests[0].text, "印刷を開始します。よろしいですか？");
        EXPECT_EQ(answers.requests[0].buttons, Prompter::YesNo);
        EXPECT_EQ(answers.requests[0].icon, Prompter::Question);
        EXPECT_FALSE(QFile::exists(pdf()));
    }
    PdfAnswerer answers(pdf());
    printIn(window()->plainButton);
    ASSERT_EQ(answers.requests.size(), 1u);
    EXPECT_EQ(pdfPages(), 1);
    EXPECT_EQ(pdfTitle(), "RichEdit1");
    const QString text = pdfText();
    EXPECT_TRUE(text.contains("<smf>"));
    EXPECT_TRUE(text.contains("ドレミの歌")) << text.toStdString();
    EXPECT_TRUE(text.contains("全角"));
    // The editor's own print pages by the printer's page: a long text takes several.
    w->editor->setText(numberedLines(400));
    printIn(window()->plainButton);
    EXPECT_GT(pdfPages(), 1);
    EXPECT_TRUE(pdfText().contains("行400"));
}

TEST_F(Printing, ReportShowsItsPreviewWithHeaderAndPageFooters) {
    const QString file = writeFile("曲の譜面.mml", numberedLines(150));
    start({file});
    ASSERT_EQ(w->editor->text(), numberedLines(150));
    const QDateTime before = QDateTime::currentDateTime();
    PdfAnswerer answers(pdf());
    printIn(window()->reportButton);
    ASSERT_EQ(answers.requests.size(), 1u);
    EXPECT_EQ(answers.requests[0].kind, Prompter::PrintPreview);
    EXPECT_EQ(window()->report().title, "File \"曲の譜面.mml\"");
    const int pages = pdfPages();
    ASSERT_GE(pages, 2);
    const QString first = pdfText(1);
    EXPECT_TRUE(first.contains("Printed " + before.toString("yyyy/MM/dd"))) << first.toStdString();
    EXPECT_TRUE(first.contains("File \"曲の譜面.mml\""));
    EXPECT_TRUE(first.contains("行1"));
    for (int k = 1; k <= pages; ++k)
        EXPECT_TRUE(pdfText(k).contains(QStringLiteral("Page%1").arg(k))) << k;
    // Only the first page carries the header.
    EXPECT_FALSE(pdfText(2).contains("Printed"));
    EXPECT_TRUE(pdfText(pages).contains("行150"));
}

TEST_F(Printing, ReportOfAnUntitledEmptyPage) {
    start();
    PdfAnswerer answers(pdf());
    printIn(window()->reportButton);
    EXPECT_EQ(window()->report().title, "File \"\"");
    EXPECT_EQ(pdfPages(), 1);
    EXPECT_TRUE(pdfText().contains("File \"\""));
    EXPECT_TRUE(pdfText().contains("Page1"));
}

// The print dialog offers neither a page range nor the selection: the A4 print shows its pages,
// and a print prints them all. So does the dialog of "設定".
TEST_F(Printing, ThePrintDialogOffersNoPageRangeAndNoSelection) {
    start();
    QPrinter printer(QPrinter::HighResolution);
    const Prompter::PageRange pages{1, 2, 1, 2};
    for (const Prompter::PageRange *shown : {static_cast<const Prompter::PageRange *>(nullptr), &pages}) {
        SCOPED_TRACE(shown ? "A4 pages" : "設定");
        std::unique_ptr<QPrintDialog> dialog(Prompter::newPrintDialog(w, &printer, shown));
        // The dialog's choices of pages, looked at while it runs, as the user sees them.
        std::map<std::string, bool> hidden;
        QTimer::singleShot(0, dialog.get(), [&] {
            for (const char *choice : {"gbPrintRange", "printSelection", "printCurrentPage"})
                if (auto *c = dialog->findChild<QWidget *>(QLatin1String(choice)))
                    hidden[choice] = c->isHidden();
            dialog->reject();
        });
        dialog->exec();
        ASSERT_FALSE(hidden.empty()) << "the dialog has none of its page choices";
        for (const auto &[choice, isHidden] : hidden)
            EXPECT_TRUE(isHidden) << choice << " is offered";
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintCurrentPage));
        if (shown) {
            EXPECT_EQ(dialog->fromPage(), 1);
            EXPECT_EQ(dialog->toPage(), 2);
        }
    }
}

TEST_F(Printing, WithoutAPrinterTheDialogOffersAPdfFileAndThePrintAsksForOne) {
    start();
    // The print dialog lists printing into a PDF file among its printers, installed or not.
    QPrinter printer(QPrinter::HighResolution);
    std::unique_ptr<QPrintDialog> dialog(Prompter::newPrintDialog(w, &printer, nullptr));
    dialog->show();
    QCoreApplication::processEvents();
    QStringList entries;
    for (QComboBox *box : dialog->findChildren<QComboBox *>())
        for (int k = 0; k < box->count(); ++k)
            entries << box->itemText(k);
    EXPECT_TRUE(entries.join('\n').contains("PDF")) << entries.join(", ").toStdString();
    dialog->reject();

    // A printer with no device behind it prints into a file the user names; no name, no print.
    // That is the printer a machine without any printer starts with.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        EXPECT_EQ(window()->printer().outputFormat(), QPrinter::PdfFormat);
    }
    w->editor->setText(numberedLines(2));
    window()->printer().setOutputFormat(QPrinter::PdfFormat);
    window()->printer().setOutputFileName(QString());
    window()->printer().setOutputFormat(QPrinter::PdfFormat);
    {
        PdfAnswerer answers(pdf());
        printIn(window()->plainButton);
        ASSERT_EQ(answers.requests.size(), 2u);
        EXPECT_EQ(answers.requests[1].kind, Prompter::SaveFile);
        EXPECT_FALSE(QFile::exists(pdf()));
    }
    PdfAnswerer answers(pdf());
    answers.saveAs = pdf();
    printIn(window()->plainButton);
    EXPECT_EQ(pdfPages(), 1);
    EXPECT_TRUE(pdfText().contains("行2"));

    // A file that cannot be written: the print names it and why, and nothing else happens.
    answers.requests.clear();
    const QString missing = dir.filePath("missing/folder/x.pdf");
    window()->printer().setOutputFileName(missing);
    printIn(window()->plainButton);
    ASSERT_EQ(answers.requests.size(), 2u);
    EXPECT_EQ(answers.requests[1].kind, Prompter::MessageBox);
    EXPECT_EQ(answers.requests[1].text,
              QStringLiteral("PDF ファイル「%1」を書き込めませんでした（%2）。「%1」は作られていません。")
                  .arg(missing, QString::fromLocal8Bit(std::strerror(ENOENT))));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(Printing, APdfFileIsReplacedOnlyWhenAskedAndOnlyByAWholePrint) {
    start();
    w->editor->setText(numberedLines(2));
    window()->printer().setOutputFormat(QPrinter::PdfFormat);
    window()->printer().setOutputFileName(pdf());
    const auto bytesOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const auto folderEntries = [this] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };
    {
        PdfAnswerer answers(pdf());
        printIn(window()->plainButton);
        ASSERT_EQ(answers.requests.size(), 1u); // the confirmation only: there was no file yet
    }
    ASSERT_EQ(pdfPages(), 1);
    const QByteArray first = bytesOf(pdf());

    w->editor->setText(numberedLines(400));
    {
        // The editor's own print, with the file named before, asks before it replaces the file;
        // "No" keeps it as it was. (The other modes name their file in the print dialog, which
        // asks itself.)
        QRadioButton *mode = window()->plainButton;
        std::vector<Prompter::Request> requests;
        auto answerer = std::make_unique<PromptAnswerer>([&](const Prompter::Request &r) {
            requests.push_back(r);
            if (r.kind == Prompter::MessageBox)
                return Prompter::Answer::press(
                    r.text.contains(QStringLiteral("置き換えますか")) ? Prompter::No : Prompter::Yes);
            r.printer->setOutputFileName(pdf());
            return Prompter::Answer::accept();
        });
        printIn(mode);
        answerer.reset();
        const auto asked = std::find_if(requests.begin(), requests.end(), [](const auto &r) {
            return r.kind == Prompter::MessageBox && r.text.contains(QStringLiteral("置き換えますか"));
        });
        ASSERT_NE(asked, requests.end());
        EXPECT_EQ(asked->text, QStringLiteral("「%1」は既に存在します。置き換えますか？").arg(pdf()));
        EXPECT_EQ(asked->buttons, Prompter::YesNo);
        EXPECT_EQ(asked + 1, requests.end()); // nothing is said after "No"
        EXPECT_EQ(bytesOf(pdf()), first);
        EXPECT_EQ(folderEntries(), QStringList{"out.pdf"});
    }

    // A disk that fills up during the print: the older file stays whole, no scrap is left beside
    // it, and the message says the old file is kept.
    QFile::setPermissions(pdf(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        PdfAnswerer answers(pdf());
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        printIn(window()->plainButton);
        ASSERT_EQ(answers.requests.size(), 3u);
        EXPECT_EQ(answers.requests[1].text,
                  QStringLiteral("「%1」は既に存在します。置き換えますか？").arg(pdf()));
        EXPECT_EQ(answers.requests[2].text,
                  QStringLiteral("PDF ファイル「%1」を書き込めませんでした（途中で書き込みが止まりました）。"
                                 "「%1」は以前のまま残っています。")
                      .arg(pdf()));
    }
    EXPECT_EQ(bytesOf(pdf()), first);
    EXPECT_EQ(folderEntries(), QStringList{"out.pdf"});

    // With room again, "Yes" replaces it with the whole new print, which keeps the file's permissions.
    {
        PdfAnswerer answers(pdf());
        printIn(window()->plainButton);
        ASSERT_EQ(answers.requests.size(), 2u);
    }
    EXPECT_GT(pdfPages(), 1);
    EXPECT_TRUE(pdfText().contains("行400"));
    EXPECT_EQ(QFile::permissions(pdf()), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(folderEntries(), QStringList{"out.pdf"});

    // A full disk with no older file leaves no file and says so.
    QFile::remove(pdf());
    {
        PdfAnswerer answers(pdf());
        FileSizeLimit limit(4096);
        printIn(window()->plainButton);
        ASSERT_EQ(answers.requests.size(), 2u);
        EXPECT_EQ(answers.requests[1].text,
                  QStringLiteral("PDF ファイル「%1」を書き込めませんでした（途中で書き込みが止まりました）。"
                                 "「%1」は作られていません。")
                      .arg(pdf()));
    }
    EXPECT_EQ(folderEntries(), QStringList{});
}

// A PDF file whose name is as long as the file system takes (255 bytes) is printed: the file the
// print goes into beside it has a name cut to fit.
TEST_F(Printing, APdfFileWithTheLongestNameIsPrinted) {
    start();
    w->editor->setText(numberedLines(2));
    const QString target = dir.filePath(QString(251, u'p') + ".pdf");
    window()->printer().setOutputFormat(QPrinter::PdfFormat);
    window()->printer().setOutputFileName(target);
    PdfAnswerer answers(target);
    printIn(window()->plainButton);
    ASSERT_EQ(answers.requests.size(), 1u) << answers.requests.back().text.toStdString(); // the confirmation
    EXPECT_TRUE(run("pdfinfo", {target}).contains(QRegularExpression("Pages:\\s+1\\n")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(target).fileName()});
}

// A PDF file that cannot be written where the file system is full: the print says that the file
// could not be written, where and why (the system's words), keeps an older file whole and leaves
// nothing beside it. Full two ways: a folder whose file system has no free inode left takes no new
// file though its disk has room, and a disk without room for the file.
TEST_F(Printing, APdfPrintOnAFullFileSystemSaysWhyAndKeepsTheOlderFile) {
    struct Case {
        const char *name;
        int inodes;
        int lines;
    };
    for (const Case c : {Case{"no free inode", 16, 2}, Case{"no free byte", 0, 400}}) {
        SCOPED_TRACE(c.name);
        FullFileSystem disk(dir.filePath(QString::fromLatin1(c.name)), c.inodes ? 1024 : 256, c.inodes);
        if (!disk.mounted())
            GTEST_SKIP() << disk.skipReason();
        start();
        w->editor->setText(numberedLines(c.lines));
        const QString target = disk.path("out.pdf");
        {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("older print");
        }
        if (c.inodes)
            disk.fillInodes();
        else
            disk.fill();
        const auto files = [&] { return QDir(disk.path(QString())).entryList(QDir::Files | QDir::Hidden); };
        const QStringList before = files();
        window()->printer().setOutputFormat(QPrinter::PdfFormat);
        window()->printer().setOutputFileName(target);
        PdfAnswerer answers(target);
        printIn(window()->plainButton);
        ASSERT_EQ(answers.requests.size(), 3u); // the confirmation, the replacement, the failure
        EXPECT_EQ(
            answers.requests[2].text,
            QStringLiteral("PDF ファイル「%1」を書き込めませんでした（%2）。「%1」は以前のまま残っています。")
                .arg(target, QString::fromLocal8Bit(std::strerror(ENOSPC))));
        EXPECT_EQ(readFile(target), "older print");
        EXPECT_EQ(files(), before);
        discard();
    }
}

// The user is asked once whether to replace a PDF file that exists: by the dialog that names it
// (the save dialog, or the print dialog, which asks before it accepts), never again by the print.
TEST_F(Printing, ReplacingAPdfFileIsAskedOnce) {
    start();
    w->editor->setText(numberedLines(2));
    for (QRadioButton *mode : {window()->plainButton, window()->a4Button, window()->reportButton}) {
        SCOPED_TRACE(mode->text().toStdString());
        {
            QFile old(pdf());
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("older print");
        }
        // No name yet: the editor's own print asks for one in a save dialog that asks before
        // replacing; the other modes take it from their print dialog.
        window()->printer().setOutputFormat(QPrinter::PdfFormat);
        window()->printer().setOutputFileName(QString());
        std::vector<Prompter::Request> requests;
        PromptAnswerer answerer([&](const Prompter::Request &r) {
            requests.push_back(r);
            if (r.kind == Prompter::SaveFile)
                return Prompter::Answer::file(pdf());
            if (r.kind == Prompter::MessageBox)
                return Prompter::Answer::press(Prompter::Yes);
            // The print dialog, also the one the preview prints through, names the file.
            r.printer->setOutputFileName(pdf());
            return Prompter::Answer::accept();
        });
        printIn(mode);
        QStringList asked;
        for (const Prompter::Request &r : requests) {
            if (r.kind == Prompter::SaveFile) {
                EXPECT_TRUE(r.file.overwritePrompt);
            } else if (r.kind == Prompter::MessageBox) {
                asked << r.text;
            }
        }
        EXPECT_FALSE(asked.join('\n').contains(QStringLiteral("置き換えますか")))
            << asked.join('\n').toStdString();
        EXPECT_EQ(pdfPages(), 1);
    }
}

TEST_F(Printing, PrintCommandTogglesTheWindowWhichKeepsItsMode) {
    start();
    PrintWindow *p = window();
    EXPECT_EQ(p->windowTitle(), "印刷");
    EXPECT_TRUE(p->plainButton->isChecked());
    w->action("print")->trigger();
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->focusWidget(), p->printButton);
    {
        // "設定" runs the print dialog on the window's printer and prints nothing.
        PdfAnswerer answers(pdf());
        p->setupButton->click();
        ASSERT_EQ(answers.requests.size(), 1u);
        EXPECT_EQ(answers.requests[0].kind, Prompter::Print);
        EXPECT_EQ(answers.requests[0].printer, &p->printer());
        EXPECT_FALSE(QFile::exists(pdf()));
        EXPECT_TRUE(p->isVisible());
    }
    p->reportButton->setChecked(true);
    EXPECT_FALSE(p->plainButton->isChecked());
    w->action("print")->trigger();
    EXPECT_FALSE(p->isVisible());
    SettingsStore ini(ToolWindow::settingsKey());
    EXPECT_FALSE(ini.ReadBool("Form17", "RadioButton1", true));
    EXPECT_FALSE(ini.ReadBool("Form17", "RadioButton2", true));
    EXPECT_TRUE(ini.ReadBool("Form17", "RadioButton3", false));
    // The next run comes up in the stored mode.
    discard();
    start();
    EXPECT_TRUE(window()->reportButton->isChecked());
    // "閉じる" hides it and gives the focus back to the editor.
    w->togglePrintWindow();
    window()->closeButton->click();
    EXPECT_FALSE(window()->isVisible());
}

} // namespace
