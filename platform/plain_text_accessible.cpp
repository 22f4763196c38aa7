/*
 * Exposes a QPlainTextEdit to assistive technology: its text, caret and selection, where each
 * character is drawn, its format runs and edits, all read from the field's document and cursor.
 * Every offset a reader gives goes through cursorOver, which clamps it into 0..characterCount().
 * Geometry is worked out per block. layOut forces a block's layout to exist, and blockOrigin
 * places that layout in the viewport. characterRect, offsetAtPoint and scrollToSubstring build on
 * those two. Selection and caret changes are set on the field's own cursor, while edits go through
 * a cursor on its document.
 */
#include "plain_text_accessible.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace {

// The run's font, its colours drawn over the field's own.
QString describe(const QTextCharFormat &format) {
    // Any underline style other than NoUnderline counts as underlined; colours come straight from
    // the merged format's brushes.
    return accessibleTextAttributes(format.font(), format.underlineStyle() != QTextCharFormat::NoUnderline,
                                    format.foreground().color(), format.background().color());
}

// Lays the block out when it has not been yet, so that its rows exist.
void layOut(const QPlainTextEdit *edit, const QTextBlock &block) {
    // Called only for its side effect: computing the bounding rect makes the document layout lay
    // the block out, so block.layout() then has lines; the rect itself is discarded.
    edit->document()->documentLayout()->blockBoundingRect(block);
}

} // namespace

PlainTextEditAccessible::PlainTextEditAccessible(QPlainTextEdit *edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {}

// The constructor only accepts a QPlainTextEdit, so the static_cast holds for the widget this
// object was made for.
QPlainTextEdit *PlainTextEditAccessible::edit() const { return static_cast<QPlainTextEdit *>(widget()); }

// Hands out the two text interfaces this class implements; every other interface type is answered
// by the widget base.
void *PlainTextEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

// Read-only is read from the field on each query, and editable is always its opposite.
QAccessible::State PlainTextEditAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.multiLine = true;
    s.selectableText = true;
    s.readOnly = edit()->isReadOnly();
    s.editable = !s.readOnly;
    return s;
}

// Value is the whole plain text; every other kind (name, description and so on) comes from the
// widget base.
QString PlainTextEditAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return edit()->toPlainText();
    return QAccessibleWidget::text(t);
}

// ---- selection and caret ----

void PlainTextEditAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const {
    // The field has at most one selection, so only index 0 can report one; any other index, or no
    // selection, gives 0 and 0. selectionStart is the lower end whichever way the selection was
    // made.
    const QTextCursor c = edit()->textCursor();
    const bool has = selectionIndex == 0 && c.hasSelection();
    *startOffset = has ? c.selectionStart() : 0;
    *endOffset = has ? c.selectionEnd() : 0;
}
int PlainTextEditAccessible::selectionCount() const { return edit()->textCursor().hasSelection() ? 1 : 0; }
// The field holds a single selection, so adding one replaces the current one.
void PlainTextEditAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}
void PlainTextEditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex != 0)
        return;
    // clearSelection keeps the caret where it is; the cursor must be set back on the field for the
    // change to show.
    QTextCursor c = edit()->textCursor();
    c.clearSelection();
    edit()->setTextCursor(c);
}
void PlainTextEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    // Both ends are clamped, so a range past the end selects up to the text's end; a start after
    // the end gives a backward selection with the caret at `endOffset`.
    edit()->setTextCursor(cursorOver(startOffset, endOffset));
}
int PlainTextEditAccessible::cursorPosition() const { return edit()->textCursor().position(); }
void PlainTextEditAccessible::setCursorPosition(int position) {
    // An anchor equal to the position moves the caret and leaves nothing selected.
    edit()->setTextCursor(cursorOver(position, position));
}

// ---- text ----

QString PlainTextEditAccessible::text(int startOffset, int endOffset) const {
    // selectedText marks block breaks with U+2029; turning them into '\n' keeps one character per
    // line break, matching characterCount().
    return cursorOver(startOffset, endOffset).selectedText().replace(QChar::ParagraphSeparator, u'\n');
}
// The document counts a final paragraph separator that no caret can pass; it is dropped. Example:
// "ab\ncd" has a document count of 6, so this returns 5.
int PlainTextEditAccessible::characterCount() const { return edit()->document()->characterCount() - 1; }

// The anchor goes at `start` and the position at `end`, each clamped. Example: with 5 characters,
// cursorOver(3, 40) covers 3..5 and cursorOver(-2, 1) covers 0..1.
QTextCursor PlainTextEditAccessible::cursorOver(int start, int end) const {
    const int last = characterCount();
    QTextCursor c(edit()->document());
    c.setPosition(std::clamp(start, 0, last));
    c.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
    return c;
}

// ---- units ----

AccessibleTextUnits::Paragraph PlainTextEditAccessible::paragraphAt(int offset) const {
    // findBlock gives an invalid block for an offset outside the document; the paragraph is then
    // empty and starts at that offset.
    const QTextBlock block = edit()->document()->findBlock(offset);
    if (!block.isValid())
        return {offset, QString()};
    QString text = block.text();
    // Every block but the last ends in a line break, which is counted with it so that consecutive
    // paragraphs tile the text.
    if (block.next().isValid())
        text += u'\n';
    return {block.position(), text};
}

