/*
 * Exposes a QLineEdit to assistive technology as editable text. The accessible class answers the
 * text and editable-text interfaces, mixes in AccessibleTextUnits, and is registered for every
 * QLineEdit through installTextInterface. All reads go through displayText, so offsets count the
 * characters as shown, masks included. Every offset a client passes is clamped to
 * 0..characterCount before use, and edits go through the field's own insert, so they behave as
 * typing would.
 */
#include "line_edit_accessible.h"

#include "accessible_text.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QLineEdit>
#include <algorithm>

namespace {

class LineEditAccessible : public QAccessibleWidget,
                           public AccessibleTextUnits,
                           public QAccessibleEditableTextInterface {
  public:
    explicit LineEditAccessible(QLineEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    // Hands out this object cast to the requested base, so clients reach the text and
    // editable-text interfaces; every other type goes to QAccessibleWidget.
    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectableText = true;
        // editable is the opposite of readOnly, and passwordEdit is set for every echo mode other
        // than Normal, NoEcho included.
        s.readOnly = edit()->isReadOnly();
        s.editable = !s.readOnly;
        s.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return shown();
        QString s = QAccessibleWidget::text(t);
        // Description falls back to the placeholder text when the widget has no description of its
        // own.
        if (s.isEmpty() && t == QAccessible::Description)
            s = edit()->placeholderText();
        return s;
    }
    void setText(QAccessible::Text t, const QString &text) override {
        // Only the Value text can be set, and never on a read-only field.
        if (t != QAccessible::Value || edit()->isReadOnly())
            return;
        edit()->setText(text);
    }

    // ---- selection and caret ----
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override {
        // A line edit has at most one selection, so any index other than 0, or no selection at
        // all, reports the empty range 0..0.
        const bool has = selectionIndex == 0 && edit()->hasSelectedText();
        *startOffset = has ? edit()->selectionStart() : 0;
        *endOffset = has ? edit()->selectionEnd() : 0;
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0)
            edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0)
            return;
        // Both ends are clamped. A start after the end gives a negative length, which QLineEdit
        // takes as a selection running backwards from start.
        const int from = clamped(startOffset), to = clamped(endOffset);
        edit()->setSelection(from, to - from);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(clamped(position)); }

    // ---- text: as the field shows it (a password as its mask characters) ----
    QString text(int startOffset, int endOffset) const override {
        // The end is raised to at least the start, so a reversed range such as 5..2 yields an
        // empty string instead of a negative length.
        const int from = clamped(startOffset), to = std::max(from, clamped(endOffset));
        return shown().mid(from, to - from);
    }
    int characterCount() const override { return int(edit()->displayText().size()); }

    // ---- geometry: one row; the caret's place tells where the text is drawn and scrolled ----
    QRect characterRect(int offset) const override {
        const QString all = edit()->displayText();
        // Offsets outside the text, including the one just past its end, get an empty rectangle.
        if (offset < 0 || offset >= all.size())
            return {};
        const QFontMetricsF metrics(edit()->font());
        const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The text's left edge is found backwards from the caret: the caret rectangle's centre
        // minus the width of the text before the caret, which takes horizontal scrolling into
        // account. For example, a caret centre at x 120 with 80 px of text before it puts the
        // origin at 40, and a character with 30 px of text before it starts at 70.
        const qreal origin =
            caret.center().x() - metrics.horizontalAdvance(all.left(edit()->cursorPosition()));
        const qreal from = origin + metrics.horizontalAdvance(all.left(offset));
        // A width of at least one pixel keeps a zero-width character visible as a rectangle.
        const qreal width = std::max(metrics.horizontalAdvance(all.mid(offset, 1)), 1.0);
        const QRect r = QRectF(from, caret.top(), width, caret.height()).toAlignedRect();
        // The rectangle is in widget coordinates until it is shifted by the widget's global
        // origin.
        return r.translated(edit()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint &point) const override {
        const QPoint at = edit()->mapFromGlobal(point);
        // Points outside the field answer -1; inside it, QLineEdit maps the x position to a cursor
        // index.
        if (!edit()->rect().contains(at))
            return -1;
        return edit()->cursorPositionAt(at);
    }
    // The field scrolls to the range by moving its caret there.
    void scrollToSubstring(int startIndex, int endIndex) override {
        // The end is visited first, so the later move to the start leaves the caret there, with
        // the field scrolled toward the start of the range.
        edit()->setCursorPosition(clamped(endIndex));
        edit()->setCursorPosition(clamped(startIndex));
    }
    // One run in the field's font and colours.
    QString attributes(int offset, int *startOffset, int *endOffset) const override {
        const int count = characterCount();
        // Outside the text the run is empty, with start and end both set to the offset asked
        // about.
        if (offset < 0 || offset >= count) {
            *startOffset = *endOffset = offset;
            return {};
        }
        *startOffset = 0;
        *endOffset = count;
        const QPalette &p = edit()->palette();
        // The whole text is one run, from 0 to the count, since the field has a single font and
        // palette.
        return accessibleTextAttributes(edit()->font(), false, p.color(QPalette::Text),
                                        p.color(QPalette::Base));
    }

    // ---- editing: as typed, so the field's undo, validator and length limit hold ----
    void deleteText(int startOffset, int endOffset) override {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override {
        if (edit()->isReadOnly())
            return;
        // An empty range only places the caret; otherwise the range is selected so that insert
        // replaces it, and an empty text then deletes the selection.
        if (clamped(startOffset) == clamped(endOffset))
            edit()->setCursorPosition(clamped(startOffset));
        else
            setSelection(0, startOffset, endOffset);
        edit()->insert(text);
    }

  private:
    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }
    QString shown() const { return edit()->displayText(); }
    // The upper bound is characterCount, the place after the last character, which is still a
    // valid caret position.
    int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

} // namespace

void installLineEditAccessibility() { installTextInterface<QLineEdit, LineEditAccessible>(); }
