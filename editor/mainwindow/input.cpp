// The editor's keys, input-method text and double clicks. Every key that changes the text goes
// through a recorded command here, so the undo ring never falls out of step with the text: the
// editor control itself only moves the caret and shows a composition.
#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextCursor>

#include "cp932.h"
#include "editor_text.h"
#include "editor_window.h"
#include "model/text_transforms.h"
#include "rich_edit.h"
#include "toolwindows/tool_window.h"

namespace vexmora::editor {

namespace {

// Hands the editor's and its viewport's events to the window's handlers.
class EditorInputFilter : public QObject {
  public:
    explicit EditorInputFilter(EditorWindow *window) : QObject(window), w_(window) {}

    bool eventFilter(QObject *watched, QEvent *e) override {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            return w_->editorShortcutOverride(static_cast<QKeyEvent *>(e));
        case QEvent::KeyPress:
            hideSelectionWithoutFocus();
            return w_->editorKeyPress(static_cast<QKeyEvent *>(e));
        case QEvent::FocusIn:
            if (watched == w_->editor)
                hideSelectionWithoutFocus();
            return false;
        case QEvent::KeyRelease:
            w_->editorKeyRelease(static_cast<QKeyEvent *>(e));
            return false;
        case QEvent::InputMethod:
            return w_->editorInputMethod(static_cast<QInputMethodEvent *>(e));
        case QEvent::MouseButtonPress:
            if (watched != w_->editor)
                w_->editorMousePress();
            return false;
        case QEvent::MouseButtonDblClick:
            if (watched == w_->editor)
                return false;
            w_->editorMousePress();
            return w_->editorDoubleClick(static_cast<QMouseEvent *>(e));
        case QEvent::MouseButtonRelease:
            if (watched != w_->editor)
                w_->editorMouseRelease();
            return false;
        default:
            return false;
        }
    }

  private:
    // The editor hides its selection when it loses the focus, except while a search window is
    // shown: the match it found stays visible while the user works in the window.
    void hideSelectionWithoutFocus() {
        if (!w_->editor->hideSelection() && !ToolWindow::editorSelectionWanted())
            w_->editor->setHideSelection(true);
    }

    EditorWindow *w_;
};

} // namespace

void EditorWindow::installEditorInput() {
    auto *filter = new EditorInputFilter(this);
    editor->installEventFilter(filter);
    editor->viewport()->installEventFilter(filter);
    // The editor's pop-up menu is the window's own, whose entries are recorded commands; the
    // control's built-in menu would cut, paste and delete without a record.
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (QMenu *menu = popupMenu(QStringLiteral("editorPopup")); menu && !menu->isEmpty())
            menu->popup(editor->viewport()->mapToGlobal(at));
    });
}

bool EditorWindow::editorShortcutOverride(QKeyEvent *e) {
    // A key that one of the window's commands carries goes to that command, also where the
    // editor control would otherwise take it for its own editing (Ctrl+Z, Ctrl+Y, Ctrl+Left...).
    const QKeySequence pressed(e->keyCombination());
    for (const QList<QAction *> &owned : {actions(), editor->actions()}) {
        for (const QAction *a : owned) {
            if (a->isEnabled() && a->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
                e->ignore();
                return true;
            }
        }
    }
    return false;
}

