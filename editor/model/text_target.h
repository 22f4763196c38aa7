#pragma once
// TextTarget: the text that editing commands and undo/redo act on, in the editor's units (CP932
// bytes, positions in bytes; a line ends at CR LF, a lone CR or a lone LF, and the editor makes
// CR LF). The window adapts its editor control to it; the
// tests use ByteText. Every call is meant to cost in proportion to the bytes it reads or writes
// (plus at most a lookup), never to the whole text, so that a key on a full page stays cheap.

#include <QByteArray>

namespace vexmora::editor {

class TextTarget {
  public:
    virtual ~TextTarget() = default;

    virtual int length() const = 0;
    // Up to `count` bytes from `start` (both clamped to the text).
    virtual QByteArray mid(int start, int count) const = 0;
    // Start of the logical line (ended by a line break, never by wrapping) that holds position pos.
    virtual int lineStartOf(int pos) const = 0;
    // End of that line, before its line break.
    virtual int lineEndOf(int pos) const = 0;
    // Number of logical lines; an empty text has 1.
    virtual int lineCount() const = 0;
    // Where the character that ends at pos starts, and how many bytes the character at pos has
    // (within a line; 0 at the end of the text). A lead byte followed by a byte it was never read
    // with is a character of its own wherever the text keeps it so (the editor does), so that
    // Backspace and Delete take only what the user sees as one character.
    virtual int charStartBefore(int pos) const;
    virtual int charLengthAt(int pos) const;
    // Replaces `count` bytes at `start` by the bytes; the caret ends after them.
    virtual void replace(int start, int count, const QByteArray &bytes) = 0;
    // The whole text at once (a whole-text record).
    virtual void setAll(const QByteArray &bytes) { replace(0, length(), bytes); }

    virtual int selStart() const = 0;
    virtual int selLength() const = 0;
    // Selects `count` bytes from start; count 0 puts the caret at start.
    virtual void select(int start, int count) = 0;

    virtual bool modified() const = 0;
    virtual void setModified(bool on) = 0;

    QByteArray selText() const { return mid(selStart(), selLength()); }
    QByteArray all() const { return mid(0, length()); }
};

// A TextTarget over a plain byte array: the model's own text for tests and for pages that are
// not shown (their text lives in the page table).
class ByteText : public TextTarget {
  public:
    explicit ByteText(QByteArray text = {}) : text_(std::move(text)) {}

    const QByteArray &bytes() const { return text_; }

    int length() const override { return int(text_.size()); }
    QByteArray mid(int start, int count) const override;
    int lineStartOf(int pos) const override;
    int lineEndOf(int pos) const override;
    int lineCount() const override;
    void replace(int start, int count, const QByteArray &bytes) override;
    void setAll(const QByteArray &bytes) override;
    int selStart() const override { return selStart_; }
    int selLength() const override { return selLength_; }
    void select(int start, int count) override;
    bool modified() const override { return modified_; }
    void setModified(bool on) override { modified_ = on; }

  private:
    QByteArray text_;
    int selStart_ = 0;
    int selLength_ = 0;
    bool modified_ = false;
};

} // namespace vexmora::editor
