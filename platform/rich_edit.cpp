#include "rich_edit.h"

#include "cp932.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

// Line ends of text coming from outside (files, clipboard) become the widget's own breaks.
QString normaliseBreaks(QString s) {
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar(u'\r'), QChar(u'\n'));
    s.replace(QChar::LineSeparator, QChar(u'\n'));
    s.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    return s;
}

// The byte length of one line, kept with the line until the line changes.
struct LineBytes : QTextBlockUserData {
    explicit LineBytes(int n) : bytes(n) {}
    int bytes;
};

} // namespace

RichEdit::RichEdit(QWidget *parent) : QPlainTextEdit(parent) {
    setUndoRedoEnabled(false);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
    connect(document(), &QTextDocument::contentsChange, this, [this](int pos, int removed, int added) {
        dirty_ = true;
        // Forget the byte lengths of the lines the change touched; the others stay valid.
        const QTextDocument *doc = document();
        for (QTextBlock b = doc->findBlock(pos); b.isValid() && b.position() <= pos + added; b = b.next())
            b.setUserData(nullptr);
        if (!settingText_ && (removed || added))
            modified_ = true;
    });
}

void RichEdit::rebuildIndex() const {
    if (!dirty_)
        return;
    const QTextDocument *doc = document();
    blockStart_.clear();
    blockStart_.reserve(size_t(doc->blockCount()));
    int pos = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        blockStart_.push_back(pos);
        auto *cached = static_cast<LineBytes *>(b.userData());
        if (!cached) {
            cached = new LineBytes(int(Cp932::byteLength(b.text())));
            QTextBlock(b).setUserData(cached);
        }
        pos += cached->bytes;
        if (b.next().isValid())
            pos += 2;
    }
    if (blockStart_.empty())
        blockStart_.push_back(0);
    totalBytes_ = pos;
    dirty_ = false;
}

int RichEdit::clampByte(int pos) const {
    rebuildIndex();
    return std::clamp(pos, 0, totalBytes_);
}

int RichEdit::docToByte(int docPos) const {
    rebuildIndex();
    const QTextBlock b = document()->findBlock(std::max(docPos, 0));
    if (!b.isValid())
        return totalBytes_;
    const int inBlock = std::clamp(docPos - b.position(), 0, b.length() - 1);
    return blockStart_[size_t(b.blockNumber())] + int(Cp932::byteLength(b.text(), inBlock));
}

int RichEdit::byteToDoc(int bytePos, bool roundUp) const {
    rebuildIndex();
    bytePos = std::clamp(bytePos, 0, totalBytes_);
    auto it = std::upper_bound(blockStart_.begin(), blockStart_.end(), bytePos);
    const int blockNo = int(it - blockStart_.begin()) - 1;
    const QTextBlock b = document()->findBlockByNumber(blockNo);
    const QString t = b.text();
    const int offset = bytePos - blockStart_[size_t(blockNo)];
    const int blockBytes = int(Cp932::byteLength(t));
    if (offset > blockBytes) {
        // Between the CR and the LF of the line break.
        return roundUp && b.next().isValid() ? b.next().position() : b.position() + int(t.size());
    }
    qsizetype idx = Cp932::indexOfByte(t, offset);
    if (roundUp && idx < t.size() && Cp932::byteLength(t, idx) < offset)
        ++idx;
    return b.position() + int(idx);
}

QByteArray RichEdit::text() const {
    QByteArray out;
    rebuildIndex();
    out.reserve(totalBytes_);
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        out += Cp932::encode(b.text());
        if (b.next().isValid())
            out += "\r\n";
    }
    return out;
}

void RichEdit::setText(const QByteArray &bytes) {
    // Cleared first: handlers of the change signals already see the new text as unmodified.
    modified_ = false;
    settingText_ = true;
    setPlainText(normaliseBreaks(Cp932::decode(bytes)));
    settingText_ = false;
    dirty_ = true;
    QTextCursor c = textCursor();
    c.setPosition(0);
    setTextCursor(c);
}

int RichEdit::textLength() const {
    rebuildIndex();
    return totalBytes_;
}

int RichEdit::selStart() const { return docToByte(textCursor().selectionStart()); }

int RichEdit::selLength() const {
    const QTextCursor c = textCursor();
    return docToByte(c.selectionEnd()) - docToByte(c.selectionStart());
}

