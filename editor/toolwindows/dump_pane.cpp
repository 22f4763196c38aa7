/*
 * Draws and navigates the dump text, kept as CP932 bytes. setText indexes the line starts once,
 * and every other method lays out only the line it needs: layOut decodes that line into characters
 * and the byte column of each. Positions are byte offsets, and snap, nextPosition and
 * previousPosition keep them on character starts. select is the one place that changes the caret,
 * the anchor and the goal column; after it the view scrolls, the blink restarts and tellSelection
 * tells listeners and assistive technology. A per-line character index for accessibility is built
 * lazily and dropped by each setText, and the accessible interface registered below maps character
 * offsets to byte positions and back.
 */
#include "dump_pane.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <cmath>
#include <cstring>

#include "accessible_text.h"
#include "cp932.h"

namespace vexmora::editor {

namespace {

// columnX, lineTop, charAt, positionAt, visibleLines and updateScrollBars all offset by this, so
// they agree only while each uses it.
const int kMargin = 4; // around the text, as a text edit leaves it

// Declared ahead so installAccessibility can register it; it is defined at the end of the file,
// after the interface class it creates.
QAccessibleInterface *dumpPaneInterface(const QString &className, QObject *object);

void installAccessibility() {
    // The static's initializer runs once per process, however many panes are built, so the factory
    // is installed once.
    static const bool installed = [] {
        QAccessible::installFactory(dumpPaneInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

// The only separators for double-click word selection: a tab or any other control byte counts as
// part of a word.
bool isBlank(char c) { return c == ' ' || c == '\n'; }

} // namespace

DumpPane::DumpPane(QWidget *parent) : QAbstractScrollArea(parent) {
    installAccessibility();
    // StrongFocus lets both Tab and a click give the pane focus, which the keyboard navigation and
    // the caret need.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Measures the font so columnWidth_, lineHeight_ and ascent_ hold real values before the first
    // scroll-bar update and paint.
    fontChanged();
}

// One memchr pass finds every LF, counted first so lineStarts_ is allocated once. widestLine_ is
// the longest line in bytes without its break; e.g. "ab\ncde" gives starts {0,3} and widestLine_
// 3.
void DumpPane::setText(QByteArray bytes) {
    text_ = std::move(bytes);
    // Drops spare capacity the moved-in array may carry, since the text can be very large and is
    // kept unchanged.
    text_.squeeze();
    // The character index describes the old text; emptying it makes buildCharIndex rebuild it on
    // the next request.
    charStarts_ = {};
    lineStarts_.clear();
    const char *d = text_.constData();
    const qsizetype n = text_.size();
    lineStarts_.reserve(size_t(std::count(d, d + n, '\n')) + 1);
    lineStarts_.push_back(0);
    widestLine_ = 0;
    for (const char *p = d; (p = static_cast<const char *>(std::memchr(p, '\n', size_t(d + n - p))));) {
        widestLine_ = std::max(widestLine_, qsizetype(p - d) - lineStarts_.back());
        // Stepping past the LF makes the pushed start the byte after the break and the next search
        // begin there.
        lineStarts_.push_back(++p - d);
    }
    // The last line has no break after it, so it is measured to the end of the text.
    widestLine_ = std::max(widestLine_, n - lineStarts_.back());
    // Old positions may lie beyond the new text, so caret, anchor and goal column all go back to
    // 0.
    caret_ = anchor_ = goalColumn_ = 0;
    // The ranges depend on the new lineStarts_ and widestLine_, so they are set before the scroll
    // values go to the top.
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    restartBlink();
    viewport()->update();
    // Sent even when caret and anchor were already 0, since the text around them has changed.
    tellSelection();
}

int DumpPane::lineFromChar(qsizetype pos) const {
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), std::max<qsizetype>(pos, 0));
    return int(after - lineStarts_.begin()) - 1;
}

qsizetype DumpPane::lineLength(int line) const {
    if (line < 0 || line >= lineCount())
        return 0;
    // A line ends one byte before the next start, leaving out its LF; the last line runs to the
    // end of the text.
    const qsizetype next = line + 1 < lineCount() ? lineStarts_[size_t(line) + 1] - 1 : text_.size();
    return next - lineStarts_[size_t(line)];
}

int DumpPane::firstVisibleLine() const { return verticalScrollBar()->value(); }

int DumpPane::visibleLines() const {
    // lineHeight_ is kept at least 1 here, and the result is at least 1, so the page step and the
    // scroll range never become zero.
    return std::max(1, (viewport()->height() - kMargin) / std::max(lineHeight_, 1));
}

// Each character's start column is recorded, advancing by the byte length Cp932::charByteLength
// gives it. The entry after the last character is the line's byte length, so columns has one entry
// more than chars, and binary searches over it can find where any character ends.
DumpPane::Line DumpPane::layOut(int line) const {
    Line out;
    const qsizetype length = lineLength(line);
    out.chars = Cp932::decode(text_.constData() + lineIndex(line), length);
    out.columns.reserve(size_t(out.chars.size()) + 1);
    int column = 0;
    for (QChar c : std::as_const(out.chars)) {
        out.columns.push_back(column);
        column += Cp932::charByteLength(c);
    }
    out.columns.push_back(int(length));
    return out;
}

// Clamps to the text, then returns the last character start not after pos. A line start, or a
// position at or past the line end (the LF or the text end), is already a boundary, so only
// positions inside a line pay for a layout. E.g. a two-byte character at columns 2 to 4: column 3
// gives upper_bound at 4 and the entry before it, 2.
qsizetype DumpPane::snap(qsizetype pos) const {
    pos = std::clamp<qsizetype>(pos, 0, text_.size());
    const int line = lineFromChar(pos);
    const qsizetype start = lineIndex(line);
    if (pos == start || pos >= lineEnd(line))
        return pos;
    const Line l = layOut(line);
    const auto at = std::upper_bound(l.columns.begin(), l.columns.end(), int(pos - start));
    return start + *(at - 1);
}

qsizetype DumpPane::nextPosition(qsizetype pos) const {
    const int line = lineFromChar(pos);
    // On the LF or the text end the step goes one byte onto the next line, capped at the text
    // size; otherwise the first column greater than pos's is the next character start.
    if (pos >= lineEnd(line))
        return std::min(pos + 1, text_.size()); // over the line break
    const Line l = layOut(line);
    const auto at = std::upper_bound(l.columns.begin(), l.columns.end(), int(pos - lineIndex(line)));
    return lineIndex(line) + (at == l.columns.end() ? l.columns.back() : *at);
}

qsizetype DumpPane::previousPosition(qsizetype pos) const {
    const int line = lineFromChar(pos);
    // At a line start the step goes back over the LF to the previous line's end; otherwise
    // lower_bound finds pos's column and the entry before it is the previous character start.
    if (pos <= lineIndex(line))
        return std::max<qsizetype>(pos - 1, 0); // back over the line break
    const Line l = layOut(line);
    const auto at = std::lower_bound(l.columns.begin(), l.columns.end(), int(pos - lineIndex(line)));
    return lineIndex(line) + *(at - 1);
}

qsizetype DumpPane::lineMove(int lines) const {
    // Computed in 64 bits so a large page count added to the line number cannot overflow an int.
    const qint64 target = qint64(lineFromChar(caret_)) + lines;
    if (target < 0)
        return 0; // beyond the first line: its start
    if (target >= lineCount())
        return text_.size(); // beyond the last: the end
    const int line = int(target);
    // The caret lands goalColumn_ bytes into the target line, cut to its length and snapped onto a
    // character start; e.g. goal 10 on a 6-byte line gives that line's end.
    return snap(lineIndex(line) + std::min(goalColumn_, lineLength(line)));
}

void DumpPane::select(qsizetype anchor, qsizetype caret) {
    // The end of a selection inside a character takes the whole character.
    const auto end = [this](qsizetype pos) { return snap(pos) == pos ? pos : nextPosition(snap(pos)); };
    // The greater end is rounded up to the next character start and the lesser one down, so a
    // range that cuts a two-byte character grows to cover it; when anchor equals caret both are
    // only snapped.
    const qsizetype a = anchor > caret ? end(anchor) : snap(anchor);
    const qsizetype c = caret > anchor ? end(caret) : snap(caret);
    // Compared before the stores so tellSelection fires only on a real change, while scrolling,
    // the blink and the repaint happen on every call.
    const bool changed = a != anchor_ || c != caret_;
    anchor_ = a;
    caret_ = c;
    // The goal column is the caret's byte column; lineMove reads it.
    goalColumn_ = caret_ - lineIndex(lineFromChar(caret_));
    ensureVisible(caret_);
    restartBlink();
    viewport()->update();
    if (changed)
        tellSelection();
}

// Without extend the anchor follows the caret and the selection collapses. select overwrites
// goalColumn_, so a vertical move saves and restores it, and Up and Down through short lines come
// back to the first column.
void DumpPane::moveCaret(qsizetype to, bool extend, bool vertical) {
    const qsizetype goal = goalColumn_;
    select(extend ? anchor_ : to, to);
    if (vertical)
        goalColumn_ = goal;
}

void DumpPane::copy() const {
    if (selLength() > 0)
        QApplication::clipboard()->setText(decoded(selStart(), selStart() + selLength()));
}

qreal DumpPane::columnX(qsizetype column) const {
    // The width of '0' is one column; the horizontal scroll value is in pixels.
    return kMargin + qreal(column) * columnWidth_ - horizontalScrollBar()->value();
}

// Vertical scrolling counts lines, so a line's top is measured from the first visible line; lines
// above the view get negative tops.
int DumpPane::lineTop(int line) const { return kMargin + (line - firstVisibleLine()) * lineHeight_; }

// A character's width in columns is the distance to the next entry in its line's columns, so a
// two-byte character gets two. At a line end, the LF or the text end, the box is one column, as
// the caret needs.
QRect DumpPane::charRect(qsizetype pos) const {
    pos = snap(pos);
    const int line = lineFromChar(pos);
    const qsizetype column = pos - lineIndex(line);
    int width = 1;
    if (pos < lineEnd(line)) {
        const Line l = layOut(line);
        const auto at = std::upper_bound(l.columns.begin(), l.columns.end(), int(column));
        width = *at - int(column);
    }
    const qreal left = columnX(column);
    return QRectF(left, lineTop(line), width * columnWidth_, lineHeight_).toAlignedRect();
}

qsizetype DumpPane::charAt(const QPoint &point) const {
    // Gives -1 outside the viewport, in the top margin, below the last line, or past the line's
    // bytes, so the LF column and the blank area to the right hit nothing; otherwise the truncated
    // column is snapped onto its character.
    if (!viewport()->rect().contains(point) || point.y() < kMargin)
        return -1;
    const int line = firstVisibleLine() + (point.y() - kMargin) / lineHeight_;
    if (line >= lineCount())
        return -1;
    const qreal column = (point.x() - columnX(0)) / columnWidth_;
    if (column < 0 || column >= qreal(lineLength(line)))
        return -1;
    return snap(lineIndex(line) + qsizetype(column));
}

qsizetype DumpPane::positionAt(const QPoint &point) const {
    // Unlike charAt, this never fails: a point above the text counts as row -1, and the line is
    // clamped to the text, so a drag past the top or bottom still gives a position.
    const int row = point.y() < kMargin ? -1 : (point.y() - kMargin) / lineHeight_;
    const int line = std::clamp(firstVisibleLine() + row, 0, lineCount() - 1);
    const qreal column = (point.x() - columnX(0)) / columnWidth_;
    const Line l = layOut(line);
    // The start or end of the character the point falls on, whichever is nearer.
    size_t i = 0;
    // E.g. columns {0,2,3} and a point at column 1.2: the first midpoint, 1, is not above it, so i
    // becomes 1; the next, 2.5, is, so the result is column 2.
    while (i + 1 < l.columns.size() && (l.columns[i] + l.columns[i + 1]) / 2.0 <= column)
        ++i;
    return lineIndex(line) + l.columns[i];
}

// Scrolls the least amount that brings pos's line among the whole visible lines, and its column
// plus one more column inside the margins. Vertical values count lines, horizontal ones pixels.
void DumpPane::ensureVisible(qsizetype pos) {
    const int line = lineFromChar(pos);
    QScrollBar *v = verticalScrollBar();
    if (line < v->value())
        v->setValue(line);
    else if (line >= v->value() + visibleLines())
        v->setValue(line - visibleLines() + 1);
    QScrollBar *h = horizontalScrollBar();
    const qreal x = kMargin + qreal(pos - lineIndex(line)) * columnWidth_;
    const int room = viewport()->width() - 2 * kMargin;
    if (x - kMargin < h->value())
        h->setValue(int(std::floor(x - kMargin)));
    else if (x + columnWidth_ > h->value() + kMargin + room)
        h->setValue(int(std::ceil(x + columnWidth_ - kMargin - room)));
}

void DumpPane::buildCharIndex() const {
    // A non-empty charStarts_ means the index is already built for the current text.
    if (!charStarts_.empty())
        return;
    // Decoded many lines at a time: a line break never ends a two-byte character, so the lines
    // come out as they would one by one.
    const int chunk = 4096;
    charStarts_.reserve(lineStarts_.size() + 1);
    qsizetype before = 0;
    for (int first = 0; first < lineCount(); first += chunk) {
        const int last = std::min(lineCount(), first + chunk);
        const qsizetype from = lineIndex(first);
        const qsizetype to = last < lineCount() ? lineIndex(last) : text_.size();
        const QString chars = Cp932::decode(text_.constData() + from, to - from);
        // at is where the current line starts in the chunk's decoded string, found by searching
        // for the next LF; each entry adds the characters of the chunks before it.
        qsizetype at = 0;
        for (int line = first; line < last; ++line) {
            charStarts_.push_back(before + at);
            const qsizetype lineFeed = chars.indexOf(u'\n', at);
            at = lineFeed < 0 ? chars.size() : lineFeed + 1;
        }
        before += chars.size();
    }
    // The last entry is the total character count: charCount reads it, and positionOfChar clamps
    // to it.
    charStarts_.push_back(before);
}

qsizetype DumpPane::charCount() const {
    buildCharIndex();
    return charStarts_.back();
}

qsizetype DumpPane::charOffset(qsizetype pos) const {
    buildCharIndex();
    // pos is snapped onto a column, so the line's characters before it are lower_bound's index in
    // the layout; e.g. columns {0,2,3} and column 2 give 1.
    pos = snap(pos);
    const int line = lineFromChar(pos);
    const Line l = layOut(line);
    const auto at = std::lower_bound(l.columns.begin(), l.columns.end(), int(pos - lineIndex(line)));
    return charStarts_[size_t(line)] + (at - l.columns.begin());
}

qsizetype DumpPane::positionOfChar(qsizetype offset) const {
    buildCharIndex();
    offset = std::clamp<qsizetype>(offset, 0, charStarts_.back());
    const auto after = std::upper_bound(charStarts_.begin(), charStarts_.end() - 1, offset);
    const int line = int(after - charStarts_.begin()) - 1;
    const Line l = layOut(line);
    // An offset beyond the line's characters can only be its LF, and is cut to the line end.
    const qsizetype index = std::min<qsizetype>(offset - charStarts_[size_t(line)], l.chars.size());
    return lineIndex(line) + l.columns[size_t(index)];
}

QString DumpPane::decoded(qsizetype from, qsizetype to) const {
    // Both ends are snapped so decoding starts on a character; an empty or reversed range gives an
    // empty string.
    from = snap(from);
    to = snap(to);
    return to > from ? Cp932::decode(text_.constData() + from, to - from) : QString();
}

// Only the visible lines that meet the damaged rectangle are painted: the background, then each
// line's selection band and characters at their byte columns, then the caret.
void DumpPane::paintEvent(QPaintEvent *e) {
    QPainter p(viewport());
    // isActiveWindow keeps the active colours while the window is active, even if focus is
    // elsewhere in it.
    const QPalette::ColorGroup group = !isEnabled()                     ? QPalette::Disabled
                                       : hasFocus() || isActiveWindow() ? QPalette::Active
                                                                        : QPalette::Inactive;
    const QPalette &pal = palette();
    p.fillRect(e->rect(), pal.brush(group, QPalette::Base));
    p.setFont(font());
    const qsizetype selFrom = selStart(), selTo = selFrom + selLength();
    const int first = firstVisibleLine();
    // last is the first line below the whole ones, so a cut-off bottom line is still drawn.
    const int last = std::min(lineCount() - 1, first + (viewport()->height() - kMargin) / lineHeight_);
    const QColor ink = pal.color(group, QPalette::Text);
    const QColor selectedInk = pal.color(group, QPalette::HighlightedText);
    auto printable = [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; };
    for (int line = first; line <= last; ++line) {
        const int top = lineTop(line);
        if (top > e->rect().bottom() || top + lineHeight_ <= e->rect().top())
            continue;
        const qsizetype start = lineIndex(line);
        const qsizetype length = lineLength(line);
        if (selTo > start && selFrom <= start + length) {
            // A selected line break shows as one selected column after the line.
            const qsizetype from = std::max(selFrom, start) - start;
            // E.g. a 5-byte line at byte 100 with the selection 103 to 110 fills columns 3 to 6,
            // the sixth being its LF.
            const qsizetype to = std::min(selTo, start + length + 1) - start;
            const qreal left = columnX(from);
            p.fillRect(QRectF(left, top, columnX(to) - left, lineHeight_),
                       pal.brush(group, QPalette::Highlight));
        }
        const Line l = layOut(line);
        const qsizetype count = l.chars.size();
        // A character counts as selected by its first byte, which select keeps on character
        // starts.
        const auto selectedAt = [&](qsizetype i) {
            const qsizetype at = start + l.columns[size_t(i)];
            return at >= selFrom && at < selTo;
        };
        for (qsizetype i = 0; i < count;) {
            const bool selected = selectedAt(i);
            qsizetype j = i + 1;
            // A run of printable ASCII in one look is drawn as one string.
            if (asciiInColumns_ && printable(l.chars[i]))
                while (j < count && printable(l.chars[j]) && selectedAt(j) == selected)
                    ++j;
            // Other characters, and all of them when asciiInColumns_ is false, are drawn one each
            // at their own column, so a glyph wider than its columns cannot push the next ones
            // along.
            p.setPen(selected ? selectedInk : ink);
            p.drawText(QPointF(columnX(l.columns[size_t(i)]), top + ascent_), l.chars.mid(i, j - i));
            i = j;
        }
    }
    // Drawn as a one-pixel bar at the caret's column, only while the blink shows it and its line
    // is painted.
    if (caretShown_ && hasFocus()) {
        const int line = lineFromChar(caret_);
        if (line >= first && line <= last)
            p.fillRect(QRectF(columnX(caret_ - lineIndex(line)), lineTop(line), 1, lineHeight_), ink);
    }
}

void DumpPane::resizeEvent(QResizeEvent *e) {
    QAbstractScrollArea::resizeEvent(e);
    // The count of visible lines and the viewport width have changed, so the ranges and page steps
    // are set again.
    updateScrollBars();
}

// Every paint derives positions from the scroll values, so scrolling only needs a repaint.
void DumpPane::scrollContentsBy(int, int) { viewport()->update(); }

void DumpPane::updateScrollBars() {
    QScrollBar *v = verticalScrollBar();
    const int rows = visibleLines();
    // The range is in lines, so at its end the last line sits at the bottom of the view; the
    // horizontal range is in pixels.
    v->setRange(0, std::max(0, lineCount() - rows));
    v->setPageStep(rows);
    v->setSingleStep(1);
    QScrollBar *h = horizontalScrollBar();
    // The widest line, and one column more for the caret at its end.
    const int width = int(std::ceil(2 * kMargin + qreal(widestLine_ + 1) * columnWidth_));
    h->setRange(0, std::max(0, width - viewport()->width()));
    h->setPageStep(viewport()->width());
    h->setSingleStep(std::max(1, int(columnWidth_)));
}

void DumpPane::fontChanged() {
    const QFontMetricsF metrics(font());
    columnWidth_ = metrics.horizontalAdvance(u'0');
    // Line height is rounded up and kept at least 1, because charAt, positionAt and paintEvent
    // divide by it.
    lineHeight_ = std::max(1, int(std::ceil(metrics.lineSpacing())));
    ascent_ = int(std::ceil(metrics.ascent()));
    asciiInColumns_ = true;
    // Runs are joined only when every printable ASCII advance matches the column width within
    // qFuzzyCompare's tolerance; one glyph that differs turns it off for all.
    for (char16_t c = 0x20; c < 0x7f && asciiInColumns_; ++c)
        asciiInColumns_ = qFuzzyCompare(metrics.horizontalAdvance(QChar(c)), columnWidth_);
    updateScrollBars();
    viewport()->update();
}

void DumpPane::changeEvent(QEvent *e) {
    QAbstractScrollArea::changeEvent(e);
    // A new font is measured again; activation, palette and enabled changes repaint, since
    // paintEvent picks its colour group from them.
    if (e->type() == QEvent::FontChange)
        fontChanged();
    else if (e->type() == QEvent::ActivationChange || e->type() == QEvent::PaletteChange ||
             e->type() == QEvent::EnabledChange)
        viewport()->update();
}

void DumpPane::keyPressEvent(QKeyEvent *e) {
    const bool extend = e->modifiers() & Qt::ShiftModifier;
    const bool whole = e->modifiers() & Qt::ControlModifier;
    // With a selection and no Shift, Left and Right collapse to its start or end instead of
    // stepping. Ctrl changes only Home and End, which then go to the text's start and end.
    const bool selection = selLength() > 0 && !extend;
    switch (e->key()) {
    case Qt::Key_Left:
        moveCaret(selection ? selStart() : previousPosition(caret_), extend, false);
        break;
    case Qt::Key_Right:
        moveCaret(selection ? selStart() + selLength() : nextPosition(caret_), extend, false);
        break;
    case Qt::Key_Up:
        moveCaret(lineMove(-1), extend, true);
        break;
    case Qt::Key_Down:
        moveCaret(lineMove(1), extend, true);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The view turns a page and the caret goes with it.
        const int page = (e->key() == Qt::Key_PageUp ? -1 : 1) * visibleLines();
        // The scroll bar clamps its value, so near the ends the view may move less than the caret,
        // which lineMove clamps to the text.
        verticalScrollBar()->setValue(verticalScrollBar()->value() + page);
        moveCaret(lineMove(page), extend, true);
        break;
    }
    case Qt::Key_Home:
        moveCaret(whole ? 0 : lineIndex(lineFromChar(caret_)), extend, false);
        break;
    case Qt::Key_End:
        moveCaret(whole ? text_.size() : lineEnd(lineFromChar(caret_)), extend, false);
        break;
    default:
        e->ignore(); // the window's keys (its menu entries, Esc, Tab) go on
        return;
    }
    e->accept();
}

void DumpPane::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    const qsizetype at = positionAt(e->position().toPoint());
    // Shift-click extends from the current anchor; a plain click sets both ends. dragPoint_ is
    // kept for the drag-scroll timer.
    select(e->modifiers() & Qt::ShiftModifier ? anchor_ : at, at);
    dragging_ = true;
    dragPoint_ = e->position().toPoint();
}

