#include "rich_edit_accessible.h"

#include "accessible_text.h"
#include "rich_edit.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

class RichEditAccessible : public QAccessibleWidget,
                           public AccessibleTextUnits,
                           public QAccessibleEditableTextInterface {
  public:
    explicit RichEditAccessible(RichEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiLine = true;
        s.selectableText = true;
        s.readOnly = edit()->isReadOnly();
        s.editable = !s.readOnly;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return edit()->toPlainText();
        return QAccessibleWidget::text(t);
    }

    // ---- selection and caret ----
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override {
        const QTextCursor c = edit()->textCursor();
        const bool has = selectionIndex == 0 && c.hasSelection();
        *startOffset = has ? c.selectionStart() : 0;
        *endOffset = has ? c.selectionEnd() : 0;
    }
    int selectionCount() const override { return edit()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex != 0)
            return;
        QTextCursor c = edit()->textCursor();
        c.clearSelection();
        edit()->setTextCursor(c);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0)
            return;
        edit()->setTextCursor(cursorOver(startOffset, endOffset));
    }
    int cursorPosition() const override { return edit()->textCursor().position(); }
    void setCursorPosition(int position) override { edit()->setTextCursor(cursorOver(position, position)); }

    // ---- text ----
    QString text(int startOffset, int endOffset) const override {
        return cursorOver(startOffset, endOffset).selectedText().replace(QChar::ParagraphSeparator, u'\n');
    }
    int characterCount() const override { return edit()->document()->characterCount() - 1; }

  protected:
    // ---- the units a reader reads by: a paragraph is a block, a row a line of its layout ----
    Paragraph paragraphAt(int offset) const override {
        const QTextBlock block = edit()->document()->findBlock(offset);
        if (!block.isValid())
            return {offset, QString()};
        QString text = block.text();
        if (block.next().isValid())
            text += u'\n';
        return {block.position(), text};
    }
    Span rowAt(int offset) const override {
        RichEdit *e = edit();
        const QTextBlock block = e->document()->findBlock(offset);
        if (!block.isValid())
            return {offset, offset + 1};
        // The block's rows exist once it is laid out, which asking where it is drawn does.
        e->blockBoundingGeometry(block);
        const int end = block.position() + block.length() - (block.next().isValid() ? 0 : 1);
        const QTextLayout *layout = block.layout();
        if (!layout || layout->lineCount() == 0)
            return {block.position(), end};
        const int inBlock = std::min(offset - block.position(), int(block.text().size()));
        QTextLine line = layout->lineForTextPosition(inBlock);
        if (!line.isValid())
            line = layout->lineAt(layout->lineCount() - 1);
        const int from = block.position() + line.textStart();
        const bool lastRow = line.lineNumber() + 1 >= layout->lineCount();
        return {from, lastRow ? end : from + line.textLength()};
    }

  public:
    // ---- geometry ----
    // The box in which the character at `offset` is drawn, in screen coordinates; a line break
    // gets a blank's width at the end of its line.
    QRect characterRect(int offset) const override {
        RichEdit *e = edit();
        if (offset < 0 || offset >= characterCount())
            return {};
        const QTextBlock block = e->document()->findBlock(offset);
        if (!block.isValid())
            return {};
        // The block's place on screen lays it out first when it has not been yet.
        const QRectF box = e->blockBoundingGeometry(block).translated(e->contentOffset());
        const QTextLayout *layout = block.layout();
        const int inBlock = offset - block.position();
        const QTextLine line = layout ? layout->lineForTextPosition(inBlock) : QTextLine();
        if (!line.isValid())
            return {};
        const qreal from = line.cursorToX(inBlock);
        const qreal to = inBlock < block.length() - 1
                             ? line.cursorToX(inBlock + 1)
                             : from + QFontMetricsF(e->font()).horizontalAdvance(u' ');
        const QPointF origin = box.topLeft() + layout->position();
        const QRectF drawn(origin.x() + std::min(from, to), origin.y() + line.y(),
                           std::max(std::abs(to - from), 1.0), line.height());
        const QRect r = drawn.toAlignedRect();
        return r.translated(e->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    // The character drawn at a screen point, or -1 where the view shows none.
    int offsetAtPoint(const QPoint &point) const override {
        RichEdit *e = edit();
        const QPoint at = e->viewport()->mapFromGlobal(point);
        if (!e->viewport()->rect().contains(at))
            return -1;
        const QTextBlock block = e->cursorForPosition(at).block();
        if (!block.isValid())
            return -1;
        const QRectF box = e->blockBoundingGeometry(block).translated(e->contentOffset());
        const QTextLayout *layout = block.layout();
        if (!layout || !box.contains(at))
            return -1;
        const QPointF inLayout = QPointF(at) - box.topLeft() - layout->position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (inLayout.y() < line.y() || inLayout.y() >= line.y() + line.height())
                continue;
            if (inLayout.x() < line.x() || inLayout.x() >= line.x() + line.naturalTextWidth())
                return -1;
            return block.position() + line.xToCursor(inLayout.x(), QTextLine::CursorOnCharacter);
        }
        return -1;
    }

    // Brings the start of the range into view without moving the caret.
    void scrollToSubstring(int startIndex, int endIndex) override {
        Q_UNUSED(endIndex);
        RichEdit *e = edit();
        const QTextBlock block = e->document()->findBlock(std::clamp(startIndex, 0, characterCount()));
        if (!block.isValid())
            return;
        const QRect r = characterRect(std::min(startIndex, characterCount() - 1));
        const QRect view(e->viewport()->mapToGlobal(QPoint(0, 0)), e->viewport()->size());
        if (r.isEmpty() || r.top() < view.top() || r.bottom() > view.bottom()) {
            const QTextLayout *layout = block.layout();
            const int inBlock = startIndex - block.position();
            const int line = layout ? std::max(layout->lineForTextPosition(inBlock).lineNumber(), 0) : 0;
            e->verticalScrollBar()->setValue(block.firstLineNumber() + line);
        }
        const QRect moved = characterRect(std::min(startIndex, characterCount() - 1));
        if (moved.isEmpty())
            return;
        QScrollBar *h = e->horizontalScrollBar();
        if (moved.left() < view.left())
            h->setValue(h->value() - (view.left() - moved.left()));
        else if (moved.right() > view.right())
            h->setValue(h->value() + (moved.right() - view.right()));
    }

    // A run drawn alike, as the view draws it: the page's font (family, size, style flags) under
    // the formats of the text and the display formats of its line, with which the highlighting
    // gives a run its colour and weight; elsewhere the page's own text and background colours
    // show. The line break is a run of its own in the page's font.
    QString attributes(int offset, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = offset;
        if (offset < 0 || offset >= characterCount())
            return {};
        const QTextBlock block = edit()->document()->findBlock(offset);
        if (!block.isValid())
            return {};
        QTextCharFormat format;
        format.setFont(edit()->font());
        format.setForeground(edit()->palette().color(QPalette::Text));
        format.setBackground(edit()->palette().color(QPalette::Base));
        const int breakAt = block.position() + block.length() - 1;
        if (offset >= breakAt) {
            *endOffset = offset + 1;
            return describe(format);
        }
        int from = block.position(), to = breakAt;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.contains(offset))
                continue;
            from = std::max(from, f.position());
            to = std::min(to, f.position() + f.length());
            format.merge(f.charFormat());
            break;
        }
        // The display formats may still be those of the line before an edit: they count only
        // within the line's text.
        if (const QTextLayout *layout = block.layout())
            for (const QTextLayout::FormatRange &r : layout->formats()) {
                const int a = block.position() + r.start, b = a + r.length;
                if (b <= a)
                    continue;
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

    // ---- editing: as a paste, so the page's code page and size limit hold ----
    void deleteText(int startOffset, int endOffset) override {
        if (edit()->isReadOnly())
            return;
        QTextCursor c = cursorOver(startOffset, endOffset);
        c.removeSelectedText();
    }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override {
        RichEdit *e = edit();
        if (e->isReadOnly())
            return;
        e->setTextCursor(cursorOver(startOffset, endOffset));
        e->textCursor().removeSelectedText();
        QMimeData mime;
        mime.setText(text);
        e->insertFromMimeData(&mime);
    }

  private:
    RichEdit *edit() const { return static_cast<RichEdit *>(widget()); }
    // The run's font, its colours drawn over the page's own.
    static QString describe(const QTextCharFormat &format) {
        return accessibleTextAttributes(format.font(),
                                        format.underlineStyle() != QTextCharFormat::NoUnderline,
                                        format.foreground().color(), format.background().color());
    }
    QTextCursor cursorOver(int start, int end) const {
        const int last = characterCount();
        QTextCursor c(edit()->document());
        c.setPosition(std::clamp(start, 0, last));
        c.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
        return c;
    }
};

namespace {

QAccessibleInterface *richEditInterface(const QString &className, QObject *object) {
    if (className == QLatin1String("RichEdit") && object && object->isWidgetType())
        return new RichEditAccessible(static_cast<RichEdit *>(object));
    return nullptr;
}

} // namespace

void installRichEditAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(richEditInterface);
        return true;
    }();
    Q_UNUSED(installed);
}