void RichEdit::select(int start, int length) {
    start = clampByte(start);
    const int end = clampByte(start + std::max(length, 0));
    QTextCursor c = textCursor();
    const int from = byteToDoc(start);
    c.setPosition(from);
    if (end > start)
        c.setPosition(byteToDoc(end, true), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void RichEdit::setSelStart(int pos) { select(pos, 0); }

void RichEdit::setSelLength(int length) { select(selStart(), length); }

QByteArray RichEdit::selText() const {
    QString s = textCursor().selectedText();
    s.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return Cp932::encode(s);
}

void RichEdit::replaceSelection(const QByteArray &bytes) {
    QTextCursor c = textCursor();
    c.insertText(normaliseBreaks(Cp932::decode(bytes)));
    setTextCursor(c);
    modified_ = true;
}

void RichEdit::replace(int start, int length, const QByteArray &bytes) {
    select(start, length);
    replaceSelection(bytes);
}

int RichEdit::lineCount() const { return document()->blockCount(); }

int RichEdit::lineFromChar(int pos) const {
    if (pos < 0)
        return textCursor().blockNumber();
    return document()->findBlock(byteToDoc(pos)).blockNumber();
}

int RichEdit::lineIndex(int line) const {
    if (line < 0)
        line = textCursor().blockNumber();
    if (line >= document()->blockCount())
        return -1;
    rebuildIndex();
    return blockStart_[size_t(line)];
}

QByteArray RichEdit::lineText(int line) const {
    const QTextBlock b = document()->findBlockByNumber(line);
    return b.isValid() ? Cp932::encode(b.text()) : QByteArray();
}

int RichEdit::firstVisibleLine() const { return firstVisibleBlock().blockNumber(); }

void RichEdit::lock() {
    if (lockDepth_++ == 0)
        setUpdatesEnabled(false);
}

void RichEdit::unlock() {
    if (lockDepth_ > 0 && --lockDepth_ == 0)
        setUpdatesEnabled(true);
}

int RichEdit::vScroll() const { return verticalScrollBar()->value(); }
void RichEdit::setVScroll(int value) { verticalScrollBar()->setValue(value); }
int RichEdit::hScroll() const { return horizontalScrollBar()->value(); }
void RichEdit::setHScroll(int value) { horizontalScrollBar()->setValue(value); }

void RichEdit::setWordWrap(bool on) {
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}
bool RichEdit::wordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }

void RichEdit::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::MiddleButton) {
        e->accept(); // no primary-selection paste
        return;
    }
    if (e->button() == Qt::LeftButton && textCursor().hasSelection() &&
        !(e->modifiers() & Qt::ShiftModifier)) {
        // A press inside the selection would start dragging the text; place the caret instead.
        const int at = cursorForPosition(e->position().toPoint()).position();
        const QTextCursor c = textCursor();
        if (at >= c.selectionStart() && at <= c.selectionEnd()) {
            QTextCursor plain = c;
            plain.setPosition(at);
            setTextCursor(plain);
        }
    }
    QPlainTextEdit::mousePressEvent(e);
}

void RichEdit::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(e);
}

void RichEdit::keyPressEvent(QKeyEvent *e) {
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    const bool isEnter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const QString typed = isEnter ? QStringLiteral("\n") : e->text();
    const bool inserts = !typed.isEmpty() && (isEnter || typed.at(0).isPrint());
    if (inserts && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const int grow = (isEnter ? 2 : int(Cp932::byteLength(typed))) - selLength();
        if (textLength() + grow > maxLength_) {
            e->accept();
            return;
        }
        if (isEnter) { // Shift+Enter would insert a soft line separator; a line break is meant
            textCursor().insertBlock();
            ensureCursorVisible();
            e->accept();
            return;
        }
        if (!Cp932::canEncode(typed)) {
            textCursor().insertText(Cp932::fitText(typed));
            ensureCursorVisible();
            e->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

// Text committed by an input method gets the same treatment as typed text:
// characters outside the code page show as '?', and the page size is kept.
void RichEdit::inputMethodEvent(QInputMethodEvent *e) {
    const QString commit = e->commitString();
    if (commit.isEmpty() || isReadOnly()) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    QString fitted = Cp932::fitText(normaliseBreaks(commit));
    const int room = maxLength_ - (textLength() - selLength());
    if (Cp932::byteLength(fitted) > room) {
        qsizetype keep = room > 0 ? Cp932::indexOfByte(fitted, room) : 0;
        if (keep > 0 && Cp932::byteLength(fitted, keep) > room)
            --keep;
        fitted = fitted.left(keep);
    }
    if (fitted == commit) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent changed(e->preeditString(), e->attributes());
    changed.setCommitString(fitted, e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&changed);
}

bool RichEdit::canInsertFromMimeData(const QMimeData *source) const { return source->hasText(); }

void RichEdit::insertFromMimeData(const QMimeData *source) {
    if (!source->hasText())
        return;
    // Characters the page's code page cannot hold show as '?' at once, so what is
    // saved is what the user sees.
    const QString t = Cp932::fitText(normaliseBreaks(source->text()));
    const int room = maxLength_ - (textLength() - selLength());
    if (room <= 0)
        return;
    if (Cp932::byteLength(t) > room) {
        // Cut at a character boundary so no half character is inserted.
        qsizetype keep = Cp932::indexOfByte(t, room);
        if (Cp932::byteLength(t, keep) > room)
            --keep;
        textCursor().insertText(t.left(keep));
        return;
    }
    textCursor().insertText(t);
}
