#pragma once
// LineNumberGutter: the line numbers beside the editor, painted from the editor's own line
// positions. Nothing is kept per line: a paint draws the numbers of the lines in view, so the
// gutter costs the same on a page of ten lines and on one of a hundred thousand, follows every
// scroll of the editor at once and never needs rebuilding after a key. With word wrap each row
// of a wrapped line is a line of its own and gets its own number.

#include <QColor>
#include <QWidget>
#include <vector>

class RichEdit;

namespace vexmora::editor {

class LineNumberGutter : public QWidget {
    Q_OBJECT
  public:
    explicit LineNumberGutter(RichEdit *editor, QWidget *parent = nullptr);

    struct Colors {
        QColor number = Qt::black;
        QColor bookmark = QColor(0x80, 0, 0);
        QColor caretMark = QColor(0xA0, 0xA0, 0xA4);
    };
    void setColors(const Colors &colors);
    const Colors &colors() const { return colors_; }
    // Whether the caret line's number gets the mark background.
    void setMarkCaretLine(bool on);
    bool marksCaretLine() const { return markCaretLine_; }
    // The shown page's bookmarked lines, ascending.
    void setBookmarks(std::vector<int> lines);
    bool isBookmarked(int line) const;

    // One number as it is painted.
    struct Number {
        int line; // 0-based display line; the number shown is line + 1
        int top;  // in gutter coordinates
        int height;
        bool bookmarked;
        bool marked; // caret-line mark
    };
    // The numbers of the lines in view, top to bottom.
    std::vector<Number> visibleNumbers() const;
    // The display line painted at gutter height y; -1 below the last line.
    int lineAt(int y) const;
    // The numbers in view as one text, a line each: what the gutter offers assistive technology,
    // as a read-only text.
    QString numbersText() const;
    // The width the largest number needs.
    int neededWidth() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    // A press on the number of a line.
    void lineClicked(int line, Qt::MouseButton button);
    // The mouse was let go over the gutter.
    void released();

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

  private:
    void lineCountChanged();
    // Sizes the gutter for the digits of the largest number (narrower only when mayShrink).
    void fitDigits(int largest, bool mayShrink);
    // Editor viewport heights to gutter heights: both sit in the same window.
    int viewportShift() const;
    // Repaints the number of this line only (nothing when it is not a line of the page).
    void updateLine(int line);
    // Tells assistive technology when the numbers in view have changed, after the change of the
    // text under way (announceNow() tells at once).
    void announceNumbers();
    void announceNow();
    bool announcing_ = false;
    QString announced_;
    int digits_ = 0;
    int caretLine_ = 0;        // the line whose number carries the caret-line mark
    bool textChanged_ = false; // since the last paint
    RichEdit *editor_;
    Colors colors_;
    bool markCaretLine_ = true;
    std::vector<int> bookmarks_;
};

} // namespace vexmora::editor
