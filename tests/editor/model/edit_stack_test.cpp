// The undo ring and the editing commands over a byte text: every command is one record and one
// change, one undo gives back the text byte for byte and one redo makes the change again.
#include <gtest/gtest.h>

#include "model/edit_stack.h"
#include "model/editing_commands.h"
#include "model/text_target.h"
#include "model/text_transforms.h"

using namespace vexmora::editor;

namespace {

// Page size limit handed to the commands and to undo and redo; no table case comes near it, so
// only tests with their own smaller limit meet a refusal.
constexpr int kLimit = 1048576;

// Commands are built from text and the stack, so both members are declared before commands and are
// initialized first; every command records on page 0.
struct Fixture {
    std::unique_ptr<EditStack> stack = std::make_unique<EditStack>();
    ByteText text;
    EditCommands commands{text, *stack, 0, kLimit};
    explicit Fixture(QByteArray initial, int selStart = 0, int selLength = 0) : text(std::move(initial)) {
        text.select(selStart, selLength);
    }
    // Undo and redo name page 0 as the page shown, the page the commands record, so they apply at
    // once instead of asking to show a page.
    UndoStep undo() { return stack->undo(0, text, kLimit); }
    UndoStep redo() { return stack->redo(0, text, kLimit); }
};

struct CommandCase {
    const char *name;
    QByteArray text;
    int selStart, selLength;
    std::function<EditResult(EditCommands &)> run;
    QByteArray after;
    EditKind kind;
    // After the undo most deletions and the pastes select the restored bytes, e.g. {4, 4} for the
    // line cd plus CRLF at offset 4, while typing, inserting, line breaks and the whole-text and
    // block edits leave a caret.
    TextSpan undoSelection; // where the selection stands after the undo
};

// Takes the indent that lineBreak keeps under auto-indent; no case reads it back.
QByteArray noIndent;

// ア = 83 41, あ = 82 A0; the texts mix CRLF, two-byte characters and a last line without a break.
const CommandCase kCases[] = {
    {"cut",
     "ab\x83\x41"
     "cd",
     1,
     3,
     [](EditCommands &c) { return c.deleteSelection(); },
     "acd",
     EditKind::Deleted,
     {1, 3}},
    {"paste over selection",
     "xy\r\nz",
     0,
     2,
     [](EditCommands &c) { return c.paste("12\x83\x41"); },
     "12\x83\x41\r\nz",
     EditKind::Pasted,
     {0, 2}},
    {"paste at caret",
     "ab",
     1,
     0,
     [](EditCommands &c) { return c.paste("\r\n"); },
     "a\r\nb",
     EditKind::Pasted,
     {1, 0}},
    {"delete line",
     "ab\r\ncd\r\nef",
     5,
     0,
     [](EditCommands &c) { return c.deleteLine(); },
     "ab\r\nef",
     EditKind::Deleted,
     {4, 4}},
    {"delete last line without break",
     "ab\r\ncd",
     5,
     0,
     [](EditCommands &c) { return c.deleteLine(); },
     "ab\r\n",
     EditKind::Deleted,
     {4, 2}},
    {"delete to line end",
     "ab\x83\x41\r\ncd",
     1,
     0,
     [](EditCommands &c) { return c.deleteToLineEnd(); },
     "a\r\ncd",
     EditKind::Deleted,
     {1, 3}},
    {"delete from line start",
     "ab\r\ncd\x83\x41"
     "e",
     8,
     0,
     [](EditCommands &c) { return c.deleteFromLineStart(); },
     "ab\r\ne",
     EditKind::DeleteLineStart,
     {8, 0}},
    {"backspace two-byte",
     "a\x83\x41",
     3,
     0,
     [](EditCommands &c) { return c.backspace(); },
     "a",
     EditKind::Deleted,
     {1, 2}},
    {"backspace line break",
     "a\r\nb",
     3,
     0,
     [](EditCommands &c) { return c.backspace(); },
     "ab",
     EditKind::Deleted,
     {1, 2}},
    {"delete forward",
     "a\x82\xa0"
     "b",
     1,
     0,
     [](EditCommands &c) { return c.deleteForward(); },
     "ab",
     EditKind::Deleted,
     {1, 2}},
    {"duplicate line",
     "ab\r\ncd",
     5,
     0,
     [](EditCommands &c) { return c.duplicateLine(); },
     "ab\r\ncd\r\ncd",
     EditKind::DuplicateLine,
     {5, 0}},
    {"date stamp over selection",
     "abc",
     1,
     1,
     [](EditCommands &c) { return c.insertText("/* D */\r\n"); },
     "a/* D */\r\nc",
     EditKind::Inserted,
     {1, 0}},
    {"type at caret",
     "ab",
     1,
     0,
     [](EditCommands &c) { return c.typeText("\x83\x41"); },
     "a\x83\x41"
     "b",
     EditKind::Inserted,
     {1, 0}},
    {"type over selection",
     "word",
     0,
     4,
     [](EditCommands &c) { return c.typeText("x"); },
     "x",
     EditKind::TypedOverSelection,
     {0, 0}},
    {"enter",
     "ab",
     1,
     0,
     [](EditCommands &c) { return c.lineBreak(false, noIndent); },
     "a\r\nb",
     EditKind::LineBreak,
     {1, 0}},
    {"enter over selection",
     "abc",
     1,
     1,
     [](EditCommands &c) { return c.lineBreak(false, noIndent); },
     "a\r\nc",
     EditKind::TypedOverSelection,
     {1, 0}},
    {"enter with auto-indent at line end",
     "\t  x\r\ny",
     4,
     0,
     [](EditCommands &c) { return c.lineBreak(true, noIndent); },
     "\t  x\r\n\t  \r\ny",
     EditKind::IndentedLineBreak,
     {4, 0}},
    {"enter with auto-indent inside a line",
     "\t  x",
     2,
     0,
     [](EditCommands &c) { return c.lineBreak(true, noIndent); },
     "\t \r\n x",
     EditKind::IndentedLineBreak,
     {2, 0}},
    {"trim line ends",
     "a  \r\nb\t\r\nc ",
     6,
     0,
     [](EditCommands &c) { return c.trimLineEnds(); },
     "a\r\nb\r\nc",
     EditKind::WholeText,
     {6, 0}},
    {"upper case",
     "ab\x82\x81",
     0,
     4,
     [](EditCommands &c) { return c.block([](const QByteArray &b) { return toUpperCase(b); }); },
     "AB\x82\x60",
     EditKind::Block,
     {0, 0}},
    {"full width grows",
     "x A1",
     1,
     3,
     [](EditCommands &c) { return c.block([](const QByteArray &b) { return toFullWidth(b); }); },
     "x\x81\x40\x82\x60\x82\x50",
     EditKind::Block,
     {1, 0}},
    {"indent lines",
     "a\r\nb\r\nc",
     0,
     6,
     [](EditCommands &c) { return c.block([](const QByteArray &b) { return indentBlock(b, '\t'); }); },
     "\ta\r\n\tb\r\nc",
     EditKind::Block,
     {0, 0}},
    {"uncomment",
     "x/*y*/",
     1,
     5,
     [](EditCommands &c) { return c.block([](const QByteArray &b) { return uncommentBlock(b); }); },
     "xy",
     EditKind::Block,
     {1, 0}},
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const CommandCase &c, std::ostream *os) { *os << c.name; }

class Command : public testing::TestWithParam<CommandCase> {};

TEST_P(Command, OneRecordOneUndoOneRedo) {
    const CommandCase &c = GetParam();
    Fixture f(c.text, c.selStart, c.selLength);
    ASSERT_EQ(c.run(f.commands), EditResult::Done);
    // Comparing hex strings with spaces shows each byte of a two-byte character when a case fails.
    EXPECT_EQ(f.text.bytes().toHex(' '), c.after.toHex(' '));
    // One command leaves current at 1, so exactly one record was pushed.
    ASSERT_EQ(f.stack->current, 1);
    EXPECT_EQ(f.stack->records[0].kind, c.kind);

    EXPECT_EQ(f.undo().what, UndoStep::Applied);
    EXPECT_EQ(f.text.bytes().toHex(' '), c.text.toHex(' '));
    EXPECT_EQ((TextSpan{f.text.selStart(), f.text.selLength()}), c.undoSelection);
    // With that single record undone nothing is left to undo and one step can be redone.
    EXPECT_FALSE(f.stack->canUndo());
    EXPECT_TRUE(f.stack->canRedo());

    EXPECT_EQ(f.redo().what, UndoStep::Applied);
    EXPECT_EQ(f.text.bytes().toHex(' '), c.after.toHex(' '));
    EXPECT_TRUE(f.stack->canUndo());
    EXPECT_FALSE(f.stack->canRedo());
    // And once more back, so a record stays good over several rounds.
    f.undo();
    EXPECT_EQ(f.text.bytes().toHex(' '), c.text.toHex(' '));
}

// Parameter names may hold only letters, digits and underscores, so every other character becomes
// an underscore: paste over selection becomes paste_over_selection.
INSTANTIATE_TEST_SUITE_P(EditCommands, Command, testing::ValuesIn(kCases), [](const auto &info) {
    std::string n = info.param.name;
    for (char &ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

// Each command that finds nothing to act on returns Nothing, pushes no record and leaves the page
// unmodified: here first with the caret at 0 and no selection, then at the very end of ab CRLF.
TEST(EditCommands, NothingToActOnRecordsNothing) {
    Fixture f("ab\r\n");
    EXPECT_EQ(f.commands.deleteSelection(), EditResult::Nothing); // nothing selected
    EXPECT_EQ(f.commands.backspace(), EditResult::Nothing);       // caret at 0
    EXPECT_EQ(f.commands.paste({}), EditResult::Nothing);
    EXPECT_EQ(f.commands.trimLineEnds(), EditResult::Nothing); // no trailing blanks
    f.text.select(4, 0);
    EXPECT_EQ(f.commands.deleteForward(), EditResult::Nothing); // at the end
    EXPECT_EQ(f.commands.block([](const QByteArray &b) { return uncommentBlock(b); }), EditResult::Nothing);
    Fixture empty("");
    EXPECT_EQ(empty.commands.deleteLine(), EditResult::Nothing);
    EXPECT_EQ(empty.commands.duplicateLine(), EditResult::Nothing);
    // Both counters still at 0 show that neither stack took a record.
    EXPECT_EQ(f.stack->current + empty.stack->current, 0);
    EXPECT_FALSE(f.text.modified());
}

TEST(EditCommands, TypingThreeLettersUndoesAndRedoesStepByStep) {
    Fixture f("");
    // Each letter is typed as its own command, so each becomes a record of its own.
    for (const char *k : {"a", "b", "c"})
        f.commands.typeText(k);
    EXPECT_EQ(f.text.bytes(), "abc");
    for (const char *expected : {"ab", "a", ""}) {
        f.undo();
        EXPECT_EQ(f.text.bytes(), expected);
    }
    EXPECT_FALSE(f.stack->canUndo());
    EXPECT_TRUE(f.stack->canRedo());
    // An undo past the first record reports Nothing and changes no text.
    EXPECT_EQ(f.undo().what, UndoStep::Nothing);
    for (int i = 0; i < 3; ++i)
        f.redo();
    EXPECT_EQ(f.text.bytes(), "abc");
    EXPECT_FALSE(f.stack->canRedo());
    EXPECT_EQ(f.redo().what, UndoStep::Nothing);
    EXPECT_EQ(f.text.bytes(), "abc");
}

TEST(EditCommands, APushAfterUndoEndsRedo) {
    Fixture f("");
    f.commands.typeText("a");
    f.commands.typeText("b");
    f.undo();
    // Typing after an undo sets top to current, dropping the undone b from the redo range.
    f.commands.typeText("x");
    EXPECT_EQ(f.text.bytes(), "ax");
    EXPECT_FALSE(f.stack->canRedo());
    EXPECT_EQ(f.stack->top, f.stack->current);
}

TEST(EditCommands, AutoIndentKeepsTheIndentForThePage) {
    Fixture f("\t x");
    QByteArray indent = "old";
    f.text.select(1, 0); // not at the line end: the kept indent stays as it was
    // A break inside the line splits it without copying an indent, giving tab, CRLF, space x.
    f.commands.lineBreak(true, indent);
    EXPECT_EQ(indent, "old");
    f.text.select(f.text.length(), 0);
    // At the end of the space-x line the break copies its leading space to the new line and stores
    // that space in indent.
    f.commands.lineBreak(true, indent);
    EXPECT_EQ(indent, " ");
    EXPECT_EQ(f.text.bytes(), "\t\r\n x\r\n ");
}

TEST(EditCommands, InputMethodTextIsOneStepBackToTheSelection) {
    // "word" was selected; the input method took it out and committed two kana in its place.
    Fixture f("a  b", 2, 0);
    // One call records the whole exchange: undo puts word back where the two kana stand, and redo
    // brings the kana back.
    ASSERT_EQ(f.commands.inputMethodText("word", 2, "\x82\xa0\x82\xa2"), EditResult::Done);
    EXPECT_EQ(f.text.bytes(), "a \x82\xa0\x82\xa2 b");
    const EditRecord &r = f.stack->records[0];
    EXPECT_EQ(r.kind, EditKind::InputMethod);
    EXPECT_EQ(r.start, 6);
    EXPECT_EQ(r.length, 4);
    f.undo();
    EXPECT_EQ(f.text.bytes(), "a word b");
    f.redo();
    EXPECT_EQ(f.text.bytes(), "a \x82\xa0\x82\xa2 b");
}

TEST(EditCommands, NoCommandGrowsAPagePastItsLimit) {
    auto stack = std::make_unique<EditStack>();
    ByteText text(QByteArray(10, 'x'));
    // Ten bytes under a limit of 12: a change may reach 12 bytes but never 13.
    EditCommands commands(text, *stack, 0, 12);
    text.select(10, 0);
    // abc would make 13 bytes; ab then makes exactly 12 and is taken, after which c, a CRLF break
    // or a duplicated line would each pass the limit.
    EXPECT_EQ(commands.paste("abc"), EditResult::TooLarge);
    EXPECT_EQ(commands.typeText("ab"), EditResult::Done);
    EXPECT_EQ(commands.typeText("c"), EditResult::TooLarge);
    QByteArray indent;
    EXPECT_EQ(commands.lineBreak(false, indent), EditResult::TooLarge);
    EXPECT_EQ(commands.duplicateLine(), EditResult::TooLarge);
    text.select(0, 2);
    // Full width turns each of the two selected single bytes into two, 14 bytes in all, so the
    // block is refused.
    EXPECT_EQ(commands.block([](const QByteArray &b) { return toFullWidth(b); }), EditResult::TooLarge);
    EXPECT_EQ(commands.paste("123"), EditResult::TooLarge); // two replaced by three: 13 bytes
    EXPECT_EQ(commands.paste("12"), EditResult::Done);
    EXPECT_EQ(stack->current, 2) << "refused commands record nothing";
    EXPECT_EQ(text.length(), 12);
}

TEST(EditStack, TheFirstClickOnlyShowsTheRecordsPage) {
    Fixture f("a");
    // A second set of commands records on page 2 into the same stack and text.
    EditCommands onPage2(f.text, *f.stack, 2, kLimit);
    f.text.select(1, 0);
    onPage2.typeText("b");
    // Asked while page 0 is shown, the first undo only names page 2 and caret 1, leaving text and
    // current as they are; the same undo with page 2 shown applies it.
    UndoStep step = f.stack->undo(0, f.text, kLimit); // page 0 is shown
    EXPECT_EQ(step.what, UndoStep::ShowPage);
    EXPECT_EQ(step.page, 2);
    EXPECT_EQ(step.caret, 1);
    EXPECT_EQ(f.text.bytes(), "ab");
    EXPECT_EQ(f.stack->current, 1);
    EXPECT_EQ(f.stack->undo(2, f.text, kLimit).what, UndoStep::Applied);
    EXPECT_EQ(f.text.bytes(), "a");
    EXPECT_EQ(f.stack->redo(0, f.text, kLimit).what, UndoStep::ShowPage);
    EXPECT_EQ(f.stack->redo(2, f.text, kLimit).what, UndoStep::Applied);
    EXPECT_EQ(f.text.bytes(), "ab");
}

TEST(EditStack, TheRingWrapsAndKeepsEveryRecordItStillHolds) {
    // Undo stays offered while the ring holds records, however often it passed slot 0: after any
    // number of pushes the newest kSize - 1 can be undone (the free slot is the next push's).
    for (const int pushes :
         {EditStack::kSize - 1, EditStack::kSize, EditStack::kSize + 2000, 2 * EditStack::kSize}) {
        SCOPED_TRACE(pushes);
        Fixture f("");
        for (int i = 0; i < pushes; ++i)
            f.commands.typeText("y");
        // current runs modulo kSize, so it wraps to slot 0 after kSize pushes.
        EXPECT_EQ(f.stack->current, pushes % EditStack::kSize);
        EXPECT_TRUE(f.stack->canUndo());
        EXPECT_FALSE(f.stack->canRedo());
        int undone = 0;
        while (f.undo().what == UndoStep::Applied)
            ++undone;
        // However many pushes, kSize - 1 undos apply: with 2 * kSize pushes the text keeps kSize +
        // 1 letters.
        EXPECT_EQ(undone, EditStack::kSize - 1);
        EXPECT_FALSE(f.stack->canUndo());
        EXPECT_EQ(f.text.bytes(), QByteArray(pushes - undone, 'y'));
        // And all of them forward again.
        int redone = 0;
        while (f.redo().what == UndoStep::Applied)
            ++redone;
        // Every undone record can be redone, giving back all the pushed letters.
        EXPECT_EQ(redone, undone);
        EXPECT_EQ(f.text.length(), pushes);
    }
}

TEST(EditStack, ClearEmptiesEverySlot) {
    Fixture f("");
    f.commands.typeText("abc");
    f.undo();
    // clear after an undo drops the pending redo too, so redo finds Nothing.
    f.stack->clear();
    EXPECT_EQ(f.stack->top, 0);
    EXPECT_EQ(f.stack->current, 0);
    for (const EditRecord &r : f.stack->records) {
        EXPECT_EQ(r.kind, EditKind::None);
        EXPECT_TRUE(r.editText.isEmpty());
    }
    EXPECT_EQ(f.redo().what, UndoStep::Nothing);
}

// A page changed without a record: every record kind is applied within the text, never past it.
TEST(EditStack, RecordsThatNoLongerFitAreClamped) {
    // Kinds 1 to 11 are each cast to EditKind; start 50 and length 40 lie past all three texts,
    // and start -7 lies before them.
    for (int k = 1; k <= 11; ++k) {
        for (const QByteArray &now : {QByteArray(), QByteArray("ab"), QByteArray("a\r\n\x83\x41")}) {
            EditRecord r;
            r.kind = EditKind(k);
            r.start = 50;
            r.length = 40;
            r.replacedText = "RR";
            r.editText = "EEE";
            r.blockText = "BBBB";
            for (const int start : {50, -7, 1}) {
                r.start = start;
                // Fresh copies for undo and redo so each applies to the same starting text.
                ByteText undoText(now), redoText(now);
                EXPECT_TRUE(applyUndo(r, undoText, kLimit));
                EXPECT_TRUE(applyRedo(r, redoText, kLimit));
                for (const ByteText *t : {&undoText, &redoText}) {
                    EXPECT_GE(t->selStart(), 0);
                    EXPECT_LE(t->selStart() + t->selLength(), t->length()) << "kind " << k;
                    // The bound allows the longest stored text, four bytes, plus two.
                    EXPECT_LE(t->length(), now.size() + 4 + 2) << "kind " << k;
                }
            }
        }
    }
}

TEST(EditStack, AnUndoThatWouldOutgrowThePageIsRefused) {
    Fixture f("abcdef", 0, 6);
    // Deleting all six bytes leaves a record that would put them back.
    f.commands.deleteSelection();
    f.text.replace(0, 0, "1234567890"); // changed without a record, now 10 bytes
    f.text.setModified(true);
    // The undo would put six bytes into ten, 16 over a limit of 12, so it is refused and leaves
    // text, current and the modified flag as they were.
    EXPECT_EQ(f.stack->undo(0, f.text, 12).what, UndoStep::Refused);
    EXPECT_EQ(f.text.bytes(), "1234567890");
    EXPECT_EQ(f.stack->current, 1);
    EXPECT_TRUE(f.text.modified()) << "a refused undo must not make a changed page look saved";
    EXPECT_TRUE(f.stack->canUndo());
    // The same for a redo that would outgrow the page.
    Fixture g("abcde");
    // A record of inserting abcde is pushed straight onto the stack; undoing it leaves an empty
    // text.
    g.stack->push(EditKind::Inserted, 0, {}, 0, 5, "abcde", 0);
    ASSERT_EQ(g.undo().what, UndoStep::Applied);
    g.text.replace(0, 0, "zzzzzzzzzz");
    g.text.setModified(true);
    // Redoing would put five bytes back into ten, 15 over 12, so it is refused.
    EXPECT_EQ(g.stack->redo(0, g.text, 12).what, UndoStep::Refused);
    EXPECT_EQ(g.text.bytes(), "zzzzzzzzzz");
    EXPECT_TRUE(g.text.modified());
}

} // namespace