bool EditorWindow::editorKeyPress(QKeyEvent *e) {
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier,
               alt = mods & Qt::AltModifier;
    undoRing.lastKeyCode = std::uint16_t(key & 0xFFFF);
    if (key == Qt::Key_Alt)
        return true;

    // ---- caret moves the editor refuses at the text's and lines' edges ----
    const bool arrow =
        key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    if (arrow && !ctrl && !alt) {
        const bool selection = editor->textCursor().hasSelection();
        const CaretPlace c = caretPlace();
        // The last line and the last line with text (the empty line after a final line break
        // does not count): with word wrap only the last paragraph's rows tell them, so no key
        // waits for the rows of the whole page to be counted.
        const int paragraphs = editor->paragraphCount();
        const bool endsWithBreak = paragraphs > 1 && editor->paragraphLength(paragraphs - 1) == 0;
        if (key == Qt::Key_Up && c.line == 0 && !selection)
            return true;
        if (key == Qt::Key_Down && (editor->isEmpty() || editor->isLastLine(c.line)))
            return true;
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && !model_.options.keepColumn) {
            // Setting the caret again makes the control forget the column it keeps over
            // shorter lines.
            QTextCursor cursor = editor->textCursor();
            const int pos = cursor.position();
            cursor.setPosition(cursor.anchor());
            cursor.setPosition(pos, QTextCursor::KeepAnchor);
            editor->setTextCursor(cursor);
        }
        if (key == Qt::Key_Right && c.column == c.lineLength &&
            editor->isLastLine(endsWithBreak ? c.line + 1 : c.line))
            return true;
        if (key == Qt::Key_Left && c.column == 0 && !shift && !selection &&
            model_.options.leftStopsAtLineStart)
            return true;
        if (key == Qt::Key_Right && c.column == c.lineLength && !shift && !selection &&
            model_.options.rightStopsAtLineEnd)
            return true;
    }

    // Every key that gets past these refusals shows the page's file again in place of what a
    // command reported; the other panels follow the text and the caret as they change.
    showPageFile();

    // ---- keys whose editing the control would do without a record ----
    switch (key) {
    case Qt::Key_Backspace: // Shift+Backspace as well: every deletion is recorded
        backspace();
        return true;
    case Qt::Key_Delete:
        if (ctrl && shift)
            deleteToLineEnd();
        else if (ctrl)
            deleteFromLineStart();
        else if (shift)
            cut();
        else
            deleteForward();
        return true;
    case Qt::Key_Insert:
        if (shift && !ctrl)
            paste();
        else if (ctrl && !shift)
            copy();
        return true;
    case Qt::Key_Backtab:
        caretLeftByTab();
        return true;
    case Qt::Key_F10:
        if (!mods) {
            duplicateLine();
            return true;
        }
        break;
    default:
        break;
    }
    if (ctrl && shift && !alt && key >= Qt::Key_F1 && key <= Qt::Key_F6) {
        void (EditorWindow::*const blocks[])() = {&EditorWindow::toLowerCase, &EditorWindow::toUpperCase,
                                                  &EditorWindow::toHalfWidth, &EditorWindow::toFullWidth,
                                                  &EditorWindow::toHiragana,  &EditorWindow::toKatakana};
        (this->*blocks[key - Qt::Key_F1])();
        return true;
    }
    if (ctrl && !alt) {
        switch (key) {
        case Qt::Key_Z:
            shift ? redo() : undo();
            return true;
        case Qt::Key_Y:
            deleteLine();
            return true;
        case Qt::Key_X:
            cut();
            return true;
        case Qt::Key_C:
            copy();
            return true;
        case Qt::Key_V:
            paste();
            return true;
        case Qt::Key_A:
            selectAllText();
            return true;
        case Qt::Key_D:
            deleteToLineEnd();
            return true;
        case Qt::Key_Tab:
            caretRightByTab();
            return true;
        case Qt::Key_Up:
            shift ? scrollPageUp() : scrollLineUp();
            return true;
        case Qt::Key_Down:
            shift ? scrollPageDown() : scrollLineDown();
            return true;
        case Qt::Key_Right:
            if (!shift) {
                skipToLineEnd();
                return true;
            }
            break;
        case Qt::Key_Left:
            if (!shift) {
                skipToLineStart();
                return true;
            }
            break;
        default:
            break;
        }
        // Word and line deletions of the control itself would change the text unrecorded.
        return e->matches(QKeySequence::DeleteEndOfLine) || e->matches(QKeySequence::DeleteStartOfWord) ||
               e->matches(QKeySequence::DeleteEndOfWord) || e->matches(QKeySequence::DeleteCompleteLine) ||
               (!e->text().isEmpty() && e->text().at(0).isPrint());
    }

    // ---- typed text ----
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool tab = key == Qt::Key_Tab;
    const QString typed = e->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    if (!enter && !tab && !printable)
        return false; // caret moves and keys without text go on to the control
    if (alt)
        return true; // a key the menus did not take inserts nothing
    if (refuseReadOnly())
        return true;
    const bool selection = editor->textCursor().hasSelection();
    if (key == Qt::Key_Space && selection) {
        indentWithBlank();
        return true;
    }
    if (tab && selection) {
        indentWithTab();
        return true;
    }
    if (tab && model_.options.tabToSpaces) {
        const QByteArray blanks = model_.options.tabSpaces();
        runEdit([&blanks](EditCommands &c) { return c.insertText(blanks); });
        return true;
    }
    if (enter) {
        const int p = pageIndex();
        if (p < 0)
            return true;
        QByteArray &indent = pages.pageIndent[size_t(p)];
        const bool autoIndent = model_.options.autoIndent;
        runEdit([&indent, autoIndent](EditCommands &c) { return c.lineBreak(autoIndent, indent); });
        return true;
    }
    const QByteArray bytes = tab ? QByteArray("\t") : pageBytes(typed);
    runEdit([&bytes](EditCommands &c) { return c.typeText(bytes); });
    return true;
}

