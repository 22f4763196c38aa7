#pragma once
// TagHighlighter: paints the tag scanners' spans onto the editor.
//
// The colours are display formats of the editor's line layouts, not formats of the text: they
// never reach the undo ring, the modified flag, the change signals or a saved file. A whole-text
// run scans the page once (fast, bytes only) and keeps the result per line; a line is painted
// when it first comes into view, so opening or refreshing a long page costs the scan and one
// screen. A line that an edit touches is scanned again on its own at once, so the lines around
// an Enter or a Backspace keep their colours.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QTextCharFormat>
#include <QTextLayout>
#include <functional>
#include <vector>

#include "model/tag_scanner.h"
#include "model/text_attribute.h"

class RichEdit;
class QTextBlock;

namespace vexmora::editor {

class TagHighlighter : public QObject {
    Q_OBJECT
  public:
    explicit TagHighlighter(RichEdit *editor);

    // Where the scanner of the shown page comes from; asked at every run and every edit, so it
    // always follows the page and the options. None leaves the text uncoloured.
    void setKindSource(std::function<Highlighter()> source) { kindSource_ = std::move(source); }
    Highlighter kind() const { return kindSource_ ? kindSource_() : Highlighter::None; }
    void setAttributes(const TextAttribute &attributes) { attr_ = attributes; }
    const TextAttribute &attributes() const { return attr_; }

    // Colours the whole text with the page's scanner (None: drops every colour).
    void highlightAll();
    // Drops every colour (the lines in view at once, the others before they show).
    void clearAll();
    // Paints the lines in view that still wait; the editor's paint runs it first.
    void paintVisible();
    // The display format of the character at byte position pos (its line painted first); an empty
    // format for uncoloured text.
    QTextCharFormat formatAt(int pos);
    // Lines waiting to be painted (for tests of the lazy painting).
    int waitingLines() const;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // Per block: the snapshot line to paint it from (>= 0), or one of these.
    enum : int { kDone = -1, kEdited = -2 };
    void contentsChanged(int pos, int removed, int added);
    void paintBlock(const QTextBlock &block);
    QList<QTextLayout::FormatRange> ranges(const QString &text, const TagSpan *from, const TagSpan *to) const;
    void restartAll();
    bool viewPainted() const;

    RichEdit *editor_;
    std::function<Highlighter()> kindSource_;
    TextAttribute attr_;
    LineSpans snapshot_;
    std::vector<int> state_;
    int blocks_ = 1;
    // What the last paintVisible covered: the view's height and font (how many lines it holds) and
    // its first line; not valid once a line may wait again.
    struct {
        bool valid = false;
        int height = 0;
        QFont font;
        int first = 0;
    } painted_;
};

} // namespace vexmora::editor
