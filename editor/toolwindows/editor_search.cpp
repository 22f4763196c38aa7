/*
 * Turns search-field text into page bytes and runs finds, single replacements and replace-all on
 * the page shown in the main editor. Each operation reads the editor's text and selection as byte
 * offsets and finds matches through TextPattern or the free replaceAll. It then changes the
 * selection or text between the editor's lock and unlock. Every text change pushes an undo record
 * on model_.undo before the editor is touched. replaceNext builds on findForward, findBackward and
 * replaceSelection, and replaceAllReporting wraps replaceAll with held input and a status text.
 */
#include "editor_search.h"

#include <QTextCursor>

#include "cp932.h"
#include "input_hold.h"
#include "main_commands.h"
#include "model/editor_model.h"
#include "rich_edit.h"

namespace vexmora::editor {

// The page-size message is added only when limitReached is set; for example, count 3 without it
// gives "3個の置換を終了しました".
QString searchText::replaceCount(int count, bool limitReached) {
    QString text = QString::number(count) + QStringLiteral("個の置換を終了しました");
    if (limitReached)
        text += pageFull();
    return text;
}

// Every line-end form is turned into LF before encoding, so CR LF, a lone CR and Qt's paragraph
// separator all come out as one CR LF. Widening to CR LF only after the encoding keeps an existing
// CR LF from becoming CR CR LF. For example, "a\r\nb\rc" becomes "a\nb\nc" and then the bytes a CR
// LF b CR LF c.
QByteArray searchBytes(const QString &fieldText) {
    QString t = fieldText;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar(u'\r'), QChar(u'\n'));
    t.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    return Cp932::encode(t).replace("\n", "\r\n");
}

// The search field is checked first, so when both fields fail only the search message comes back.
// A null replacementField skips its check.
QString unusableFieldStatus(const QString &searchField, const QString *replacementField) {
    if (!Cp932::canEncode(searchField))
        return searchText::unusableSearch();
    if (replacementField && !Cp932::canEncode(*replacementField))
        return searchText::unusableReplacement();
    return {};
}

// The search starts at the byte just past the selection's end, so a selected match is stepped
// over. With an empty selection it starts at selStart.
qsizetype EditorSearch::findForward(const QByteArray &pattern, SearchOptions options) const {
    RichEdit *editor = commands_.editorControl();
    const QByteArray text = editor->text();
    return TextPattern(pattern, options)
        .findFirst(text, editor->selStart() + editor->selLength(), text.size());
}

// The range ends at selStart, so the bytes from the selection start onward take no part in the
// search.
qsizetype EditorSearch::findBackward(const QByteArray &pattern, SearchOptions options) const {
    RichEdit *editor = commands_.editorControl();
    return TextPattern(pattern, options).findLast(editor->text(), 0, editor->selStart());
}

