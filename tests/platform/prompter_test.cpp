/*
 * Tests Prompter's static calls for message boxes and for file, font and print dialogs. A
 * ScriptedPrompter answers each call with the next Answer pushed onto it and records a Request
 * describing the call. Once its answers run out, calls get a cancel-like or default reply and are
 * counted in unexpected(). With no answerer installed, backend() is null and each call returns a
 * default without blocking. The later tests build real QFileDialogs through newFileDialog, inspect
 * their child widgets by object name, and install Qt's Japanese translation for a while.
 */
#include "prompter.h"
#include "scripted_prompter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

#include "qt_translation.h"

TEST(Prompter, ScriptAnswersInOrderAndRecordsEveryRequest) {
    ScriptedPrompter script;
    // Answers are used in push order: No for the message, two files for the open dialog, then the
    // font.
    script.push(Prompter::Answer::press(Prompter::No));
    script.push(Prompter::Answer::filesOf({QStringLiteral("/m/a.mml"), QStringLiteral("/m/b.mml")}));
    script.push(Prompter::Answer::fontOf(QFont(QStringLiteral("Monospace"), 14)));

    EXPECT_EQ(Prompter::message(nullptr, QString::fromUtf8("保存しますか？"), QStringLiteral("VexmoraEditor"),
                                Prompter::YesNoCancel, Prompter::Question),
              Prompter::No);

    Prompter::FileDialog open;
    open.title = QString::fromUtf8("ファイルを開く");
    // The filter alternates description and pattern, split by '|': "all (*.*)" pairs with "*.*"
    // and "text" with "*.txt".
    open.filter = QStringLiteral("all (*.*)|*.*|text|*.txt");
    open.multiSelect = true;
    ASSERT_TRUE(Prompter::openFile(nullptr, open));
    EXPECT_EQ(open.files.size(), 2);
    EXPECT_EQ(open.fileName, QStringLiteral("/m/a.mml"));
    // Filter indexes count pairs from one, so 1 is the first description; the second pair gives 2
    // further down.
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
    // requests()[2] is the font request, which is left unchecked.
    EXPECT_EQ(script.requests()[3].kind, Prompter::SaveFile);
    EXPECT_EQ(script.unexpected(), 2);
}

TEST(Prompter, ASingleFileDialogKeepsOneFileAndItsFilterChoice) {
    ScriptedPrompter script;
    Prompter::Answer a = Prompter::Answer::filesOf({QStringLiteral("/x/1.txt"), QStringLiteral("/x/2.txt")});
    a.filterIndex = 2;
    script.push(a);
    Prompter::FileDialog d;
    d.filter = QStringLiteral("a|*.*|b|*.txt");
    ASSERT_TRUE(Prompter::openFile(nullptr, d));
    // Without multiSelect only the first answered file is kept, while the answer's filter index
    // passes through unchanged.
    EXPECT_EQ(d.files, QStringList{QStringLiteral("/x/1.txt")});
    EXPECT_EQ(d.filterIndex, 2);
}

TEST(Prompter, WithoutAnAnswererAHeadlessRunNeverBlocks) {
    // With no answerer, a YesNo question yields No and a plain message yields Ok. The dialogs
    // return false, and the preview never calls its painter.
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
    // PageRange takes from, to, min and max in that order, as the checks on the recorded request
    // below read them back.
    EXPECT_FALSE(Prompter::printDialog(nullptr, &printer, Prompter::PageRange{1, 2, 1, 2}));
    EXPECT_FALSE(Prompter::printPreview(nullptr, &printer, [&](QPrinter *) { ++painted; }));
    EXPECT_EQ(painted, 0);
}