void DumpPane::mouseMoveEvent(QMouseEvent *e) {
    // Only a drag begun by a left press on the pane moves the selection.
    if (!dragging_ || !(e->buttons() & Qt::LeftButton))
        return;
    dragPoint_ = e->position().toPoint();
    select(anchor_, positionAt(dragPoint_));
    // Held above or below the view, the selection goes on growing as the view scrolls.
    if (viewport()->rect().contains(dragPoint_))
        dragScroll_.stop();
    else if (!dragScroll_.isActive())
        dragScroll_.start(50, this);
}

void DumpPane::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton) {
        dragging_ = false;
        dragScroll_.stop();
    }
}

void DumpPane::mouseDoubleClickEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton)
        return;
    // The word: the run of characters between blanks, such as "$4d" or an offset.
    const qsizetype at = charAt(e->position().toPoint());
    // charAt gives -1 on the LF column and on empty space, so such a double click selects nothing;
    // the word grows byte by byte and stays within its line.
    if (at < 0 || isBlank(text_[at]))
        return;
    const int line = lineFromChar(at);
    qsizetype from = at, to = at;
    while (from > lineIndex(line) && !isBlank(text_[from - 1]))
        --from;
    while (to < lineEnd(line) && !isBlank(text_[to]))
        ++to;
    select(from, to);
    dragging_ = false;
}

