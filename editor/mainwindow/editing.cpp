// The editing commands of the main window and undo/redo: each command refuses a read-only page
// where it must, makes one undo record and one text change through EditCommands, and keeps the
// page state, the undo commands and the edit commands up to date.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QLocale>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextBlock>

#include "cp932.h"
#include "editor_text.h"
#include "editor_window.h"
#include "model/text_transforms.h"
#include "rich_edit.h"

namespace vexmora::editor {

namespace {

const char *const kUndoCommands[] = {"undo", "editorUndo", "undoButton"};
const char *const kRedoCommands[] = {"redo", "editorRedo", "redoButton"};

QString readOnlyMessage() { return QStringLiteral(" 書き込み禁止属性です"); }
void toClipboard(const QByteArray &bytes) {
    QString t = Cp932::decode(bytes);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QApplication::clipboard()->setText(t);
}

} // namespace

bool EditorWindow::refuseReadOnly() {
    const int p = pageIndex();
    if (p >= 0 && (pages.pageFileAttributes[size_t(p)] & 1)) {
        setStatus(readOnlyMessage());
        beep();
        editor->setReadOnly(true);
        // The caret keys still move on a read-only page.
        editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        return true;
    }
    editor->setReadOnly(false);
    return false;
}

void EditorWindow::updateUndoCommands() {
    for (const char *id : kUndoCommands)
        if (QAction *a = action(QString::fromLatin1(id)))
            a->setEnabled(undoRing.canUndo());
    for (const char *id : kRedoCommands)
        if (QAction *a = action(QString::fromLatin1(id)))
            a->setEnabled(undoRing.canRedo());
}

EditResult EditorWindow::runEdit(const std::function<EditResult(EditCommands &)> &command) {
    const int p = pageIndex();
    if (p < 0)
        return EditResult::Nothing;
    EditorText text(*editor);
    EditCommands commands(text, undoRing, p, kMaxPageBytes);
    // No redraw lock: nothing repaints before the event loop runs again, and a lock would
    // repaint the whole view afterwards instead of the lines that changed.
    const EditResult r = command(commands);
    if (r == EditResult::TooLarge) {
        setStatus(pageSizeLimitMessage());
        beep();
    }
    if (r == EditResult::Done) {
        updateUndoCommands();
        pages.pageModified[size_t(p)] = editor->modified() ? 1 : 0;
        editor->ensureCursorVisible();
        updateEditCommands();
    }
    editor->setFocus();
    return r;
}

void EditorWindow::runBlock(const EditCommands::BlockTransform &transform) {
    runEdit([&transform](EditCommands &c) { return c.block(transform); });
}

// ---- undo and redo ---------------------------------------------------------------------------

void EditorWindow::undo() {
    EditorText text(*editor);
    const UndoStep step = undoRing.undo(pageIndex(), text, kMaxPageBytes);
    finishUndoStep(step);
}

void EditorWindow::redo() {
    EditorText text(*editor);
    const UndoStep step = undoRing.redo(pageIndex(), text, kMaxPageBytes);
    finishUndoStep(step);
}

void EditorWindow::finishUndoStep(const UndoStep &step) {
    switch (step.what) {
    case UndoStep::Nothing:
        break;
    case UndoStep::Refused:
        setStatus(pageSizeLimitMessage());
        beep();
        break;
    case UndoStep::ShowPage:
        if (step.page < 0 || step.page >= pageCount()) {
            // The record's page no longer exists: nothing it says can be applied any more.
            undoRing.clear();
            break;
        }
        // The first click only shows the page the record belongs to; the next one applies it.
        showPage(step.page);
        editor->setSelStart(step.caret);
        break;
    case UndoStep::Applied: {
        const int p = pageIndex();
        editor->setModified(true);
        pages.pageModified[size_t(p)] = 1;
        pages.pageSelStart[size_t(p)] = editor->selStart();
        break;
    }
    }
    updateUndoCommands();
    editor->ensureCursorVisible();
    updateEditCommands();
    editor->setFocus();
}

// ---- clipboard and deletions -----------------------------------------------------------------

void EditorWindow::cut() {
    if (refuseReadOnly() || !editor->textCursor().hasSelection())
        return;
    const QByteArray selected = editor->selText();
    // The record is made before the text leaves for the clipboard.
    if (runEdit([](EditCommands &c) { return c.deleteSelection(); }) == EditResult::Done)
        toClipboard(selected);
}

void EditorWindow::copy() {
    if (!editor->textCursor().hasSelection())
        return;
    toClipboard(editor->selText());
    updateEditCommands();
}

void EditorWindow::paste() {
    if (refuseReadOnly())
        return;
    const QByteArray bytes = pageBytes(QApplication::clipboard()->text());
    runEdit([&bytes](EditCommands &c) { return c.paste(bytes); });
}

void EditorWindow::selectAllText() {
    if (editor->isEmpty())
        return;
    editor->selectAll();
    editor->setFocus();
}

void EditorWindow::deleteSelection() {
    if (refuseReadOnly())
        return;
    runEdit([](EditCommands &c) { return c.deleteSelection(); });
}

void EditorWindow::deleteLine() {
    if (refuseReadOnly())
        return;
    runEdit([](EditCommands &c) { return c.deleteLine(); });
}

void EditorWindow::deleteToLineEnd() {
    if (refuseReadOnly())
        return;
    runEdit([](EditCommands &c) { return c.deleteToLineEnd(); });
}

void EditorWindow::deleteFromLineStart() {
    if (refuseReadOnly())
        return;
    runEdit([](EditCommands &c) { return c.deleteFromLineStart(); });
}

void EditorWindow::backspace() {
    if (refuseReadOnly())
        return;
    runEdit([](EditCommands &c) { return c.backspace(); });
}

void EditorWindow::deleteForward() {
    if (refuseReadOnly())
        return;
    runEdit([](EditCommands &c) { return c.deleteForward(); });
}

void EditorWindow::duplicateLine() {
    if (refuseReadOnly())
        return;
    const int h = editor->hScroll();
    runEdit([](EditCommands &c) { return c.duplicateLine(); });
    editor->setHScroll(h);
}

void EditorWindow::insertDateStamp() {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    // The long time format of the desktop this stamp comes from is hours, minutes and seconds; the
    // locale's long format here would add the time zone's name.
    const QString stamp = QStringLiteral("/* DATE:") + locale.toString(now.date(), QLocale::ShortFormat) +
                          QStringLiteral(" TIME:") + now.time().toString(QStringLiteral("HH:mm:ss")) +
                          QStringLiteral(" */\r\n");
    const QByteArray bytes = pageBytes(stamp);
    runEdit([&bytes](EditCommands &c) { return c.insertText(bytes); });
}

void EditorWindow::removeTrailingBlanks() {
    const int p = pageIndex();
    if (p >= 0)
        removeTrailingBlanksOfPage(p);
}

bool EditorWindow::removeTrailingBlanksOfPage(int k) {
    if (k < 0 || k >= pageCount())
        return false;
    if (k != pageIndex()) {
        // A page that is not shown is trimmed in the page table, and its record carries its
        // own page, so undo first shows that page and then restores its text.
        ByteText text(pages.pageText[size_t(k)]);
        text.select(pages.pageSelStart[size_t(k)], 0);
        EditCommands commands(text, undoRing, k, kMaxPageBytes);
        if (commands.trimLineEnds() != EditResult::Done)
            return false;
        pages.pageText[size_t(k)] = text.bytes();
        pages.pageSelStart[size_t(k)] = text.selStart();
        pages.pageSelLength[size_t(k)] = 0;
        pages.pageModified[size_t(k)] = 1;
        updateUndoCommands();
        return true;
    }
    const int top = editor->firstVisibleLine();
    const bool done = runEdit([](EditCommands &c) { return c.trimLineEnds(); }) == EditResult::Done;
    if (done) {
        updateLineNumbers();
        refreshStatusBar();
        // The view stays where it was, the caret at the start of its line.
        const int caret = editor->selStart();
        if (editor->lineIndex(top) >= 0)
            editor->verticalScrollBar()->setValue(top);
        editor->setSelStart(caret);
    }
    return done;
}

// ---- block commands --------------------------------------------------------------------------

void EditorWindow::toLowerCase() {
    runBlock([](const QByteArray &b) { return vexmora::editor::toLowerCase(b); });
}
void EditorWindow::toUpperCase() {
    runBlock([](const QByteArray &b) { return vexmora::editor::toUpperCase(b); });
}
void EditorWindow::toHalfWidth() {
    runBlock([](const QByteArray &b) { return vexmora::editor::toHalfWidth(b); });
}
void EditorWindow::toFullWidth() {
    runBlock([](const QByteArray &b) { return vexmora::editor::toFullWidth(b); });
}
void EditorWindow::toHiragana() {
    runBlock([](const QByteArray &b) { return vexmora::editor::toHiragana(b); });
}
void EditorWindow::toKatakana() {
    runBlock([](const QByteArray &b) { return vexmora::editor::toKatakana(b); });
}
void EditorWindow::indentWithBlank() {
    runBlock([](const QByteArray &b) { return indentBlock(b, ' '); });
}
void EditorWindow::indentWithTab() {
    runBlock([](const QByteArray &b) { return indentBlock(b, '\t'); });
}
void EditorWindow::unindent() {
    runBlock([](const QByteArray &b) { return unindentBlock(b); });
}
void EditorWindow::commentOut() {
    runBlock([](const QByteArray &b) { return commentBlock(b); });
}
void EditorWindow::uncomment() {
    runBlock([](const QByteArray &b) { return uncommentBlock(b); });
}

void EditorWindow::indentByOption() {
    if (model_.options.tabToSpaces)
        indentWithBlank();
    else
        indentWithTab();
}

// ---- caret moves -----------------------------------------------------------------------------

EditorWindow::CaretPlace EditorWindow::caretPlace() const {
    const int caret = editor->docToByte(editor->textCursor().position());
    const int line = editor->lineFromChar(caret);
    return {caret, line, caret - editor->lineIndex(line), editor->lineLength(line)};
}

int EditorWindow::nextLineStart(int lineEnd) const {
    // Over the line break, as long as it is (CR LF, or a lone LF or CR of a page read so); at the
    // end of the text there is no next line. A row that the paragraph goes on from has no break
    // after it: the next row starts where it ends.
    const int paragraph = editor->paragraphFromChar(lineEnd);
    if (lineEnd != editor->paragraphIndex(paragraph) + editor->paragraphLength(paragraph))
        return lineEnd;
    const int next = editor->paragraphIndex(paragraph + 1);
    return next >= 0 ? next : lineEnd;
}

int EditorWindow::lineAboveEnd(int lineStart) const {
    const int paragraph = editor->paragraphFromChar(lineStart);
    if (lineStart == editor->paragraphIndex(paragraph) && paragraph > 0)
        return editor->paragraphIndex(paragraph - 1) + editor->paragraphLength(paragraph - 1);
    // A row of a wrapped paragraph: the row above ends where this one starts, and its end shows
    // the caret on the row above only before its last character (the blank it wrapped at).
    return editor->docToByte(std::max(editor->byteToDoc(lineStart) - 1, 0));
}

void EditorWindow::scrollPageUp() {
    editor->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    const int a = editor->lineIndex(editor->firstVisibleLine());
    if (editor->selStart() != a)
        editor->setSelStart(a);
}

void EditorWindow::scrollPageDown() {
    editor->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const int a = editor->lineIndex(editor->firstVisibleLine());
    if (editor->selStart() != a)
        editor->setSelStart(a);
}

void EditorWindow::scrollLineUp() {
    editor->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    const int first = editor->firstVisibleLine();
    const QTextCursor bottom = editor->cursorForPosition(QPoint(0, editor->viewport()->height() - 1));
    const int last = editor->lineFromChar(editor->docToByte(bottom.position()));
    const int b = editor->lineIndex(std::max(first, last - 1));
    if (editor->selStart() > b)
        editor->setSelStart(b);
}

void EditorWindow::scrollLineDown() {
    editor->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    const int a = editor->lineIndex(editor->firstVisibleLine());
    if (editor->selStart() < a)
        editor->setSelStart(a);
}

void EditorWindow::caretLeftByTab() {
    const CaretPlace c = caretPlace();
    const int w = model_.options.tabWidth;
    editor->setSelStart(c.column - w < 0 ? c.caret - c.column : c.caret - w);
}

void EditorWindow::caretRightByTab() {
    const CaretPlace c = caretPlace();
    const int w = model_.options.tabWidth;
    editor->setSelStart(c.lineLength < w + c.column ? c.caret - c.column + c.lineLength : c.caret + w);
}

void EditorWindow::skipToLineEnd() {
    const CaretPlace c = caretPlace();
    const int w = model_.options.tabWidth;
    if (c.column == c.lineLength && !editor->isEmpty())
        editor->setSelStart(nextLineStart(c.caret));
    else if (c.column + w < c.lineLength)
        editor->setSelStart(c.caret + w);
    else
        editor->setSelStart(c.caret - c.column + c.lineLength);
    editor->ensureCursorVisible();
}

void EditorWindow::skipToLineStart() {
    const CaretPlace c = caretPlace();
    const int w = model_.options.tabWidth;
    if (c.column == 0 && c.caret != 0)
        editor->setSelStart(lineAboveEnd(c.caret));
    else if (c.column - w < 0)
        editor->setSelStart(c.caret - c.column);
    else
        editor->setSelStart(c.caret - w);
    editor->ensureCursorVisible();
}

} // namespace vexmora::editor
