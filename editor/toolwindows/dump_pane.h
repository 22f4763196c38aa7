#pragma once
// DumpPane: a read-only view of a long text of short lines, the dump list's. It keeps the text as
// its bytes and the start of each line, and lays out and paints only the lines in view, so a dump
// of a hundred megabytes costs about its own size and nothing per line beyond its start.
//
// The text is CP932: a byte is a half-width character and a two-byte character is full width, so
// a byte's place in its line is its column. Each character is set at its column, whatever width
// the font gives its glyph, and the columns line up.
//
// A position counts bytes of the text; a line break is one byte (LF). A position inside a
// two-byte character means the start of that character.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <vector>

namespace vexmora::editor {

class DumpPane : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit DumpPane(QWidget *parent = nullptr);

    // Replaces the text; the caret goes to 0 and the view to the top.
    void setText(QByteArray bytes);
    void clear() { setText(QByteArray()); }
    const QByteArray &text() const { return text_; }
    qsizetype textLength() const { return text_.size(); }
    // The text as characters (the whole of a long dump takes a moment).
    QString plainText() const { return decoded(0, text_.size()); }

    // Lines: an empty text has 1, and a text that ends with a line break an empty last one.
    int lineCount() const { return int(lineStarts_.size()); }
    int lineFromChar(qsizetype pos) const;
    // Position of a line's first character (clamped to the lines).
    qsizetype lineIndex(int line) const { return lineStarts_[size_t(std::clamp(line, 0, lineCount() - 1))]; }
    // Bytes of a line without its line break.
    qsizetype lineLength(int line) const;
    int firstVisibleLine() const;
    // Lines the view shows whole (at least 1).
    int visibleLines() const;

    qsizetype caret() const { return caret_; }
    qsizetype selStart() const { return std::min(caret_, anchor_); }
    qsizetype selLength() const { return std::max(caret_, anchor_) - selStart(); }
    QByteArray selText() const { return text_.mid(selStart(), selLength()); }
    // Selects from anchor to caret (clamped to the text; a selection that would cut a character
    // takes it whole) and brings the caret into view.
    void select(qsizetype anchor, qsizetype caret);
    void setCaret(qsizetype pos) { select(pos, pos); }
    void selectAll() { select(0, text_.size()); }
    // Puts the selection, of any length, on the clipboard; nothing without a selection.
    void copy() const;

    // The box of the character at pos in the viewport (a line break or the end: one column).
    QRect charRect(qsizetype pos) const;
    // The character whose box holds a viewport point, or -1 where no character is drawn.
    qsizetype charAt(const QPoint &point) const;
    // The position nearest to a viewport point (for the mouse).
    qsizetype positionAt(const QPoint &point) const;
    void ensureVisible(qsizetype pos);

    // Characters as assistive technology counts them (UTF-16 units, one per line break).
    qsizetype charCount() const;
    qsizetype charOffset(qsizetype pos) const;
    qsizetype positionOfChar(qsizetype offset) const;
    // The characters of the bytes from..to (both put on character starts).
    QString decoded(qsizetype from, qsizetype to) const;

  signals:
    void selectionChanged();

  protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;
    void timerEvent(QTimerEvent *e) override;

  private:
    // One line as it is drawn: its characters, and the column each starts at (one more entry:
    // the line's length).
    struct Line {
        QString chars;
        std::vector<int> columns;
    };
    Line layOut(int line) const;
    qsizetype lineEnd(int line) const { return lineIndex(line) + lineLength(line); }
    // The start of the character that holds pos.
    qsizetype snap(qsizetype pos) const;
    qsizetype nextPosition(qsizetype pos) const;
    qsizetype previousPosition(qsizetype pos) const;
    // The caret `lines` lines up (negative) or down, in the column it keeps.
    qsizetype lineMove(int lines) const;
    // Moves the caret, extending the selection or not; a vertical move keeps the column.
    void moveCaret(qsizetype to, bool extend, bool vertical);
    qreal columnX(qsizetype column) const;
    int lineTop(int line) const;
    void fontChanged();
    void updateScrollBars();
    void restartBlink();
    void tellSelection();
    void buildCharIndex() const;

    QByteArray text_;
    std::vector<qsizetype> lineStarts_{0};
    qsizetype widestLine_ = 0;
    // charStarts_[line]: the characters before the line, and the whole count at the end; made
    // when assistive technology first asks.
    mutable std::vector<qsizetype> charStarts_;
    qsizetype caret_ = 0;
    qsizetype anchor_ = 0;
    qsizetype goalColumn_ = 0;
    qreal columnWidth_ = 8;
    int lineHeight_ = 16;
    int ascent_ = 12;
    // Whether the font sets every printable ASCII character exactly one column wide, so that a
    // run of them is drawn as one string.
    bool asciiInColumns_ = false;
    bool caretShown_ = false;
    bool dragging_ = false;
    QPoint dragPoint_;
    QBasicTimer blink_;
    QBasicTimer dragScroll_;
};

} // namespace vexmora::editor
