#pragma once
// What assistive technology learns about a multi-line text field (a QPlainTextEdit): its text,
// caret, selection, where each character is drawn and the runs of its formats. Offsets are
// document characters, one per line break. Every offset a reader gives, also a stale one from an
// event about an older text, is kept inside the text: the widgets' generic interface puts a text
// cursor on it as given, which on a shorter text prints a warning for every query.
//
// The kit's page view (RichEdit) answers through a subclass that knows where its own layout draws.

#include <QAccessibleWidget>

#include "accessible_text.h"

class QPlainTextEdit;
class QTextBlock;
class QTextCursor;

class PlainTextEditAccessible : public QAccessibleWidget,
                                public AccessibleTextUnits,
                                public QAccessibleEditableTextInterface {
  public:
    explicit PlainTextEditAccessible(QPlainTextEdit *edit);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    // ---- selection and caret ----
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;

    // ---- text ----
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;

    // ---- geometry, in screen coordinates ----
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // ---- editing ----
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

  protected:
    // A paragraph is a block, a row a line of its layout.
    Paragraph paragraphAt(int offset) const override;
    Span rowAt(int offset) const override;

    // Where the layout of `block` is drawn, in viewport coordinates; lays the block out when it has
    // not been yet.
    virtual QPointF blockOrigin(const QTextBlock &block) const;

    QPlainTextEdit *edit() const;
    // A cursor over the characters from `start` to `end`, both kept inside the text.
    QTextCursor cursorOver(int start, int end) const;
};

// Makes every QPlainTextEdit answer through this interface (a subclass with an interface of its
// own, as RichEdit, keeps that); safe to call more than once. Called before the first field is
// asked for its interface (at program start).
void installPlainTextEditAccessibility();