void DumpPane::timerEvent(QTimerEvent *e) {
    if (e->timerId() == blink_.timerId()) {
        caretShown_ = !caretShown_;
        // Repaints only the caret's box, widened by a pixel on each side around the one-pixel bar.
        viewport()->update(charRect(caret_).adjusted(-1, 0, 1, 0));
    } else if (e->timerId() == dragScroll_.timerId()) {
        QScrollBar *v = verticalScrollBar();
        // One line per tick, only with the pointer above or below the viewport; beside it, the
        // selection just follows the pointer.
        if (dragPoint_.y() < 0)
            v->setValue(v->value() - 1);
        else if (dragPoint_.y() >= viewport()->height())
            v->setValue(v->value() + 1);
        select(anchor_, positionAt(dragPoint_));
    } else {
        // Timers this class did not start go to the base class.
        QAbstractScrollArea::timerEvent(e);
    }
}

void DumpPane::focusInEvent(QFocusEvent *e) {
    QAbstractScrollArea::focusInEvent(e);
    restartBlink();
    viewport()->update();
}

void DumpPane::focusOutEvent(QFocusEvent *e) {
    QAbstractScrollArea::focusOutEvent(e);
    // With the blink stopped and the caret hidden, an unfocused pane paints no caret.
    blink_.stop();
    caretShown_ = false;
    viewport()->update();
}