AccessibleTextUnits::Span PlainTextEditAccessible::rowAt(int offset) const {
    const QTextBlock block = edit()->document()->findBlock(offset);
    // Outside the document the row is a single character at the offset.
    if (!block.isValid())
        return {offset, offset + 1};
    layOut(edit(), block);
    // A block's length includes its separator; the last block's separator is the hidden final one,
    // so it is left out. Example: blocks "ab" and "cd" give an end of 3 for the first (break
    // included) and 5 for the second.
    const int end = block.position() + block.length() - (block.next().isValid() ? 0 : 1);
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return {block.position(), end};
    // An offset on the line break, or beyond the block, is clamped to the text's length, so it
    // maps to the last row rather than to no line.
    const int inBlock = std::min(offset - block.position(), int(block.text().size()));
    QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid())
        line = layout->lineAt(layout->lineCount() - 1);
    const int from = block.position() + line.textStart();
    // Only the last row runs to `end` and so holds the line break; an earlier row ends after its
    // own textLength characters.
    const bool lastRow = line.lineNumber() + 1 >= layout->lineCount();
    return {from, lastRow ? end : from + line.textLength()};
}

// ---- geometry ----

// Where the block's layout is drawn in the viewport: its first row is where the field puts a caret
// at the block's start.
QPointF PlainTextEditAccessible::blockOrigin(const QTextBlock &block) const {
    // The layout must exist before its lines are read; an unlaid-out block would report no lines.
    layOut(edit(), block);
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return {};
    const QTextLine first = layout->lineAt(0);
    // The field's caret rectangle at the block's start already reflects scrolling and margins.
    // Subtracting the first row's own x and y from it gives the layout's origin. Example: caret at
    // (10, 40), cursorToX(0) = 4 and first.y() = 0 give an origin of (6, 40).
    const QRect caret = edit()->cursorRect(cursorOver(block.position(), block.position()));
    return QPointF(caret.left() - first.cursorToX(0), caret.top() - first.y());
}

// The box in which the character at `offset` is drawn; a line break gets a blank's width at the
// end of its line.
QRect PlainTextEditAccessible::characterRect(int offset) const {
    QPlainTextEdit *e = edit();
    // The last valid offset is characterCount() - 1, so an empty text has no character boxes.
    if (offset < 0 || offset >= characterCount())
        return {};
    const QTextBlock block = e->document()->findBlock(offset);
    if (!block.isValid())
        return {};
    const QPointF origin = blockOrigin(block); // lays the block out when it has not been yet
    const QTextLayout *layout = block.layout();
    const int inBlock = offset - block.position();
    const QTextLine line = layout ? layout->lineForTextPosition(inBlock) : QTextLine();
    if (!line.isValid())
        return {};
    const qreal from = line.cursorToX(inBlock);
    // A character inside the block's text spans to the next caret stop. The block's last position
    // is its line break, which has no glyph, so it gets the width of a space in the field's font.
    const qreal to = inBlock < block.length() - 1 ? line.cursorToX(inBlock + 1)
                                                  : from + QFontMetricsF(e->font()).horizontalAdvance(u' ');
    // min, max and abs keep right-to-left runs, where `to` lies left of `from`, a positive box at
    // least one pixel wide. The box is then moved from viewport to screen coordinates.
    const QRectF drawn(origin.x() + std::min(from, to), origin.y() + line.y(),
                       std::max(std::abs(to - from), 1.0), line.height());
    return drawn.toAlignedRect().translated(e->viewport()->mapToGlobal(QPoint(0, 0)));
}

// The character drawn at a screen point, or -1 where the field shows none.
int PlainTextEditAccessible::offsetAtPoint(const QPoint &point) const {
    QPlainTextEdit *e = edit();
    const QPoint at = e->viewport()->mapFromGlobal(point);
    if (!e->viewport()->rect().contains(at))
        return -1;
    // cursorForPosition also finds a block for points beside the text; the row scan below decides
    // whether a character is actually there.
    const QTextBlock block = e->cursorForPosition(at).block();
    if (!block.isValid())
        return -1;
    const QPointF inLayout = QPointF(at) - blockOrigin(block);
    const QTextLayout *layout = block.layout();
    for (int i = 0; layout && i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (inLayout.y() < line.y() || inLayout.y() >= line.y() + line.height())
            continue;
        // A point left of the row's start or past its drawn text hits empty space, so it gives -1
        // rather than the nearest character.
        if (inLayout.x() < line.x() || inLayout.x() >= line.x() + line.naturalTextWidth())
            return -1;
        // CursorOnCharacter picks the character under x rather than the nearest caret boundary.
        return block.position() + line.xToCursor(inLayout.x(), QTextLine::CursorOnCharacter);
    }
    return -1;
}