// The print dialog hands its printer and pages to the answerer; a preview answered as printed
// paints onto the printer, a closed one paints nothing.
TEST(Prompter, PrintRequestsCarryThePrinterAndTheirPages) {
    ScriptedPrompter script;
    // The first answer accepts the print dialog, the second accepts a preview, which paints once,
    // and the third closes a preview, which paints nothing.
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

namespace {

// The names the file dialog lists in its folder now.
QStringList Listed(QFileDialog *dialog) {
    // The view is found by Qt's object name for the non-native dialog's list; with no such child
    // the list comes back empty, which the waits below treat as not ready yet.
    auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
    if (!view)
        return {};
    QStringList names;
    // The root index is the folder being shown; sorting makes the comparison independent of the
    // model's row order.
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names << view->model()->index(row, 0, root).data().toString();
    names.sort();
    return names;
}

} // namespace

// The player's and the editor's file dialogs: each description names its patterns itself, so it
// is shown once, and the dialog lists what its patterns match ("*.*" every file, one without a
// dot too).
TEST(Prompter, FileDialogsShowEachDescriptionOnceAndListWhatItsPatternMatches) {
    QTemporaryDir dir;
    // Opening for writing creates each file empty; "notes" has no dot, yet "*.*" is expected to
    // list it.
    for (const char *name : {"a.mid", "b.wav", "c.rtf", "notes"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Prompter::FileDialog d;
    d.initialDir = dir.path();
    d.filter = QString::fromUtf8(
        "すべてのファイル（*.*）|*.*|ＭＩＤＩファイル（*.mid）|*.mid|ＷＡＶファイル（*.wav）|*.wav");
    // The last argument picks an open dialog (false) or a save dialog (true); unique_ptr deletes
    // the returned dialog.
    std::unique_ptr<QFileDialog> dialog(Prompter::newFileDialog(nullptr, d, false));
    auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i)
        shown << types->itemText(i);
    // Each description appears once, with no pattern list appended, because it already names its
    // own patterns.
    EXPECT_EQ(shown,
              QString::fromUtf8("すべてのファイル（*.*）|ＭＩＤＩファイル（*.mid）|ＷＡＶファイル（*.wav）")
                  .split(u'|'));
    dialog->show();
    (void)QTest::qWaitFor(
        [&] {
            return Listed(dialog.get()) == QStringList({"a.mid", "b.wav", "c.rtf", "notes"});
        },
        5000);
    // The model fills in asynchronously, so qWaitFor polls for up to 5 s and its result is
    // ignored; the EXPECT reports any mismatch.
    EXPECT_EQ(Listed(dialog.get()), QStringList({"a.mid", "b.wav", "c.rtf", "notes"}));
    dialog->selectNameFilter(dialog->nameFilters().at(1));
    (void)QTest::qWaitFor([&] { return Listed(dialog.get()) == QStringList({"a.mid"}); }, 5000);
    EXPECT_EQ(Listed(dialog.get()), QStringList({"a.mid"}));
    // The second name filter maps back to pair index 2, so only a.mid is listed.
    EXPECT_EQ(Prompter::selectedFilterIndex(dialog.get(), d), 2);

    // A save dialog of the editor: a description with ASCII brackets of its own.
    d.filter = QString::fromUtf8(
        "すべてのファイル（*.*）|*.*|Ｗｏｒｄ文章(*.doc)|*.doc|リッチテキスト文章（*.rtf）|*.rtf");
    // Index 3 preselects the third description, the rtf one, which then becomes the combo's
    // current text and limits the list to c.rtf.
    d.filterIndex = 3;
    std::unique_ptr<QFileDialog> save(Prompter::newFileDialog(nullptr, d, true));
    types = save->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->itemText(1), QString::fromUtf8("Ｗｏｒｄ文章(*.doc)"));
    EXPECT_EQ(types->currentText(), QString::fromUtf8("リッチテキスト文章（*.rtf）"));
    save->show();
    (void)QTest::qWaitFor([&] { return Listed(save.get()) == QStringList({"c.rtf"}); }, 5000);
    EXPECT_EQ(Listed(save.get()), QStringList({"c.rtf"}));
}

// Qt's own texts read Japanese once the programs' translation is installed: the buttons of a
// question (the editor's close question has Yes, No and Cancel) and of the file dialogs.
TEST(Prompter, StandardButtonsAndDialogsSpeakJapanese) {
    // The returned translator belongs to the test. It is removed and deleted only after every text
    // is captured, so later tests see Qt's default language.
    QTranslator *translator = InstallQtJapanese(qApp);
    ASSERT_NE(translator, nullptr) << "Qt's Japanese translation is not installed (qt6-translations-l10n)";
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    auto text = [&](QMessageBox::StandardButton b) { return box.button(b)->text(); };
    const QString yes = text(QMessageBox::Yes), no = text(QMessageBox::No),
                  cancel = text(QMessageBox::Cancel);
    Prompter::FileDialog d;
    std::unique_ptr<QFileDialog> open(Prompter::newFileDialog(nullptr, d, false));
    std::unique_ptr<QFileDialog> save(Prompter::newFileDialog(nullptr, d, true));
    // An open dialog carries an Open button and a save dialog a Save button; the lambda reads
    // whichever one exists.
    auto accept = [](QFileDialog *dialog) {
        return dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)
                   ? dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->text()
                   : dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->text();
    };
    const QString openText = accept(open.get()), saveText = accept(save.get());
    QCoreApplication::removeTranslator(translator);
    delete translator;
    // startsWith leaves room for anything Qt's translation adds after the word.
    EXPECT_TRUE(yes.startsWith(QString::fromUtf8("はい"))) << yes.toStdString();
    EXPECT_TRUE(no.startsWith(QString::fromUtf8("いいえ"))) << no.toStdString();
    EXPECT_TRUE(cancel.startsWith(QString::fromUtf8("キャンセル"))) << cancel.toStdString();
    EXPECT_TRUE(openText.startsWith(QString::fromUtf8("開く"))) << openText.toStdString();
    EXPECT_TRUE(saveText.startsWith(QString::fromUtf8("保存"))) << saveText.toStdString();
}