// The end is set first and the start is set with KeepAnchor, so the anchor lies at the match end
// and the cursor at its start. For example, at 10 with length 3, the anchor is byte 13's document
// position and the cursor is byte 10's.
void EditorSearch::selectMatch(qsizetype at, int length) {
    RichEdit *editor = commands_.editorControl();
    QTextCursor c = editor->textCursor();
    c.setPosition(editor->byteToDoc(int(at + length), true));
    c.setPosition(editor->byteToDoc(int(at)), QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
}

// An upward hit is selected with select() and a downward one with selectMatch(), both inside
// lock/unlock. Visibility, focus and status are set on a hit or a miss, but the gutter is aligned
// only on a hit.
bool EditorSearch::find(const QByteArray &pattern, SearchOptions options, bool up) {
    RichEdit *editor = commands_.editorControl();
    const qsizetype at = up ? findBackward(pattern, options) : findForward(pattern, options);
    if (at >= 0) {
        editor->lock();
        if (up)
            editor->select(int(at), int(pattern.size()));
        else
            selectMatch(at, int(pattern.size()));
        editor->unlock();
    }
    editor->ensureCursorVisible();
    commands_.focusEditor();
    commands_.setStatus(at >= 0 ? searchText::found() : searchText::notFound());
    if (at >= 0)
        commands_.alignGutter();
    return at >= 0;
}

// The limit check uses the size after the swap: text 1000, selection 4 and replacement 10 give
// 1006, which is refused only above kMaxPageBytes. The undo record is pushed while selText still
// holds the old bytes.
bool EditorSearch::replaceSelection(const QByteArray &replacement) {
    RichEdit *editor = commands_.editorControl();
    const int start = editor->selStart();
    const int length = editor->selLength();
    if (editor->textLength() - length + replacement.size() > kMaxPageBytes) {
        commands_.setStatus(searchText::pageFull());
        return false;
    }
    model_.undo.push(EditKind::Pasted, commands_.shownPage(), editor->selText(), start,
                     int(replacement.size()), replacement, 1);
    commands_.undoRecordPushed();
    editor->replaceSelection(replacement);
    selectMatch(start, int(replacement.size()));
    return true;
}

EditorSearch::ReplaceStep EditorSearch::replaceNext(const QByteArray &pattern, const QByteArray &replacement,
                                                    SearchOptions options, bool up) {
    RichEdit *editor = commands_.editorControl();
    // A selection equal to the replacement counts as already replaced, so the click goes on to the
    // next match instead of replacing it again. An empty selection also goes on to search.
    if (editor->selLength() > 0 && editor->selText() != replacement) {
        if (!replaceSelection(replacement))
            return ReplaceStep::Refused;
        commands_.setStatus(searchText::replaced());
        commands_.focusEditor();
        return ReplaceStep::ReplacedSelection;
    }
    const qsizetype at = up ? findBackward(pattern, options) : findForward(pattern, options);
    if (at < 0) {
        editor->ensureCursorVisible();
        commands_.focusEditor();
        commands_.setStatus(searchText::replaceNotFound());
        return ReplaceStep::NotFound;
    }
    editor->lock();
    // replaceSelection takes selStart, selLength and selText from this selection, so the match
    // must be selected before that call.
    editor->select(int(at), int(pattern.size()));
    editor->unlock();
    editor->ensureCursorVisible();
    commands_.focusEditor();
    if (!replaceSelection(replacement))
        return ReplaceStep::Refused;
    commands_.setStatus(up ? searchText::replaceFound() : searchText::replaced());
    commands_.alignGutter();
    commands_.updateEditCommands();
    return ReplaceStep::Replaced;
}

ReplaceAllResult EditorSearch::replaceAll(const QByteArray &pattern, const QByteArray &replacement,
                                          SearchOptions options, bool up, const StopCheck &stop) {
    RichEdit *editor = commands_.editorControl();
    const int page = commands_.shownPage();
    ReplaceAllRequest request;
    request.pattern = pattern;
    request.replacement = replacement;
    request.options = options;
    request.direction = up ? SearchDirection::Up : SearchDirection::Down;
    request.from = editor->selStart();
    request.maxBytes = kMaxPageBytes;
    const QByteArray before = editor->text();
    // The run works on a copy of the text, and the editor is changed only afterwards by one
    // replace call.
    const ReplaceAllResult result = vexmora::editor::replaceAll(before, request, {}, stop);
    if (result.count > 0) {
        // The whole run is one record over the part between the first and the last replacement,
        // so that one undo takes back any number of replacements and the ring keeps the edits
        // made before it.
        const qsizetype start = result.changeStart;
        // For example, with replacements at old bytes 5 and 40, only the span from changeStart to
        // oldChangeEnd is recorded and replaced in the editor. The bytes outside that span stay
        // untouched.
        const QByteArray replaced = before.mid(start, result.oldChangeEnd - start);
        const QByteArray inserted = result.text.mid(start, result.newChangeEnd - start);
        model_.undo.push(EditKind::Pasted, page, replaced, int(start), int(inserted.size()), inserted, 1);
        editor->lock();
        editor->replace(int(start), int(replaced.size()), inserted);
        editor->setSelStart(int(result.caret));
        editor->unlock();
        commands_.undoRecordPushed();
    } else if (up) {
        editor->setSelStart(editor->selStart());
    }
    editor->ensureCursorVisible();
    commands_.focusEditor();
    return result;
}

void EditorSearch::replaceAllReporting(const QByteArray &pattern, const QByteArray &replacement,
                                       SearchOptions options, bool up) {
    ReplaceAllResult result;
    {
        InputHold hold;
        // Only a downward run gets a stop check, which polls hold.pollEscape(); an upward run gets
        // an empty StopCheck. The InputHold ends with its block, before the status is set.
        result = replaceAll(pattern, replacement, options, up,
                            up ? StopCheck() : StopCheck([&hold] { return hold.pollEscape(); }));
    }
    commands_.setStatus(result.found ? searchText::replaceCount(result.count, result.limitReached)
                                     : searchText::replaceNotFound());
    commands_.updateEditCommands();
}

} // namespace vexmora::editor
