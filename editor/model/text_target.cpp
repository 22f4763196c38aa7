#include "text_target.h"

#include <algorithm>

namespace vexmora::editor {

QByteArray ByteText::mid(int start, int count) const {
    start = std::clamp(start, 0, length());
    count = std::clamp(count, 0, length() - start);
    return text_.mid(start, count);
}

int ByteText::lineStartOf(int pos) const {
    pos = std::clamp(pos, 0, length());
    const int lf = pos > 0 ? int(text_.lastIndexOf('\n', pos - 1)) : -1;
    return lf + 1;
}

int ByteText::lineEndOf(int pos) const {
    pos = std::clamp(pos, 0, length());
    const int cr = int(text_.indexOf("\r\n", pos));
    return cr < 0 ? length() : cr;
}

int ByteText::lineCount() const { return int(text_.count("\r\n")) + 1; }

void ByteText::replace(int start, int count, const QByteArray &bytes) {
    start = std::clamp(start, 0, length());
    count = std::clamp(count, 0, length() - start);
    text_.replace(start, count, bytes);
    selStart_ = start + int(bytes.size());
    selLength_ = 0;
    modified_ = true;
}

void ByteText::setAll(const QByteArray &bytes) {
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