// Brings the start of the range into view without moving the caret.
void PlainTextEditAccessible::scrollToSubstring(int startIndex, int endIndex) {
    Q_UNUSED(endIndex);
    QPlainTextEdit *e = edit();
    const int start = std::clamp(startIndex, 0, characterCount());
    const QTextBlock block = e->document()->findBlock(start);
    if (!block.isValid())
        return;
    // The last character is used for an offset at the end; on an empty text this asks for -1,
    // which gives an empty rect and forces the vertical scroll.
    const QRect r = characterRect(std::min(start, characterCount() - 1));
    const QRect view(e->viewport()->mapToGlobal(QPoint(0, 0)), e->viewport()->size());
    if (r.isEmpty() || r.top() < view.top() || r.bottom() > view.bottom()) {
        layOut(e, block);
        const QTextLayout *layout = block.layout();
        const int inBlock = start - block.position();
        // lineNumber() is -1 for an invalid line, which is raised to 0.
        const int line = layout ? std::max(layout->lineForTextPosition(inBlock).lineNumber(), 0) : 0;
        // The scroll bar is set to the visual line number of the start's row: the block's first
        // line number plus the row within it.
        e->verticalScrollBar()->setValue(block.firstLineNumber() + line);
    }
    // The box is measured again after any vertical scroll, since the first measurement may be
    // empty or out of date.
    const QRect moved = characterRect(std::min(start, characterCount() - 1));
    if (moved.isEmpty())
        return;
    QScrollBar *h = e->horizontalScrollBar();
    // Scrolls horizontally by exactly the overhang on whichever side the character sticks out.
    if (moved.left() < view.left())
        h->setValue(h->value() - (view.left() - moved.left()));
    else if (moved.right() > view.right())
        h->setValue(h->value() + (moved.right() - view.right()));
}

// A run drawn alike, as the field draws it: its font under the formats of the text and the display
// formats of its line (with which a highlighter gives a run its colour and weight); elsewhere the
// field's own text and background colours show. The line break is a run of its own in the font.
QString PlainTextEditAccessible::attributes(int offset, int *startOffset, int *endOffset) const {
    *startOffset = *endOffset = offset;
    if (offset < 0 || offset >= characterCount())
        return {};
    const QTextBlock block = edit()->document()->findBlock(offset);
    if (!block.isValid())
        return {};
    // The field's font and palette colours form the base, so a character with no formats of its
    // own still reports what the field draws.
    QTextCharFormat format;
    format.setFont(edit()->font());
    format.setForeground(edit()->palette().color(QPalette::Text));
    format.setBackground(edit()->palette().color(QPalette::Base));
    // The position of the block's line break, or of the document's end in the last block.
    const int breakAt = block.position() + block.length() - 1;
    // The line break is a one-character run in the base format alone.
    if (offset >= breakAt) {
        *endOffset = offset + 1;
        return describe(format);
    }
    int from = block.position(), to = breakAt;
    // Only the fragment holding the offset counts: its format is merged in and its bounds narrow
    // the run.
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!f.contains(offset))
            continue;
        from = std::max(from, f.position());
        to = std::min(to, f.position() + f.length());
        format.merge(f.charFormat());
        break;
    }
    // The display formats may still be those of the line before an edit: they count only within
    // the line's text.
    if (const QTextLayout *layout = block.layout())
        for (const QTextLayout::FormatRange &r : layout->formats()) {
            const int a = block.position() + r.start, b = a + r.length;
            if (b <= a)
                continue;
            // A range over the offset is merged and narrows the run; a later range caps the run's
            // end at its start, and an earlier one raises the run's start to its end. Example:
            // offset 5 with ranges [2,4) and [7,9) gives the run 4..7.
            if (offset >= a && offset < b) {
                format.merge(r.format);
                from = std::max(from, a);
                to = std::min(to, b);
            } else if (a > offset) {
                to = std::min(to, a);
            } else {
                from = std::max(from, b);
            }
        }
    *startOffset = from;
    *endOffset = std::max(to, offset + 1);
    return describe(format);
}

// ---- editing: through the field's own cursor, so its undo holds ----

void PlainTextEditAccessible::deleteText(int startOffset, int endOffset) {
    if (edit()->isReadOnly())
        return;
    // The text is removed through a cursor on the document, so it lands on the document's undo
    // stack; the field's caret is not set here.
    QTextCursor c = cursorOver(startOffset, endOffset);
    c.removeSelectedText();
}
void PlainTextEditAccessible::insertText(int offset, const QString &text) {
    // An insertion is the replacement of an empty range.
    replaceText(offset, offset, text);
}
void PlainTextEditAccessible::replaceText(int startOffset, int endOffset, const QString &text) {
    QPlainTextEdit *e = edit();
    if (e->isReadOnly())
        return;
    QTextCursor c = cursorOver(startOffset, endOffset);
    // insertText replaces the clamped range and leaves the cursor after the new text, which then
    // becomes the field's caret.
    c.insertText(text);
    e->setTextCursor(c);
}

void installPlainTextEditAccessibility() { installTextInterface<QPlainTextEdit, PlainTextEditAccessible>(); }