void EditorWindow::editorKeyRelease(QKeyEvent *e) {
    if (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
        return;
    // The count, the caret's place and the size afresh: under word wrap the rows change also
    // without a change of the text (the window made narrower), and the key shows them again.
    refreshTextPanels();
    const int p = pageIndex();
    if (p >= 0) {
        pages.pageSelStart[size_t(p)] = editor->selStart();
        pages.pageModified[size_t(p)] = editor->modified() ? 1 : 0;
    }
    updateEditCommands();
}

void EditorWindow::editorMousePress() { showPageFile(); }

void EditorWindow::editorMouseRelease() {
    refreshTextPanels();
    const int p = pageIndex();
    if (p >= 0) {
        pages.pageSelStart[size_t(p)] = editor->selStart();
        pages.pageModified[size_t(p)] = editor->modified() ? 1 : 0;
    }
    updateEditCommands();
}

bool EditorWindow::editorInputMethod(QInputMethodEvent *e) {
    if (forwardingInput_)
        return false;
    const bool composing = !e->preeditString().isEmpty();
    if (options().caretDesign)
        shapeCaret(composing); // the composition shows once the control has taken the event
    const QString commit = e->commitString();
    const bool input = composing || !commit.isEmpty() || e->replacementLength() > 0;
    if (input && refuseReadOnly())
        return true;
    // A composition that starts over a selection takes the selection out of the text; it is
    // kept so that the committed text is recorded as replacing it, in one step.
    if (input && editor->textCursor().hasSelection()) {
        imeReplaced_ = editor->selText();
        imeStart_ = editor->selStart();
        editor->replaceSelection({});
    }
    if (commit.isEmpty() && e->replacementLength() == 0) {
        if (composing || imeStart_ < 0)
            return false; // the control shows the composition
        // The composition was given up: the control ends it first (it would take out a
        // selection), then the replaced selection comes back as it was.
        forwardingInput_ = true;
        QCoreApplication::sendEvent(editor, e);
        forwardingInput_ = false;
        editor->replace(imeStart_, 0, imeReplaced_);
        editor->select(imeStart_, int(imeReplaced_.size()));
        imeReplaced_.clear();
        imeStart_ = -1;
        return true;
    }
    // The text actually committed is what gets recorded.
    QByteArray replaced = imeReplaced_;
    int at = imeStart_ >= 0 ? imeStart_ : editor->selStart();
    if (e->replacementLength() > 0) {
        // The input method replaces text around the caret as well.
        const int caretDoc = editor->textCursor().position();
        const int a = editor->docToByte(caretDoc + e->replacementStart());
        const int b = editor->docToByte(caretDoc + e->replacementStart() + e->replacementLength());
        if (b > a && (a == at || b == at)) {
            const QByteArray around = editor->textRange(a, b - a);
            editor->replace(a, b - a, {});
            replaced = a == at ? replaced + around : around + replaced;
            at = a;
        }
    }
    imeReplaced_.clear();
    imeStart_ = -1;
    const QByteArray bytes = pageBytes(commit);
    const EditResult r = runEdit([&](EditCommands &c) { return c.inputMethodText(replaced, at, bytes); });
    if (r != EditResult::Done && !replaced.isEmpty()) {
        // Refused: the text stays as it was before the composition.
        editor->replace(at, 0, replaced);
        editor->select(at, int(replaced.size()));
    }
    // The control still needs the event for its composition state, without the commit.
    QInputMethodEvent rest(e->preeditString(), e->attributes());
    forwardingInput_ = true;
    QCoreApplication::sendEvent(editor, &rest);
    forwardingInput_ = false;
    return true;
}

bool EditorWindow::editorDoubleClick(QMouseEvent *e) {
    if (forwardingInput_ || e->button() != Qt::LeftButton || !model_.options.labelSelection)
        return false;
    // The control selects the word first; the label is widened from it.
    forwardingInput_ = true;
    QCoreApplication::sendEvent(editor->viewport(), e);
    forwardingInput_ = false;
    selectLabel();
    return true;
}

void EditorWindow::selectLabel() {
    const EditorText text(*editor);
    const TextSpan label = labelSelection(text, editor->selStart(), editor->selLength());
    editor->select(label.start, label.length);
}

} // namespace vexmora::editor
