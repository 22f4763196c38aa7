#pragma once
// The editor control as the text that editing commands and undo act on. Every call maps onto
// the control's byte index, so it costs in proportion to the bytes it reads or writes.

#include <QString>
#include <algorithm>

#include "cp932.h"
#include "model/text_target.h"
#include "rich_edit.h"

namespace vexmora::editor {

// Text typed, pasted or committed by the input method, as page bytes: every line end becomes
// "\r\n" and a character the code page cannot hold '?'.
inline QByteArray pageBytes(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    text.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    text.replace(QChar::LineSeparator, QChar(u'\n'));
    text.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    return Cp932::encode(Cp932::fitText(text));
}

class EditorText : public TextTarget {
  public:
    explicit EditorText(::RichEdit &editor) : e_(editor) {}

    int length() const override { return e_.textLength(); }
    QByteArray mid(int start, int count) const override { return e_.textRange(start, count); }
    int lineStartOf(int pos) const override { return e_.paragraphIndex(e_.paragraphFromChar(clamp(pos))); }
    int lineEndOf(int pos) const override {
        const int line = e_.paragraphFromChar(clamp(pos));
        return e_.paragraphIndex(line) + e_.paragraphLength(line);
    }
    int lineCount() const override { return e_.paragraphCount(); }
    // The characters as the control holds them: a lead byte that came without its trail byte stays
    // a character of its own even when a typed byte now follows it.
    int charStartBefore(int pos) const override {
        const int doc = e_.byteToDoc(clamp(pos));
        return doc > 0 ? std::min(e_.docToByte(doc - 1), clamp(pos)) : 0;
    }
    int charLengthAt(int pos) const override {
        const int at = clamp(pos);
        const int doc = e_.byteToDoc(at);
        return std::max(e_.docToByte(doc + 1) - at, 0);
    }
    void replace(int start, int count, const QByteArray &bytes) override { e_.replace(start, count, bytes); }
    void setAll(const QByteArray &bytes) override {
        e_.setText(bytes);
        e_.setModified(true);
    }
    int selStart() const override { return e_.selStart(); }
    int selLength() const override { return e_.selLength(); }
    void select(int start, int count) override { e_.select(start, count); }
    bool modified() const override { return e_.modified(); }
    void setModified(bool on) override { e_.setModified(on); }

  private:
    int clamp(int pos) const { return pos < 0 ? 0 : (pos > length() ? length() : pos); }
    ::RichEdit &e_;
};

} // namespace vexmora::editor
