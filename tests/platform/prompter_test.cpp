#include "prompter.h"
#include "scripted_prompter.h"

#include <QPrinter>
#include <gtest/gtest.h>

TEST(Prompter, ScriptAnswersInOrderAndRecordsEveryRequest)
{
    ScriptedPrompter script;
    script.push(Prompter::Answer::press(Prompter::No));
    script.push(Prompter::Answer::filesOf({QStringLiteral("/m/a.mml"), QStringLiteral("/m/b.mml")}));
    script.push(Prompter::Answer::fontOf(QFont(QStringLiteral("Monospace"), 14)));

    EXPECT_EQ(Prompter::message(nullptr, QString::fromUtf8("保存しますか？"), QStringLiteral("VexmoraEditor"),
                                Prompter::YesNoCancel, Prompter::Question),
              Prompter::No);

    Prompter::FileDialog open;
    open.title = QString::fromUtf8("ファイルを開く");
    open.filter = QStringLiteral("all (*.*)|*.*|text|*.txt");
    open.multiSelect = true;
    ASSERT_TRUE(Prompter::openFile(nullptr, open));
    EXPECT_EQ(open.files.size(), 2);
    EXPECT_EQ(open.fileName, QStringLiteral("/m/a.mml"));
    EXPECT_EQ(open.filterIndex, 1);

    QFont font;
    ASSERT_TRUE(Prompter::chooseFont(nullptr, font));
    EXPECT_EQ(font.pointSize(), 14);

    // Nothing left: answered as cancel, and counted.
    Prompter::FileDialog save;
    EXPECT_FALSE(Prompter::saveFile(nullptr, save));
    EXPECT_EQ(Prompter::message(nullptr, QStringLiteral("ok?")), Prompter::Ok);

    ASSERT_EQ(script.requests().size(), 5u);
    EXPECT_EQ(script.requests()[0].kind, Prompter::MessageBox);
    EXPECT_EQ(script.requests()[0].caption, QStringLiteral("VexmoraEditor"));
    EXPECT_EQ(script.requests()[0].buttons, Prompter::YesNoCancel);
    EXPECT_EQ(script.requests()[1].kind, Prompter::OpenFile);
    EXPECT_EQ(script.requests()[1].caption, QString::fromUtf8("ファイルを開く"));
    EXPECT_EQ(script.requests()[3].kind, Prompter::SaveFile);
    EXPECT_EQ(script.unexpected(), 2);
}

TEST(Prompter, ASingleFileDialogKeepsOneFileAndItsFilterChoice)
{
    ScriptedPrompter script;
    Prompter::Answer a = Prompter::Answer::filesOf({QStringLiteral("/x/1.txt"), QStringLiteral("/x/2.txt")});
    a.filterIndex = 2;
    script.push(a);
    Prompter::FileDialog d;
    d.filter = QStringLiteral("a|*.*|b|*.txt");
    ASSERT_TRUE(Prompter::openFile(nullptr, d));
    EXPECT_EQ(d.files, QStringList{QStringLiteral("/x/1.txt")});
    EXPECT_EQ(d.filterIndex, 2);
}

TEST(Prompter, WithoutAnAnswererAHeadlessRunNeverBlocks)
{
    ASSERT_EQ(Prompter::backend(), nullptr);
    EXPECT_EQ(Prompter::message(nullptr, QStringLiteral("x"), QString(), Prompter::YesNo), Prompter::No);
    EXPECT_EQ(Prompter::message(nullptr, QStringLiteral("x")), Prompter::Ok);
    Prompter::FileDialog d;
    EXPECT_FALSE(Prompter::openFile(nullptr, d));
    QFont f;
    EXPECT_FALSE(Prompter::chooseFont(nullptr, f));
    EXPECT_FALSE(Prompter::printDialog(nullptr, nullptr));
    QPrinter printer;
    int painted = 0;
    EXPECT_FALSE(Prompter::printDialog(nullptr, &printer, Prompter::PageRange{1, 2, 1, 2}));
    EXPECT_FALSE(Prompter::printPreview(nullptr, &printer, [&](QPrinter *) { ++painted; }));
    EXPECT_EQ(painted, 0);
}

// The print dialog hands its printer and pages to the answerer; a preview answered as printed
// paints onto the printer, a closed one paints nothing.
TEST(Prompter, PrintRequestsCarryThePrinterAndTheirPages)
{
    ScriptedPrompter script;
    script.push(Prompter::Answer::accept());
    script.push(Prompter::Answer::accept());
    script.push(Prompter::Answer::cancel());
    QPrinter printer;
    ASSERT_TRUE(Prompter::printDialog(nullptr, &printer, Prompter::PageRange{1, 3, 1, 3}));
    std::vector<QPrinter *> painted;
    EXPECT_TRUE(Prompter::printPreview(nullptr, &printer, [&](QPrinter *p) { painted.push_back(p); }));
    EXPECT_FALSE(Prompter::printPreview(nullptr, &printer, [&](QPrinter *p) { painted.push_back(p); }));
    EXPECT_EQ(painted, std::vector<QPrinter *>{&printer});
    ASSERT_EQ(script.requests().size(), 3u);
    const Prompter::Request &r = script.requests()[0];
    EXPECT_EQ(r.kind, Prompter::Print);
    EXPECT_EQ(r.printer, &printer);
    EXPECT_EQ(r.pages.from, 1);
    EXPECT_EQ(r.pages.to, 3);
    EXPECT_EQ(r.pages.min, 1);
    EXPECT_EQ(r.pages.max, 3);
    EXPECT_EQ(script.requests()[1].kind, Prompter::PrintPreview);
    EXPECT_EQ(script.requests()[1].printer, &printer);
}