void DumpPane::restartBlink() {
    // The caret shows at once after each move, so it never vanishes mid-travel; the timer toggles
    // it every half flash period. A flash time of 0 stops the timer, and a focused caret then
    // stays shown.
    caretShown_ = hasFocus();
    const int flash = QApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void DumpPane::tellSelection() {
    emit selectionChanged();
    // The accessibility events need charOffset, which builds the whole character index, so they
    // are sent only while assistive technology is active.
    if (!QAccessible::isActive())
        return;
    const qsizetype caret = charOffset(caret_);
    // A selection event is sent only for a non-empty selection; the cursor event always is.
    if (selLength() > 0) {
        QAccessibleTextSelectionEvent selection(this, int(charOffset(selStart())),
                                                int(charOffset(selStart() + selLength())));
        selection.setCursorPosition(int(caret));
        QAccessible::updateAccessibility(&selection);
    }
    QAccessibleTextCursorEvent moved(this, int(caret));
    QAccessible::updateAccessibility(&moved);
}

namespace {

// What assistive technology learns about the pane: its text, caret and selection, and where each
// character is drawn. Offsets count characters (UTF-16 units, one per line break).
class DumpPaneAccessible : public QAccessibleWidget, public AccessibleTextUnits {
  public:
    // The EditableText role, with the readOnly state set in state(), describes text that can be
    // selected but not changed.
    explicit DumpPaneAccessible(DumpPane *pane) : QAccessibleWidget(pane, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        // Handing out this object as the text interface routes Qt's text queries to the methods
        // below.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiLine = true;
        s.selectableText = true;
        s.readOnly = true;
        s.editable = false;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        // The value is the whole decoded text, every byte of the dump.
        return t == QAccessible::Value ? pane()->plainText() : QAccessibleWidget::text(t);
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override {
        // Only selection 0 exists; for any other, or with nothing selected, both offsets are 0.
        const bool has = selectionIndex == 0 && pane()->selLength() > 0;
        *startOffset = has ? int(pane()->charOffset(pane()->selStart())) : 0;
        *endOffset = has ? int(pane()->charOffset(pane()->selStart() + pane()->selLength())) : 0;
    }
    int selectionCount() const override { return pane()->selLength() > 0 ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        // Collapses the selection onto the caret.
        if (selectionIndex == 0)
            pane()->setCaret(pane()->caret());
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        // The character offsets become byte positions, and select snaps them onto characters.
        if (selectionIndex == 0)
            pane()->select(pane()->positionOfChar(startOffset), pane()->positionOfChar(endOffset));
    }
    int cursorPosition() const override { return int(pane()->charOffset(pane()->caret())); }
    void setCursorPosition(int position) override { pane()->setCaret(pane()->positionOfChar(position)); }

    QString text(int startOffset, int endOffset) const override {
        return pane()->decoded(pane()->positionOfChar(startOffset), pane()->positionOfChar(endOffset));
    }
    int characterCount() const override { return int(pane()->charCount()); }

    QRect characterRect(int offset) const override {
        // An offset outside the text gives an empty rectangle; a valid box is moved from viewport
        // to global screen coordinates.
        if (offset < 0 || offset >= characterCount())
            return {};
        const QRect r = pane()->charRect(pane()->positionOfChar(offset));
        return r.translated(pane()->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint &point) const override {
        // The global point is mapped into the viewport; a point on no drawn character gives -1.
        const qsizetype at = pane()->charAt(pane()->viewport()->mapFromGlobal(point));
        return at < 0 ? -1 : int(pane()->charOffset(at));
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        Q_UNUSED(endIndex);
        // Only the substring's start is scrolled into view.
        pane()->ensureVisible(pane()->positionOfChar(startIndex));
    }
    // One font and one colour throughout.
    QString attributes(int offset, int *startOffset, int *endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        // An offset outside the text reports an empty run at itself; a valid one reports one run
        // over all characters.
        if (offset < 0 || offset >= *endOffset) {
            *startOffset = *endOffset = offset;
            return {};
        }
        return QStringLiteral("font-family:\"%1\";").arg(pane()->font().family());
    }

  private:
    // The widget is the DumpPane given to the constructor.
    DumpPane *pane() const { return static_cast<DumpPane *>(widget()); }
};

QAccessibleInterface *dumpPaneInterface(const QString &className, QObject *object) {
    // Qt asks each installed factory by class name; this one answers only for a DumpPane widget
    // and returns null otherwise, so other factories and Qt's defaults handle the rest.
    if (className == QLatin1String(DumpPane::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new DumpPaneAccessible(static_cast<DumpPane *>(object));
    return nullptr;
}

} // namespace

} // namespace vexmora::editor
