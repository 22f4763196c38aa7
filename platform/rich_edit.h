#pragma once
// RichEdit: the editor control as the editor's code uses it, over a QPlainTextEdit.
//
// Everything it hands out or takes is in the editor's units: the text is the page's CP932 bytes
// and a position counts bytes of that text, so a two-byte character counts 2 and a line break
// as many bytes as it has. Every line break keeps the bytes it came with: a page read with LF or
// lone CR ends gives them back unchanged, and so does text put back by the editor's undo, while
// a break the user makes (Enter, paste, typed or committed text) is CR LF, which counts 2. A
// position that falls inside a two-byte character (or between the CR and the LF of a line
// break) means the start of that character; the end of a selection that falls inside one is
// moved to the character's end, so a selection never cuts a character.
//
// The widget's own undo is off (the editor keeps its own undo ring), and so are dragging
// selected text, dropping onto the editor and pasting with the middle button: every change
// of the text goes through the editor's commands or plain typing.
#include <QByteArray>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <vector>

class ParagraphAlignedLayout;

class RichEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit RichEdit(QWidget *parent = nullptr);

    // The whole text as CP932 bytes, each line break as it was read or inserted.
    QByteArray text() const;
    // Replaces the whole text (any of CRLF, CR, LF starts a line and is kept as it is); the
    // modified flag is cleared and the caret goes to 0.
    void setText(const QByteArray &bytes);
    // Length of text() in bytes, without building it.
    int textLength() const;
    // True while setText() replaces the text (change signals then come from the program).
    bool settingText() const { return settingText_; }
    // True while a change the document reports leaves the text as it is (a paragraph's alignment,
    // an input method's composition or caret): the lines keep their display formats.
    bool changingLookOnly() const { return formatting_; }
    bool isEmpty() const { return document()->isEmpty(); }

    int selStart() const;
    int selLength() const;
    // Puts the caret at pos with nothing selected.
    void setSelStart(int pos);
    // Keeps the start, selects length bytes from it.
    void setSelLength(int length);
    // Selects length bytes from start (clamped to the text).
    void select(int start, int length);
    QByteArray selText() const;
    // Replaces the selection by the bytes (the caret ends after them; their line breaks are kept
    // as they are); sets the modified flag.
    void replaceSelection(const QByteArray &bytes);
    // Replaces length bytes at start by the bytes.
    void replace(int start, int length, const QByteArray &bytes);

    // Lines are what the text shows: without word wrap each paragraph (a text line ended by a
    // line break) is one line; with it each row of a wrapped paragraph is a line of its own. The
    // count, the line of a position, a line's start and its length all follow the rows then, as
    // the gutter numbers them and the status bar and the caret rules count them.
    // Number of lines; an empty text has 1.
    int lineCount() const;
    // With word wrap, counting the rows lays out every line not laid out yet (those never shown):
    // on a page just opened or changed whole, a good part of a second. These count the rows of
    // at most `layouts` such lines now and tell whether all are counted, so that lineCount() then
    // costs nothing; or count the rest while the control is idle and tell when done
    // (linesCounted). Without word wrap every line is one row and the count is always known.
    bool countLines(int layouts) const;
    void countLinesWhenIdle();
    // Whether line is the last line of the text; asks for the rows of the last paragraph alone.
    bool isLastLine(int line) const;
    // The line that holds byte position pos (-1: the caret's line).
    int lineFromChar(int pos) const;
    // Byte position of the first character of line (-1: the caret's line); -1 past the last line.
    int lineIndex(int line) const;
    // Bytes of one line without its line break.
    QByteArray lineText(int line) const;
    // Byte length of one line without its line break (0 past the last line).
    int lineLength(int line) const;
    // The line shown at the top of the view.
    int firstVisibleLine() const;
    // The same queries for paragraphs, whatever the wrapping: what editing a whole text line needs.
    int paragraphCount() const;
    int paragraphFromChar(int pos) const;
    int paragraphIndex(int paragraph) const;
    int paragraphLength(int paragraph) const;
    int firstVisibleParagraph() const;
    // Up to count bytes of the text from start (both clamped), line breaks as they are.
    QByteArray textRange(int start, int count) const;
    // The line of a block's first row.
    int firstDisplayLine(const QTextBlock &block) const;
    // The rectangle of a block's first display line in viewport coordinates, from the layout
    // alone (no text shaping, unlike cursorRect()).
    QRect firstLineRect(const QTextBlock &block) const;

    bool modified() const { return modified_; }
    void setModified(bool on) { modified_ = on; }

    // While locked the widget does not repaint (many changes in a row).
    void lock();
    void unlock();

    int vScroll() const;
    void setVScroll(int value);
    int hScroll() const;
    void setHScroll(int value);

    void setWordWrap(bool on);
    bool wordWrap() const;
    // Shows or hides the scroll bars now as the text needs them. The view settles this only when
    // the event loop comes round after a change; until then, with word wrap, the rows are those of
    // the width the view is about to leave, and so are the line queries above.
    void settleScrollBars();

    // Gives a line display formats of its own (colours, weights: the highlighting), which are not
    // part of the text: no change of the text, no change signal, the modified flag as it is.
    void setLineFormats(const QTextBlock &block, const QList<QTextLayout::FormatRange> &formats);

    // Horizontal alignment of the paragraphs the selection touches (the caret's paragraph when
    // nothing is selected). The text, its line breaks and the modified flag stay as they are.
    void setParagraphAlignment(Qt::Alignment alignment);
    // The alignment of the caret's paragraph.
    Qt::Alignment paragraphAlignment() const;

    // Whether the selection disappears while the control does not have the focus (off: it shows
    // in the inactive highlight colour).
    void setHideSelection(bool on);
    bool hideSelection() const { return hideSelection_; }

    // The caret's own shape: a solid bar of this width and height in pixels, centred on the caret
    // line and blinking as the control's caret does. An empty size gives the control's own thin
    // caret, as tall as the line.
    void setCaretSize(QSize size);
    QSize caretSize() const { return caretSize_; }
    // Where the caret of its own shape is drawn now, in viewport coordinates; empty while it is
    // not (no shape of its own, no focus, or the blink's dark half).
    QRect caretRect() const;

    // Most bytes the text may hold; pasted or typed text beyond it is refused.
    void setMaxLength(int bytes) { maxLength_ = bytes; }
    int maxLength() const { return maxLength_; }

    // Document position (UTF-16 based, one per line break) <-> byte position.
    int docToByte(int docPos) const;
    int byteToDoc(int bytePos, bool roundUp = false) const;

  signals:
    // Every line of the text is counted (after countLinesWhenIdle()).
    void linesCounted();

  protected:
    void changeEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

  private:
    ParagraphAlignedLayout *paragraphLayout() const;
    // The block that shows line `line` (with word wrap) and the row of it; invalid past the end.
    QTextBlock rowOfLine(int line, int &row) const;
    // Tells assistive technology where the characters are drawn, which needs the view's geometry.
    friend class RichEditAccessible;

    // The byte index of the lines, kept in step with every change of the document: the byte
    // length of each block (without its break) is updated for the blocks a change touched
    // only, and the byte start of each block is a prefix sum that is extended lazily from the
    // first changed block up to the block a query needs. So a key costs in proportion to the
    // lines it touches and the distance to the lines asked for, never a pass over the page.
    // The line break of each block is kept beside its byte length (below): a change keeps the
    // break before its first block and after its last one; the breaks inside the changed text
    // come from the bytes that were put in (putBreaks), or are CR LF where the widget made them
    // itself, unless the change only re-formatted the blocks.
    void contentsChanged(int pos, int removed, int added);
    void rebuildAll();
    // Byte start of block n (0 <= n <= block count; n = count gives the total plus a break).
    int blockStart(int n) const;
    // The block that holds byte position pos (clamped to the text).
    int blockAtByte(int pos) const;
    int clampByte(int pos) const { return std::clamp(pos, 0, totalBytes_); }
    // The cursor c set over length bytes from start (both clamped to the text).
    QTextCursor cursorOver(int start, int length, QTextCursor c) const;
    // A cursor's selection as page bytes, line breaks as they are.
    QByteArray selectedBytes(const QTextCursor &c) const;
    // The kinds of line break; the bytes each is written with and its length.
    enum Break : unsigned char { CrLf, Lf, Cr };
    static int breakLength(unsigned char kind) { return kind == CrLf ? 2 : 1; }
    unsigned char breakBeforeBlock(size_t block) const {
        return block < breakBefore_.size() ? breakBefore_[block] : static_cast<unsigned char>(CrLf);
    }
    // The bytes as the document's text, each line break (CR LF, LF or a lone CR) as the widget's
    // own: the kind of each goes into kinds, the byte length of each line into lengths.
    static QString decodeLines(const QByteArray &bytes, std::vector<unsigned char> &kinds,
                               std::vector<int> &lengths);
    // Empties the whole text as one change (the caret at 0, the first line's format kept).
    void clearWhole();
    // Inserts the bytes at the cursor (over its selection) with their own line breaks.
    void putBytes(QTextCursor &c, const QByteArray &bytes);
    // Whether putting in this many lines surely brings the vertical scroll bar while it is hidden.
    bool needsBarFor(int lines) const;
    // Runs a change of the document whose new line breaks are, in order, these kinds (CR LF for
    // any beyond them); when it puts in whole text from putAt_ on (putChars_ characters), the
    // byte lengths of its lines may come along.
    template <typename F>
    void putBreaks(std::vector<unsigned char> kinds, F change, std::vector<int> lengths = {});
    bool modified_ = false;
    int lockDepth_ = 0;
    int maxLength_ = 1048576;
    std::vector<int> blockBytes_;
    // blockStart_[i] is valid for i < validStarts_.
    mutable std::vector<int> blockStart_;
    mutable int validStarts_ = 0;
    // breakBefore_[i]: the kind of the line break that ends block i - 1 (entry 0 unused).
    std::vector<unsigned char> breakBefore_;
    // While putBreaks runs: the kinds of the breaks it inserts, and how many are taken.
    std::vector<unsigned char> pendingBreaks_;
    std::vector<int> pendingLengths_;
    size_t pendingTaken_ = 0;
    bool putting_ = false;
    int totalBytes_ = 0;
    // The page bytes, kept in step with every change of the text once text() has made them (or
    // setText() was given them): each find and each replace reads the whole page, and the undo
    // record of a whole-page delete holds it; encoding a full page costs more than any of them.
    mutable QByteArray textCache_;
    mutable bool textCacheValid_ = false;
    // Splices a change into the kept page bytes: the document's text from pos to pos + added is
    // new, and the page held totalBefore bytes before it.
    void followChange(int pos, int added, int totalBefore);
    void forgetText();
    // While putBytes() runs: the bytes it puts in, where (document position) and how many
    // characters they make, and how many bytes they replace.
    const QByteArray *putText_ = nullptr;
    int putAt_ = 0;
    int putChars_ = 0;
    int putGone_ = 0;
    bool settingText_ = false;
    bool formatting_ = false;
    // Hands an input method's event to the control, keeping the caret line's display formats and
    // the modified flag where the event leaves the text as it is.
    void passInputMethodEvent(QInputMethodEvent *e);
    void applySelectionLook();
    bool hideSelection_ = false;
    bool applyingLook_ = false;
    QSize caretSize_;
    // Counts rows in short runs while the control is idle.
    QTimer *countTimer_ = nullptr;
    // The caret's line and its neighbours keep their shaped glyphs (see keepCaretLineShaped);
    // held as cursors, which follow every change of the text and never name a line that is gone.
    std::vector<QTextCursor> shapedLines_;
    void keepCaretLineShaped();
};
