/*
 * Provides TextTarget's default character stepping and ByteText, the TextTarget kept in a plain
 * QByteArray. Character lengths come from Cp932::isLeadByte: a lead byte with another byte after
 * it is two bytes, and stepping back walks forward from the line start. ByteText clamps every
 * position and count into the text, and every edit marks it modified.
 */
#include "text_target.h"

#include "platform/cp932.h"

#include <algorithm>

namespace vexmora::editor {

namespace {
// Two bytes when the byte at `at` is a lead byte and another byte follows inside `bytes`; a lead
// byte in the last position counts as one.
int charLength(const QByteArray &bytes, qsizetype at) {
    return at + 1 < bytes.size() && Cp932::isLeadByte(static_cast<unsigned char>(bytes[at])) ? 2 : 1;
}
} // namespace

int TextTarget::charStartBefore(int pos) const {
    const int lineStart = lineStartOf(pos);
    // A trail byte can look like a lead byte, so the walk starts at the line start, a known
    // boundary, and steps forward; when pos is the line start the line is empty and lineStart
    // comes back.
    const QByteArray line = mid(lineStart, pos - lineStart);
    int i = 0, last = 0;
    while (i < line.size()) {
        last = i;
        i += charLength(line, i);
    }
    return lineStart + last;
}

int TextTarget::charLengthAt(int pos) const {
    const QByteArray two = mid(pos, 2);
    // Two bytes are enough to judge one character; past the end mid is empty and the answer is 0.
    return two.isEmpty() ? 0 : charLength(two, 0);
}

QByteArray ByteText::mid(int start, int count) const {
    start = std::clamp(start, 0, length());
    count = std::clamp(count, 0, length() - start);
    return text_.mid(start, count);
}

namespace {
bool isBreak(char c) { return c == '\r' || c == '\n'; }
} // namespace

int ByteText::lineStartOf(int pos) const {
    pos = std::clamp(pos, 0, length());
    // Between the CR and the LF of a break is still the line before it.
    if (pos > 0 && pos < length() && text_[pos - 1] == '\r' && text_[pos] == '\n')
        --pos;
    while (pos > 0 && !isBreak(text_[pos - 1]))
        --pos;
    return pos;
}

int ByteText::lineEndOf(int pos) const {
    pos = std::clamp(pos, 0, length());
    if (pos > 0 && pos < length() && text_[pos - 1] == '\r' && text_[pos] == '\n')
        return pos - 1;
    while (pos < length() && !isBreak(text_[pos]))
        ++pos;
    return pos;
}

int ByteText::lineCount() const {
    int lines = 1;
    for (qsizetype i = 0; i < text_.size(); ++i) {
        // The CR of a CR LF is skipped so only its LF counts the break; "a\r\nb\n" has 3 lines,
        // the last one empty.
        if (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n')
            ++i;
        if (isBreak(text_[i]))
            ++lines;
    }
    return lines;
}

void ByteText::replace(int start, int count, const QByteArray &bytes) {
    start = std::clamp(start, 0, length());
    count = std::clamp(count, 0, length() - start);
    text_.replace(start, count, bytes);
    selStart_ = start + int(bytes.size());
    selLength_ = 0;
    modified_ = true;
}

void ByteText::setAll(const QByteArray &bytes) {
    // The default setAll goes through replace and leaves the caret after the text; here the caret
    // goes to 0.
    text_ = bytes;
    selStart_ = 0;
    selLength_ = 0;
    modified_ = true;
}

void ByteText::select(int start, int count) {
    selStart_ = std::clamp(start, 0, length());
    selLength_ = std::clamp(count, 0, length() - selStart_);
}

} // namespace vexmora::editor
